/*
 * Turns JSON files into templates and templates into trees of game objects, and checks both steps
 * along with caching, error messages, path rules and folder listing. The fixture points the global
 * assets root at a temporary folder, where each test writes its files before loading them through
 * Resources by a path without the extension. Probe components built from that JSON report their
 * waking into the fixture's log, which shows the order and the state of the tree at that moment.
 */
#include <gtest/gtest.h>

#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "support/TempDir.hpp"

using namespace Engine;

namespace {

struct Probe : Component {
  // Static because the registry builds probes from JSON, with no way to hand them a log. It must
  // be set before the first Awake, which writes through it unchecked.
  static inline std::vector<std::string>* log = nullptr;
  std::string label;
  void Awake() override {
    // By the time any Awake runs, the whole tree exists.
    log->push_back(label + (gameObject().Find("Child") || gameObject().parent() ? ":tree" : ":alone"));
  }
};

struct Templates : ::testing::Test {
  PastureTest::TempDir assets;
  // Read while the members are initialised, before the constructor body replaces the root, so the
  // destructor can put the old one back.
  std::string oldRoot = Assets::Root();
  Runtime runtime{std::make_unique<VirtualClock>()};
  std::vector<std::string> log;
  Templates() {
    Probe::log = &log;
    RegisterEngineComponents();
    ComponentRegistry::Register<Probe>("Probe", [](Probe& p, const nlohmann::json& j) { p.label = j.value("label", ""); });
    Assets::SetRoot(assets.Path().string());
    // The cache outlives a test: without this, a path loaded under an earlier root could be served
    // instead of the file just written.
    Resources::ClearCache();
  }
  ~Templates() override {
    Resources::ClearCache();
    Assets::SetRoot(oldRoot);
  }
  void Write(const std::string& rel, const std::string& text) { PastureTest::WriteFile(assets.Path() / rel, text); }
};

TEST_F(Templates, InstantiateBuildsTheTreeThenWakesIt) {
  Write("UI/Panel.json", R"({
    "name": "Panel", "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 1], "tag": "Menu", "layer": 5,
    "components": [ {"type": "Probe", "label": "root"}, {"type": "GroupFader", "alpha": 0.25} ],
    "children": [ {"name": "Child", "active": false, "components": [ {"type": "Probe", "label": "child"} ]},
                  {"name": "Other", "children": [ {"name": "Leaf", "components": [ {"type": "Probe", "label": "leaf"} ]} ]} ]
  })");
  TemplatePtr t = Resources::LoadTemplate("UI/Panel");
  ASSERT_TRUE(t);
  EXPECT_EQ(Resources::LoadTemplate("UI/Panel"), t) << "parsed once";
  GameObject* parent = CreateGameObject("Canvas");
  GameObject* a = Instantiate(*t, parent);
  GameObject* b = Instantiate(*t, parent);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->parent(), parent);
  EXPECT_EQ(a->tag(), "Menu");
  EXPECT_EQ(a->layer(), 5);
  EXPECT_EQ(a->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(a->transform().localEulerAngles().z, 90, 1e-3);
  EXPECT_FLOAT_EQ(a->GetComponent<GroupFader>()->alpha(), 0.25f);
  EXPECT_FALSE(a->Find("Child")->activeSelf());
  EXPECT_NE(a->Find("Other/Leaf"), nullptr);
  // Two instances wake in turn, each parent before its descendants. "child" is missing because its
  // object is inactive.
  EXPECT_EQ(log, (std::vector<std::string>{"root:tree", "leaf:tree", "root:tree", "leaf:tree"}));
}

TEST_F(Templates, BadTemplatesAreLoggedWithTheirPath) {
  struct Case {
    const char* file;
    const char* text;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {"UI/Broken", "{ not json", "UI/Broken is not valid JSON"},
      {"UI/Array", "[1,2]", "UI/Array is malformed"},
      {"UI/BadKids", R"({"name":"x","children":{"a":1}})", "\"children\" must be an array"},
      {"UI/BadPos", R"({"name":"x","position":[1,"a",3]})", "\"position\" must be an array of three numbers"},
      {"UI/NoType", R"({"name":"x","components":[{"alpha":1}]})", "needs a string \"type\""},
      {"UI/Missing", nullptr, "template UI/Missing not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A null text writes no file, which is how the last case reaches the "not found" message.
    if (c.text) Write(std::string(c.file) + ".json", c.text);
    // Made anew for each case, so a message logged by an earlier one cannot satisfy this check.
    LogCapture capture;
    EXPECT_EQ(Resources::LoadTemplate(c.file), nullptr);
    EXPECT_TRUE(capture.Contains(c.expect, LogLevel::Error)) << capture.Joined();
  }
}

TEST_F(Templates, UnknownComponentIsLeftOutAndTheRestBuilt) {
  Write("Fx/Spark.json", R"({"name":"Spark","components":[{"type":"NoSuchThing"},{"type":"GroupFader"}]})");
  LogCapture capture;
  GameObject* go = Instantiate(*Resources::LoadTemplate("Fx/Spark"));
  EXPECT_NE(go->GetComponent<GroupFader>(), nullptr);
  EXPECT_TRUE(capture.Contains("template Fx/Spark: unknown component \"NoSuchThing\" on 'Spark'", LogLevel::Error));
}

TEST_F(Templates, PathsCannotLeaveTheAssetsRoot) {
  PastureTest::WriteFile(assets.Path().parent_path() / "outside.json", R"({"name":"x"})");
  EXPECT_FALSE(Assets::Resolve("../outside").has_value());
  EXPECT_FALSE(Assets::Resolve("/etc/passwd").has_value());
}

TEST_F(Templates, LoadAllTemplatesListsAFolderInNameOrder) {
  // Written b before a, so creation order cannot pass for name order; the text file must not count
  // as a third template.
  Write("Fx/b.json", R"({"name":"B"})");
  Write("Fx/a.json", R"({"name":"A"})");
  Write("Fx/readme.txt", "not a template");
  auto all = Resources::LoadAllTemplates("Fx");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->name(), "A");
  EXPECT_EQ(all[1]->name(), "B");
}

}  // namespace
