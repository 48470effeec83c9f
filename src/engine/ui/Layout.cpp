/*
 * Measures interface objects and writes the sizes and positions of laid-out children.
 * GetPreferredSize and LayoutGroup::Preferred call each other down through nested groups until
 * they reach texts and other graphics. Arrange measures the children the same way, then shares out
 * the leftover space and sets their insets, while ContentSizeFitter::Fit turns a preferred size
 * into a size delta. On both paths the width is settled before the height, since wrapped text
 * needs it. LayoutSettings::Changed stands apart and compares the registered components' settings
 * with their last snapshot.
 */
#include "engine/ui/Layout.hpp"

#include <algorithm>
#include <cstring>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace Engine {
namespace {

struct Child {
  RectTransform* rt;
  Vec2 current;  // size in the group's rectangle as placed now
};

// Sizes are worked out from the anchors against rect, not read from the child: anchors 0 to 1 with
// a size delta of -20 in a 300 wide rectangle give 280. A disabled LayoutElement cannot exclude
// its object.
std::vector<Child> LaidOutChildren(const GameObject& self, const Rect& rect) {
  std::vector<Child> out;
  for (GameObject* c : self.Children()) {
    if (!c->activeSelf()) continue;
    auto* rt = dynamic_cast<RectTransform*>(&c->transform());
    if (!rt) continue;
    if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
    Rect r = RectTransform::Place(rect, rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->anchoredPosition(), rt->sizeDelta()).rect;
    out.push_back({rt, {r.width, r.height}});
  }
  return out;
}

// Relies on the anchors being numbered row by row and on integer division: value 5 gives 5 / 3 =
// 1, so 0.5 down, and 5 % 3 = 2, so 1 across.
float Fraction(TextAnchor a, bool vertical) {
  int i = static_cast<int>(a);
  if (vertical) return (i / 3) * 0.5f;  // upper 0, middle 0.5, lower 1 (measured from the top)
  return (i % 3) * 0.5f;                // left 0, centre 0.5, right 1
}

struct Sized {
  float along, across;
};

}  // namespace

namespace LayoutUtility {

// Each axis is resolved by itself: a LayoutElement with width 100 and height -1 over a text yields
// 100 and the text's height when wrapped at 100. An axis that nothing answers for stays negative,
// and the callers here then keep the current size.
Vec2 GetPreferredSize(const GameObject& go, float width) {
  Vec2 out{-1, -1};
  if (auto* le = go.GetComponent<LayoutElement>(); le && le->enabled()) {
    out = {le->preferredWidth, le->preferredHeight};
    if (out.x >= 0 && out.y >= 0) return out;
  }
  if (width < 0) {
    if (auto* rt = dynamic_cast<const RectTransform*>(&go.transform())) width = rt->rect().width;
  }
  float w = out.x >= 0 ? out.x : width;
  Vec2 from{-1, -1};
  if (auto* g = go.GetComponent<LayoutGroup>(); g && g->enabled()) {
    from = g->Preferred(w);
  } else if (auto* t = go.GetComponent<Text>(); t && t->enabled()) {
    from = {t->preferredWidth(), t->PreferredHeightForWidth(w)};
  } else if (auto* gr = go.GetComponent<Graphic>(); gr && gr->enabled()) {
    from = gr->PreferredSize();
  }
  if (out.x < 0) out.x = from.x;
  if (out.y < 0) out.y = from.y;
  return out;
}

}  // namespace LayoutUtility

