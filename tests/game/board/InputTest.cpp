// The pointer path a player's finger takes: presses picked through the board camera, the drag on
// the ground plane, taps on gift boxes, chips and the seat, and the start dialogs.

#include <gtest/gtest.h>

#include "BoardFixture.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/rewards/WelcomeBackUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/world/Collider.hpp"
#include "game/flow/GiftCardABTest.hpp"
#include "game/flow/ViewState.hpp"

namespace BoardTest {
namespace {

using Engine::Input;
using Engine::Vec2;

// The first half of the pairs that StoreBoard takes and that LiveBoard and StoredBoard return. For
// kObj the second half is the animal's level, so {kObj, 3} is a level 3 animal. An emptied ground
// reads {0, 0}.
constexpr int kObj = 1, kGift = 3, kChip = 4;

class Pointer : public BoardFixture {
 protected:
  // Drops the depth that WorldToScreenPoint returns, since the injected pointer is a plain screen
  // position.
  static Vec2 Screen(Engine::Vec3 world) {
    const Engine::Vec3 s = Board()->objCam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Where a finger presses the unit of ground i.
  static Vec2 PressPoint(int i) {
    auto* unit = Board()->GetUnit(i);
    return Screen(unit->gameObject().GetComponent<Engine::Collider>()->bounds().center);
  }
  // Moves in eight equal steps with a frame after each, so the board sees a path and not a jump.
  // Step 8 lands exactly on `to`, where the finger rests for twelve frames before it lets go.
  void Drag(Vec2 from, Vec2 to) {
    Input::InjectPointerDown(from);
    Frames(1);
    for (int k = 1; k <= 8; ++k) {
      Input::InjectPointerMove(from + (to - from) * (static_cast<float>(k) / 8));
      Frames(1);
    }
    Frames(12);
    Input::InjectPointerUp(to);
    Frames(1);
  }
  // Press and release each get a frame of their own, so the game never finds both waiting in the
  // same one.
  void Tap(Vec2 at) {
    Input::InjectPointerDown(at);
    Frames(1);
    Input::InjectPointerUp(at);
    Frames(1);
  }
};

TEST_F(Pointer, AFingerDragsAnAnimalOverTheBoardOntoItsPartner) {
  Launch([] { StoreAnimals({3, 0, 3}); });
  const Vec2 press = PressPoint(0);
  // The finger lands on the collider's centre, which need not be where the animal's own position
  // shows on screen. The target below adds the same offset, so it is the animal, not the finger,
  // that ends over ground 2.
  const Vec2 grip = press - Screen(AnimalOn(0)->transform().position());
  Input::InjectPointerDown(press);
  Frames(1);
  EXPECT_TRUE(Board()->isDrag);
  EXPECT_TRUE(Main()->IsReleaseShown());
  // Of the other grounds only ground 2 holds a level 3 animal, so exactly one partner is marked
  // while the drag lasts.
  ASSERT_EQ(Board()->mergeWarns.size(), 1u);
  EXPECT_EQ(Board()->mergeWarns[0].first.Get(), AnimalOn(2));
  // Halfway: the animal follows the finger over the ground plane.
  const Vec2 target = Screen(GroundPos(2)) + grip;
  Input::InjectPointerMove(press + (target - press) * 0.5f);
  Frames(15);
  const Engine::Vec3 halfway = (GroundPos(0) + GroundPos(2)) * 0.5f;
  EXPECT_NEAR(AnimalOn(0)->transform().position().x, halfway.x, 0.05f);
  EXPECT_NEAR(AnimalOn(0)->transform().position().y, halfway.y, 0.05f);
  Input::InjectPointerMove(target);
  Frames(15);
  Input::InjectPointerUp(target);
  Frames(1);
  EXPECT_FALSE(Board()->isDrag);
  EXPECT_FALSE(Main()->IsReleaseShown());
  EXPECT_TRUE(Board()->mergeWarns.empty());
  // The merge empties the ground the animal came from and leaves one animal a level higher, 3 + 1
  // = 4, on the ground it was dropped on.
  EXPECT_EQ(LiveBoard()[0], std::make_pair(0, 0));
  EXPECT_EQ(LiveBoard()[2], std::make_pair(kObj, 4));
}

TEST_F(Pointer, APressOverTheInterfaceIsIgnored) {
  Launch([] {
    // Answering true for every point makes the whole screen count as interface, so the drag below
    // starts on a covered spot wherever the unit lies.
    Pasture::ViewState::SetPointerOverUIQuery([](Vec2) { return true; });
    StoreAnimals({3, 0, 3});
  });
  Drag(PressPoint(0), Screen(GroundPos(2)));
  EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 3));
  EXPECT_EQ(LiveBoard()[2], std::make_pair(kObj, 3));
  // An unchanged board could also mean an animal picked up and sent home. The zero count shows
  // that the press itself was dropped.
  EXPECT_EQ(Trace().Count("MainUI.MouseDown"), 0);
}

TEST_F(Pointer, TapsOpenGiftBoxesHandOutChipsAndOfferTheSeat) {
  Launch([] {
    StoreBoard({{kGift, 0}, {kChip, 0}});
    SkipStartDialogs();
    Prefs().SetPassLevel(8);
  });
  Tap(PressPoint(0));
  // The opened box turns into a level 6 animal on its own ground, in the live board and in the
  // store alike, and the dialog is told the same ground and level.
  EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 6));
  EXPECT_EQ(StoredBoard()[0], std::make_pair(kObj, 6));
  ASSERT_NE(Trace().Last("GoodChanceUI.Open"), nullptr);
  EXPECT_EQ(Trace().Last("GoodChanceUI.Open")->args, (std::vector<std::string>{"ground 0", "6"}));

  Tap(PressPoint(1));
  EXPECT_EQ(Trace().Count("ChipsUI.TryOpen"), 1);
  EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));
  EXPECT_EQ(StoredBoard()[1], std::make_pair(0, 0));

  // StoreBoard filled only grounds 0 and 1. The unit on ground 4 is the seat, as the last click
  // name below confirms.
  Tap(PressPoint(4));
  EXPECT_EQ(Trace().Count("MoreSeatUI.Open"), 1);
  std::vector<std::string> clicks;
  for (const auto& call : Trace().CallsOf("GameToPlatform.Upload103")) {
    // Argument 0 names the event and argument 2 the unit clicked. The list keeps the order of the
    // calls, so it proves one report for each tap, in tap order.
    if (call.args[0] == "all_button_click") clicks.push_back(call.args[2]);
  }
  EXPECT_EQ(clicks, (std::vector<std::string>{"UnitGift_Click", "UnitChip_Click", "UnitSeat_Click"}));
}

