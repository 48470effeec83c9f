// Presses, the drag and the five outcomes of a drop.

#include <algorithm>

#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "engine/world/Physics.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/flow/ViewState.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::Game {

using Manage::GameDataPrefs;

namespace {
// Share of the remaining distance covered per second: at 60 frames a second, each frame covers 30
// / 60, or half of what is left.
constexpr float kFollowSpeed = 30;
// Units are picked on the layers the board cameras draw them on.
constexpr uint32_t kUnitMask = Engine::LayerMask::Of({UnitObj::kNormalLayer, UnitObj::kHighLayer});

// Climbs from the hit object through its parents, so a collider on a child still finds its unit.
// An inactive or disabled unit is passed over and the climb goes on.
UnitBase* UnitAbove(Engine::GameObject* go) {
  for (; go; go = go->parent()) {
    if (auto* unit = go->GetComponent<UnitBase>(); unit && unit->isActiveAndEnabled()) return unit;
  }
  return nullptr;
}
}  // namespace

void GameControl::Update() { RoutePointer(); }

UnitBase* GameControl::PickUnit(Engine::Vec2 screen) const {
  const Engine::Camera* cam = objCam.Get();
  if (!cam) return nullptr;
  const Engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
  auto hit = Engine::Physics::Raycast(ray, Engine::Physics::kInfinity, kUnitMask);
  return hit ? UnitAbove(&hit->gameObject()) : nullptr;
}

// Does the same tidying as OnPressUp_Obj but without a drop, as there is no animal left to place.
void GameControl::EndBrokenDrag() {
  // The animal in the hand went away (cleared board, scene change): nothing is dragged any more.
  isDrag = false;
  dragUnitObj.Reset();
  if (DefaultLocation* ghost = defaultLocation.Get()) ghost->Hide();
  if (UI::MainUI* main = UI::MainUI::Instance()) main->MouseUp();
  MergeWarnClose();
}

void GameControl::RoutePointer() {
  using Engine::Input;
  if (isDrag && !dragUnitObj) EndBrokenDrag();
  const Engine::Vec2 pos = Input::mousePosition();
  touch_ = pos;

  if (Input::GetMouseButtonDown(0)) {
    pressed_.Reset();
    if (!ViewState::IsPointerOverUI(pos)) {
      if (UnitBase* unit = PickUnit(pos)) {
        pressed_ = Engine::Handle<UnitBase>(unit);
        unit->OnPressDown();
      }
    }
  }

  if (isDrag) {
    if (UnitObj* animal = dragUnitObj.Get()) {
      const Engine::Vec3 target = GetLandPos(pos + offset);
      const float f = std::min(Engine::Time::deltaTime() * kFollowSpeed, 1.0f);
      Engine::Transform& t = animal->transform();
      t.SetPosition(Engine::Vec3::Lerp(t.position(), target, f));
    }
  }

  if (Input::GetMouseButtonUp(0)) {
    const Engine::Handle<UnitBase> pressed = pressed_;
    pressed_.Reset();
    if (UnitBase* unit = pressed.Get()) {
      unit->OnPressUp();
      // A tap is a release over the unit that took the press (one that the release removed, such as
      // an animal merged away, takes none).
      if (pressed && !ViewState::IsPointerOverUI(pos) && PickUnit(pos) == unit) unit->OnTap();
    }
  }
}

// Without a camera or a hit the result is the zero vector, which a caller cannot tell from a hit
// at the origin.
Engine::Vec3 GameControl::GetLandPos(Engine::Vec2 pos) const {
  const Engine::Camera* cam = objCam.Get();
  if (!cam) return {};
  const Engine::Ray ray = cam->ScreenPointToRay({pos.x, pos.y, 0});
  auto hit = Engine::Physics::Raycast(ray, kLandDistance, kLandMask);
  return hit ? hit->point : Engine::Vec3{};
}

