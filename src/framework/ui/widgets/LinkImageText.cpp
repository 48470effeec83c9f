/*
 * Turns quad tags into pooled child images and moves characters aside to make room for them.
 * LateUpdate calls Relayout, which first lets TakeMarkup swap the tagged text for the output of
 * GetFinalText; that refills the picture lists, which share one index. Relayout then measures the
 * text, places the images and leaves one shift per plain-text character in shifts_. ModifyMesh
 * adds those shifts to the mesh, so it depends on the last Relayout.
 */
#include "framework/ui/widgets/LinkImageText.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Object.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextGeometry.hpp"
#include "engine/text/Utf8.hpp"

namespace Common {

namespace {

// Widths take no sign while offsets may be negative, and both may end in the percent sign that
// Amount reads. A tag has to match exactly, single spaces and closing part included; otherwise it
// stays in the shown text.
const RE2& QuadRegex() {
  static const RE2 re("(?s)<quad name=\"(.+?)\" width=(\\d*\\.?\\d+%?) offset=(\\-?\\d*\\.?\\d+%?)></quad>");
  return re;
}

// The byte offset of the last character of `plain` (0 when empty).
size_t LastCharStart(const std::string& plain) {
  size_t at = plain.size();
  while (at > 0) {
    --at;
    // UTF-8 continuation bytes have the top bits 10 and are stepped over: for the bytes 61 C3 A9
    // (an a and an accented e) the result is 1, not 2.
    if ((static_cast<unsigned char>(plain[at]) & 0xC0) != 0x80) return at;
  }
  return 0;
}

}  // namespace

// strtof stops at the percent sign, so "50%" at font size 24 gives 12, while a bare "50" gives 50.
float NewLinkImageText::Amount(const std::string& text) const {
  const bool percent = !text.empty() && text.back() == '%';
  const float v = std::strtof(text.c_str(), nullptr);
  return percent ? v * fontSize() / 100.0f : v;
}

// Images destroyed elsewhere are skipped, so the result can be shorter than the pool.
std::vector<Engine::Image*> NewLinkImageText::images() const {
  std::vector<Engine::Image*> out;
  for (const auto& h : m_ImagesPool)
    if (Engine::Image* img = h.Get()) out.push_back(img);
  return out;
}

std::string NewLinkImageText::GetFinalText(const std::string& markup) {
  m_ImagesVertexIndex.clear();
  offset.clear();
  pictures_.clear();
  // Slots are dereferenced below without a test, so the handles of destroyed images have to go
  // first.
  std::erase_if(m_ImagesPool, [](const Engine::Handle<Engine::Image>& h) { return !h; });
  std::string out;
  re2::StringPiece input(markup);
  re2::StringPiece groups[4];
  size_t last = 0;
  // The whole markup is passed with a start position, so the groups point into it and the pointer
  // difference below is an absolute offset.
  while (last < markup.size() && QuadRegex().Match(input, last, markup.size(), RE2::UNANCHORED, groups, 4)) {
    const size_t start = static_cast<size_t>(groups[0].data() - markup.data());
    out.append(markup, last, start - last);
    ImageInfo info;
    // After "ab" the index is 1, the start of b; with no text before the tag it is 0.
    info.charIndex = static_cast<int>(LastCharStart(Engine::PlainText(out, supportRichText())));
    m_ImagesVertexIndex.push_back(info);
    // An empty pool first adopts the images already placed below this object, leaving out one on
    // the object itself, before new ones are made.
    if (m_ImagesPool.empty()) {
      for (Engine::Image* img : gameObject().GetComponentsInChildren<Engine::Image>()) {
        if (&img->gameObject() != &gameObject()) m_ImagesPool.emplace_back(img);
      }
    }
    const size_t index = m_ImagesVertexIndex.size() - 1;
    if (m_ImagesPool.size() <= index) {
      Engine::GameObject* go = Engine::CreateGameObject("Picture", &gameObject());
      go->SetLayer(gameObject().layer());
      Engine::RectTransform& rt = Engine::EnsureRectTransform(*go);
      rt.SetAnchoredPosition({0, 0});
      auto& img = go->AddComponent<Engine::Image>();
      img.SetRaycastTarget(false);
      m_ImagesPool.emplace_back(&img);
    }
    Picture p;
    p.name.assign(groups[1].data(), groups[1].size());
    p.width = Amount(std::string(groups[2].data(), groups[2].size()));
    offset.push_back(Amount(std::string(groups[3].data(), groups[3].size())));
    Engine::Image& img = *m_ImagesPool[index].Get();
    // A slot already showing a sprite of this name keeps it, which saves a load. Otherwise the
    // loader is asked, then the placeholders by name, then the placeholder at the picture's own
    // index; if none gives one, the image has no sprite.
    if (!img.sprite() || img.sprite()->name != p.name) {
      Engine::SpritePtr sprite;
      if (funLoadSprite) sprite = funLoadSprite(p.name);
      if (!sprite) {
        for (const auto& s : placeHolder)
          if (s && s->name == p.name) sprite = s;
      }
      if (!sprite && index < placeHolder.size()) sprite = placeHolder[index];
      img.SetSprite(sprite);
    }
    p.height = p.width;
    // The height follows the sprite's proportions: width 40 with an 80 x 60 sprite gives 30.
    // Without a sprite the picture stays square.
    if (img.sprite() && img.sprite()->rect.width > 0) p.height = p.width * img.sprite()->rect.height / img.sprite()->rect.width;
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(&img.transform())) rt->SetSizeDelta({p.width, p.height});
    img.SetEnabled(true);
    img.gameObject().SetActive(true);
    pictures_.push_back(p);
    last = start + groups[0].size();
  }
  if (last < markup.size()) out.append(markup, last, std::string::npos);
  // Surplus images are hidden rather than destroyed, so a later text with more pictures can take
  // them up again.
  for (size_t i = pictures_.size(); i < m_ImagesPool.size(); ++i)
    if (Engine::Image* img = m_ImagesPool[i].Get()) img->gameObject().SetActive(false);
  return out;
}

