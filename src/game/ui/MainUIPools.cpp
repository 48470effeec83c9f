// The main screen's pools: the like pop-ups that rise over producing animals and the release
// button, and the level badges under the animals. Items are made from their templates on demand and
// go back to an idle queue when their animation ends, so a busy board reuses a handful of objects.
#include "game/ui/MainUIPools.hpp"

#include <algorithm>

#include "engine/core/GroupFader.hpp"
#include "engine/core/ShownValues.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/SpriteRenderer.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/GroundItem.hpp"
#include "game/board/UnitObj.hpp"
#include "game/board/Utils.hpp"
#include "game/ui/MainUI.hpp"
#include "game/ui/MainUIDetail.hpp"

namespace Pasture::UI {
namespace {

using Common::GameCore::AudioMgr;
using MainUIDetail::AnimalRow;
using MainUIDetail::RectOf;
using Manage::GameDataPrefs;

constexpr int kClipRelease = 6;
// Pop-ups rise this far (canvas units) over their lifetime and start this far (viewport) above the
// animal; badges sit this far (viewport) below the ground's centre, by columns. The rise is short:
// kept inside its own ground, a pop-up passes over its own animal's face on the way up.
constexpr float kPopRise = 40;
constexpr float kPopRiseTime = 0.8f;
constexpr float kPopFadeTime = 0.1f;
// Raised past the animal's head (a 5-column board's animal is about 0.06 of the screen tall); used
// where no ground is under the animal.
constexpr float kPopRaise = 0.05f;
// Over a ground the pop-up ends its rise this far (canvas units) below the ground's top edge, so it
// stays on its own ground and never covers the animal of the row above.
constexpr float kPopTopGap = 4;
constexpr float kLikeItemHeight = 76;
// The pop-up template's width (canvas units) and the least gap it keeps from the screen's side.
constexpr float kLikeItemWidth = 230;
constexpr float kPopEdgeMargin = 8;

// A pop-up's clock this close to the end of a rise or fade counts as there (a frame's float step
// summed over a rise lands a hair either side of it).
constexpr double kPopSnap = 1e-5;

// A pop-up's progress `t` seconds into a rise or fade of `duration`, timed as tweens would: eased
// out (the tweens' default, 1 - (1 - p)^2), snapped to the end within kPopSnap, and the fade out
// moving from the frame after the rise ends.
float Eased(double t, float duration) {
  if (t >= duration - kPopSnap) return 1.0f;
  const float rest = 1 - static_cast<float>(t / duration);
  return 1 - rest * rest;
}

// Plays the like pop-ups in flight, from their parent object: after the frame's tweens, so a pop-up
// shown by a routine moves in the frame it is shown, and only while one is in flight.
// While frames go unseen, the pop-ups' places and fades wait for the next look (ShownValues).
class LikeItemFlight : public Engine::Component, public Engine::IShownValues {
 public:
  void Launched(const Common::GameCore::MVC::ViewHandleOf<MainUI>& main) {
    main_ = main;
    SetWantsLateUpdate(true);
  }
  void WriteShownValues() override {
    if (MainUI* main = main_.Get()) main->WriteLikeItems();
  }

 protected:
  void LateUpdate() override {
    MainUI* main = main_.Get();
    const bool flying = main && main->AdvanceLikeItems(Engine::Time::deltaTime());
    if (main && Engine::ShownValues::deferred()) Engine::ShownValues::Defer(*this, *this, queued_);
    if (!flying) SetWantsLateUpdate(false);
  }