// Sums the children along the axis and takes the largest across it. Vertical children 30 and 50
// high, with spacing 10 and padding 5 above and below, give 30 + 50 + 10 + 10 = 100.
Vec2 LayoutGroup::Preferred(float width) const {
  bool v = vertical();
  float padAlong = v ? padding.top + padding.bottom : padding.left + padding.right;
  float padAcross = v ? padding.left + padding.right : padding.top + padding.bottom;
  float innerW = width >= 0 ? width - padding.left - padding.right : -1;
  // Children measured in a rectangle of the group's current size.
  Rect rect{};
  if (auto* rt = dynamic_cast<const RectTransform*>(&transform())) rect = rt->rect();
  auto kids = LaidOutChildren(gameObject(), rect);
  float along = 0, across = 0;
  for (const Child& c : kids) {
    float cw = c.current.x, ch = c.current.y;
    if (childControlWidth) {
      float pw = LayoutUtility::GetPreferredSize(c.rt->gameObject(), -1).x;
      if (pw >= 0) cw = pw;
      // A stretched child is measured at the width Arrange would give it in a group this wide, so
      // its text wraps the same way.
      if (v && childForceExpandWidth && innerW >= 0) cw = innerW;
    }
    if (childControlHeight) {
      float ph = LayoutUtility::GetPreferredSize(c.rt->gameObject(), cw).y;
      if (ph >= 0) ch = ph;
    }
    along += v ? ch : cw;
    across = std::max(across, v ? cw : ch);
  }
  if (kids.size() > 1) along += spacing * static_cast<float>(kids.size() - 1);
  along += padAlong;
  across += padAcross;
  return v ? Vec2{across, along} : Vec2{along, across};
}

void LayoutGroup::Arrange(const Rect& rect) {
  bool v = vertical();
  auto kids = LaidOutChildren(gameObject(), rect);
  // Also keeps the unsigned kids.size() - 1 from wrapping and the slot division from a zero count.
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  Rect inner{rect.x + padding.left, rect.y + padding.bottom, rect.width - padding.left - padding.right,
             rect.height - padding.top - padding.bottom};
  float innerAlong = v ? inner.height : inner.width, innerAcross = v ? inner.width : inner.height;
  bool controlAlong = v ? childControlHeight : childControlWidth;
  bool controlAcross = v ? childControlWidth : childControlHeight;
  bool expandAlong = v ? childForceExpandHeight : childForceExpandWidth;
  bool expandAcross = v ? childForceExpandWidth : childForceExpandHeight;

  std::vector<Sized> sizes;
  float total = 0;
  for (const Child& c : kids) {
    float cw = c.current.x, ch = c.current.y;
    // Width first: a wrapped text's height depends on it.
    if (childControlWidth) {
      float pw = LayoutUtility::GetPreferredSize(c.rt->gameObject(), -1).x;
      if (pw >= 0) cw = pw;
      // A child that is not stretched is capped at the inner width, so a long text wraps and its
      // height is then measured at that cap.
      if (v && expandAcross) cw = inner.width;
      else if (v) cw = std::min(cw, inner.width);
    }
    if (childControlHeight) {
      float ph = LayoutUtility::GetPreferredSize(c.rt->gameObject(), cw).y;
      if (ph >= 0) ch = ph;
      if (!v && expandAcross) ch = inner.height;
      else if (!v) ch = std::min(ch, inner.height);
    }
    Sized s{v ? ch : cw, v ? cw : ch};
    if (!controlAcross) s.across = v ? c.current.x : c.current.y;
    sizes.push_back(s);
    total += s.along;
  }
  total += spacing * static_cast<float>(kids.size() - 1);
  float extra = innerAlong - total;
  // With 300 inside and 140 used, two stretched slots gain 80 each. Without stretching, start
  // moves the whole run of children instead, by 80 when centred. Overfull content starts at the
  // padding whatever the alignment.
  float perSlot = expandAlong && extra > 0 ? extra / static_cast<float>(kids.size()) : 0;
  float start = perSlot > 0 || extra <= 0 ? 0 : extra * Fraction(childAlignment, v);
  float fAlong = Fraction(childAlignment, v), fAcross = Fraction(childAlignment, !v);

  float cursor = (v ? padding.top : padding.left) + start;
  for (size_t i = 0; i < kids.size(); ++i) {
    Sized s = sizes[i];
    float slot = s.along + perSlot;
    float inSlot = 0;
    // A controlled child grows to fill its slot; an uncontrolled one keeps its size and is aligned
    // within it.
    if (controlAlong) s.along = slot;
    else inSlot = (slot - s.along) * fAlong;
    float acrossOffset = (innerAcross - s.across) * fAcross;
    RectTransform* rt = kids[i].rt;
    if (v) {
      rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, cursor + inSlot, s.along);
      rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, padding.left + acrossOffset, s.across);
    } else {
      rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, cursor + inSlot, s.along);
      rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, padding.top + acrossOffset, s.across);
    }
    cursor += slot + spacing;
  }
}