bool NewLinkImageText::TakeMarkup() {
  // The SetText below makes the text equal to shown_, so later calls return false until another
  // text is set. True tells Relayout that the picture lists were refilled.
  const bool newMarkup = text() != shown_ || (!converted_ && shown_.empty());
  if (!newMarkup && converted_) return false;
  if (newMarkup) markup_ = text();
  shown_ = GetFinalText(markup_);
  converted_ = true;
  if (text() != shown_) SetText(shown_);
  return true;
}

void NewLinkImageText::Relayout(const Engine::Rect& rect, float pixelScale) {
  // Has to come before the key, which reads shown_ and pictures_. Its result counts too: new
  // markup may differ only in a picture's offset, which the key does not hold.
  const bool changed = TakeMarkup();
  // The layout measures every character: done again only when the text, its box or its settings
  // changed (it runs from LateUpdate, every frame).
  std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", shown_, rect.x, rect.y, rect.width, rect.height, pixelScale,
                                fontSize(), offset_X, alignmentUse, alignmentInt);
  for (const Picture& p : pictures_) key += fmt::format("|{}x{}", p.width, p.height);
  if (!changed && key == layoutKey_) return;
  layoutKey_ = std::move(key);
  lineGroups_.clear();
  const Engine::TextGeometry g = Engine::LayoutTextGeometry(*this, rect, pixelScale);
  // Quads are the plain text's characters in order; the drawn ones carry the geometry.
  std::vector<int> quadOfGlyph(g.characters.size(), -1);
  std::vector<size_t> quadStart;
  for (size_t pos = 0; pos < g.plain.size();) {
    quadStart.push_back(pos);
    Engine::Utf8::Next(g.plain, pos);
  }
  // Ties each glyph to its character number through the byte offset; quadStart ascends, so a
  // binary search works. The two differ in multi-byte text: the character after a leading
  // three-byte one has offset 3 but number 1.
  for (size_t i = 0; i < g.characters.size(); ++i) {
    auto it = std::lower_bound(quadStart.begin(), quadStart.end(), g.characters[i].source);
    if (it != quadStart.end() && *it == g.characters[i].source) quadOfGlyph[i] = static_cast<int>(it - quadStart.begin());
  }
  std::vector<float> glyphShift(g.characters.size(), 0);
  // Takes the first glyph at or after the offset, since a character may have none, else the last
  // glyph; -1 when nothing is drawn.
  auto glyphAt = [&](int charIndex) -> int {
    for (size_t i = 0; i < g.characters.size(); ++i)
      if (static_cast<int>(g.characters[i].source) >= charIndex) return static_cast<int>(i);
    return g.characters.empty() ? -1 : static_cast<int>(g.characters.size()) - 1;
  };
  auto lineEnd = [&](int line) {
    int last = -1;
    for (size_t i = 0; i < g.characters.size(); ++i)
      if (g.characters[i].line == line) last = static_cast<int>(i);
    return last;
  };
  const std::vector<Engine::Image*> pool = images();
  std::vector<Engine::Vec2> placed(pictures_.size());
  float extra = 0;
  int prevLine = -1, groupStart = 0;
  for (size_t p = 0; p < pictures_.size(); ++p) {
    ImageInfo& info = m_ImagesVertexIndex[p];
    const int glyph = glyphAt(info.charIndex);
    const int line = glyph >= 0 ? g.characters[static_cast<size_t>(glyph)].line : 0;
    info.lineIndex = line;
    info.vStartIndex = 0;
    info.vEndIndex = 0;
    for (size_t i = 0; i < g.characters.size(); ++i) {
      if (g.characters[i].line != line) continue;
      if (info.vEndIndex == 0 && info.vStartIndex == 0) info.vStartIndex = static_cast<int>(i);
      info.vEndIndex = static_cast<int>(i);
    }
    // A change of line closes the group of the line before and starts counting room from zero; the
    // final group is closed after the loop.
    if (line != prevLine) {
      if (prevLine >= 0) lineGroups_.push_back({extra, groupStart, static_cast<int>(p) - 1});
      extra = 0;
      groupStart = static_cast<int>(p);
      prevLine = line;
    }
    // With no glyphs at all, pictures are placed from the corner of the box.
    Engine::Vec2 corner{rect.x, rect.y};
    if (glyph >= 0) {
      const Engine::TextCharInfo& c = g.characters[static_cast<size_t>(glyph)];
      const Engine::TextLineInfo& li = g.lines[static_cast<size_t>(c.line)];
      if (extra > 0) glyphShift[static_cast<size_t>(glyph)] = extra;
      corner = {c.cursorPos.x + c.charWidth + glyphShift[static_cast<size_t>(glyph)], li.topY - li.height};
    }
    const Picture& pic = pictures_[p];
    // This is the picture's centre, matching the middle pivot set below: a 20-wide picture whose
    // left edge is at 100 gets x 110 before offset_X.
    placed[p] = {pic.width / 2 + corner.x + offset_X, pic.height / 2 + corner.y + offset[p]};
    // Take "abcd" on one line with 20-wide pictures after a and c. The first leaves a at 0 and
    // moves b and c by 20; the second sits after the moved c and moves d by 40.
    extra += pic.width;
    const int stop = p + 1 < pictures_.size() ? glyphAt(m_ImagesVertexIndex[p + 1].charIndex) : lineEnd(line) + 1;
    for (int i = glyph + 1; i >= 0 && i < static_cast<int>(g.characters.size()); ++i) {
      if (g.characters[static_cast<size_t>(i)].line != line) break;
      if (p + 1 < pictures_.size() && i > stop) break;
      glyphShift[static_cast<size_t>(i)] = extra;
    }
  }
  if (!pictures_.empty()) lineGroups_.push_back({extra, groupStart, static_cast<int>(pictures_.size()) - 1});
  const bool keepSides = alignmentUse && (alignmentInt == 1 || alignmentInt == 2);
  // Glyphs and pictures go back by the same amount, so they stay together. With 40 gained in
  // "abcd" above, a ends at -20, b and c at 0 and d at 20.
  if (!keepSides) {
    for (const LineInfo& group : lineGroups_) {
      const int line = m_ImagesVertexIndex[static_cast<size_t>(group.imgStartIndex)].lineIndex;
      for (size_t i = 0; i < g.characters.size(); ++i)
        if (g.characters[i].line == line) glyphShift[i] -= group.offset / 2;
      for (int p = group.imgStartIndex; p <= group.imgEndIndex; ++p) placed[static_cast<size_t>(p)].x -= group.offset / 2;
    }
  }
  // Re-indexed from glyphs to characters for ModifyMesh; a character without a glyph keeps 0.
  shifts_.assign(quadStart.size(), 0);
  for (size_t i = 0; i < g.characters.size(); ++i)
    if (quadOfGlyph[i] >= 0) shifts_[static_cast<size_t>(quadOfGlyph[i])] = glyphShift[i];
  // The pictures hang from the text's pivot, where its local origin is.
  const Engine::RectTransform* self = rectTransform();
  const Engine::Vec2 pivot = self ? self->pivot() : Engine::Vec2{0.5f, 0.5f};
  for (size_t p = 0; p < pictures_.size() && p < pool.size(); ++p) {
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(&pool[p]->transform())) {
      rt->SetAnchors(pivot, pivot);
      rt->SetPivot({0.5f, 0.5f});
      rt->SetAnchoredPosition(placed[p]);
    }
  }
  SetVerticesDirty();
}

