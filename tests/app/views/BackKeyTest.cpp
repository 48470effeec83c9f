// The back key (Escape) over every view: a view with a close button answers it as that button does;
// a view that must stay (the home screen, a dialog without a way out, the waiting spinner) stays.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "game/startup/NetworkErrorUI.hpp"
#include "host/AdOverlay.hpp"
#include "app/views/GameFixture.hpp"

namespace {

struct Case {
  const char* view;
  bool closes;
  // How the view is opened (default: `open VIEW`).
  std::function<void(AppTest::GameFixture&)> open = nullptr;
};

class BackKey : public AppTest::GameFixture {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(BackKey, EveryViewWithACloseButtonClosesAndTheOthersStay) {
  const std::vector<Case> cases = {
      {"SettingUI", true},
      {"ShopUI", true},
      {"AutoMergeUI", true},
      {"DoubelLikesUI", true},
      {"OnlineBounsUI", true},
      {"LuckyBounsUI", true},
      {"GoodChanceUI", true},
      {"MoreSeatUI", true},
      {"NewSeatUnlockedUI", true},
      {"WelcomeBackUI", true},
      {"FirstMergeUI", true},
      {"BornedUI", true},
      {"NewAnimalUI", true},
      {"ChipsUI", true, [](AppTest::GameFixture& f) { f.Do("gift-chips show"); }},
      {"AdOverlay", true,
       [](AppTest::GameFixture&) {
         Common::GameCore::UIMgr::GetView<Pasture::Host::AdOverlay>()->Play("Rewarded video", std::nullopt, [](int) {});
       }},
      {"GameExchangeFullView", true, [](AppTest::GameFixture& f) { f.Do("gift-screen goods"); }},
      {"EechangeDialog", true},
      {"ExchangeSuccessDialog", true},
      {"MoreChipsDialog", true},
      {"InstructionsDialog", true},
      {"WarningDialog", true},
      {"NetworkErrorUI", true,
       [](AppTest::GameFixture&) {
         Common::GameCore::UIMgr::GetView<Pasture::UI::NetworkErrorUI>()->Open([](bool) {}, true);
       }},
      // Without its close button the network error dialog only offers Retry.
      {"NetworkErrorUI", false,
       [](AppTest::GameFixture&) {
         Common::GameCore::UIMgr::GetView<Pasture::UI::NetworkErrorUI>()->Open([](bool) {}, false);
       }},
      // The first partner choice has no close button: the choice must be made.
      {"BeGameStarDialog", false},
      // The newcomer's pack is left only by taking it.
      {"GiftPackUI", false},
      {"WaitingView", false},
      {"MainUI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    if (c.open) {
      c.open(*this);
    } else {
      Do(std::string("open ") + c.view);
    }
    Do("wait 1");  // opening animations end; a dialog ignores the back key until then
    ASSERT_EQ(State(c.view), "Open");
    Do("key Escape");
    Do("wait 1");
    EXPECT_EQ(State(c.view), c.closes ? "Close" : "Open");
    // Leave the screen as it was for the next view.
    if (State(c.view) == "Open" && std::string(c.view) != "MainUI") {
      if (auto type = Common::GameCore::MVC::ViewClasses::FindByName(c.view)) {
        if (auto* v = Common::GameCore::UIMgr::GetView(*type)) v->Close();
      }
      Do("wait 1");
    }
  }
}

}  // namespace
