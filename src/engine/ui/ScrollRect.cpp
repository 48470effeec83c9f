/*
 * Moves a content rectangle within a viewport in response to drags, the wheel and its own
 * velocity. The input handlers place the content directly, while LateUpdate does the work over
 * time: springing back, gliding, measuring the drag speed and reporting changes. Both rely on
 * CalculateOffset, which compares contentBounds with viewBounds in the viewport's local space and
 * returns the shift that brings the content back to the edges. A drag runs from OnBeginDrag, which
 * records the starting points, through OnDrag to OnEndDrag, whose leftover velocity_ feeds the
 * glide.
 */
#include "engine/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/time/Time.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {
namespace {

// Gives null both when the object is gone and when its transform is not a RectTransform, so
// callers need a single check.
RectTransform* RtOf(const Handle<GameObject>& h) {
  GameObject* g = h.Get();
  return g ? dynamic_cast<RectTransform*>(&g->transform()) : nullptr;
}

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Moves current towards target like a critically damped spring, with e approximating exp(-omega *
// dt). velocity carries over between calls, so the caller must keep it for the next frame.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // No overshoot past the target.
  if ((originalTo - current > 0.0f) == (out > originalTo)) {
    out = originalTo;
    velocity = dt > 0 ? (out - originalTo) / dt : 0;
  }
  return out;
}

}  // namespace

void ScrollRect::Awake() {
  // A content or viewport set before waking takes precedence over its path.
  if (!content_ && !contentPath.empty()) content_ = Handle<GameObject>(gameObject().Find(contentPath));
  if (!viewport_ && !viewportPath.empty()) viewport_ = Handle<GameObject>(gameObject().Find(viewportPath));
}

RectTransform* ScrollRect::content() const { return RtOf(content_); }

void ScrollRect::SetContent(RectTransform* rt) { content_ = Handle<GameObject>(rt ? &rt->gameObject() : nullptr); }

void ScrollRect::SetViewport(RectTransform* rt) { viewport_ = Handle<GameObject>(rt ? &rt->gameObject() : nullptr); }

RectTransform* ScrollRect::viewport() const {
  // Falls back to the own rectangle also when the assigned viewport no longer resolves.
  if (RectTransform* v = RtOf(viewport_)) return v;
  return dynamic_cast<RectTransform*>(&transform());
}

ScrollRect::Bounds ScrollRect::viewBounds() const {
  RectTransform* v = viewport();
  if (!v) return {};
  Rect r = v->rect();
  return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Bounds ScrollRect::contentBounds() const {
  RectTransform* c = content();
  RectTransform* v = viewport();
  if (!c || !v) return {};
  auto inv = v->localToScreen().Inverse();
  if (!inv) return {};
  // Content local space goes to the screen and from there into viewport space, so the two may have
  // different parents or scales. Without an inverse the bounds above stay empty.
  Affine2 toView = *inv * c->localToScreen();
  Rect b = Quad::Transformed(toView, c->rect()).Bounds();
  // A content smaller than the view behaves as if it filled it, kept at its pivot's side.
  Bounds view = viewBounds();
  // With a view from 0 to 100 and a content from 60 to 100 whose pivot.y is 1, the excess is 60,
  // the center moves from 80 to 50 and the size grows to 100. The bounds then equal the view, and
  // no correction pulls the content away from its top edge.
  Vec2 size{b.width, b.height}, center = b.center();
  Vec2 excess = view.size() - size;
  Vec2 pivot = c->pivot();
  if (excess.x > 0) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = view.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = view.size().y;
  }
  return {center - size * 0.5f, center + size * 0.5f};
}

