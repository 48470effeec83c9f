#include "UiFixture.hpp"

#include <cmath>
#include <set>

#include "engine/core/GroupFader.hpp"
#include "engine/core/ShownValues.hpp"
#include "engine/log/Log.hpp"

using namespace UiTestSupport;

namespace {

// Sits on the same object as the animator, which delivers its clip events there. Names are kept in
// order of arrival, so a repeated event shows up as well as a missing one.
struct EventLog : Component, IAnimationEventHandler {
  std::vector<std::string> names;
  void OnAnimationEvent(const std::string& name) override { names.push_back(name); }
};

// Curves with a path move the child of that name; the alpha curve has none and acts on the dialog
// itself. Pop leaves by its exit time of 1, the end of its 0.5 s clip, and Pulse at speed 2 plays
// its 1 s loop in 0.5 s.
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
  // The clip's first key is 0, so the scale already comes from the clip in the frame the state
  // starts.
  EXPECT_NEAR(FrameScale(), 0, 1e-4f);
  // 0.25 s is the middle key, 1.2, and half of the 0.5 s clip, hence the normalized time of 0.5.
  runtime.RunFor(0.25);
  EXPECT_NEAR(FrameScale(), 1.2f, 1e-3f);
  EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), 0.5f, 1e-3f);
  // Now 0.55 s in, past the event at 0.5 s and the exit time. Idle has no clip, so nothing
  // overwrites the last scale.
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
  // The state's time is not wrapped, but the curves are read at the phase 0.5: alpha is at its 0.2
  // key and x is halfway from 0 to 100.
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
  // At 0.25 the clip's scale would be 0.6, so a 3 that survives proves nothing was written to the
  // moved node.
  anim->Play("Pop", 0.25f);
  EXPECT_NEAR(second->transform().localScale().x, 3, 1e-4f);
  // The path found no child a moment ago; a new one of that name must still be picked up.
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
  // Nothing declares NoSuchParam, so this way back to Idle stays shut.
  anim->AddTransition({"Grow", "Idle", {{"NoSuchParam", Animator::Condition::Op::True, 0}}, std::nullopt});
  anim->SetBool("Big", true);
  Frames();
  ASSERT_EQ(anim->currentStateName(), "Grow");
  // Halfway through the 1 s clip, scale.y is halfway from 1 to 3.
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
  // Starts at 0.45 s, so the 0.1 s run crosses the event at 0.5 s, where the exit time falls due
  // too.
  anim->Play("Pop", 0.9f);
  runtime.RunFor(0.1);
  EXPECT_EQ(anim->currentStateName(), "Pulse");
  // One entry: the jump made from inside the handler does not send the event again.
  EXPECT_EQ(events->names, (std::vector<std::string>{"Opened"}));
}