TEST_F(Pointer, AReleaseAwayFromThePressedUnitIsNoTap) {
  Launch([] {
    StoreBoard({{kGift, 0}});
    SkipStartDialogs();
  });
  Input::InjectPointerDown(PressPoint(0));
  Frames(1);
  // The finger comes up over ground 3 without a move in between, so press and release hit
  // different grounds and the box must stay closed.
  Input::InjectPointerUp(Screen(GroundPos(3)));
  Frames(1);
  EXPECT_EQ(LiveBoard()[0], std::make_pair(kGift, 0));
  EXPECT_EQ(Trace().Count("GoodChanceUI.Open"), 0);
}

TEST_F(Pointer, TheFirstStartDialogThatAppliesOpens) {
  struct Case {
    // A false flag means that step is still due. In the first row all three are due and only the
    // gift pack opens, which fixes the order: gift pack, gift tutorial, merge tutorial.
    bool noviceTaken, giftGuideDone, mergeGuideDone;
    bool giftCards;
    const char* opened;
  } cases[] = {
      {false, false, false, true, "GiftPackUI.Open"},
      {true, false, false, true, "GuideUI.StartGameGiftGuide"},
      // With the gift-card feature off the gift tutorial is marked done and skipped.
      {true, false, false, false, "GuideUI.StartPlayerGameGuide"},
      {true, true, false, true, "GuideUI.StartPlayerGameGuide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    Launch([&] {
      StoreAnimals({1});
      Prefs().SetIsGetNoviceGiftPack(c.noviceTaken);
      Prefs().SetGuide_GameGift(c.giftGuideDone);
      Prefs().SetGuide_PlayerGame(c.mergeGuideDone);
      Pasture::ABTest::GiftCardABTest::Instance().SetbSwitch(c.giftCards);
    });
    EXPECT_EQ(Trace().Count(c.opened), 0);
    Run(0.25);
    EXPECT_EQ(Trace().Count(c.opened), 1);
    // The sum over all four dialogs catches a second one opening beside the expected one. The
    // welcome-back view is read from its UIMgr state, the others from the trace.
    EXPECT_EQ(Trace().Count("GiftPackUI.Open") + Trace().Count("GuideUI.StartGameGiftGuide") +
                  Trace().Count("GuideUI.StartPlayerGameGuide") + (Common::GameCore::UIMgr::GetState<Pasture::UI::WelcomeBackUI>() == Common::GameCore::MVC::EViewState::Open ? 1 : 0),
              1);
    EXPECT_EQ(Trace().Count("GameToPlatform.EnterMainScene"), 1);
    EXPECT_EQ(Trace().Count("HandGuideUI.Open"), 1);
    // The last two rows expect the same dialog, so the zero count after the next launch holds only
    // if the calls traced here are gone by then.
    NextCase();
  }
}

}  // namespace
}  // namespace BoardTest
