// Hooks the game into the application's boot: its scene, components, views and driver commands.

#include "app/GameRegistration.hpp"

#include "app/Application.hpp"
#include "engine/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/UI.hpp"
#include "game/board/GameComponents.hpp"
#include "app/BoardCommands.hpp"
#include "app/GiftCommands.hpp"
#include "app/HostCommands.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/flow/GameScene.hpp"
#include "game/rewards/FlyBox.hpp"
#include "game/rewards/NewAnimalUI.hpp"
#include "game/rewards/RewardDialog.hpp"
#include "game/bonus/BonusUI.hpp"
#include "game/bonus/MergeRewardUI.hpp"
#include "game/seat/ChipsUI.hpp"
#include "game/seat/SeatUI.hpp"
#include "game/shop/ShopUI.hpp"
#include "game/startup/StartupScenes.hpp"
#include "host/DesktopHost.hpp"
#include "game/ui/SettingUI.hpp"
#include "game/ui/language/LanguageText.hpp"
#include "gift/view/ExchangeDialogs.hpp"

namespace Pasture::App {

void RegisterGame() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Application::AddRegistrar([](Engine::SceneManager& scenes) {
    Pasture::RegisterGameComponents();
    scenes.Register(Flow::kGameScene, Flow::BuildGameScene);
    scenes.Register(Flow::kInitScene, Flow::BuildInitScene);
    scenes.Register(Flow::kSplashScene, Flow::BuildSplashScene);
    scenes.Register(Flow::kEmptyScene, [] {});
    Flow::RegisterStartupViews();
    Host::DesktopHost::Install();
    Pasture::RegisterLanguageComponents();
    Pasture::UI::RegisterSettingUI();
    Pasture::UI::RegisterShopUI();
    Pasture::UI::RegisterRewardViews();
    GameGift::View::RegisterGiftViews();
    Pasture::UI::RegisterBonusUI();
    Pasture::UI::RegisterMergeRewardUI();
    Pasture::UI::RegisterSeatUI();
    Pasture::UI::RegisterChipsUI();
    // The fly box and the first-merge dialog live in modules that do not see the dialogs they lead
    // to; the hand-overs are joined here, once every view is known.
    Pasture::UI::FlyBox::SetOpenBonus([](int32_t gemKey, int32_t weightIndex) {
      if (auto* view = Common::GameCore::UIMgr::GetView<Pasture::UI::LuckyBounsUI>()) view->Open(gemKey, weightIndex);
    });
    Pasture::UI::FirstMergeUI::SetHandover([](int32_t level, Pasture::Game::UnitObj* unitObj) {
      Pasture::UI::NewAnimalUI::Open(level, unitObj);
    });
    // Without a front end nothing moves the input state from frame to frame; the board (and the
    // driver's drags and taps) need it, so the plain input phase stands in.
    Engine::Runtime& runtime = Engine::Runtime::Current();
    if (!runtime.onInput) {
      runtime.onInput = [] {
        Engine::Input::BeginFrame();
        Engine::UI::RunInputPhase();
      };
    }
  });
  RegisterBoardCommands();
  RegisterHostCommands();
  RegisterGiftCommands();
}

}  // namespace Pasture::App