 private:
  Common::GameCore::MVC::ViewHandleOf<MainUI> main_;
  bool queued_ = false;
};

float BadgeDrop(int32_t columns) {
  if (columns >= 5) return -0.018f;
  if (columns == 4) return -0.021f;
  return -0.025f;
}

}  // namespace

void PoolLikeItem::Init(MainUI& mainUI, Engine::GameObject& game) {
  mainUI_ = Common::GameCore::MVC::ViewHandleOf<MainUI>(mainUI);
  game_ = Engine::Handle<Engine::GameObject>(&game);
  castFrom_ = nullptr;
  Engine::GameObject* label = Common::GameCore::MVC::BaseView::Find(&game, "Text", false);
  text_ = Engine::Handle<Engine::Text>(label ? label->GetComponent<Engine::Text>() : nullptr);
  Engine::GroupFader* fader = game.GetComponent<Engine::GroupFader>();
  if (!fader) fader = &game.AddComponent<Engine::GroupFader>();
  groupFader_ = Engine::Handle<Engine::GroupFader>(fader);
}

Engine::RectTransform* PoolLikeItem::Rect() {
  Engine::GameObject* go = game_.Get();
  if (!go) return nullptr;
  // Cast again only if the object was given another transform.
  if (castFrom_ != &go->transform()) {
    castFrom_ = &go->transform();
    rect_ = RectOf(go);
  }
  return rect_;
}

void PoolLikeItem::ShowAnim(Engine::Vec2 pos, const std::string& num, Source source, float scale) {
  Engine::GameObject* go = game_.Get();
  Engine::RectTransform* rect = Rect();
  if (!go || !rect) return;
  go->SetActive(true);
  go->transform().SetAsLastSibling();
  source_ = source;
  start_ = pos;
  rise_ = 0;
  placeHeld_ = false;
  age_ = 0;
  fading_ = false;
  inFlight_ = true;
  alphaHeld_ = false;
  go->transform().SetLocalScale({scale, scale, 1});
  Apply();
  if (Engine::Text* text = text_.Get()) text->SetText("+" + num);
  if (Engine::GroupFader* fader = groupFader_.Get()) fader->SetAlpha(0);
  if (Engine::GameObject* parent = go->parent()) {
    // Looked up once per parent: every pop-up of the pool shares it.
    auto* flight = static_cast<LikeItemFlight*>(flight_.Get());
    if (!flight || &flight->gameObject() != parent) {
      flight = parent->GetComponent<LikeItemFlight>();
      if (!flight) flight = &parent->AddComponent<LikeItemFlight>();
      flight_ = Engine::Handle<Engine::Component>(flight);
    }
    flight->Launched(mainUI_);
  }
}

bool PoolLikeItem::Advance(double dt) {
  if (!inFlight_) return false;
  Engine::GameObject* go = game_.Get();
  if (!go) {
    // Destroyed with its parent: nothing to hand back to the queue.
    inFlight_ = false;
    return false;
  }
  age_ += dt;
  if (!fading_) {
    // Once faded in, the alpha stays at 1 until the fade out.
    if (age_ < kPopFadeTime + dt) ShowAlpha(Eased(age_, kPopFadeTime));
    if (Engine::ShownValues::deferred()) {
      // The rise is worked out from this age when it is written.
      riseAge_ = age_;
      placeHeld_ = true;
    } else if (rect_ && castFrom_ == &go->transform()) {
      rise_ = kPopRise * Eased(age_, kPopRiseTime);
      rect_->SetAnchoredPosition({start_.x, start_.y + rise_});
    } else {
      rise_ = kPopRise * Eased(age_, kPopRiseTime);
      Apply();
    }
    if (age_ < kPopRiseTime - kPopSnap) return true;
    fading_ = true;
    age_ = 0;
    if (groupFader_) return true;
    Hide();
    return false;
  }
  const float p = Eased(age_, kPopFadeTime);
  if (groupFader_) ShowAlpha(1 - p);
  if (p < 1 && groupFader_) return true;
  Hide();
  return false;
}

void PoolLikeItem::ShowAlpha(float alpha) {
  if (Engine::ShownValues::deferred()) {
    alpha_ = alpha;
    alphaHeld_ = true;
  } else if (Engine::GroupFader* fader = groupFader_.Get()) {
    fader->SetAlpha(alpha);
  }
}

void PoolLikeItem::WriteShown() {
  if (alphaHeld_) {
    alphaHeld_ = false;
    if (Engine::GroupFader* fader = groupFader_.Get()) fader->SetAlpha(alpha_);
  }
  if (placeHeld_) Apply();
}

void PoolLikeItem::MoveStart(Engine::Vec2 pos, float scale) {
  start_ = pos;
  if (Engine::GameObject* go = game_.Get()) go->transform().SetLocalScale({scale, scale, 1});
  Apply();
}

void PoolLikeItem::Apply() {
  if (placeHeld_) rise_ = kPopRise * Eased(riseAge_, kPopRiseTime);
  placeHeld_ = false;
  if (Engine::RectTransform* r = Rect()) r->SetAnchoredPosition({start_.x, start_.y + rise_});
}

void PoolLikeItem::Hide() {
  // Landed where it would have with every frame written.
  WriteShown();
  inFlight_ = false;
  if (Engine::GameObject* go = game_.Get()) go->SetActive(false);
  if (MainUI* main = mainUI_.Get()) main->ReturnLikeItem(*this);
}

void PoolLevelItem::Init(MainUI& mainUI, Engine::GameObject& game) {
  mainUI_ = Common::GameCore::MVC::ViewHandleOf<MainUI>(mainUI);
  game_ = Engine::Handle<Engine::GameObject>(&game);
  Engine::GameObject* label = Common::GameCore::MVC::BaseView::Find(&game, "Text", false);
  text_ = Engine::Handle<Engine::Text>(label ? label->GetComponent<Engine::Text>() : nullptr);
}

void PoolLevelItem::ShowAnim(Engine::Vec2 pos, int32_t level) {
  Engine::GameObject* go = game_.Get();
  if (!go) return;
  go->SetActive(true);
  if (Engine::RectTransform* rect = RectOf(go)) rect->SetAnchoredPosition(pos);
  if (Engine::Text* text = text_.Get()) text->SetText("Lv." + std::to_string(level));
}

void PoolLevelItem::Hide() {
  if (Engine::GameObject* go = game_.Get()) go->SetActive(false);
}

std::string PoolLevelItem::Text() const {
  const Engine::Text* text = text_.Get();
  return text ? text->text() : std::string();
}

void MainUI::WriteLikeItems() {
  for (const auto& item : likeItems_) {
    if (item->inFlight()) item->WriteShown();
  }
}

bool MainUI::AdvanceLikeItems(double dt) {
  bool flying = false;
  // By index: a pop-up that lands may be shown again by code it calls back.
  for (size_t i = 0; i < likeItems_.size(); ++i) {
    if (likeItems_[i]->Advance(dt)) flying = true;
  }
  return flying;
}

void MainUI::PrepareLikeFlight() {
  if (Engine::GameObject* pool = poolLikeParent.Get(); pool && !pool->GetComponent<LikeItemFlight>()) {
    pool->AddComponent<LikeItemFlight>();
  }
}

void MainUI::ShowLikeItem(Game::UnitObj* unitObj) {
  if (!unitObj) return;
  const Engine::BigInt& amount = GetLikeCount(unitObj->obj_Num);
  const PoolLikeItem::Source source{false, unitObj->transform().position(), unitObj->groundItem};
  if (std::optional<Engine::Vec2> start = LikeItemStart(source)) {
    if (PoolLikeItem* item = TakeLikeItem()) item->ShowAnim(*start, Utils::ToKMBTShow(amount), source, CurrentLikeItemScale());
  }
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetLikeCountBig(prefs.LikeCountNow() + amount);
}

void MainUI::ShowLikeItem_Release(int32_t level) {
  const Cfg::AnimalTypeCfg* row = AnimalRow(level);
  const Engine::BigInt amount = row ? row->BaseCostBig() : Engine::BigInt();
  // The pop-up rises over the release button (screen space: the interface draws without a camera).
  const PoolLikeItem::Source source{true, {}, {}};
  if (std::optional<Engine::Vec2> start = LikeItemStart(source)) {
    if (PoolLikeItem* item = TakeLikeItem()) item->ShowAnim(*start, Utils::ToKMBTShow(amount), source, CurrentLikeItemScale());
  }
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetLikeCountBig(prefs.LikeCountBig() + amount);
  AudioMgr::Instance().PlayClipById(kClipRelease);
}

Engine::Vec2 MainUI::ViewportToAnchored(Engine::Vec3 viewport) const { return {viewport.x * size.x, viewport.y * size.y}; }

float MainUI::LikeItemScale(int32_t columns) {
  // A 5-column board's cells are about 190 canvas units wide: the 230-unit pop-up at 0.72 leaves
  // a gap between neighbours.
  if (columns >= 5) return 0.72f;
  if (columns == 4) return 0.85f;
  return 1.0f;
}

float MainUI::CurrentLikeItemScale() const {
  const Game::GameControl* board = Game::GameControl::Instance();
  return LikeItemScale(board ? board->rcCount() : 3);
}

Engine::Vec2 MainUI::KeepInside(Engine::Vec2 pos, float width, float scale, Engine::Vec2 parent) {
  const float half = width * scale / 2 + kPopEdgeMargin;
  if (parent.x <= 2 * half) return {parent.x / 2, pos.y};
  return {std::clamp(pos.x, half, parent.x - half), pos.y};
}

std::optional<Engine::Vec2> MainUI::LikeItemStart(const PoolLikeItem::Source& source) const {
  Engine::Vec3 vp;
  if (source.overRelease) {
    // Over the release button (screen space: the interface draws without a camera).
    Engine::RectTransform* rect = RectOf(releaseBt.Get());
    const Engine::Rect area = Engine::Canvas::screenArea();
    if (!rect || area.width <= 0 || area.height <= 0) return std::nullopt;
    const Engine::Vec2 c = rect->screenRect().center();
    vp = {(c.x - area.x) / area.width, (c.y - area.y) / area.height, 0};
  } else {
    const Engine::Camera* cam = Cam_obj.Get();
    if (!cam) return std::nullopt;
    vp = cam->WorldToViewportPoint(source.world);
    if (std::optional<float> top = GroundTopUnder(*cam, source.world, source.ground.Get())) {
      // Starts low enough that its whole rise ends inside the animal's own ground.
      const float scale = CurrentLikeItemScale();
      const Engine::Vec2 at = ViewportToAnchored(vp);
      const float y = *top * size.y - kPopTopGap - kLikeItemHeight * scale / 2 - kPopRise;
      return KeepInside({at.x, y}, kLikeItemWidth, scale, size);
    }
  }
  vp.y += kPopRaise;
  return KeepInside(ViewportToAnchored(vp), kLikeItemWidth, CurrentLikeItemScale(), size);
}

std::optional<float> MainUI::GroundTopUnder(const Engine::Camera& cam, Engine::Vec3 world, const Game::GroundItem* own) {
  const Game::GameControl* board = Game::GameControl::Instance();
  if (!board) return std::nullopt;
  // The ground whose tile holds the point, the nearest centre when tiles overlap. An animal resting on
  // its own ground stands on that ground's origin, which no other tile of the grid reaches, so its own
  // ground answers without looking at the others; an animal in flight or dragged is looked up.
  std::optional<float> top;
  float best = 0;
  auto consider = [&](const Game::GroundItem* ground) {
    const Engine::SpriteRenderer* sprite = ground ? ground->sprite.Get() : nullptr;
    if (!sprite) return false;
    const Engine::Bounds b = sprite->bounds();
    const float dx = world.x - b.center.x, dy = world.y - b.center.y;
    if (dx > b.extents.x || -dx > b.extents.x || dy > b.extents.y || -dy > b.extents.y) return false;
    const float d = dx * dx + dy * dy;
    if (top && d >= best) return true;
    best = d;
    top = cam.WorldToViewportPoint({b.center.x, b.center.y + b.extents.y, b.center.z}).y;
    return true;
  };
  if (own && own->transform().position() == world && consider(own)) return top;
  for (const auto& entry : board->groundDic) consider(entry.ground.Get());
  return top;
}

void MainUI::PlaceLikeItems() {
  const float scale = CurrentLikeItemScale();
  for (auto& item : likeItems_) {
    if (!item->inFlight()) continue;
    if (std::optional<Engine::Vec2> start = LikeItemStart(item->source())) item->MoveStart(*start, scale);
  }
}

PoolLikeItem* MainUI::TakeLikeItem() {
  return TakeItem(poolLikeItems, likeItems_, likeTemplate_, poolLikeParent.Get());
}

PoolLevelItem* MainUI::TakeLevelItem() {
  return TakeItem(poolLevelItems, levelItems_, levelTemplate_, poolLevelParent.Get());
}

// The oldest idle item, or a new copy of the template under `parent` (nullptr when either is missing).
template <typename Item>
Item* MainUI::TakeItem(std::deque<Item*>& idle, std::vector<std::unique_ptr<Item>>& all, const Engine::TemplatePtr& tmpl,
                       Engine::GameObject* parent) {
  if (!idle.empty()) {
    Item* item = idle.front();
    idle.pop_front();
    return item;
  }
  if (!tmpl || !parent) return nullptr;
  Engine::GameObject* copy = Engine::Instantiate(*tmpl, parent);
  if (!copy) return nullptr;
  all.push_back(std::make_unique<Item>());
  all.back()->Init(*this, *copy);
  return all.back().get();
}

void MainUI::ShowlevelItem(Game::UnitObj* unitObj) {
  if (!unitObj) return;
  Game::GameControl* board = Game::GameControl::Instance();
  const Engine::Camera* cam = Cam_obj.Get();
  const Game::GroundItem* ground = unitObj->groundItem.Get();
  if (!board || !cam || !ground) return;
  PoolLevelItem* item = nullptr;
  if (auto it = poolLevelItemDic.find(unitObj); it != poolLevelItemDic.end()) {
    // An entry whose animal is gone belongs to an earlier object at the same address.
    if (it->second.owner.Get() == unitObj) item = it->second.item;
    else poolLevelItems.push_back(it->second.item), poolLevelItemDic.erase(it);
  }
  if (!item) {
    item = TakeLevelItem();
    if (!item) return;
    poolLevelItemDic[unitObj] = {Engine::Handle<Game::UnitObj>(unitObj), item};
  }
  Engine::Vec3 vp = cam->WorldToViewportPoint(ground->transform().position());
  vp.y += BadgeDrop(board->rcCount());
  item->ShowAnim(ViewportToAnchored(vp), unitObj->obj_Num);
}

void MainUI::HideLevelItem(Game::UnitObj* unitObj) {
  auto it = poolLevelItemDic.find(unitObj);
  if (it == poolLevelItemDic.end()) return;
  it->second.item->Hide();
  poolLevelItems.push_back(it->second.item);
  poolLevelItemDic.erase(it);
}

const PoolLevelItem* MainUI::LevelItemOf(const Game::UnitObj* unitObj) const {
  auto it = poolLevelItemDic.find(unitObj);
  return it == poolLevelItemDic.end() || it->second.owner.Get() != unitObj ? nullptr : it->second.item;
}

void MainUI::PlaceBadges() {
  for (auto& [unit, badge] : poolLevelItemDic) {
    if (Game::UnitObj* owner = badge.owner.Get()) ShowlevelItem(owner);
  }
}

}  // namespace Pasture::UI
