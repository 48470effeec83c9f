/*
 * Pays rewards into the stored balances and wraps the video request of the reward dialogs.
 * PayGoods changes the balance first, then tells the main screen and sends the statistics event.
 * OnceVideo passes its request on to GameMgr::WatchVideo and shares a flag with the answer
 * callback, which is how a repeated answer is recognised.
 */
#include "game/bonus/RewardPay.hpp"

#include <cmath>


#include "engine/log/Log.hpp"
#include "engine/render/Atlas.hpp"
#include "framework/text/DotNetFormat.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/LogicCtrl.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::UI {

using Manage::GameDataPrefs;

void PayGoods(PaidGoods goods, double reward, const char* entrance) {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const bool coins = goods == PaidGoods::Coin;
  if (coins) {
    // The fraction is dropped before the addition: a reward of 9.6 adds 9 coins, while as diamonds
    // it adds 9.6.
    prefs.SetCoinCountBig(prefs.CoinCountBig() + static_cast<int64_t>(std::trunc(reward)));
  } else {
    prefs.SetDiamondCount(prefs.DiamondCount() + static_cast<float>(reward));
  }
  // Without a main screen only the fly-in is skipped; the balance and the event do not depend on
  // it.
  if (MainUI* main = MainUI::Instance()) main->RewardGoods(coins ? RewardType::Coin : RewardType::Diamond);
  GameToPlatform::Upload103(coins ? "get_gold" : "get_gem", DefaultNumber(LogicCtrl::Instance().GetGemStage()),
                            entrance, std::to_string(prefs.PassLevel()));
}

std::string DefaultNumber(double value) {
  // 15 significant digits, as the tables' decimal values mean them: a level's base times a stage's
  // factor (8 x 1.2) is 9.600000000000001 in binary and reads 9.6 here.
  return Common::Text::FormatValue(value, {}, Common::Text::Culture::Invariant());
}

void ShowVideoFailed(int32_t code) {
  GameToPlatform::Upload103("all_toast_show", "", "");
  if (auto* toast = Common::GameCore::UIMgr::GetView<Common::GameCore::MVC::Toast>()) {
    toast->Open("video_failed_" + std::to_string(code));
  }
}

Engine::SpritePtr AtlasSprite(Mgr::AtlasType atlas, const std::string& name) {
  if (Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance()) return res->LoadAtlasSprite(atlas, name);
  std::string error;
  Engine::SpritePtr sprite = Engine::Resources::FindSprite("UI/" + Mgr::AtlasPath(atlas), name, &error);
  if (!sprite) Engine::Log::Error("sprite \"{}\": {}", name, error);
  return sprite;
}

void OnceVideo::Request(std::string placement, std::function<void(bool, int32_t)> answer) {
  // A request made while another is pending is dropped, and its callback never runs.
  if (Pending()) return;
  // The callback holds its own reference to the flag, so a late answer can still read it after
  // this object is gone.
  auto pending = std::make_shared<bool>(true);
  pending_ = pending;
  Mgr::GameMgr::WatchVideo(
      [pending, answer = std::move(answer)](bool success, int32_t code) {
        // The flag is cleared before the answer runs, so Pending() is already false inside it.
        if (!*pending) return;
        *pending = false;
        answer(success, code);
      },
      std::move(placement));
}

}  // namespace Pasture::UI
