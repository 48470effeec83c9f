// The main screen's reward flight: icons that fly from where a reward was won into their counter
// (which is rewritten when they land) and the cards that fly into the redeem button.
#include <vector>

#include "engine/core/GroupFader.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/UtilsUi.hpp"
#include "game/ui/MainUI.hpp"
#include "game/ui/MainUIDetail.hpp"

namespace Pasture::UI {
namespace {

using Common::GameCore::AudioMgr;
using Common::GameCore::UIMgr;
using MainUIDetail::kGuideUnit;
using MainUIDetail::RectOf;

// Length passed to Vibrate for each of the three pulses when cards set off; Arrived has its own
// constant, so the two can be tuned apart.
constexpr int kCardVibration = 20;
constexpr int kClipCoinsArrived = 5;
constexpr int kClipDiamondsArrived = 4;
constexpr int kArrivalVibration = 20;
constexpr int kCentreFlightIcons = 15;

}  // namespace

// Places the children of one pooled group on the given positions, then flies the group as a single
// object, so the cards keep their arrangement. The group's child count caps what is shown: with
// three children and five positions, the last two positions are ignored. `sprites` may be shorter
// than `poss` or hold nulls; such a card keeps the picture it already has.
void MainUI::RewardCard(const std::vector<Engine::Vec3>& poss, const std::vector<Engine::SpritePtr>& sprites) {
  if (poss.empty()) return;
  Engine::GameObject* group = Common::GameCore::ResMgr::Instance().GetObjectFromPool(kCardItem, UIMgr::Instance().MainCanvas());
  if (!group) return;
  group->SetActive(true);
  std::vector<Engine::GameObject*> cards = group->Children();
  if (Engine::RectTransform* rect = RectOf(group); rect && !cards.empty()) {
    if (Engine::RectTransform* firstRect = RectOf(cards.front())) {
      rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, firstRect->size().y);
    }
  }
  // The group moves before its cards are placed: they are its children, so moving it afterwards
  // would carry them off their positions.
  group->transform().SetPosition(poss.front());
  for (size_t i = 0; i < cards.size(); ++i) {
    Engine::GameObject* card = cards[i];
    if (i >= poss.size()) {
      card->SetActive(false);
      continue;
    }
    card->SetActive(true);
    card->transform().SetPosition(poss[i]);
    if (auto* image = card->GetComponent<Engine::Image>(); image && i < sprites.size() && sprites[i]) image->SetSprite(sprites[i]);
  }
  AudioMgr& audio = AudioMgr::Instance();
  audio.Vibrate(kCardVibration);
  // Together with the call above this gives three pulses, at 0, 0.1 and 0.2 seconds. The callbacks
  // fetch the audio manager anew and capture nothing.
  WaitForSeconds(0.1f, [] { AudioMgr::Instance().Vibrate(kCardVibration); });
  WaitForSeconds(0.2f, [] { AudioMgr::Instance().Vibrate(kCardVibration); });

  Engine::GroupFader* fader = group->GetComponent<Engine::GroupFader>();
  if (!fader) fader = &group->AddComponent<Engine::GroupFader>();
  // Starts opaque whatever alpha the fader held, since the tween below runs from the current value
  // down to 0.
  fader->SetAlpha(1);
  // InExpo keeps the cards readable for most of the flight: halfway through the second only about
  // 3% of the alpha is gone, and nearly all the fading falls at the end.
  Engine::DOFade(*fader, 0, 1).SetEase(Engine::Ease::InExpo);
  const Engine::Vec3 start = group->transform().position();
  // The bend of the path, in screen pixels of the reference height.
  const Engine::Vec3 bend{start.x + 0.1f * kGuideUnit, start.y - 0.2f * kGuideUnit, start.z};
  Engine::DOPath(group->transform(), {bend, CentreOf(kRedeemBt)}, 1, Engine::PathType::CatmullRom, 10)
      .SetEase(Engine::Ease::InQuad);
  // The callbacks hold a handle, not the pointer, because the group can be destroyed before a
  // tween ends. The shrink to 0.1 lasts as long as the path and the fade; a further 0.2 seconds
  // take it to 0, so the group is destroyed about 1.2 seconds after launch.
  Engine::Handle<Engine::GameObject> handle(group);
  Engine::DOScale(group->transform(), 0.1f, 1).SetEase(Engine::Ease::InQuad).OnComplete([handle] {
    Engine::GameObject* go = handle.Get();
    if (!go) return;
    Engine::DOScale(go->transform(), 0.0f, 0.2f).OnComplete([handle] {
      if (Engine::GameObject* g = handle.Get()) Engine::Destroy(g);
    });
  });
}

