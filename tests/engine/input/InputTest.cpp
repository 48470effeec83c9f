/*
 * Feeds made-up pointer, key, text and wheel events into the shared Input state and checks what
 * the queries report after each BeginFrame. Injected events wait in a queue, and nothing is
 * visible until BeginFrame takes some of them. It stops early when a later event would hide an
 * earlier one, so a press and its release queued together show up in two successive frames. The
 * down, up, text and wheel results last for one frame, while the held state and the pointer
 * position carry over.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"

using namespace Engine;

namespace {

struct Inputs : ::testing::Test {
  // Input is static and outlives each test, so it is reset on both sides to keep queued events and
  // held keys from reaching the next one.
  Inputs() { Input::Reset(); }
  ~Inputs() override { Input::Reset(); }
};

TEST_F(Inputs, APressAndItsReleaseLandInSeparateFramesAtTheirOwnPositions) {
  Input::InjectPointerDown({10, 20});
  // Queued behind the press, this move must not shift it: the first frame still reports {10, 20},
  // and {30, 40} is never seen because the release follows in the same frame.
  Input::InjectPointerMove({30, 40});
  Input::InjectPointerUp({50, 60});
  struct Frame {
    Vec2 position;
    bool down, held, up;
  };
  const Frame frames[] = {
      {{10, 20}, true, true, false},   // the press, at the press point
      {{50, 60}, false, false, true},  // the move and the release
      {{50, 60}, false, false, false},
  };
  for (const auto& f : frames) {
    Input::BeginFrame();
    EXPECT_EQ(Input::mousePosition(), f.position);
    EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
    EXPECT_EQ(Input::GetMouseButton(0), f.held);
    EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
    EXPECT_EQ(Input::touchCount(), f.held ? 1 : 0);
  }
  EXPECT_EQ(Input::pendingEvents(), 0u);
}

TEST_F(Inputs, KeysByNameTextAndWheelPerFrame) {
  Input::InjectText("ab");
  Input::InjectScroll({5, 5}, {0, 1});
  // Wheel steps that land in one frame add up: 1 + 2 gives the 3 expected below.
  Input::InjectScroll({5, 5}, {0, 2});
  Input::InjectKey("esc");
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown("Escape")) << "esc is the back key";
  EXPECT_TRUE(Input::GetKey("ESCAPE"));
  EXPECT_FALSE(Input::GetKeyUp("Escape"));
  EXPECT_EQ(Input::inputString(), "ab");
  EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 3));
  EXPECT_TRUE(Input::anyKeyDown());

  Input::InjectText("c");
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyUp("escape")) << "the release of a full key press comes a frame later";
  EXPECT_FALSE(Input::GetKey("Escape"));
  EXPECT_EQ(Input::inputString(), "c") << "text of this frame only";
  EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));

  // Typing keeps its order with keys that wait for the next frame.
  Input::InjectKey("Backspace");
  Input::InjectText("x");
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown("backspace"));
  EXPECT_EQ(Input::inputString(), "") << "typed after the release, so a frame later";
  Input::BeginFrame();
  EXPECT_EQ(Input::inputString(), "x");
  EXPECT_EQ(Input::NormalizeKey("Enter"), "return");
}

TEST_F(Inputs, KeyCodesAnswerLikeTheirNames) {
  struct Case {
    const char* spelling;
    KeyCode code;
  };
  const KeyCode q = Input::Key("q");
  const Case cases[] = {
      {"Escape", Keys::Escape},     {"esc", Keys::Escape},        {"Back", Keys::Escape},
      {"AC Back", Keys::Escape},    {"Enter", Keys::Return},      {"RETURN", Keys::Return},
      {"Backspace", Keys::Backspace}, {"Keypad Enter", Keys::KeypadEnter}, {"Q", q},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spelling);
    EXPECT_EQ(Input::Key(c.spelling), c.code);
    Input::InjectKey(c.spelling);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(c.code));
    EXPECT_TRUE(Input::GetKey(c.code));
    for (const Case& other : cases) {
      // Several rows share a code, so rows are told apart by code and not by spelling. Enter and
      // Keypad Enter have to stay separate keys.
      if (!(other.code == c.code)) EXPECT_FALSE(Input::GetKeyDown(other.code)) << other.spelling;
    }
    // Delivers the release half of InjectKey, so the key is no longer held when the next row
    // starts.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(c.code));
    EXPECT_FALSE(Input::GetKey(c.code));
  }
  EXPECT_NE(Input::Key("W").id, q.id);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode{})) << "no key is never pressed";
}

TEST_F(Inputs, UnknownButtonsAndRepeatedStatesAreHarmless) {
  Input::InjectPointerDown({1, 1}, 7);
  Input::InjectPointerUp({1, 1});  // released without a press
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(7));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(-1));
}

}  // namespace
