// The frame phases walk only the components that have work in them, in the order the components
// joined the world, and keep that order through changes made while a pass runs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Behaviour.hpp"

using namespace Engine;

namespace {

// Journals Start, Update and LateUpdate as "<name>.<hook>"; an action may run inside Update.
class Ticker : public Behaviour {
 public:
  // The log is held by reference and must outlive the component.
  Ticker(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  // Lets a test change components while the update pass is running.
  std::function<void()> onUpdate;
  using Component::SetWantsLateUpdate;
  using Component::SetWantsUpdate;

 protected:
  void Start() override { log_.push_back(name_ + ".Start"); }
  void Update() override {
    log_.push_back(name_ + ".Update");
    // Runs a copy, so an action that replaces onUpdate does not destroy the function being
    // executed.
    if (auto action = onUpdate) action();
  }
  void LateUpdate() override { log_.push_back(name_ + ".LateUpdate"); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// No per-frame work: only Start is journaled.
class Quiet : public Component {
 public:
  // Built on Component and not on Behaviour, so after its Start it should take no place in the
  // frame phases.
  Quiet(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

 protected:
  void Start() override { log_.push_back(name_ + ".Start"); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// The order of the members matters: the log outlives the runtime whose components write to it, and
// `world` is bound to a runtime that already exists.
struct UpdateLists : ::testing::Test {
  std::vector<std::string> log;
  Runtime runtime{std::make_unique<VirtualClock>()};
  World& world = runtime.world();

  // Clears first, so the result holds just this frame's calls and nothing logged since the last
  // one. It returns a copy, which a later frame does not change.
  std::vector<std::string> Frame() {
    log.clear();
    runtime.Frame();
    return log;
  }
};

using Log = std::vector<std::string>;

TEST_F(UpdateLists, ComponentsWithoutWorkLeaveThePhasesAfterStarting) {
  GameObject* go = CreateGameObject("board");
  for (int i = 0; i < 50; ++i) go->AddComponent<Quiet>(log, "q" + std::to_string(i));
  auto& ticker = go->AddComponent<Ticker>(log, "t");
  go->AddComponent<Quiet>(log, "last");
  // 50 quiet components, the ticker and the last quiet one make 52.
  EXPECT_EQ(world.updateListSize(), 52u) << "each still has to start";
  Log first = Frame();
  EXPECT_EQ(first.front(), "q0.Start");
  EXPECT_EQ(first[50], "t.Start");
  // Start and Update share one pass: the ticker updates right after its own Start, before "last"
  // has started.
  EXPECT_EQ(first[51], "t.Update");
  EXPECT_EQ(first.back(), "t.LateUpdate");
  EXPECT_EQ(Frame(), (Log{"t.Update", "t.LateUpdate"}));
  EXPECT_EQ(world.updateListSize(), 1u);
  EXPECT_EQ(world.lateUpdateListSize(), 1u);

  // Affects one phase only; the ticker keeps its place in the update list.
  ticker.SetWantsLateUpdate(false);
  EXPECT_EQ(Frame(), (Log{"t.Update"}));
  EXPECT_EQ(world.lateUpdateListSize(), 0u);
  ticker.SetWantsLateUpdate(true);
  EXPECT_EQ(Frame(), (Log{"t.Update", "t.LateUpdate"}));
}

TEST_F(UpdateLists, DisabledAndInactiveComponentsLeaveAndComeBackInTheirPlace) {
  GameObject* go = CreateGameObject("row");
  GameObject* holder = CreateGameObject("holder");
  auto& a = go->AddComponent<Ticker>(log, "a");
  // Sits on another object but is added between a and c, so it shows that order follows joining
  // and not the object.
  auto& b = holder->AddComponent<Ticker>(log, "b");
  go->AddComponent<Ticker>(log, "c");
  // Uses up the Start calls, so the logs below hold updates alone.
  Frame();
  b.SetEnabled(false);
  EXPECT_EQ(Frame(), (Log{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
  EXPECT_EQ(world.updateListSize(), 2u);
  b.SetEnabled(true);
  EXPECT_EQ(Frame(), (Log{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));

  // Two ways of leaving are mixed here: b through its inactive object, a through its own flag.
  holder->SetActive(false);
  a.SetEnabled(false);
  EXPECT_EQ(Frame(), (Log{"c.Update", "c.LateUpdate"}));
  EXPECT_EQ(world.updateListSize(), 1u);
  // They come back in the order b, a, yet the next frame must still run a first.
  holder->SetActive(true);
  a.SetEnabled(true);
  EXPECT_EQ(Frame(), (Log{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));

  // Asked back for a phase it left: its place again, not the end.
  a.SetWantsUpdate(false);
  // Leaving Update does not touch LateUpdate, where a keeps running.
  EXPECT_EQ(Frame(), (Log{"b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
  a.SetWantsUpdate(true);
  EXPECT_EQ(Frame(), (Log{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

// Components a, b, c (in that order, all started and updating; a disabled again when aDisabled) and
// d (added disabled, never started); `change` runs inside one component's Update of the next frame.
struct ChangeCase {
  // Used both as the trace text and as the name of the object made for the case.
  const char* what;
  // Applied after the first frame, so a has already started and logs no second Start when it is
  // enabled again.
  bool aDisabled;
  char actor;  // whose Update runs the change
  std::function<void(Ticker& a, Ticker& b, Ticker& c, Ticker& d, GameObject& go)> change;
  // LateUpdate entries are filtered out before the comparison.
  Log updates;  // Start and Update calls of that frame
  Log next;     // and of the frame after
};

TEST_F(UpdateLists, ChangesDuringAPassKeepTheOrder) {
  // The rule behind these cases is the place of the pass: a change to a component further on takes
  // effect in this pass, while one already passed waits for the next. A component added during the
  // pass waits for the next frame, even though its place is at the end.
  const std::vector<ChangeCase> cases = {
      {"enabling a later component runs it in this pass", false, 'a',
       [](Ticker&, Ticker&, Ticker&, Ticker& d, GameObject&) { d.SetEnabled(true); },
       {"a.Update", "b.Update", "c.Update", "d.Start", "d.Update"},
       {"a.Update", "b.Update", "c.Update", "d.Update"}},
      {"enabling a passed component waits for the next pass", true, 'c',
       [](Ticker& a, Ticker&, Ticker&, Ticker&, GameObject&) { a.SetEnabled(true); },
       {"b.Update", "c.Update"},
       {"a.Update", "b.Update", "c.Update"}},
      {"disabling a later component skips it", false, 'a',
       [](Ticker&, Ticker& b, Ticker&, Ticker&, GameObject&) { b.SetEnabled(false); },
       {"a.Update", "c.Update"},
       {"a.Update", "c.Update"}},
      {"disabling and enabling again keeps it in this pass", false, 'a',
       [](Ticker&, Ticker& b, Ticker&, Ticker&, GameObject&) {
         // Both calls happen before the pass reaches b, so it neither loses its turn nor starts
         // again.
         b.SetEnabled(false);
         b.SetEnabled(true);
       },
       {"a.Update", "b.Update", "c.Update"},
       {"a.Update", "b.Update", "c.Update"}},
      {"destroying a later component skips it", false, 'a',
       [](Ticker&, Ticker& b, Ticker&, Ticker&, GameObject&) { Destroy(&b); },
       {"a.Update", "c.Update"},
       {"a.Update", "c.Update"}},
      {"destroying itself ends only its own calls", false, 'b',
       [](Ticker&, Ticker& b, Ticker&, Ticker&, GameObject&) { Destroy(&b); },
       {"a.Update", "b.Update", "c.Update"},
       {"a.Update", "c.Update"}},
      {"a component added during the pass starts in the next frame", false, 'b',
       [this](Ticker&, Ticker&, Ticker&, Ticker&, GameObject& go) { go.AddComponent<Ticker>(log, "e"); },
       {"a.Update", "b.Update", "c.Update"},
       {"a.Update", "b.Update", "c.Update", "e.Start", "e.Update"}},
      {"enabling a passed component while later ones join keeps every place", true, 'c',
       [this](Ticker& a, Ticker&, Ticker&, Ticker& d, GameObject& go) {
         // Three rules at once: e joins now and starts next frame, d joined earlier and still lies
         // ahead, so it starts in this pass, and a is behind the pass and waits.
         go.AddComponent<Ticker>(log, "e");
         d.SetEnabled(true);
         a.SetEnabled(true);
       },
       {"b.Update", "c.Update", "d.Start", "d.Update"},
       {"a.Update", "b.Update", "c.Update", "d.Update", "e.Start", "e.Update"}},
  };
  for (const ChangeCase& k : cases) {
    SCOPED_TRACE(k.what);
    GameObject* go = CreateGameObject(k.what);
    auto& a = go->AddComponent<Ticker>(log, "a");
    auto& b = go->AddComponent<Ticker>(log, "b");
    auto& c = go->AddComponent<Ticker>(log, "c");
    auto& d = go->AddComponent<Ticker>(log, "d");
    // Disabled before any frame has run, so the Frame call below starts a, b and c but not d.
    d.SetEnabled(false);
    Frame();
    if (k.aDisabled) a.SetEnabled(false);
    // Anything other than 'a' or 'b' selects c.
    Ticker& actor = k.actor == 'a' ? a : k.actor == 'b' ? b : c;
    bool once = true;
    actor.onUpdate = [&] {
      // The flag is cleared before the change runs, so the second frame only updates. Running the
      // change twice could use a component that was destroyed and freed after the first.
      if (std::exchange(once, false)) k.change(a, b, c, d, *go);
    };
    // Takes the log by value, so filtering leaves the caller's copy alone.
    auto updates = [](Log l) {
      std::erase_if(l, [](const std::string& s) { return s.find(".LateUpdate") != std::string::npos; });
      return l;
    };
    EXPECT_EQ(updates(Frame()), k.updates);
    EXPECT_EQ(updates(Frame()), k.next);
    // The cases share one runtime; without this cleanup the components of one case would show up
    // in the log of the next. The extra frame completes the destruction.
    Destroy(go);
    Frame();
  }
}

}  // namespace
