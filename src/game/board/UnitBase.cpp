#include "game/board/UnitBase.hpp"

#include "engine/log/Log.hpp"
#include "engine/tween/Shortcuts.hpp"

namespace Pasture::Game {

namespace {
// How an animal stands on its ground; its model is turned back towards the camera in the template.
constexpr Engine::Vec3 kStandAngles{20, 30, 10};
constexpr float kFlight = 0.3f;
}  // namespace

void UnitBase::Des() { Engine::Destroy(gameObject()); }

void UnitBase::SetPos(GroundItem* ground, bool isAnim) {
  groundItem = Engine::Handle<GroundItem>(ground);
  if (!ground) return;
  const Engine::Vec3 target = ground->transform().position();
  // A new placement replaces a flight still under way; two move tweens would pull against each other.
  tweener.Kill();
  if (isAnim) {
    tweener = Engine::DOMove(transform(), target, kFlight);
    if (TurnsOnGround()) Engine::DORotate(transform(), kStandAngles, kFlight);
  } else {
    transform().SetPosition(target);
    if (TurnsOnGround()) transform().SetRotation(Engine::Quat::Euler(kStandAngles));
  }
}

Engine::Vec3 UnitBase::GetGroundPos() const {
  const GroundItem* ground = groundItem.Get();
  return ground ? ground->transform().position() : Engine::Vec3{};
}

void UnitBase::SetGroundDefPos(bool isAnim) {
  GroundItem* ground = groundItem.Get();
  if (!ground) {
    Engine::Log::Error("groundItem = null");
    return;
  }
  SetPos(ground, isAnim);
}

}  // namespace Pasture::Game