TEST_F(Animators, AClipAtItsEndHoldsAndATriggerStillMovesIt) {
  auto& held = canvas->AddComponent<Animator>();
  ASSERT_TRUE(held.Load(nlohmann::json::parse(R"({
    "defaultState": "Shown", "parameters": [ {"name": "Hide", "type": "trigger"} ],
    "clips": { "show": { "length": 0.2, "curves": [ {"path": "Dialog/Frame", "property": "scale.y", "keys": [[0, 0], [0.2, 1]]} ] },
               "hide": { "length": 0.2, "curves": [ {"path": "Dialog/Frame", "property": "scale.y", "keys": [[0, 1], [0.2, 0]]} ] } },
    "states": [ {"name": "Shown", "clip": "show"}, {"name": "Gone", "clip": "hide"} ],
    "transitions": [ {"from": "any", "to": "Gone", "conditions": [ {"param": "Hide"} ]} ] })")));
  anim->Play("Pop", 1);  // the dialog's own animator holds the frame's x scale at 1 and goes idle
  Frames();
  runtime.RunFor(0.5);
  EXPECT_NEAR(frame->transform().localScale().y, 1, 1e-4f);
  EXPECT_NEAR(held.GetCurrentStateNormalizedTime(), 2.5f, 0.1f) << "the state's time runs on at its end";
  // Past its end the clip writes nothing more: a scale set from outside stays.
  frame->transform().SetLocalScale({1, 3, 1});
  runtime.RunFor(0.2);
  EXPECT_NEAR(frame->transform().localScale().y, 3, 1e-4f);
  held.SetTrigger("Hide");
  Frames();
  EXPECT_EQ(held.currentStateName(), "Gone");
  runtime.RunFor(0.3);
  EXPECT_NEAR(frame->transform().localScale().y, 0, 1e-4f);
}

// A looping clip whose curve reads back its own time, so the object's x is the clip's phase, and an
// event half-way through each pass.
// One script of parameter changes over 400 frames, played on fresh copies of the dialog animator
// in three ways; each look records the state, the values the clips write and the events heard.
struct AnimatorRuns : UiTest {
  GameObject* canvas = MakeCanvas("C");
  struct Look {
    std::string state;
    float scale, x, alpha;
    size_t events;
    bool operator==(const Look&) const = default;
  };
  // `fullSteps`: the Glow bool is set to what it already is before every step, so no step may take
  // the short way that only writes values. `lookEvery`: values are read (after a ShownValues look)
  // only every so many frames; 1 for every frame.
  std::vector<Look> Play(bool fullSteps, bool unseen, int lookEvery) {
    GameObject* dialog = Node(canvas, "Dialog", {0, 0}, {100, 100});
    GameObject* frame = Node(dialog, "Frame", {0, 0}, {50, 50});
    auto* fader = &dialog->AddComponent<GroupFader>();
    auto* events = &dialog->AddComponent<EventLog>();
    auto* anim = &dialog->AddComponent<Animator>();
    EXPECT_TRUE(anim->Load(nlohmann::json::parse(kDialogAnimator)));
    ShownValues::SetDeferred(unseen);
    std::vector<Look> looks;
    bool glow = false;
    for (int i = 1; i <= 400; ++i) {
      if (i == 5 || i == 130 || i == 300) anim->SetTrigger("Open");
      if (i == 50) anim->SetBool("Glow", glow = true);
      if (i == 260) anim->SetBool("Glow", glow = false);
      // The pulse runs backwards for a while, over the start of its loop.
      if (i == 200 || i == 240) anim->speed = i == 200 ? -1.0f : 1.0f;
      if (fullSteps) anim->SetBool("Glow", glow);
      anim->Step(1.0f / 60);
      if (i % lookEvery != 0) continue;
      ShownValues::Flush();
      looks.push_back({anim->currentStateName(), frame->transform().localScale().x, Rt(frame).anchoredPosition().x,
                       fader->alpha(), events->names.size()});
    }
    ShownValues::SetDeferred(false);
    Destroy(*dialog);
    return looks;
  }
};

TEST_F(AnimatorRuns, ShortStepsAndUnseenFramesShowWhatFullStepsWrite) {
  const std::vector<Look> full = Play(true, false, 1);
  ASSERT_EQ(full.size(), 400u);
  // The script visits every state, and the pulse moves the frame.
  std::set<std::string> states;
  for (const Look& l : full) states.insert(l.state);
  EXPECT_EQ(states, (std::set<std::string>{"Idle", "Pop", "Pulse"}));
  EXPECT_EQ(full.back().events, 3u) << "each pop ends with its event";
  EXPECT_EQ(Play(false, false, 1), full) << "the short steps write what the full ones do";
  for (int every : {7, 13}) {
    const std::vector<Look> seen = Play(false, true, every);
    ASSERT_EQ(seen.size(), full.size() / static_cast<size_t>(every));
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k], full[(k + 1) * static_cast<size_t>(every) - 1]) << "look " << k << " of every " << every;
    }
  }
}

TEST_F(AnimatorRuns, HeldBackValuesWaitForALookAndGoWithTheirOwner) {
  GameObject* dialog = Node(canvas, "Dialog", {0, 0}, {100, 100});
  GameObject* frame = Node(dialog, "Frame", {0, 0}, {50, 50});
  auto* anim = &dialog->AddComponent<Animator>();
  ASSERT_TRUE(anim->Load(nlohmann::json::parse(kDialogAnimator)));
  ShownValues::SetDeferred(true);
  anim->SetTrigger("Open");
  anim->Step(1.0f / 60);  // enters the pop
  const float entered = frame->transform().localScale().x;
  for (int i = 0; i < 10; ++i) anim->Step(1.0f / 60);
  EXPECT_EQ(frame->transform().localScale().x, entered) << "inside the clip the values wait";
  EXPECT_EQ(ShownValues::pending(), 1u) << "listed once however many steps held back";
  ShownValues::Flush();
  EXPECT_NEAR(frame->transform().localScale().x, 1.2f * (10.0f / 60) / 0.25f, 1e-3f) << "the clip as at its last step";
  for (int i = 0; i < 30; ++i) anim->Step(1.0f / 60);
  EXPECT_EQ(frame->transform().localScale().x, 1.0f) << "the step that ends the clip writes at once";
  anim->SetTrigger("Open");
  for (int i = 0; i < 5; ++i) anim->Step(1.0f / 60);
  ASSERT_EQ(ShownValues::pending(), 1u);
  Destroy(*dialog);
  ShownValues::Flush();  // the owner is gone: nothing to write, nothing touched
  EXPECT_EQ(ShownValues::pending(), 0u);
  ShownValues::SetDeferred(false);
}

