/*
 * Checks the life of game objects and components: the order of their hooks, activation through the
 * tree, deferred destruction, handles, and placement under a parent. Most hook tests attach a
 * component that writes each call into the fixture's log, run frames by hand, and compare the log
 * with the expected sequence. Adding, activating and deactivating call their hooks at once, while
 * Start and the update hooks need a frame, and the destroy hooks wait for the end of one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/log/Log.hpp"

using namespace Engine;

namespace {

// Writes every hook it receives into a shared journal as "<name>.<hook>".
class Journal : public Behaviour {
 public:
  // Keeps a reference to the log, so the vector must outlive the component; the name is its own
  // copy.
  Journal(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  // Optional action that lets a test change the world, or throw, in the middle of an update pass.
  std::function<void()> onUpdate;

 protected:
  void Awake() override { log_.push_back(name_ + ".Awake"); }
  void OnEnable() override { log_.push_back(name_ + ".OnEnable"); }
  void Start() override { log_.push_back(name_ + ".Start"); }
  void Update() override {
    // Written before the action runs, so the entry is there even if the action throws.
    log_.push_back(name_ + ".Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { log_.push_back(name_ + ".LateUpdate"); }
  void OnDisable() override { log_.push_back(name_ + ".OnDisable"); }
  void OnDestroy() override { log_.push_back(name_ + ".OnDestroy"); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

struct Fixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the runtime: teardown hooks still write to it
  Runtime runtime{std::make_unique<VirtualClock>()};
};

using Objects = Fixture;

TEST_F(Objects, HooksRunInLifecycleOrder) {
  GameObject* go = CreateGameObject("a");
  go->AddComponent<Journal>(log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  runtime.Frame();
  runtime.Frame();
  go->SetActive(false);
  // Going inactive and active again repeats OnDisable and OnEnable, but not Awake or Start.
  go->SetActive(true);
  Destroy(go);
  EXPECT_EQ(log.back(), "a.OnEnable") << "destroy hooks wait for the end of the frame";
  runtime.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                           "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable",
                                           "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Objects, InactiveObjectsWakeOnlyWhenActivated) {
  GameObject* parent = CreateGameObject("p");
  parent->SetActive(false);
  GameObject* child = CreateGameObject("c", parent);
  child->AddComponent<Journal>(log, "c");
  runtime.Frame();
  // Awake is held back as well, not just OnEnable: the child's own flag is on, but its inactive
  // parent keeps it from waking until the parent is activated.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(Objects, DestroyEmptiesHandlesAtOnceAndFreesAtFrameEnd) {
  GameObject* go = CreateGameObject("doomed");
  GameObject* child = CreateGameObject("child", go);
  auto& j = child->AddComponent<Journal>(log, "child");
  Handle<GameObject> h(go), hc(child);
  Handle<Journal> hj(&j);
  Destroy(go);
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc) << "children are destroyed with their parent";
  EXPECT_FALSE(hj);
  // Handles are empty already, but the raw pointer may be used until the next Frame call and not
  // after it.
  EXPECT_EQ(go->name(), "doomed") << "memory stays valid until the end of the frame";
  runtime.Frame();
  // There is no Start entry, because the child was destroyed before its first frame.
  EXPECT_EQ(log, (std::vector<std::string>{"child.Awake", "child.OnEnable", "child.OnDisable", "child.OnDestroy"}));
  EXPECT_TRUE(runtime.world().activeScene().GetRootGameObjects().empty());
}

TEST_F(Objects, ReusedSlotNeverSatisfiesAnOldHandle) {
  GameObject* first = CreateGameObject("first");
  Handle<GameObject> old(first);
  Destroy(first);
  runtime.Frame();
  std::vector<Handle<GameObject>> fresh;
  // Several objects are made so that one is likely to take the freed slot; the old handle must
  // stay empty even then.
  for (int i = 0; i < 8; ++i) fresh.emplace_back(CreateGameObject("n"));
  EXPECT_FALSE(old);
  for (auto& f : fresh) EXPECT_TRUE(f);
}

TEST_F(Objects, ComponentDestroyedByAnEarlierUpdateDoesNotUpdate) {
  GameObject* go = CreateGameObject("a");
  auto& first = go->AddComponent<Journal>(log, "first");
  auto& second = go->AddComponent<Journal>(log, "second");
  // Gets both Start calls out of the way, so that the log below holds a single later frame.
  runtime.Frame();
  log.clear();
  first.onUpdate = [&] { Destroy(&second); };
  runtime.Frame();
  // The second component loses its Update and LateUpdate in this very frame, and its destroy hooks
  // come after the LateUpdate phase.
  EXPECT_EQ(log, (std::vector<std::string>{"first.Update", "first.LateUpdate", "second.OnDisable", "second.OnDestroy"}));
  EXPECT_EQ(go->GetComponent<Journal>(), &first);
  EXPECT_EQ(go->Components().size(), 1u);
}

TEST_F(Objects, ExceptionInUpdateIsLoggedAndEndsOnlyThatCall) {
  GameObject* go = CreateGameObject("thrower");
  auto& bad = go->AddComponent<Journal>(log, "bad");
  go->AddComponent<Journal>(log, "good");
  bad.onUpdate = [] { throw std::runtime_error("boom"); };
  LogCapture capture;
  runtime.Frame();
  EXPECT_TRUE(capture.Contains("Update on 'thrower' threw: boom", LogLevel::Error)) << capture.Joined();
  EXPECT_NE(std::find(log.begin(), log.end(), "good.Update"), log.end());
  // The component that threw stays in use: its own LateUpdate still runs in the same frame.
  EXPECT_NE(std::find(log.begin(), log.end(), "bad.LateUpdate"), log.end());
}

TEST_F(Objects, TreeFindParentAndSiblings) {
  GameObject* root = CreateGameObject("Root");
  GameObject* a = CreateGameObject("A", root);
  GameObject* b = CreateGameObject("B", root);
  GameObject* leaf = CreateGameObject("Leaf", a);
  // Find takes a path below the object it is called on, while Path starts with the root's own
  // name.
  EXPECT_EQ(root->Find("A/Leaf"), leaf);
  EXPECT_EQ(root->Find("A/Missing"), nullptr);
  EXPECT_EQ(leaf->Path(), "Root/A/Leaf");

  LogCapture capture;
  // This would make a cycle, since the leaf lies under the root; the call is refused with an error
  // and the tree stays as it was.
  root->SetParent(leaf);
  EXPECT_EQ(root->parent(), nullptr) << "an object cannot move under its own descendant";
  EXPECT_TRUE(capture.Contains("cannot put", LogLevel::Error));

  // Moving B to the front pushes A from index 0 to 1.
  b->SetSiblingIndex(0);
  EXPECT_EQ(root->child(0), b);
  EXPECT_EQ(a->siblingIndex(), 1);

  leaf->SetParent(b);
  EXPECT_EQ(root->Find("B/Leaf"), leaf);
  EXPECT_EQ(a->childCount(), 0u);
}

TEST_F(Objects, ReparentingKeepsLocalOrWorldPlacement) {
  GameObject* p = CreateGameObject("p");
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalScale({2, 2, 2});
  p->transform().SetLocalEulerAngles({0, 0, 90});
  GameObject* c = CreateGameObject("c");
  c->transform().SetLocalPosition({1, 0, 0});

  c->SetParent(p);  // local placement kept: now offset by the parent
  // The parent scales (1, 0, 0) to (2, 0, 0), turns it by 90 degrees about z to (0, 2, 0) and
  // moves it to (10, 2, 0).
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);

  c->SetParent(nullptr, /*worldPositionStays=*/true);
  EXPECT_NEAR(c->transform().position().x, 10, 1e-4);
  EXPECT_NEAR(c->transform().position().y, 2, 1e-4);
  // Keeping the world position under the same parent has to undo that sum, which brings local x
  // back to 1.
  c->SetParent(p, true);
  EXPECT_NEAR(c->transform().position().y, 2, 1e-4);
  EXPECT_NEAR(c->transform().localPosition().x, 1, 1e-4);
  // A round trip through scale, rotation and offset: (3, 4, 0) goes to (2, 6, 0) and back.
  Vec3 back = p->transform().InverseTransformPoint(p->transform().TransformPoint({3, 4, 0}));
  EXPECT_NEAR(back.x, 3, 1e-4);
  EXPECT_NEAR(back.y, 4, 1e-4);
}

TEST_F(Objects, ActivationDuringHooksIsConsistent) {
  // A component that deactivates its own object in OnEnable must leave the tree inactive and not
  // receive OnEnable twice.
  struct SelfDisabling : Component {
    int enables = 0;
    void OnEnable() override {
      ++enables;
      // Runs while AddComponent is still enabling the component, so the deactivation happens
      // inside the activation.
      gameObject().SetActive(false);
    }
  };
  GameObject* go = CreateGameObject("x");
  auto& c = go->AddComponent<SelfDisabling>();
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_EQ(c.enables, 1);
  EXPECT_FALSE(c.isActiveAndEnabled());
}

}  // namespace
