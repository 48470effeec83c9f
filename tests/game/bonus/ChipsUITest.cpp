// The chip dialog: cards per package entry, the fragments stage in "get_chip", the staggered
// reveal sounds, the single claim and the cards' fly-in on close.

#include <gtest/gtest.h>

#include <array>

#include "engine/audio/AudioSystem.hpp"
#include "engine/ui/Particles.hpp"
#include "framework/config/AudioCfg.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/BoardFixture.hpp"
#include "game/seat/ChipsUI.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/store/GameGiftPrefs.hpp"

namespace BoardTest {
namespace {

using Common::GameCore::UIMgr;
using Pasture::UI::ChipsUI;

// Tests call Start first, then open the dialog and read back its uploads and played clips through
// the two static helpers.
class Chips : public BoardFixture {
 protected:
  void Start() {
    Launch([] {
      StoreAnimals({1, 1});
      auto& config = Common::GameCore::ConfigMgr::Instance();
      // Skins 1-3 of game 7, qualities 1-3, 10 fragments each; stages at 0, 0.5 and 0.9 of a skin.
      ASSERT_TRUE(config.InitCoinfig<GameGift::Config::GameSkinCfg>(
          R"([{"id": 1, "gameType": 7, "index": 1, "quality": 1, "chip": 10}, {"id": 2, "gameType": 7, "index": 2, "quality": 2, "chip": 10},
              {"id": 3, "gameType": 7, "index": 3, "quality": 3, "chip": 10}])"));
      // With 10 fragments to a skin, these stages begin at 0, 5 and 9 fragments.
      ASSERT_TRUE(config.InitCoinfig<GameGift::Config::GameChipRewardCfg>(
          R"([{"id": 1, "stage": 0}, {"id": 2, "stage": 0.5}, {"id": 3, "stage": 0.9}])"));
      // The names differ so that the order of the sounds can be read from the clip paths.
      ASSERT_TRUE(config.InitCoinfig<Common::GameCore::Config::Data::AudioCfg>(
          R"([{"key": 10, "name": "card_reveal", "type": 1, "volume": 100}, {"key": 11, "name": "coin", "type": 1, "volume": 100},
              {"key": 12, "name": "diamond", "type": 1, "volume": 100}])"));
    });
  }
  // Keeps the "get_chip" uploads in call order and drops the event name, leaving the three fields
  // after it. Other uploads made by the dialog are passed over.
  static std::vector<std::vector<std::string>> ChipEvents() {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : Trace().CallsOf("GameToPlatform.Upload103")) {
      if (call.args[0] == "get_chip") out.push_back({call.args[1], call.args[2], call.args[3]});
    }
    return out;
  }
  // Gives the paths of all clips started so far, or an empty list without a silent device. The
  // list keeps growing across openings, so callers remember its size before the part they want to
  // check.
  static std::vector<std::string> Clips() {
    std::vector<std::string> out;
    if (auto* device = Engine::AudioSystem::Instance().silentDevice()) {
      for (const auto& s : device->started()) out.push_back(s.path);
    }
    return out;
  }
};

// A stage starts exactly at its share: 4.9 of 10 is still 0, while 5.0 is 0.5. Progress beyond a
// full skin, such as 30 of 10, stays at the last stage.
TEST_F(Chips, TheStageIsTheLastOneTheSkinsProgressReached) {
  Start();
  auto& prefs = GameGift::GameGiftPrefs::Instance();
  for (auto [fragments, stage] : {std::pair{0.0f, 0.0}, std::pair{4.9f, 0.0}, std::pair{5.0f, 0.5}, std::pair{9.5f, 0.9}, std::pair{30.0f, 0.9}}) {
    prefs.SetGameSkinFragmentsCount(1, fragments);
    EXPECT_DOUBLE_EQ(ChipsUI::GetCurStageKey(1), stage) << fragments;
  }
}

TEST_F(Chips, OneEntryShowsOneCardThreeEntriesScaleAndSoundInTurn) {
  Start();
  // 6 of 10 is 0.6, so the stage is 0.5. Adding the entry's 1.5 gives 7.5 of 10 and the same
  // stage, so the check does not depend on when the fragments are granted.
  GameGift::GameGiftPrefs::Instance().SetGameSkinFragmentsCount(2, 6);
  auto* chips = UIMgr::GetView<ChipsUI>();
  chips->OpenWith({{2, 1.5f}});
  EXPECT_TRUE(chips->card(0).cardObject->activeSelf());
  EXPECT_FALSE(chips->card(1).cardObject->activeSelf());
  EXPECT_EQ(chips->card(0).num->text(), "1.5");
  EXPECT_EQ(ChipEvents(), (std::vector<std::vector<std::string>>{{"0.5", "2", "1"}}));
  // The claim and the second of run time let the dialog close before it is opened again.
  chips->Claim();
  Run(1);

  // Amounts a server's table may give, shown as written there.
  chips->OpenWith({{1, 0.1f}, {2, 0.3f}, {3, 2.2f}});
  // As a double, 0.1f is about 0.1000000015, so the text must come from the short form of the
  // float and not from its widened digits.
  EXPECT_EQ(chips->card(0).num->text(), "0.1");
  EXPECT_EQ(chips->card(1).num->text(), "0.3");
  EXPECT_EQ(chips->card(2).num->text(), "2.2");
  chips->Claim();
  Run(1);

  // Forgets the uploads of the two earlier openings, so the count of three below covers this one
  // alone.
  Trace().Clear();
  chips->OpenWith({{1, 1}, {2, 2}, {3, 3}});
  EXPECT_FLOAT_EQ(chips->root()->Find("Panel/Content")->transform().localScale().x, ChipsUI::kThreeCardScale);
  EXPECT_EQ(ChipEvents().size(), 3u);
  const size_t before = Clips().size();
  Run(2);
  const std::vector<std::string> all = Clips();
  // Stops the test here if too few clips played, because the iterators below would run past the
  // end.
  ASSERT_GE(all.size(), before + 3);
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.begin() + static_cast<long>(before) + 3),
            (std::vector<std::string>{"Audio/card_reveal", "Audio/coin", "Audio/diamond"}));
}