const char* kClockAnimator = R"({
  "type": "Animator", "defaultState": "Spin",
  "clips": { "spin": { "length": 1.5, "loop": true,
                       "curves": [ {"property": "position.x", "keys": [[0, 0], [1.5, 1.5]]} ],
                       "events": [ {"time": 0.75, "name": "Half"} ] } },
  "states": [ {"name": "Spin", "clip": "spin"} ]
})";

struct PassCounter : Component, IAnimationEventHandler {
  int64_t count = 0;
  void OnAnimationEvent(const std::string&) override { ++count; }
};

struct AnimatorClock : UiTest {
  GameObject* spinner = Node(MakeCanvas("C"), "Spinner", {0, 0}, {10, 10});
  Animator* anim = nullptr;
  PassCounter* passes = nullptr;
  AnimatorClock() {
    passes = &spinner->AddComponent<PassCounter>();
    anim = &spinner->AddComponent<Animator>();
    const Status loaded = anim->Load(nlohmann::json::parse(kClockAnimator));
    EXPECT_TRUE(loaded) << loaded.error();
  }
  float Phase() { return Rt(spinner).anchoredPosition().x; }
};

TEST_F(AnimatorClock, ALoopingStateKeepsItsPhaseOverAThousandHours) {
  // Steps of 9.7 s (as a float) cover 1 000 game hours in 371 134 steps, several passes each. The sum of the
  // steps is exact in a double, so the phase the clip must show is known exactly.
  const float dt = 9.7f;
  const int64_t steps = static_cast<int64_t>(1000.0 * 3600.0 / dt);
  for (int64_t i = 0; i < steps; ++i) anim->Step(dt);
  const double played = static_cast<double>(steps) * static_cast<double>(dt);
  const double phase = std::fmod(played, 1.5);
  EXPECT_NEAR(Phase(), phase, 1e-4);
  EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), played / 1.5, played / 1.5 * 1e-6);
  EXPECT_EQ(passes->count, static_cast<int64_t>(std::floor((played - 0.75) / 1.5)) + 1) << "one event per pass";
}

TEST_F(AnimatorClock, AWeekOldStateStillMovesEveryFrame) {
  // 400 000 passes of 1.5 s are about a week; a frame's 1/60 s must still move the clip by 1/60 s.
  ASSERT_TRUE(anim->Play("Spin", 400000.25f));
  const float start = Phase();
  EXPECT_NEAR(start, 0.375, 1e-4);
  for (int i = 0; i < 30; ++i) anim->Step(1.0f / 60);
  EXPECT_NEAR(Phase(), start + 0.5, 1e-4);
  for (int i = 0; i < 60; ++i) anim->Step(1.0f / 60);
  EXPECT_NEAR(Phase(), std::fmod(start + 1.5, 1.5), 1e-4) << "over the end of a pass it starts the next";
}

// Animators built from template entries: every copy of a template shares the definition read from
// its entry, and keeps its own parameters, state and targets.
struct TemplateAnimators : UiTest {
  GameObject* canvas = MakeCanvas("C");
  static std::string DialogTemplate(const std::string& animator) {
    return R"({"name": "Dialog", "rect": {"size": [100, 100]}, "components": [{"type": "GroupFader"}, )" + animator +
           R"(], "children": [{"name": "Frame", "rect": {"size": [50, 50]}}]})";
  }
  GameObject* Copy(const Template& tmpl) {
    GameObject* dialog = Instantiate(tmpl, canvas);
    Frames();
    return dialog;
  }
  static float Scale(GameObject* dialog) { return dialog->Find("Frame")->transform().localScale().x; }
};

