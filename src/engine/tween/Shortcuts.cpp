/*
 * Builds ready-made tweens for the position, scale and rotation of an object and for the alpha of
 * a fader. Each shortcut pairs a getter with a setter, hands both to a Tweens factory and ties the
 * result to the owning game object with SetTarget. Plain values go through Bound, single axes
 * through MoveAxis and rotations through Rotate, while punches and paths get their accessors from
 * Reader and Writer.
 */
#include "engine/tween/Shortcuts.hpp"

#include "engine/core/GroupFader.hpp"
#include "engine/core/Object.hpp"

namespace Engine {

namespace {

// The getters and setters reach the transform through the object's handle on every call: the object
// may swap its transform for a derived one, and a destroyed object is never touched (the tween is
// killed before it would be, and the handle makes a stray call harmless).
template <typename T, typename Get, typename Set>
TweenHandle Bound(Transform& transform, Get get, Set set, T to, float duration) {
  GameObject& owner = transform.gameObject();
  Handle<GameObject> object(&owner);
  return Tweens::To([object, get]() -> T { return object ? get(object->transform()) : T{}; },
                    [object, set](T v) {
                      if (object) set(object->transform(), v);
                    },
                    to, duration)
      .SetTarget(&owner);
}

// Wraps a Transform getter for Punch and Path with the same handle check as Bound; once the object
// is gone it returns a zero vector.
std::function<Vec3()> Reader(Handle<GameObject> object, Vec3 (Transform::*read)() const) {
  return [object, read] { return object ? (object->transform().*read)() : Vec3{}; };
}
std::function<void(Vec3)> Writer(Handle<GameObject> object, void (Transform::*write)(Vec3)) {
  return [object, write](Vec3 v) {
    if (object) (object->transform().*write)(v);
  };
}

// One axis (0: x, 1: y) of the world or the local position; the other axes stay where they are.
TweenHandle MoveAxis(Transform& transform, bool local, int axis, float to, float duration) {
  return Bound<float>(
      transform,
      [local, axis](Transform& t) {
        const Vec3 p = local ? t.localPosition() : t.position();
        return axis == 0 ? p.x : p.y;
      },
      [local, axis](Transform& t, float v) {
        // Reads the whole position again on every write, so tweens of different axes can run
        // together. With the object at (3, 5, 0), an x step to 4 writes (4, 5, 0) and keeps the y
        // that another tween has just set.
        Vec3 p = local ? t.localPosition() : t.position();
        (axis == 0 ? p.x : p.y) = v;
        local ? t.SetLocalPosition(p) : t.SetPosition(p);
      },
      to, duration);
}

TweenHandle Rotate(Transform& transform, Vec3 euler, float duration, RotateMode mode, bool local) {
  // The two modes tween different types. As Euler angles, 0 to 720 passes through the angles
  // between and makes two turns; as a quaternion, 720 degrees is the same orientation as 0, so
  // there would be nothing to turn.
  if (mode == RotateMode::FastBeyond360) {
    return Bound<Vec3>(
        transform, [local](Transform& t) { return local ? t.localEulerAngles() : t.rotation().EulerAngles(); },
        [local](Transform& t, Vec3 v) { local ? t.SetLocalEulerAngles(v) : t.SetRotation(Quat::Euler(v)); }, euler,
        duration);
  }
  return Bound<Quat>(
      transform, [local](Transform& t) { return local ? t.localRotation() : t.rotation(); },
      [local](Transform& t, Quat q) { local ? t.SetLocalRotation(q) : t.SetRotation(q); }, Quat::Euler(euler),
      duration);
}

}  // namespace

TweenHandle DOMove(Transform& transform, Vec3 to, float duration) {
  return Bound<Vec3>(
      transform, [](Transform& t) { return t.position(); }, [](Transform& t, Vec3 v) { t.SetPosition(v); }, to,
      duration);
}

TweenHandle DOMoveX(Transform& transform, float to, float duration) { return MoveAxis(transform, false, 0, to, duration); }
TweenHandle DOMoveY(Transform& transform, float to, float duration) { return MoveAxis(transform, false, 1, to, duration); }

// Works in the parent's space, so the object keeps following a parent that moves during the tween.
TweenHandle DOLocalMove(Transform& transform, Vec3 to, float duration) {
  return Bound<Vec3>(
      transform, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, Vec3 v) { t.SetLocalPosition(v); }, to, duration);
}

