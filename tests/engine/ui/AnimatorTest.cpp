#include "UiFixture.hpp"

#include "engine/core/GroupFader.hpp"
#include "engine/log/Log.hpp"

using namespace UiTestSupport;

namespace {

struct EventLog : Component, IAnimationEventHandler {
  std::vector<std::string> names;
  void OnAnimationEvent(const std::string& name) override { names.push_back(name); }
};

const char* kDialogAnimator = R"({
  "type": "Animator", "defaultState": "Idle",
  "parameters": [ {"name": "Open", "type": "trigger"}, {"name": "Glow", "type": "bool"} ],
  "clips": {
    "pop":   { "length": 0.5, "curves": [ {"path": "Frame", "property": "scale", "keys": [[0, 0], [0.25, 1.2], [0.5, 1]]} ],
               "events": [ {"time": 0.5, "name": "Opened"} ] },
    "pulse": { "length": 1, "loop": true,
               "curves": [ {"property": "alpha", "keys": [[0, 1], [0.5, 0.2], [1, 1]]},
                           {"path": "Frame", "property": "position.x", "keys": [[0, 0], [1, 100]]} ] }
  },
  "states": [ {"name": "Idle"}, {"name": "Pop", "clip": "pop"}, {"name": "Pulse", "clip": "pulse", "speed": 2} ],
  "transitions": [ {"from": "any", "to": "Pop", "conditions": [ {"param": "Open"} ]},
                   {"from": "Pop", "to": "Idle", "exitTime": 1},
                   {"from": "Idle", "to": "Pulse", "conditions": [ {"param": "Glow", "op": "true"} ]},
                   {"from": "Pulse", "to": "Idle", "conditions": [ {"param": "Glow", "op": "false"} ]} ]
})";

struct Animators : UiTest {
  GameObject* canvas = MakeCanvas("C");
  GameObject* dialog = Node(canvas, "Dialog", {0, 0}, {100, 100});
  GameObject* frame = Node(dialog, "Frame", {0, 0}, {50, 50});
  Animator* anim = nullptr;
  EventLog* events = nullptr;
  Animators() {
    dialog->AddComponent<GroupFader>();
    events = &dialog->AddComponent<EventLog>();
    anim = &dialog->AddComponent<Animator>();
    const Status loaded = anim->Load(nlohmann::json::parse(kDialogAnimator));
    EXPECT_TRUE(loaded) << loaded.error();
    Frames();
  }
  float FrameScale() { return frame->transform().localScale().x; }
};

TEST_F(Animators, TriggerPlaysTheClipThenTheExitTimeReturns) {
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetTrigger("Open");
  Frames();  // the pop starts
  EXPECT_EQ(anim->currentStateName(), "Pop");
  EXPECT_FALSE(anim->GetBool("Open")) << "the trigger is used up";
  EXPECT_NEAR(FrameScale(), 0, 1e-4f);
  runtime.RunFor(0.25);
  EXPECT_NEAR(FrameScale(), 1.2f, 1e-3f);
  EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), 0.5f, 1e-3f);
  runtime.RunFor(0.3);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_NEAR(FrameScale(), 1.0f, 1e-4f) << "the clip's last key stays";
  EXPECT_EQ(events->names, (std::vector<std::string>{"Opened"}));
}