TEST_F(TemplateAnimators, CopiesShareTheDefinitionButNotTheirStateOrWhatIsAddedToOne) {
  auto tmpl = Template::Parse("UI/TestDialog", DialogTemplate(kDialogAnimator));
  ASSERT_TRUE(tmpl);
  GameObject* first = Copy(*tmpl);
  GameObject* second = Copy(*tmpl);
  Animator* a = first->GetComponent<Animator>();
  Animator* b = second->GetComponent<Animator>();
  ASSERT_TRUE(a && b);

  a->SetTrigger("Open");
  b->SetBool("Glow", true);
  Frames();
  runtime.RunFor(0.25);
  EXPECT_EQ(a->currentStateName(), "Pop");
  EXPECT_EQ(b->currentStateName(), "Pulse");
  EXPECT_FALSE(a->GetBool("Glow"));
  EXPECT_NEAR(Scale(first), 1.2f, 0.05f) << "each copy animates its own child";
  EXPECT_NEAR(Scale(second), 1, 1e-4f);

  // What is added to one copy after loading stays with it.
  a->AddClip({"grow", 1, false, {{"Frame", "scale", {{0, 2}, {1, 2}}}}, {}});
  a->AddState({"Grow", "grow", 1});
  {
    LogCapture log;
    EXPECT_FALSE(b->Play("Grow"));
  }
  EXPECT_TRUE(a->Play("Grow"));
  EXPECT_NEAR(Scale(first), 2, 1e-4f);

  // The first copy read the entry; the definition outlives it, for the copies made later.
  Destroy(*first);
  Frames();
  GameObject* third = Copy(*tmpl);
  Animator* c = third->GetComponent<Animator>();
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->HasParameter("Big"));
  EXPECT_TRUE(c->Play("Pop", 0.5f));
  EXPECT_NEAR(Scale(third), 1.2f, 1e-4f);
  EXPECT_TRUE(b->Play("Pop", 1));
  EXPECT_NEAR(Scale(second), 1, 1e-4f);
  runtime.RunFor(0.1);
  EXPECT_EQ(b->currentStateName(), "Pulse") << "its own Glow, still on, takes it back there";
  EXPECT_EQ(c->currentStateName(), "Pop");
}

TEST_F(TemplateAnimators, ADamagedEntryIsRefusedEveryTimeAndAMendedFileIsReadAnew) {
  const std::string damaged =
      R"({"type": "Animator", "defaultState": "A", "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})";
  auto tmpl = Template::Parse("UI/TestDialog", DialogTemplate(damaged));
  ASSERT_TRUE(tmpl);
  for (int copy = 0; copy < 2; ++copy) {
    SCOPED_TRACE(copy);
    LogCapture log;
    Copy(*tmpl);
    EXPECT_TRUE(log.Contains("unknown state 'B'", LogLevel::Error)) << log.Joined();
  }
  // The file mended and read again (a relaunch): its copies take the new definition.
  auto mended = Template::Parse("UI/TestDialog", DialogTemplate(R"({"type": "Animator", "defaultState": "A",
      "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})"));
  ASSERT_TRUE(mended);
  LogCapture log;
  Animator* anim = Copy(*mended)->GetComponent<Animator>();
  Animator* again = Copy(*mended)->GetComponent<Animator>();
  EXPECT_FALSE(log.Contains("Animator", LogLevel::Error)) << log.Joined();
  ASSERT_TRUE(anim && again);
  EXPECT_EQ(anim->currentStateName(), "A");
  EXPECT_TRUE(again->Play("B"));
}

}  // namespace

namespace {

// Callers keep a parameter's index while the stamp stays: every change of the layout must show in the
// stamp, and an index must keep naming the parameter it was looked up for.
TEST_F(Animators, TriggerIndicesStayRightAsParametersAreAdded) {
  const int open = anim->ParameterIndex("Open");
  ASSERT_GE(open, 0);
  EXPECT_EQ(anim->ParameterIndex("Missing"), -1);
  const uint64_t loaded = anim->ParametersStamp();
  for (int i = 0; i < 10; ++i) {  // past the few a plain scan looks through
    anim->AddParameter("Extra" + std::to_string(i), Animator::ParamType::Trigger);
  }
  EXPECT_NE(anim->ParametersStamp(), loaded);
  EXPECT_EQ(anim->ParameterIndex("Open"), open);
  const int extra = anim->ParameterIndex("Extra9");
  ASSERT_GE(extra, 0);

  anim->SetTrigger("Open");
  anim->SetTrigger("Extra9");
  anim->ResetTriggerAt(extra);
  EXPECT_FALSE(anim->GetBool("Extra9"));
  EXPECT_TRUE(anim->GetBool("Open"));
  anim->ResetTriggerAt(-1);  // a trigger the animator does not know: nothing happens
  anim->ResetTriggerAt(1000);
  EXPECT_TRUE(anim->GetBool("Open"));
  anim->ResetTriggerAt(open);
  Frames();
  EXPECT_EQ(anim->currentStateName(), "Idle") << "the reset trigger must not play the pop";
  anim->SetTriggerAt(-1);
  anim->SetTriggerAt(1000);
  Frames();
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetTriggerAt(open);
  Frames();
  EXPECT_EQ(anim->currentStateName(), "Pop");

  Animator& other = frame->AddComponent<Animator>();
  ASSERT_TRUE(other.Load(nlohmann::json::parse(kDialogAnimator)));
  EXPECT_NE(other.ParametersStamp(), anim->ParametersStamp());
}

}  // namespace
