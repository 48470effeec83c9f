/*
 * Offers the likes collected while away and pays them once, single on a claim or double after a
 * video. OnShow takes a ticket, loads the award into value and has OnLanguage write the two text
 * lines from the player's level. Both buttons end in the private Reward, which spends the ticket
 * before it writes anything, so whichever answer comes first wins.
 */
#include "game/rewards/WelcomeBackUI.hpp"

#include <fmt/format.h>

#include "engine/log/Log.hpp"
#include "engine/ui/Text.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Tables.hpp"
#include "game/board/TimeControl.hpp"
#include "game/board/Utils.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/ui/MainUI.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture::UI {

using Manage::GameDataPrefs;

namespace {
constexpr Engine::Vec2 kText1WithHint{0, 66};
constexpr Engine::Vec2 kText1Alone{0, 44};

const Cfg::AnimalTypeCfg* Level(int32_t level) {
  return Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(level);
}
}  // namespace

void WelcomeBackUI::OpenDialog() {
  if (auto* view = Common::GameCore::UIMgr::GetView<WelcomeBackUI>()) view->Dialog::Open();
}

void WelcomeBackUI::Init() {
  Connect(kClaimBt, "WelcomeBack_Claim", [this] {
    Reward(1);
    Close();
  });
  Connect(kAdBt, "WelcomeBack_Ad", [this] {
    RequestVideo(kVideoEntrance, [this](const std::shared_ptr<Payment>& ticket) {
      // Pays through the ticket of the showing that asked, which works even after the dialog has
      // closed. Close runs only if that showing is still the current one, so a late answer doesn't
      // shut a newer offer.
      Reward(ticket, 2);
      if (ticket == payment()) Close();
    });
  });
  Connect(kWarnBt, "WelcomeBack_Point", [this] {
    warnShown = !warnShown;
    if (auto* warn = Find(kWarn)) warn->SetActive(warnShown);
  });
}

void WelcomeBackUI::OnShow() {
  BeginShowing("WelcomeBack");
  const Mgr::TimeControl::WelcomeBackAward award = Mgr::TimeControl::GetWelcomeBackAward();
  value = award.value;
  // The warning starts open when the award has hit its limit; the button toggles it from there.
  warnShown = award.atLimit;
  if (auto* warn = Find(kWarn)) warn->SetActive(warnShown);
  if (auto* text = Find<Engine::Text>(kRewardText)) text->SetText(Utils::ToKMBTShow(value));
  OnLanguage();
}

void WelcomeBackUI::OnLanguage() {
  const LanguageMgr& words = LanguageMgr::Instance();
  const int32_t passLevel = GameDataPrefs::Instance().PassLevel();
  const Cfg::AnimalTypeCfg* row = Level(passLevel);
  const int32_t limit = row ? row->OfflineTimeLimit() : 0;
  text1 = words.FormatWord(11002, {fmt::format("{}", static_cast<float>(limit) / 3600.0f)});
  text2.clear();
  if (passLevel + 1 < GameDataPrefs::MaxLevel) {
    for (int32_t level = passLevel + 1; level <= GameDataPrefs::MaxLevel; ++level) {
      const Cfg::AnimalTypeCfg* next = Level(level);
      // Looks for the nearest higher level that really extends the limit. With a limit of 7200
      // seconds, a level that also has 7200 is skipped and one with 10800 is announced as 1 extra
      // hour.
      if (!next || next->OfflineTimeLimit() <= limit) continue;
      const float extra = static_cast<float>(next->OfflineTimeLimit() - limit) / 3600.0f;
      text2 = words.FormatWord(11003, {std::to_string(level), fmt::format("{}", extra)});
      break;
    }
  }
  if (auto* text = Find<Engine::Text>(kText1)) {
    text->SetText(text1);
    // The first line moves to its lone position when there is no second line below it.
    if (auto* rect = text->rectTransform()) rect->SetAnchoredPosition(text2.empty() ? kText1Alone : kText1WithHint);
  }
  if (auto* text = Find<Engine::Text>(kText2)) text->SetText(text2);
}

void WelcomeBackUI::Reward(const std::shared_ptr<Payment>& ticket, int v) {
  if (!Spend(ticket)) return;
  Common::GameCore::AudioMgr::Instance().PlayClipById(kClaimClip);
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Read before the reset below, because the report still needs the collected time.
  const int64_t off = prefs.Time_OfflineAdd();
  const Cfg::AnimalTypeCfg* row = Level(prefs.PassLevel());
  const int64_t limit = row ? row->OfflineTimeLimit() : 0;
  // Likes, the reset and the count are written in this one call, so they commit together.
  prefs.SetTime_OfflineAdd(0);
  prefs.SetLikeCountBig_NoRefresh(prefs.LikeCountBig_NoRefresh() + value * Engine::BigInt(v));
  const int32_t count = prefs.Offline_RewardCount() + 1;
  prefs.SetOffline_RewardCount(count);
  if (MainUI* main = MainUI::Instance()) main->RewardGoods(RewardType::Like);
  // Reports "2" while the collected time was below the limit and "1" once it was reached. A
  // missing level row gives a limit of 0.
  GameToPlatform::Upload103("offline_like", off < limit ? "2" : "1", std::to_string(count), std::to_string(off));
}

}  // namespace Pasture::UI
