/*
 * Draws a text from a texture it rasterises as rarely as it can, and measures the text for layout.
 * Setters that change something raise version_; Draw compares it, the pixel box, the font
 * generation and, for texts with colour tags, the colour with those of its last draw. On a
 * difference it asks TextCache by key, and lays out and renders on a miss. Layout counts whole
 * pixels, so results are divided by the pixel scale to get canvas units. Measuring runs the same
 * LayoutText but keeps a memo of its own, apart from the drawn entry.
 */
#include "engine/ui/Text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Fonts.hpp"
#include "engine/ui/TextGeometry.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {
namespace {

// Looks for "<color" in any letter case, with at least one character after it. It does not check
// that the tag is well formed: a false match merely bakes the colour into the texture instead of
// tinting it.
bool HasColorTag(const std::string& s) {
  for (size_t i = 0; i + 6 < s.size(); ++i) {
    if (s[i] != '<') continue;
    std::string t = s.substr(i + 1, 5);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "color") return true;
  }
  return false;
}

int Px(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// The graphic's colour is the one drawn, since EffectiveStyle overwrites the style's; it starts
// here at the style's default.
Text::Text() { SetColor(TextStyle{}.color); }

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void Text::SetFont(std::string file) {
  if (file == style_.font) return;
  style_.font = std::move(file);
  Changed();
}

// The size is raised to 1 before the comparison, so asking for 0 twice counts as a change once at
// most.
void Text::SetFontSize(float size) {
  size = std::max(1.0f, size);
  if (size == style_.fontSize) return;
  style_.fontSize = size;
  Changed();
}

void Text::SetFontStyle(FontStyle s) {
  if (s == style_.fontStyle) return;
  style_.fontStyle = s;
  Changed();
}

void Text::SetAlignment(TextAnchor a) {
  if (a == style_.alignment) return;
  style_.alignment = a;
  Changed();
}

void Text::SetLineSpacing(float s) {
  if (s == style_.lineSpacing) return;
  style_.lineSpacing = s;
  Changed();
}

void Text::SetSupportRichText(bool v) {
  if (v == style_.richText) return;
  style_.richText = v;
  Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  if (m == hWrap_) return;
  hWrap_ = m;
  Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
  if (m == vWrap_) return;
  vWrap_ = m;
  Changed();
}

void Text::SetResizeTextForBestFit(bool v) {
  if (v == bestFit_) return;
  bestFit_ = v;
  Changed();
}

// Keeps 1 <= bestMin_ <= bestMax_, which FitFontSize needs to have a size to try: (20, 12) becomes
// 20 to 20.
void Text::SetResizeTextRange(float minSize, float maxSize) {
  bestMin_ = std::max(1.0f, minSize);
  bestMax_ = std::max(bestMin_, maxSize);
  Changed();
}

float Text::PixelScale() const {
  Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

TextStyle Text::EffectiveStyle(float fontSize) const {
  TextStyle st = style_;
  st.fontSize = fontSize;
  st.color = color();
  return st;
}

// Fields are joined by a separator character so neighbouring values cannot run together. A
// tintable text puts "tint" in place of its colour, so texts differing in colour alone share one
// white texture. The fit rectangle is left out because its effect is already in st.fontSize.
std::string Text::Key(const TextStyle& st, const Box& box, bool tint) const {
  std::string color = tint ? std::string("tint")
                           : fmt::format("{:.3f},{:.3f},{:.3f},{:.3f}", st.color.r, st.color.g, st.color.b, st.color.a);
  return fmt::format("{}\x1f{}#{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{:.4f}\x1f{}\x1f{}\x1f{}\x1f{}", text_, st.font,
                     Fonts::generation(), st.fontSize, static_cast<int>(st.fontStyle), static_cast<int>(st.alignment),
                     st.lineSpacing, st.richText, box.pixelScale, box.wrap, box.height, color, st.tabularDigits);
}

// Binary search over whole sizes, which takes it that sizes below a fitting one fit too. With 10
// to 40 it tries 25 first, then 33 if that fits or 17 if not. Each step is a full layout.
float Text::FitFontSize(const Box& box) const {
  // The largest size in range whose layout fits the rectangle without breaking a word between its
  // characters; the minimum when none does.
  int lo = Px(bestMin_), hi = Px(bestMax_), best = lo;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    TextStyle st = EffectiveStyle(static_cast<float>(mid));
    // The height limit is 0 (none): a truncated layout would drop lines and make a text that is
    // too tall seem to fit.
    TextLayout l = LayoutText(text_, st, {box.pixelScale, box.wrap, 0});
    bool fits = (box.fitH <= 0 || l.height <= box.fitH) && (box.fitW <= 0 || l.width <= box.fitW) && !l.brokeWords;
    if (fits) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return static_cast<float>(best);
}

// Wrap 0 means lines end at line breaks alone. The memo has one slot, shared with
// PreferredHeightForWidth: an unwrapped text serves both from one layout, while a wrapped one
// replaces it.
float Text::preferredWidth() const {
  float ps = PixelScale();
  Box box{ps, 0, 0};
  if (measuredVersion_ != version_ || !(measuredBox_ == box)) {
    TextLayout l = LayoutText(text_, EffectiveStyle(style_.fontSize), {ps, 0, 0});
    measured_ = {static_cast<float>(l.width) / ps, static_cast<float>(l.height) / ps};
    measuredVersion_ = version_;
    measuredBox_ = box;
  }
  return measured_.x;
}

float Text::PreferredHeightForWidth(float width) const {
  float ps = PixelScale();
  // At least 1 pixel, because 0 would turn wrapping off: a width of 0.2 at scale 1 rounds to 0. A
  // width of 10.4 at scale 2 wraps at 21 pixels.
  int wrap = hWrap_ == HorizontalWrapMode::Wrap && width > 0 ? std::max(1, Px(width * ps)) : 0;
  Box box{ps, wrap, 0};
  if (measuredVersion_ != version_ || !(measuredBox_ == box)) {
    TextLayout l = LayoutText(text_, EffectiveStyle(style_.fontSize), {ps, wrap, 0});
    measured_ = {static_cast<float>(l.width) / ps, static_cast<float>(l.height) / ps};
    measuredVersion_ = version_;
    measuredBox_ = box;
  }
  return measured_.y;
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  return PreferredHeightForWidth(rt ? rt->rect().width : 0);
}

Vec2 Text::PreferredSize() const { return {preferredWidth(), preferredHeight()}; }

void Text::Draw(RenderDevice& device, const UIDrawContext& ctx) {
  if (text_.empty()) {
    entry_.reset();
    caretPos_ = {ctx.rect.x, ctx.rect.y};
    return;
  }
  float ps = ctx.pixelScale > 0 ? ctx.pixelScale : 1;
  Box box{ps, hWrap_ == HorizontalWrapMode::Wrap && ctx.rect.width > 0 ? std::max(1, Px(ctx.rect.width * ps)) : 0,
          vWrap_ == VerticalWrapMode::Truncate && ctx.rect.height > 0 ? Px(ctx.rect.height * ps) : 0};
  // Filled for best fit alone, so resizing the rectangle of another text redoes the layout only if
  // its wrap or height limit changes.
  if (bestFit_) {
    box.fitW = Px(ctx.rect.width * ps);
    box.fitH = Px(ctx.rect.height * ps);
  }
  // Without colour tags the pixels are rendered white and coloured when drawn, so a colour change
  // needs no new texture. Tagged colours are baked in, and then the base colour has to be baked
  // with them.
  bool tintable = !(style_.richText && HasColorTag(text_));
  // An unchanged text stops here without building the key string or running the best-fit search.
  if (entry_ && drawnVersion_ == version_ && drawnBox_ == box && drawnFonts_ == Fonts::generation() &&
      (tintable || drawnColor_ == color())) {
    TextCache::CountHit();
  } else {
    TextStyle st = EffectiveStyle(bestFit_ ? FitFontSize(box) : style_.fontSize);
    std::string key = Key(st, box, tintable);
    entry_ = TextCache::Find(key);
    if (!entry_) {
      TextLayout layout = LayoutText(text_, st, {ps, box.wrap, box.height});
      TextCache::Entry e;
      e.texture = RenderText(layout, st.alignment, tintable ? Color::White() : st.color);
      e.width = layout.width;
      e.height = layout.height;
      e.caretX = layout.caretX;
      e.caretTop = layout.caretTop;
      e.caretHeight = layout.caretHeight;
      e.tintable = tintable;
      // Holding the entry also matters to the cache: its byte limit passes over entries that are
      // in use elsewhere.
      entry_ = TextCache::Insert(key, std::move(e));
    }
    drawnVersion_ = version_;
    drawnBox_ = box;
    drawnColor_ = color();
    drawnFonts_ = Fonts::generation();
  }

  const Rect& r = ctx.rect;
  float w = static_cast<float>(entry_->width) / ps, h = static_cast<float>(entry_->height) / ps;
  // Relies on the alignment values running left, centre, right within each row, from the upper row
  // down: 5 gives column 2, row 1.
  int a = static_cast<int>(style_.alignment);
  int col = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
  float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
  float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
  // The caret's top counts pixels down from the block's top while y runs up, hence the
  // subtraction. With h 40, caretTop 20 and caretHeight 20 at scale 1, the caret's bottom is at y.
  caretPos_ = {x + static_cast<float>(entry_->caretX) / ps, y + h - static_cast<float>(entry_->caretTop + entry_->caretHeight) / ps};
  caretHeight_ = static_cast<float>(entry_->caretHeight) / ps;
  // Tested after the caret is placed: a text of line breaks alone has no width and so no texture,
  // yet its caret must move.
  if (!entry_->texture) return;

  // Baked pixels already carry the text colour, so just the tint and the context's alpha are
  // applied to them.
  Color mod = entry_->tintable ? FinalColor(ctx.alpha) : Color{tint().r, tint().g, tint().b, tint().a * ctx.alpha};
  if (mod.a <= 0) return;
  TexturePtr tex = entry_->texture;
  if (grey()) {
    tex = tex->GreyVariant();
    mod = GreyOf(mod);
  }
  Rect block{x, y, w, h};
  if (HasMeshModifiers()) {
    // Modifiers see one quad per character (letter spacing moves characters); a best-fit size is
    // not known to the geometry, so such a text stays one quad.
    if (bestFit_) {
      DrawTexturedQuad(device, ctx, tex.get(), {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                       block, mod);
      return;
    }
    // Laying the characters out measures each one: done again only when the text, its box, its
    // texture or its colour changed, not every frame.
    const CharMeshKey key{version_, box, tex.get(), mod, ctx.rect.x, ctx.rect.y};
    if (!(key == charMeshKey_)) {
      BuildCharacterMesh(*this, ctx.rect, ps, *tex, mod, charMesh_);
      charMeshKey_ = key;
    }
    // Modifiers work on a copy; changing charMesh_ itself would add their shift again at the next
    // draw.
    VertexHelper vh = charMesh_;
    ModifyMesh(vh);
    vh.Draw(device, ctx.toScreen, tex.get());
    return;
  }
  Quad q = Quad::Transformed(ctx.toScreen, block);
  const Affine2& m = ctx.toScreen;
  // The scale must match on both axes with no flip. One texel then covers one screen pixel: a left
  // edge at 10.4 moves to 10, and a 100-pixel texture ends at 110. Rotated or scaled text keeps
  // its exact place.
  if (m.IsAxisAligned() && std::fabs(m.a - ps) < 1e-3f && std::fabs(m.d - ps) < 1e-3f) {
    // Drawn at its own pixel size: put it on whole pixels so the glyphs stay sharp.
    Vec2 bl{std::round(q.bl.x), std::round(q.bl.y)};
    q = Quad::FromRect({bl.x, bl.y, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
  }
  device.DrawQuad(*tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())}, q, mod);
}

}  // namespace Engine
