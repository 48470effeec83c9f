/*
 * Works out where the characters of a text stand and cuts its rendered texture into a quad per
 * character. LayoutTextGeometry repeats the layout and placement of Text::Draw, so the wrap,
 * height and alignment rules in both must stay the same or the quads show the wrong pixels.
 * BuildCharacterMesh takes that geometry and walks the plain text beside it, matching the two by
 * byte offset. Both use the text's set font size, not a best-fit one.
 */
#include "engine/ui/TextGeometry.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.hpp"
#include "engine/ui/Fonts.hpp"
#include "engine/ui/Mesh.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/text/Utf8.hpp"

namespace Engine {

namespace {

// Measures the prefix as a whole instead of adding up single characters, so kerning between them
// counts. A font that does not open or a failed measurement gives 0.
int MeasurePrefix(const TextRun& run, const std::string& prefix) {
  if (prefix.empty()) return 0;
  TTF_Font* f = Fonts::Open(run.fontFile, run.pixelSize, run.ttfStyle);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, prefix.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

// Tags the parser rejects come back as text and so stay in the result. The source offsets of
// characters are bytes into this string.
std::string PlainText(const std::string& text, bool richText) {
  if (!richText) return text;
  std::string out;
  for (const RichTextSpan& span : ParseRichText(text)) out += span.text;
  return out;
}

TextGeometry LayoutTextGeometry(const Text& text, const Rect& rect, float pixelScale) {
  TextGeometry g;
  const float ps = pixelScale > 0 ? pixelScale : 1;
  TextStyle st;
  st.font = text.font();
  st.fontSize = text.fontSize();
  st.fontStyle = text.fontStyle();
  st.color = text.color();
  st.alignment = text.alignment();
  st.richText = text.supportRichText();
  st.lineSpacing = text.lineSpacing();
  // Rounded as in Text::Draw, with at least 1 pixel because 0 means no wrapping.
  const int wrap = text.horizontalOverflow() == HorizontalWrapMode::Wrap && rect.width > 0
                       ? std::max(1, static_cast<int>(std::lround(rect.width * ps)))
                       : 0;
  const int height = text.verticalOverflow() == VerticalWrapMode::Truncate && rect.height > 0
                         ? static_cast<int>(std::lround(rect.height * ps))
                         : 0;
  const TextLayout layout = LayoutText(text.text(), st, {ps, wrap, height});
  g.plain = PlainText(text.text(), st.richText);
  // The block's place in the rectangle, as the text draws it.
  const float w = static_cast<float>(layout.width) / ps, h = static_cast<float>(layout.height) / ps;
  const int a = static_cast<int>(st.alignment), col = a % 3, row = a / 3;
  const float bx = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) / 2 : rect.x + rect.width - w;
  const float by = row == 0 ? rect.y + rect.height - h : row == 1 ? rect.y + (rect.height - h) / 2 : rect.y;
  const float blockTop = by + h;
  size_t cursor = 0;  // in the plain text
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    const TextLine& line = layout.lines[li];
    const int lx = layout.LineX(li, st.alignment);
    // line.top counts pixels down from the block's top, while local y runs up. An empty line gets
    // the same start index as the line after it.
    g.lines.push_back({static_cast<int>(g.characters.size()), blockTop - static_cast<float>(line.top) / ps,
                       static_cast<float>(line.height) / ps});
    for (const TextRun& run : line.runs) {
      for (size_t pos = 0; pos < run.text.size();) {
        const size_t start = pos;
        Utf8::Next(run.text, pos);
        const std::string_view cp(run.text.data() + start, pos - start);
        // Characters the layout dropped (breaks, spaces at a wrap) are skipped in the plain text.
        size_t at = g.plain.find(cp, cursor);
        if (at == std::string::npos) at = cursor;
        cursor = at + cp.size();
        const int x0 = MeasurePrefix(run, run.text.substr(0, start));
        // The last character ends where the layout ended the run. For a tabular digit, alone in
        // its run, that makes it as wide as its whole cell, which is why run.inset is not added to
        // the position.
        const int x1 = start + cp.size() >= run.text.size() ? run.width : MeasurePrefix(run, run.text.substr(0, pos));
        TextCharInfo c;
        c.source = at;
        c.cursorPos = {bx + static_cast<float>(lx + run.x + x0) / ps, g.lines.back().topY};
        // Kerning can make a longer prefix measure narrower, so the advance is kept from going
        // negative.
        c.charWidth = static_cast<float>(std::max(0, x1 - x0)) / ps;
        c.line = static_cast<int>(li);
        g.characters.push_back(c);
      }
    }
  }
  return g;
}

// Loops over the plain text and not over the drawn characters, which keeps quad k on character k
// for modifiers.
void BuildCharacterMesh(const Text& text, const Rect& rect, float pixelScale, const Texture& texture, Color color,
                        VertexHelper& vh) {
  vh.Clear();
  const float ps = pixelScale > 0 ? pixelScale : 1;
  const TextGeometry g = LayoutTextGeometry(text, rect, ps);
  // At least 1, as both are divisors below.
  const float tw = static_cast<float>(std::max(1, texture.width())), th = static_cast<float>(std::max(1, texture.height()));
  // The block's left and top, as the geometry placed it: the first line's top and the texture's width.
  const float blockW = static_cast<float>(texture.width()) / ps, blockH = static_cast<float>(texture.height()) / ps;
  const int a = static_cast<int>(text.alignment()), col = a % 3, row = a / 3;
  const float bx = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - blockW) / 2 : rect.x + rect.width - blockW;
  const float by = row == 0 ? rect.y + rect.height - blockH : row == 1 ? rect.y + (rect.height - blockH) / 2 : rect.y;
  const float blockTop = by + blockH;
  size_t next = 0;  // the next drawn character
  // The right end of the last drawn character, or the block's top left before the first: where
  // characters that are not drawn put their empty quads.
  Vec2 pen{bx, blockTop};
  for (size_t pos = 0; pos < g.plain.size();) {
    const size_t at = pos;
    Utf8::Next(g.plain, pos);
    while (next < g.characters.size() && g.characters[next].source < at) ++next;
    // Equal offsets mean the character is drawn. If "a b" wraps at its space, offsets 0 and 2
    // match, and offset 1 gets an empty quad at the right end of a.
    if (next < g.characters.size() && g.characters[next].source == at) {
      const TextCharInfo& c = g.characters[next];
      const TextLineInfo& line = g.lines[static_cast<size_t>(c.line)];
      const Rect local{c.cursorPos.x, line.topY - line.height, c.charWidth, line.height};
      // Texture rows count down from the block's top, hence blockTop - line.topY. A character 10
      // units from the block's left at scale 2, in a texture 200 pixels wide, starts at 10 * 2 /
      // 200 = 0.1.
      const Rect uv{(local.x - bx) * ps / tw, (blockTop - line.topY) * ps / th, local.width * ps / tw,
                    local.height * ps / th};
      VertexHelper::Quad(vh, local, uv, color);
      pen = {local.x + local.width, line.topY};
    } else {
      VertexHelper::Quad(vh, {pen.x, pen.y, 0, 0}, {}, color);
    }
  }
}

}  // namespace Engine