TEST_F(Animators, BoolDrivesALoopingStateAndNormalizedTimeKeepsCounting) {
  anim->SetBool("Glow", true);
  Frames();
  ASSERT_EQ(anim->currentStateName(), "Pulse");
  runtime.RunFor(0.75);  // at speed 2: one and a half loops of the clip
  EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), 1.5f, 1e-3f);
  EXPECT_NEAR(dialog->GetComponent<GroupFader>()->alpha(), 0.2f, 1e-3f);
  EXPECT_NEAR(Rt(frame).anchoredPosition().x, 50, 0.1f) << "position.x moves the anchored position";
  anim->SetBool("Glow", false);
  Frames();
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(Animators, PlayJumpsAndBadDefinitionsAreRefused) {
  EXPECT_TRUE(anim->Play("Pop", 0.5f));
  EXPECT_NEAR(FrameScale(), 1.2f, 1e-4f);
  {
    LogCapture log;
    EXPECT_FALSE(anim->Play("Nowhere"));
    EXPECT_TRUE(log.Contains("no state 'Nowhere'"));
  }
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "unknown state 'B'"},
      {R"({"parameters": [{"name": "P", "type": "colour"}]})", "unknown type \"colour\""},
      {R"({"clips": {"c": {"curves": [{"property": "scale", "keys": [[0]]}]}}})", "[time, value] pairs"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"param": "P", "op": "~"}]}]})", "unknown op \"~\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Animator& other = canvas->AddComponent<Animator>();
    const Status loaded = other.Load(nlohmann::json::parse(c.json));
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error().find(c.error), std::string::npos) << loaded.error();
  }
}

TEST_F(Animators, CurveTargetsFollowTheTreeAfterTheFirstLookUp) {
  anim->Play("Pop", 0.5f);
  EXPECT_NEAR(FrameScale(), 1.2f, 1e-4f);
  // The child it animated is replaced by another of the same name: that one moves now.
  Destroy(frame);
  Frames();
  GameObject* second = Node(dialog, "Frame", {0, 0}, {50, 50});
  anim->Play("Pop", 0.5f);
  EXPECT_NEAR(second->transform().localScale().x, 1.2f, 1e-4f);
  // Moved out from under the animator: left alone, as a path lookup would leave it.
  second->SetParent(canvas);
  second->transform().SetLocalScale({3, 3, 3});
  anim->Play("Pop", 0.25f);
  EXPECT_NEAR(second->transform().localScale().x, 3, 1e-4f);
  GameObject* third = Node(dialog, "Frame", {0, 0}, {50, 50});
  anim->Play("Pop", 0.5f);
  EXPECT_NEAR(third->transform().localScale().x, 1.2f, 1e-4f);
}

TEST_F(Animators, DefinitionsAddedAfterLoadingAndEventHandlersThatJumpAreFollowed) {
  // A state and a transition added after Load take part from the next step.
  anim->AddClip({"grow", 1, false, {{"Frame", "scale.y", {{0, 1}, {1, 3}}}, {"Frame", "unknown", {{0, 7}}}}, {}});
  anim->AddState({"Grow", "grow", 1});
  anim->AddParameter("Big", Animator::ParamType::Bool);
  anim->AddTransition({"Idle", "Grow", {{"Big", Animator::Condition::Op::True, 0}}, std::nullopt});
  anim->AddTransition({"Grow", "Idle", {{"NoSuchParam", Animator::Condition::Op::True, 0}}, std::nullopt});
  anim->SetBool("Big", true);
  Frames();
  ASSERT_EQ(anim->currentStateName(), "Grow");
  runtime.RunFor(0.5);
  EXPECT_NEAR(frame->transform().localScale().y, 2, 0.05f);
  EXPECT_NEAR(frame->transform().localScale().x, 1, 1e-4f) << "a property it does not know moves nothing";
  runtime.RunFor(1);
  EXPECT_EQ(anim->currentStateName(), "Grow") << "a condition on a missing parameter never holds";

  // A handler that jumps to another state inside the step: the step goes on from there.
  struct Jumper : Component, IAnimationEventHandler {
    Animator* anim = nullptr;
    void OnAnimationEvent(const std::string& name) override {
      if (name == "Opened") anim->Play("Pulse");
    }
  };
  dialog->AddComponent<Jumper>().anim = anim;
  anim->SetBool("Big", false);
  anim->SetBool("Glow", true);  // keeps Pulse from going back to Idle
  anim->Play("Pop", 0.9f);
  runtime.RunFor(0.1);
  EXPECT_EQ(anim->currentStateName(), "Pulse");
  EXPECT_EQ(events->names, (std::vector<std::string>{"Opened"}));
}

}  // namespace