void ContentSizeFitter::Fit(RectTransform& rt, const Rect& parentRect) {
  if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
  Rect current = RectTransform::Place(parentRect, rt.anchorMin(), rt.anchorMax(), rt.pivot(), rt.anchoredPosition(), rt.sizeDelta()).rect;
  Vec2 sd = rt.sizeDelta();
  float width = current.width;
  if (horizontalFit == FitMode::PreferredSize) {
    float pw = LayoutUtility::GetPreferredSize(gameObject(), -1).x;
    if (pw >= 0) {
      // A size delta counts from the anchor span: a preferred 200 in a parent 400 wide with
      // anchors 0.25 and 0.75 gives 200 - 200 = 0.
      sd.x = pw - parentRect.width * (rt.anchorMax().x - rt.anchorMin().x);
      width = pw;
    }
  }
  if (verticalFit == FitMode::PreferredSize) {
    float ph = LayoutUtility::GetPreferredSize(gameObject(), width).y;
    if (ph >= 0) sd.y = ph - parentRect.height * (rt.anchorMax().y - rt.anchorMin().y);
  }
  rt.SetSizeDelta(sd);
}

}  // namespace Engine

namespace Engine {

// Each component is flattened to floats in a fixed order for its type. A setting that is not
// pushed here can change without being reported.
bool LayoutSettings::Changed() {
  bool changed = false;
  std::vector<float> now;
  for (auto& [component, seen] : Registry()) {
    now.clear();
    auto flag = [&now](bool v) { now.push_back(v ? 1.0f : 0.0f); };
    if (auto* g = dynamic_cast<const LayoutGroup*>(component)) {
      now.insert(now.end(), {g->padding.left, g->padding.right, g->padding.top, g->padding.bottom, g->spacing,
                             static_cast<float>(g->childAlignment)});
      flag(g->childControlWidth), flag(g->childControlHeight), flag(g->childForceExpandWidth);
      flag(g->childForceExpandHeight), flag(g->reverseArrangement);
    } else if (auto* f = dynamic_cast<const ContentSizeFitter*>(component)) {
      now.insert(now.end(), {static_cast<float>(f->horizontalFit), static_cast<float>(f->verticalFit)});
    } else if (auto* e = dynamic_cast<const LayoutElement*>(component)) {
      now.insert(now.end(), {e->preferredWidth, e->preferredHeight});
      flag(e->ignoreLayout);
    } else if (auto* s = dynamic_cast<const CanvasScaler*>(component)) {
      now.insert(now.end(), {static_cast<float>(s->uiScaleMode), s->referenceResolution.x, s->referenceResolution.y,
                             static_cast<float>(s->screenMatchMode), s->matchWidthOrHeight, s->scaleFactor,
                             s->referencePixelsPerUnit});
    }
    // Compared bit for bit, so a NaN that stays a NaN is no change.
    if (now.size() != seen.size() || std::memcmp(now.data(), seen.data(), now.size() * sizeof(float)) != 0) {
      // The loop goes on after a change: stopping here would leave later components' changes to be
      // reported by the next call.
      changed = true;
      seen = now;
    }
  }
  return changed;
}

}  // namespace Engine