// Reduces the anchor to the side that Relayout compares when alignmentUse is set; centred anchors
// leave the value as it is.
void NewLinkImageText::Awake() {
  switch (alignment()) {
    case Engine::TextAnchor::UpperLeft:
    case Engine::TextAnchor::MiddleLeft:
    case Engine::TextAnchor::LowerLeft: alignmentInt = 1; break;
    case Engine::TextAnchor::UpperRight:
    case Engine::TextAnchor::MiddleRight:
    case Engine::TextAnchor::LowerRight: alignmentInt = 2; break;
    default: break;
  }
}

void NewLinkImageText::OnEnable() { AddMeshModifier(this); }
void NewLinkImageText::OnDisable() { RemoveMeshModifier(this); }

// images() yields only live images, so children destroyed earlier do no harm here.
void NewLinkImageText::OnDestroy() {
  for (Engine::Image* img : images()) img->SetSprite(nullptr);
  m_ImagesPool.clear();
}

// Without a canvas the scale is taken as 1; without a rect transform there is no box and nothing
// is laid out.
void NewLinkImageText::LateUpdate() {
  const Engine::RectTransform* rt = rectTransform();
  const Engine::Canvas* c = canvas();
  if (rt) Relayout(rt->rect(), c ? c->scaleFactor() : 1.0f);
}

void NewLinkImageText::ModifyMesh(Engine::VertexHelper& vh) {
  std::vector<Engine::UIVertex> stream;
  vh.GetUIVertexStream(stream);
  for (size_t i = 0; i < stream.size(); ++i) {
    // Each quad is six vertices in the triangle stream, so vertices 12 to 17 belong to character
    // 2. Quads beyond shifts_ stay put, as before the first layout.
    const size_t quad = i / 6;
    if (quad < shifts_.size()) stream[i].position.x += shifts_[quad];
  }
  vh.AddUIVertexTriangleStream(stream);
}

}  // namespace Common