TweenHandle DOLocalMoveX(Transform& transform, float to, float duration) {
  return MoveAxis(transform, true, 0, to, duration);
}
TweenHandle DOLocalMoveY(Transform& transform, float to, float duration) {
  return MoveAxis(transform, true, 1, to, duration);
}

TweenHandle DOScale(Transform& transform, Vec3 to, float duration) {
  return Bound<Vec3>(
      transform, [](Transform& t) { return t.localScale(); }, [](Transform& t, Vec3 v) { t.SetLocalScale(v); }, to,
      duration);
}

// One factor for all axes: 2 becomes the target (2, 2, 2), so an unevenly scaled object ends up
// even.
TweenHandle DOScale(Transform& transform, float to, float duration) {
  return DOScale(transform, Vec3{to, to, to}, duration);
}

TweenHandle DORotate(Transform& transform, Vec3 eulerDegrees, float duration, RotateMode mode) {
  return Rotate(transform, eulerDegrees, duration, mode, false);
}

TweenHandle DOLocalRotate(Transform& transform, Vec3 eulerDegrees, float duration, RotateMode mode) {
  return Rotate(transform, eulerDegrees, duration, mode, true);
}

// No end value is passed, since the swing returns to the scale it began with; punch sets how far
// it goes.
TweenHandle DOPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
  Handle<GameObject> object(&transform.gameObject());
  return Tweens::Punch(Reader(object, &Transform::localScale), Writer(object, &Transform::SetLocalScale), punch,
                       duration, vibrato, elasticity)
      .SetTarget(&transform.gameObject());
}

TweenHandle DOPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
  Handle<GameObject> object(&transform.gameObject());
  return Tweens::Punch(Reader(object, &Transform::localPosition), Writer(object, &Transform::SetLocalPosition),
                       punch, duration, vibrato, elasticity)
      .SetTarget(&transform.gameObject());
}

// The list need not contain the current position, because the path begins wherever the object is
// when the tween starts.
TweenHandle DOPath(Transform& transform, std::vector<Vec3> waypoints, float duration, PathType type,
                   int resolution) {
  Handle<GameObject> object(&transform.gameObject());
  return Tweens::Path(Reader(object, &Transform::position), Writer(object, &Transform::SetPosition),
                      std::move(waypoints), duration, type, resolution)
      .SetTarget(&transform.gameObject());
}

// Reader and Writer must both use the local position; mixing local with world accessors would make
// the object jump under a parent that is away from the origin.
TweenHandle DOLocalPath(Transform& transform, std::vector<Vec3> waypoints, float duration, PathType type,
                        int resolution) {
  Handle<GameObject> object(&transform.gameObject());
  return Tweens::Path(Reader(object, &Transform::localPosition), Writer(object, &Transform::SetLocalPosition),
                      std::move(waypoints), duration, type, resolution)
      .SetTarget(&transform.gameObject());
}

// The handle checks the fader itself while the target is its game object, so killing by object
// reaches the fade too. A missing fader reads as alpha 0 and ignores writes.
TweenHandle DOFade(GroupFader& fader, float to, float duration) {
  Handle<GroupFader> f(&fader);
  return Tweens::To([f] { return f ? f->alpha() : 0.0f; },
                    [f](float a) {
                      if (f) f->SetAlpha(a);
                    },
                    to, duration)
      .SetTarget(&fader.gameObject());
}

// Goes by game object, not by property: a move, a rotation and a fade on the same object are
// stopped alike.
int DOKill(Transform& transform, bool complete) { return Tweens::Kill(transform.gameObject(), complete); }

}  // namespace Engine