void GameControl::OnPressDown_Obj(UnitObj* unitObj) {
  if (!unitObj) return;
  dragUnitObj = Engine::Handle<UnitObj>(unitObj);
  if (UI::MainUI* main = UI::MainUI::Instance()) main->MouseDown();
  if (const Engine::Camera* cam = objCam.Get()) {
    const Engine::Vec3 screen = cam->WorldToScreenPoint(unitObj->transform().position());
    // Keeps the animal from jumping to the pointer. Seen at (300, 500) and touched at (310, 520),
    // it gets the offset (-10, -20), so a pointer at (400, 600) aims it at (390, 580).
    offset = {screen.x - touch_.x, screen.y - touch_.y};
  } else {
    offset = {};
  }
  isDrag = true;
  // A flight back to the ground must not pull against the finger.
  unitObj->tweener.Kill();
  if (DefaultLocation* ghost = defaultLocation.Get()) ghost->Init(unitObj->obj_Num, unitObj->GetGroundPos(), unitObj);
  MergeWarnShow(unitObj);
}

void GameControl::OnPressUp_Obj(UnitObj* unitObj) {
  if (DefaultLocation* ghost = defaultLocation.Get()) ghost->Hide();
  isDrag = false;
  dragUnitObj.Reset();
  if (!unitObj) return;

  const bool guided = UI::GuideUI::guideType() != UI::GuideType::None;
  if (!guided && ViewState::IsOverReleaseButton(touch_)) {
    Engine::Log::Info("Release");
    const int32_t level = unitObj->obj_Num;
    GameToPlatform::Upload103("animal_release", std::to_string(GameDataPrefs::Instance().PassLevel()),
                              std::to_string(level));
    if (GroundItem* ground = unitObj->groundItem.Get()) SetGroundUnit(ground, nullptr, false);
    if (UI::MainUI* main = UI::MainUI::Instance()) main->ShowLikeItem_Release(level);
    unitObj->Des();
  } else if (UnitObj* partner = GetNearObj(unitObj, true)) {
    // The animal dropped on stays the consumed one; its partner becomes the higher animal.
    Merge(partner, unitObj);
  } else if (GroundItem* free = guided ? nullptr : GetNearNullGround(unitObj)) {
    SetGroundUnit(free, unitObj, true);
  } else if (UnitObj* other = GetNearObj(unitObj, false); other && unitObj->groundItem && other->groundItem) {
    GroundItem* mine = unitObj->groundItem.Get();
    GroundItem* theirs = other->groundItem.Get();
    SetGroundUnit(mine, other, true);
    SetGroundUnit(theirs, unitObj, true);
  } else {
    unitObj->SetGroundDefPos(true);
  }
  if (UI::MainUI* main = UI::MainUI::Instance()) main->MouseUp();
  MergeWarnClose();
}

// The top-level test follows the search, so a nearest animal of the top level gives null even when
// a lower one is also in reach.
UnitObj* GameControl::GetNearObj(UnitObj* unitObj, bool isSame) const {
  if (!unitObj) return nullptr;
  const Engine::Vec3 from = unitObj->transform().position();
  // Only a start value above the limit. With candidates at 1.2, 0.9 and 1.8 the second wins, and
  // the third fails the 1.7 limit.
  float best = 1000;
  UnitObj* found = nullptr;
  for (UnitObj* candidate : GetAllMergeObj(unitObj, isSame)) {
    const float d = Engine::Vec3::Distance(candidate->transform().position(), from);
    // Strictly closer only: at equal distances the earlier ground keeps it.
    if (d < best && d < kMergeDistance) {
      best = d;
      found = candidate;
    }
  }
  // An animal of the top level is no partner, for a merge or a swap.
  if (found && found->obj_Num >= GameDataPrefs::MaxLevel) return nullptr;
  return found;
}

// The dragged animal still holds the entry of its own ground, so that ground is not among the
// candidates. Dropped at home, it moves only if another free ground is closer than 2.0.
GroundItem* GameControl::GetNearNullGround(UnitObj* unitObj) const {
  if (!unitObj) return nullptr;
  const Engine::Vec3 from = unitObj->transform().position();
  float best = 1000;
  GroundItem* found = nullptr;
  for (GroundItem* ground : FreeGrounds()) {
    const float d = Engine::Vec3::Distance(ground->transform().position(), from);
    if (d < best && d < kGroundDistance) {
      best = d;
      found = ground;
    }
  }
  return found;
}

}  // namespace Pasture::Game
