#pragma once
// Tweens of transforms and faders. Each is bound to the object it animates: it dies, without
// completing, when that object is destroyed, and Kill(gameObject) / DOKill stop it.

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/tween/Path.hpp"
#include "engine/tween/Tweens.hpp"

namespace Engine {

class Transform;
class GroupFader;

enum class RotateMode {
  Fast,           // the shortest way to the target orientation
  FastBeyond360,  // the Euler angles themselves (a turn of 720 spins twice)
};

// World position.
TweenHandle DOMove(Transform& transform, Vec3 to, float duration);
TweenHandle DOMoveX(Transform& transform, float to, float duration);
TweenHandle DOMoveY(Transform& transform, float to, float duration);
// Local position.
TweenHandle DOLocalMove(Transform& transform, Vec3 to, float duration);
TweenHandle DOLocalMoveX(Transform& transform, float to, float duration);
TweenHandle DOLocalMoveY(Transform& transform, float to, float duration);
// Local scale.
TweenHandle DOScale(Transform& transform, Vec3 to, float duration);
TweenHandle DOScale(Transform& transform, float to, float duration);
// Euler angles in degrees, world or local.
TweenHandle DORotate(Transform& transform, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(Transform& transform, Vec3 eulerDegrees, float duration,
                          RotateMode mode = RotateMode::Fast);
// A decaying swing of the local scale / local position by `punch` that ends where it started.
TweenHandle DOPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle DOPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
// From the current position through the way-points (world / local coordinates).
TweenHandle DOPath(Transform& transform, std::vector<Vec3> waypoints, float duration,
                   PathType type = PathType::Linear, int resolution = 10);
TweenHandle DOLocalPath(Transform& transform, std::vector<Vec3> waypoints, float duration,
                        PathType type = PathType::Linear, int resolution = 10);
// The fader's alpha.
TweenHandle DOFade(GroupFader& fader, float to, float duration);

// Kills the root tweens bound to the transform's object; returns how many.
int DOKill(Transform& transform, bool complete = false);

}  // namespace Engine