// Tells how far the content, once moved by delta, must shift to leave no gap at an edge; zero on
// axes that don't scroll. With a view from 0 to 100 and a content from 20 to 320, minOffset is -20
// and becomes the result.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds view = viewBounds(), content = contentBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    float mn = At(content.min, axis) + At(delta, axis), mx = At(content.max, axis) + At(delta, axis);
    float minOffset = At(view.min, axis) - mn, maxOffset = At(view.max, axis) - mx;
    if (minOffset < -0.001f) At(offset, axis) = minOffset;
    else if (maxOffset > 0.001f) At(offset, axis) = maxOffset;
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The resistance grows with the distance and the result stays below viewSize: 100 units past the
  // edge of a 100 unit view give k = 1 - 1 / 1.55, about 35.5 units.
  float k = 1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* c = content();
  if (!c) return;
  Vec2 cur = c->anchoredPosition();
  // An axis that doesn't scroll keeps its present position, whatever the caller computed.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p.x != cur.x || p.y != cur.y) c->SetAnchoredPosition(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  // Halts a running glide before any drag has begun.
  if (data.button == 0) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* c = content();
  RectTransform* v = viewport();
  if (data.button != 0 || !c || !v || !isActiveAndEnabled()) return;
  if (!v->ScreenPointToLocal(data.position, pointerStartLocal_)) return;
  contentStartPosition_ = c->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* c = content();
  RectTransform* v = viewport();
  if (!dragging_ || data.button != 0 || !c || !v || !isActiveAndEnabled()) return;
  Vec2 local;
  if (!v->ScreenPointToLocal(data.position, local)) return;
  // Measured from the start of the drag, not from the last event, so the rubber band below does
  // not build up from event to event.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vec2 offset = CalculateOffset(position - c->anchoredPosition());
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    Bounds view = viewBounds();
    // Adding offset put the content exactly at the edge; subtracting the damped pull lets it out
    // again. An offset of -100 in a 100 unit view leaves it about 35.5 units past the edge.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button == 0) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  RectTransform* c = content();
  if (!c || !isActiveAndEnabled()) return;
  Vec2 delta = data.scrollDelta;
  // A wheel turned away from the user scrolls up: the content moves down.
  delta.y = -delta.y;
  if (vertical && !horizontal) {
    // With a single scrolling axis the stronger wheel direction drives it, so a sideways wheel
    // also moves a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = c->anchoredPosition() + delta * scrollSensitivity;
  // Elastic content may pass the edge here; LateUpdate brings it back.
  if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - c->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  if (dt > 0) {
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
      Vec2 cur = c->anchoredPosition();
      Vec2 position = cur;
      for (int axis = 0; axis < 2; ++axis) {
        float& v = At(velocity_, axis);
        // Past an edge the spring replaces the glide on that axis and takes over its velocity.
        if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
          At(position, axis) = SmoothDamp(At(cur, axis), At(cur, axis) + At(offset, axis), v, elasticity, dt);
          if (std::fabs(v) < 1) v = 0;
        } else if (inertia) {
          // decelerationRate is the share of speed left after one second, whatever the frame rate:
          // at 0.135, 1000 units per second fall to 135. Below 1 the glide stops.
          v *= std::pow(decelerationRate, dt);
          if (std::fabs(v) < 1) v = 0;
          At(position, axis) += v * dt;
        } else {
          v = 0;
        }
      }
      if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - cur);
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      Vec2 now = c->anchoredPosition();
      Vec2 measured = (now - prevPosition_) * (1 / dt);
      // Blends the measured speed in gradually, so one uneven frame does not decide the glide
      // after release; a frame of 0.02 s counts for a fifth.
      float k = std::min(1.0f, dt * 10);
      velocity_ = velocity_ + (measured - velocity_) * k;
    }
  }
  // Recorded after all movement of this frame, so the next measurement covers only what happens in
  // between.
  prevPosition_ = c->anchoredPosition();
  Vec2 n = normalizedPosition();
  // prevNormalized_ starts at (-1, -1), outside the normal range, so the first update normally
  // reports the position too.
  if (!(n == prevNormalized_)) {
    prevNormalized_ = n;
    onValueChanged.Invoke(n);
  }
}

float ScrollRect::horizontalNormalizedPosition() const {
  Bounds view = viewBounds(), content = contentBounds();
  float hidden = content.size().x - view.size().x;
  // Nothing is hidden, so the division is skipped and the result is one of the two ends.
  if (hidden <= 0.001f) return view.min.x > content.min.x + 0.001f ? 1.0f : 0.0f;
  return (view.min.x - content.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
  Bounds view = viewBounds(), content = contentBounds();
  float hidden = content.size().y - view.size().y;
  if (hidden <= 0.001f) return view.min.y > content.min.y + 0.001f ? 1.0f : 0.0f;
  return (view.min.y - content.min.y) / hidden;
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content();
  if (!c) return;
  Bounds view = viewBounds(), content = contentBounds();
  float hidden = At(content.size(), axis) - At(view.size(), axis);
  // Inverts the getters: with a view starting at 0, a content of 300 and a view of 100, the value
  // 0.25 wants the content's min at -50. The value is not limited to 0..1, and the horizontal and
  // vertical flags are not consulted.
  float wantMin = At(view.min, axis) - value * hidden;
  float delta = wantMin - At(content.min, axis);
  if (std::fabs(delta) > 0.01f) {
    Vec2 p = c->anchoredPosition();
    At(p, axis) += delta;
    c->SetAnchoredPosition(p);
    velocity_ = {};
  }
}

}  // namespace Engine