Engine::Vec3 MainUI::TargetOf(RewardType rewardType) const {
  const char* path = rewardType == RewardType::Coin      ? kCoinIcon
                     : rewardType == RewardType::Diamond ? kDiamondIcon
                                                         : kLikeCountText;
  // From the rectangle as it stands (interface world positions are screen pixels), not from the last
  // layout pass, which a headless screen runs only when input needs it.
  Engine::RectTransform* rect = RectOf(Find(path));
  // Without the rectangle the flight heads for the origin instead of failing.
  if (!rect) return {};
  const Engine::Vec2 c = rect->screenRect().center();
  return {c.x, c.y, 0};
}

// Variant for rewards without a place of their own: the icons start at the centre of the screen's
// root, or at the origin when the root has no rectangle.
void MainUI::RewardGoods(RewardType rewardType) {
  Engine::RectTransform* rect = RectOf(root());
  const Engine::Vec2 c = rect ? rect->screenRect().center() : Engine::Vec2{};
  RewardGoods(rewardType, {c.x, c.y, 0}, kCentreFlightIcons);
}

// `startPos` is in screen pixels, like the result of TargetOf, which is measured here at launch.
// The counter is not touched until Arrived runs.
void MainUI::RewardGoods(RewardType rewardType, Engine::Vec3 startPos, int count, float hold) {
  const char* icon = rewardType == RewardType::Coin      ? kCoinItem
                     : rewardType == RewardType::Diamond ? kDiamondItem
                     : rewardType == RewardType::Like    ? kLikeItem
                                                         : nullptr;
  if (!icon) return;  // cards fly into the redeem button elsewhere
  // The screen may be gone by the time the icons land (a relaunch): look it up again then.
  UtilsUi::FlyAnim(
      startPos, TargetOf(rewardType), icon, count,
      [rewardType] {
        if (MainUI* main = MainUI::Instance()) main->Arrived(rewardType);
      },
      hold);
}

// The landing step of RewardGoods: the pulses come first for each type, then the counter is
// rewritten from current data. Coins and diamonds also get a clip and an icon animation; likes get
// neither.
void MainUI::Arrived(RewardType rewardType) {
  AudioMgr& audio = AudioMgr::Instance();
  audio.Vibrate(kArrivalVibration);
  WaitForSeconds(0.1f, [] { AudioMgr::Instance().Vibrate(kArrivalVibration); });
  WaitForSeconds(0.2f, [] { AudioMgr::Instance().Vibrate(kArrivalVibration); });
  auto play = [this](const char* path) {
    Engine::GameObject* icon = Find(path);
    // A missing icon or one without an Animator skips only the animation; the counter is still
    // refreshed.
    if (auto* animator = icon ? icon->GetComponent<Engine::Animator>() : nullptr) animator->SetTrigger("Play");
  };
  switch (rewardType) {
    case RewardType::Like: RefreshLike(); break;
    case RewardType::Coin:
      audio.PlayClipById(kClipCoinsArrived);
      play(kCoinIcon);
      RefreshCoin();
      break;
    case RewardType::Diamond:
      audio.PlayClipById(kClipDiamondsArrived);
      RefreshDiamond();
      play(kDiamondIcon);
      break;
    // RewardGoods returns before launching a flight for cards, so it never leads here.
    case RewardType::Card: break;
  }
}

}  // namespace Pasture::UI
