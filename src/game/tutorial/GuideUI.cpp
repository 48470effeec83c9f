/*
 * Runs the tutorial's steps: it keeps the current step, places the hole, hand and bubble for it,
 * and repeats the hand's tap or drag. Calls enter through the statics, which find the view and
 * hand over to ShowTap or ShowDrag; both open the view if needed, go through BeginStep to record
 * the step and reset its state, then start one hand loop. FrameUpdate moves the gift steps on and
 * places a step again after a resize. Clear plays the way out, and OnClose sets the shared step
 * back to None.
 */
#include "game/tutorial/GuideUI.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GroupFader.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/input/Input.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/Text.hpp"
#include "engine/world/Camera.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/CallTrace.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/tutorial/GuideMask.hpp"
#include "game/ui/MainUI.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture::UI {
namespace {

using Common::GameCore::UIMgr;
using Manage::GameDataPrefs;

struct GuideStep : Engine::Singleton<GuideStep> {
  GuideType type = GuideType::None;
};

constexpr float kMoveSeconds = 0.5f;
constexpr float kClearSeconds = 0.2f;
constexpr float kClickPeriod = 0.8f;
constexpr float kClearHandShift = 10;  // interface units to the left
constexpr int kDragStep = 5;

std::string Text(GuideType t) { return std::to_string(static_cast<int>(t)); }
std::string Text(Engine::Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string Text(Engine::Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }

Engine::RectTransform* RectOf(Engine::GameObject* go) {
  return go ? dynamic_cast<Engine::RectTransform*>(&go->transform()) : nullptr;
}

// Moves a rectangle's anchored position; bound to its object.
Engine::TweenHandle MoveAnchored(Engine::RectTransform* rect, Engine::Vec2 to, float seconds) {
  return Engine::Tweens::To([rect] { return rect->anchoredPosition(); },
                            [rect](Engine::Vec2 v) { rect->SetAnchoredPosition(v); }, to, seconds)
      .SetTarget(&rect->gameObject());
}

// Walks up the parents, so a hit on a child of a "Language" object counts too.
bool NamedLanguage(Engine::GameObject* go) {
  for (; go; go = go->parent()) {
    if (go->name() == "Language") return true;
  }
  return false;
}

}  // namespace

GuideType GuideUI::guideType() { return GuideStep::Instance().type; }
void GuideUI::SetguideType(GuideType type) { GuideStep::Instance().type = type; }

GuideUI* GuideUI::View() { return UIMgr::GetView<GuideUI>(); }

// Falls back to the 1920 reference while the screen area has no height, so that divisions by this
// unit don't meet zero. A screen 2400 pixels high gives 240.
float GuideUI::InterfaceUnit() {
  const float height = Engine::Canvas::screenArea().height;
  return (height > 0 ? height : 1920.0f) / 10.0f;
}

// ---------------------------------------------------------------- entry points

void GuideUI::StartGameGiftGuide() {
  CallTrace::Record("GuideUI.StartGameGiftGuide");
  GuideUI* view = View();
  if (!view) return;
  view->EnsureShown();
  if (MainUI* main = MainUI::Instance()) main->GuideWithdRawal();
}

// Picks by the number that ShowTap and ShowDrag stored: 3 goes to the board, 7 and 8 to the main
// screen, while 6 (_11) only logs a warning.
void GuideUI::StartPlayerGameGuide() {
  CallTrace::Record("GuideUI.StartPlayerGameGuide");
  const int32_t step = GameDataPrefs::Instance().Guide_PlayerGame_Num();
  if (step <= kDragStep) {
    if (Game::GameControl* board = Game::GameControl::Instance()) board->GuidePlayerGame();
  } else if (step == static_cast<int>(GuideType::_12)) {
    if (MainUI* main = MainUI::Instance()) main->GuidePlayerGame12();
  } else if (step == static_cast<int>(GuideType::_13)) {
    if (MainUI* main = MainUI::Instance()) main->GuidePlayerGame13();
  } else {
    Engine::Log::Warn("GuideUI: no merge tutorial step {} to resume", step);
  }
}

void GuideUI::SetPos(GuideType typeInt, Engine::Vec3 worldPos) {
  CallTrace::Record("GuideUI.SetPos", {Text(typeInt), Text(worldPos)});
  if (GuideUI* view = View()) view->ShowTap(typeInt, worldPos);
}

void GuideUI::SetPos(GuideType typeInt, Engine::Vec3 worldPos, Engine::Vec2 size, Engine::Vec3 startPos,
                     Engine::Vec3 endPos) {
  CallTrace::Record("GuideUI.SetPos", {Text(typeInt), Text(worldPos), Text(size), Text(startPos), Text(endPos)});
  if (GuideUI* view = View()) view->ShowDrag(typeInt, worldPos, size, startPos, endPos);
}

void GuideUI::PointAt(GuideType typeInt, TapWhere where) {
  const std::optional<Engine::Vec3> at = where ? where() : std::nullopt;
  if (!at) return;
  SetPos(typeInt, *at);
  // BeginStep, reached through SetPos, empties tapWhere_, so the function can be stored only
  // afterwards. The test keeps it from being tied to a view that did not open or to another step.
  if (GuideUI* view = View(); view && view->IsShown() && guideType() == typeInt) view->tapWhere_ = std::move(where);
}

// Stores its function after SetPos, as PointAt does. BeginStep has cleared both by then, so a step
// has either a tapWhere_ or a dragWhere_, not both.
void GuideUI::PointDrag(GuideType typeInt, DragWhere where) {
  const std::optional<DragPlace> place = where ? where() : std::nullopt;
  if (!place) return;
  SetPos(typeInt, place->worldPos, place->size, place->startPos, place->endPos);
  if (GuideUI* view = View(); view && view->IsShown() && guideType() == typeInt) view->dragWhere_ = std::move(where);
}

// With no view showing there is nothing to animate, so closing just resets the step, and isClose
// false does nothing.
void GuideUI::ClearGuide(bool isClose) {
  CallTrace::Record("GuideUI.ClearGuide", {isClose ? "true" : "false"});
  GuideUI* view = View();
  if (view && view->IsShown()) {
    view->Clear(isClose);
  } else if (isClose) {
    SetguideType(GuideType::None);
  }
}

// Goes by way of screen pixels: the board's camera to the screen, then the interface camera to its
// world. Without a board or its camera the position comes back unchanged.
Engine::Vec3 GuideUI::GetWorldPos(Engine::Vec3 pos) {
  Game::GameControl* board = Game::GameControl::Instance();
  const Engine::Camera* cam = board ? board->objCam.Get() : nullptr;
  if (!cam) return pos;
  const Engine::Vec3 screen = cam->WorldToScreenPoint(pos);
  const Engine::Camera* ui = board->uiCam.Get();
  // Without an interface camera the interface's world positions are screen pixels.
  return ui ? ui->ScreenToWorldPoint(screen) : Engine::Vec3{screen.x, screen.y, 0};
}

// ---------------------------------------------------------------- view hooks

void GuideUI::Init() {
  cilpRect = RectOf(Find(kCilp));
  handPoint = Find(kHand);
  par = Find<Engine::UIParticles>(kPar);
  hand_groupFader = Find<Engine::GroupFader>(kHand);
  handAnim = Find<Engine::Animator>(kHand);
  Content = RectOf(Find(kContent));
  contentText = Find<Engine::Text>(kContentText);
  if (auto* mask = Find<GuideMask>(kMask); mask && cilpRect) mask->clipRect = Engine::Handle<Engine::GameObject>(&cilpRect->gameObject());
  if (Engine::RectTransform* panel = RectOf(Find(kPanel))) w = panel->size();
}

void GuideUI::OnShow() {
  GameToPlatform::Upload103("all_interface_show", "", "Guide");
  Common::GameCore::AudioMgr::Instance().PlayClipById(kShowClip);
  closing_ = false;
}

void GuideUI::OnLanguage() {
  if (std::optional<int> id = GuideText(guideType())) SetText(id);
}

// The step is reset here and not in Clear, so it still counts as running during the closing
// animation; closing_ tells the two states apart.
void GuideUI::OnClose() {
  StopLoops();
  closing_ = false;
  SetguideType(GuideType::None);
}

Engine::Rect GuideUI::ScreenArea() { return Engine::Canvas::screenArea(); }

// Acts only on a step started by PointAt or PointDrag. A changed area sets the count to three and
// the same call uses up the first, so the step is placed in this frame and the next two; a further
// change starts the count again.
void GuideUI::FollowResize() {
  if (closing_ || guideType() == GuideType::None || (!tapWhere_ && !dragWhere_)) return;
  const Engine::Rect area = ScreenArea();
  if (!(area == placedArea_)) {
    placedArea_ = area;
    followFrames_ = 3;
  }
  if (followFrames_ <= 0) return;
  --followFrames_;
  if (Engine::RectTransform* panel = RectOf(Find(kPanel))) w = panel->size();
  // Straight to the new place: the closing-in of the step's start is not shown again.
  auto placeHole = [this](Engine::Vec3 at) {
    if (!cilpRect) return;
    // A tween still running would pull the hole back towards the old place. For the same reason
    // the size comes from holeSize_, the step's final size, not from the rectangle.
    Engine::DOKill(cilpRect->gameObject().transform());
    cilpRect->SetAnchoredPosition(PanelPoint(at));
    cilpRect->SetSizeDelta(holeSize_);
  };
  if (tapWhere_) {
    const std::optional<Engine::Vec3> at = tapWhere_();
    if (!at) return;
    placeHole(*at);
    if (Engine::RectTransform* hand = RectOf(handPoint)) {
      Engine::DOKill(handPoint->transform());
      hand->SetAnchoredPosition(PanelPoint(*at));
    }
  } else if (const std::optional<DragPlace> place = dragWhere_()) {
    holeSize_ = place->size;
    placeHole(place->worldPos);
    // The loop works out its start and end once, when it begins, so new places need a new loop.
    StopLoops();
    dargCor = StartRoutine(DargLoop(place->startPos, place->endPos));
  }
}

// The gift steps _1 and _2 move on at a new touch, while _3 waits for the exchange screen to
// close.
void GuideUI::FrameUpdate() {
  FollowResize();
  const GuideType step = guideType();
  if ((step == GuideType::_1 || step == GuideType::_2) && NewTouch()) {
    GiftStepTap();
    return;
  }
  // The frame test gives _3 at least one frame before the exchange screen is taken as closed.
  if (step != GuideType::_3 || closing_ || Engine::Time::frameCount() <= stepFrame_ || GiftControl::ExchangeOpen()) return;
  // The player closed the exchange screen: the merge tutorial follows, unless it is done already.
  if (!GameDataPrefs::Instance().Guide_PlayerGame()) StartPlayerGameGuide();
  // A done (or unresumable) merge tutorial ends the guide for good: a step left standing would keep
  // the board's tutorial rules and the idle hint's silence for the rest of the session.
  if (guideType() == GuideType::_3) Clear(true);
}

// ---------------------------------------------------------------- steps

void GuideUI::EnsureShown() {
  if (!IsShown()) Open();
  if (Engine::RectTransform* panel = RectOf(Find(kPanel))) w = panel->size();
}

void GuideUI::BeginStep(GuideType type) {
  SetguideType(type);
  // A step placed by position stays where it was put; PointAt/PointDrag give theirs after this.
  tapWhere_ = {};
  dragWhere_ = {};
  followFrames_ = 0;
  placedArea_ = ScreenArea();
  stepFrame_ = Engine::Time::frameCount();
  // A step may begin while Clear(true) is still animating. Left set, the flag would stop
  // FollowResize and the check on _3.
  closing_ = false;
  GameToPlatform::Upload103("guide_step_show", "", GuideEntrance(type));
}

// Narrows the bubble to nothing in 0.1 s and widens it again in 0.3 s. Clear leaves the width at
// 0, so a step begun without this would have no visible bubble.
void GuideUI::PopBubble() {
  if (!Content) return;
  Engine::Transform& t = Content->gameObject().transform();
  Engine::DOKill(t);
  Engine::Tweens::Sequence()
      .Append(Engine::DOScale(t, Engine::Vec3{0, 1, 1}, 0.1f))
      .Append(Engine::DOScale(t, Engine::Vec3{1, 1, 1}, 0.3f))
      .SetTarget(&Content->gameObject());
}

// Position and size run side by side over the same 0.5 s. With w at 1080 x 1920, step _0 shrinks
// the hole from that to 200 x 200 while it travels to the control.
void GuideUI::MoveHole(Engine::Vec3 worldPos, Engine::Vec2 size) {
  if (!cilpRect) return;
  Engine::GameObject& go = cilpRect->gameObject();
  Engine::DOKill(go.transform());
  MoveAnchored(cilpRect, PanelPoint(worldPos), kMoveSeconds);
  holeSize_ = size;
  // Every step starts with the cover closing in from the screen's edges.
  cilpRect->SetSizeDelta(w);
  Engine::RectTransform* rect = cilpRect;
  Engine::Tweens::To([rect] { return rect->sizeDelta(); }, [rect](Engine::Vec2 v) { rect->SetSizeDelta(v); }, size,
                     kMoveSeconds)
      .SetTarget(&go);
}

void GuideUI::SetText(std::optional<int> textId) {
  textId_ = textId;
  if (contentText && textId) contentText->SetText(LanguageMgr::Instance().GetWord(*textId));
}

void GuideUI::StopLoops() {
  if (dargCor) StopRoutine(dargCor);
  if (clickCor) StopRoutine(clickCor);
  dargCor = {};
  clickCor = {};
  // Stopping the routine is not enough: the sequence it started would go on moving and fading the
  // hand.
  se.Kill();
  se.Reset();
}

void GuideUI::ShowTap(GuideType type, Engine::Vec3 worldPos) {
  EnsureShown();
  // If the view did not open, neither the running step nor the stored progress changes.
  if (!IsShown()) return;
  PopBubble();
  BeginStep(type);
  if (Engine::RectTransform* hand = RectOf(handPoint)) {
    handPoint->SetActive(true);
    Engine::DOKill(handPoint->transform());
    MoveAnchored(hand, PanelPoint(worldPos), kMoveSeconds);
  }
  // The drag loop fades the hand to 0, so a tap step that follows it has to bring the hand back.
  if (hand_groupFader) hand_groupFader->SetAlpha(1);
  const std::optional<GuideStepLook> look = TapStepLook(type);
  if (!look) {
    Engine::Log::Error("GuideUI: step {} is not a tap step", static_cast<int>(type));
    return;
  }
  MoveHole(worldPos, {look->holeWidth, look->holeHeight});
  if (Content) {
    Content->SetAnchoredPosition({look->bubbleX, look->bubbleY});
    if (look->bubbleShown) Content->gameObject().SetActive(*look->bubbleShown);
  }
  if (look->textId) SetText(look->textId);
  // Stored as soon as the step is shown, so that StartPlayerGameGuide can take it up again from 7
  // or 8. The other tap steps leave the stored number alone.
  if (type == GuideType::_12) GameDataPrefs::Instance().SetGuide_PlayerGame_Num(static_cast<int>(GuideType::_12));
  if (type == GuideType::_13) GameDataPrefs::Instance().SetGuide_PlayerGame_Num(static_cast<int>(GuideType::_13));
  StopLoops();
  clickCor = StartRoutine(ClickLoop());
}

void GuideUI::ShowDrag(GuideType type, Engine::Vec3 worldPos, Engine::Vec2 size, Engine::Vec3 startPos,
                       Engine::Vec3 endPos) {
  EnsureShown();
  if (!IsShown()) return;
  GameDataPrefs::Instance().SetGuide_PlayerGame_Num(static_cast<int>(type));
  // The drag step has no entry in TapStepLook, so its bubble's place and text are set here; the id
  // is the one GuideText gives for _10.
  if (Content) {
    Content->gameObject().SetActive(true);
    Content->SetAnchoredPosition({0, -200});
  }
  SetText(10501);
  PopBubble();
  BeginStep(type);
  MoveHole(worldPos, size);
  StopLoops();
  dargCor = StartRoutine(DargLoop(startPos, endPos));
}

// Undoes a step in 0.2 s: the hand leaves to the left, the bubble loses its width and the hole
// grows to the panel's full size. With isClose false the view stays open and the step's value
// stands until something sets another.
void GuideUI::Clear(bool isClose) {
  StopLoops();
  tapWhere_ = {};
  dragWhere_ = {};
  closing_ = isClose;
  if (Engine::RectTransform* hand = RectOf(handPoint)) {
    Engine::DOKill(handPoint->transform());
    // At a screen height of 1920 the shift is 10 * 192 = 1920 to the left.
    const Engine::Vec2 at = hand->anchoredPosition();
    MoveAnchored(hand, {at.x - kClearHandShift * InterfaceUnit(), at.y}, kClearSeconds);
  }
  if (Content) {
    Engine::DOKill(Content->gameObject().transform());
    Engine::DOScale(Content->gameObject().transform(), Engine::Vec3{0, 1, 1}, kClearSeconds);
  }
  if (!cilpRect) {
    // Without a hole there is no tween whose end could close the view, so it closes at once.
    if (isClose) Close();
    return;
  }
  Engine::GameObject& go = cilpRect->gameObject();
  Engine::DOKill(go.transform());
  // The hole is anchored at the panel's centre.
  MoveAnchored(cilpRect, {0, 0}, kClearSeconds);
  Engine::RectTransform* rect = cilpRect;
  Engine::TweenHandle grow = Engine::Tweens::To([rect] { return rect->sizeDelta(); },
                                                [rect](Engine::Vec2 v) { rect->SetSizeDelta(v); }, w, kClearSeconds)
                                 .SetTarget(&go);
  if (isClose) grow.OnComplete([this] { Close(); });
}

Engine::Routine GuideUI::ClickLoop() {
  for (;;) {
    if (par) par->Play();
    if (handAnim) handAnim->SetTrigger("Click");
    co_await Engine::WaitForSeconds(kClickPeriod);
  }
}

// The distance in interface units also serves as the travel time in seconds: 960 pixels on a
// screen 1920 high give 960 / 192 = 5 s.
Engine::Routine GuideUI::DargLoop(Engine::Vec3 startPos, Engine::Vec3 endPos) {
  const Engine::Vec3 start = GetWorldPos(startPos);
  const Engine::Vec3 end = GetWorldPos(endPos);
  if (handPoint) handPoint->SetActive(true);
  const float dx = end.x - start.x, dy = end.y - start.y;
  const float d = std::sqrt(dx * dx + dy * dy) / InterfaceUnit();
  for (;;) {
    if (Engine::RectTransform* hand = RectOf(handPoint)) {
      Engine::DOKill(handPoint->transform());
      hand->SetAnchoredPosition(PanelPoint(start));
      if (hand_groupFader) hand_groupFader->SetAlpha(1);
      if (par) par->Play();
      if (handAnim) handAnim->SetTrigger("Darg");
      se.Kill();
      se = Engine::Tweens::Sequence().Append(MoveAnchored(hand, PanelPoint(end), d).SetEase(Engine::Ease::InOutQuad));
      if (hand_groupFader) se.Append(Engine::DOFade(*hand_groupFader, 0, 0.1f));
      se.SetTarget(handPoint);
    }
    // Covers the travel of d seconds and the 0.1 s fade, which leaves 0.1 s before the next round
    // kills the sequence.
    co_await Engine::WaitForSeconds(d + 0.2f);
  }
}

Engine::Vec2 GuideUI::PanelPoint(Engine::Vec3 worldPos) const {
  Engine::Vec2 local{worldPos.x, worldPos.y};
  // From the rectangles' own geometry, so a view opened this frame (not laid out yet) places its
  // hole right.
  if (Engine::RectTransform* panel = RectOf(Find(kPanel))) panel->ScreenPointToLocal({worldPos.x, worldPos.y}, local);
  return local;
}

// Looks at every object under the pointer, not just the topmost, so a touch over a language
// control is left out even when something lies above it.
bool GuideUI::NewTouch() const {
  if (!Engine::Input::GetMouseButtonDown(0) || Engine::Time::frameCount() <= stepFrame_) return false;
  for (const Engine::RaycastResult& hit : Engine::EventSystem::RaycastAll(Engine::Input::mousePosition())) {
    if (NamedLanguage(hit.go())) return false;
  }
  return true;
}

// A tap on _1 leads to _2 and one on _2 leads to _3. The exchange is marked as guided at the first
// tap already, before the steps are through.
void GuideUI::GiftStepTap() {
  GiftControl::MarkExchangeGuided();
  if (guideType() == GuideType::_1) {
    SetPos(GuideType::_2, GiftControl::ExchangeItemPosition());
  } else {
    SetPos(GuideType::_3, GiftControl::ExchangeBackPosition());
  }
}

}  // namespace Pasture::UI