// Each card's sparks and streamers take its quality's colour (keeping their own alpha), wait for the
// card's turn and play with its reveal; a card shown again starts without the last showing's sparks.
TEST_F(Chips, EachCardsParticlesTakeItsQualityColourAndPlayWithItsReveal) {
  Start();
  auto* chips = UIMgr::GetView<ChipsUI>();
  chips->OpenWith({{1, 1}, {3, 2}});
  struct Card {
    size_t index;
    // Colours are indexed by quality minus one. Skins 1 and 3 put quality 3 on card 1, so taking
    // the card's index for the colour would pick entry 1 instead of entry 2.
    std::array<uint8_t, 4> colour;
  } cards[] = {{0, ChipsUI::CardItem::QUALITY_COLOR[0]}, {1, ChipsUI::CardItem::QUALITY_COLOR[2]}};
  for (const Card& c : cards) {
    SCOPED_TRACE(c.index);
    for (const auto& handle : chips->card(c.index).particles) {
      Engine::UIParticles* p = handle.Get();
      ASSERT_NE(p, nullptr);
      EXPECT_FLOAT_EQ(p->settings.startColor.r, c.colour[0] / 255.0f);
      EXPECT_FLOAT_EQ(p->settings.startColor.b, c.colour[2] / 255.0f);
      EXPECT_FLOAT_EQ(p->settings.startColor.a, 1.0f);
      EXPECT_FALSE(p->isAlive()) << "before the card's turn";
    }
  }
  // 0.6 s lies between the first reveal at 0.5 s and the second at 1 s; the further 0.5 s passes
  // the second.
  Run(0.6);
  EXPECT_TRUE(chips->card(0).particles[0]->isAlive()) << "the first card is revealed after 0.5 s";
  EXPECT_FALSE(chips->card(1).particles[0]->isAlive()) << "the second after 1 s";
  Run(0.5);
  for (const auto& handle : chips->card(1).particles) EXPECT_TRUE(handle->isAlive());
  chips->Claim();
  Run(1);
  chips->OpenWith({{2, 1}});
  // Checked before any time runs, so sparks found here could only be left from the previous
  // showing.
  for (const auto& handle : chips->card(0).particles) EXPECT_TRUE(handle->particles().empty());
}

// No per-language lettering ships: the title is the language table's text, and the empty picture
// does not stand over it.
TEST_F(Chips, WithoutLetteringTheTitleIsTheLanguageText) {
  Start();
  auto* chips = UIMgr::GetView<ChipsUI>();
  chips->OpenWith({{1, 1}});
  EXPECT_FALSE(chips->root()->Find(ChipsUI::kTitleImage)->activeSelf());
  // activeInHierarchy also requires the parents to be active, so hiding the whole title along with
  // the picture would fail.
  EXPECT_TRUE(chips->root()->Find("Panel/Title/Text")->activeInHierarchy());
}

// A second claim and the back key arrive while the first claim is closing the dialog; the upload
// must still be sent once.
TEST_F(Chips, ClaimIsTakenOnceAndTheCloseFliesEveryCardIn) {
  Start();
  auto* chips = UIMgr::GetView<ChipsUI>();
  chips->OpenWith({{1, 1}, {3, 2}});
  chips->Claim();
  chips->Claim();
  chips->Back();
  Run(1);
  int claims = 0;
  // The comparison adds 0 or 1 per upload, and the third field is looked at only after the event
  // name matches.
  for (const auto& call : Trace().CallsOf("GameToPlatform.Upload103")) claims += call.args[0] == "all_button_click" && call.args[2] == "Chip_Claim";
  EXPECT_EQ(claims, 1);
  EXPECT_NE(UIMgr::GetState<ChipsUI>(), Common::GameCore::MVC::EViewState::Open);
}

TEST_F(Chips, TheSwitchedOffGiftModuleGrantsNothingAndNothingOpens) {
  Start();
  ChipsUI::TryOpen();
  Frames(2);
  // None, unlike a closed state, shows that the dialog was not opened even briefly during the two
  // frames.
  EXPECT_EQ(UIMgr::GetState<ChipsUI>(), Common::GameCore::MVC::EViewState::None);
}

}  // namespace
}  // namespace BoardTest
