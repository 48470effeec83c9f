#pragma once
// Where the characters of an interface text stand once it is laid out as Text::Draw lays it out:
// each character's cursor (left edge, top of its line) and advance in the text's local units, and
// its byte offset in the plain text (rich-text tags taken out). Widgets that need to know where a
// word is (links) ask for it; the text itself never builds it.

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace Engine {

class Text;
class Texture;
class VertexHelper;

struct TextCharInfo {
  size_t source = 0;  // byte offset in the plain text
  Vec2 cursorPos;     // left edge, top of the line (local units, y up)
  float charWidth = 0;
  int line = 0;
};

struct TextLineInfo {
  int startCharIdx = 0;
  float topY = 0;  // local units
  float height = 0;
};

struct TextGeometry {
  std::string plain;
  std::vector<TextCharInfo> characters;
  std::vector<TextLineInfo> lines;
};

// The geometry of `text` laid out in the local rectangle `rect` at `pixelScale` screen pixels per unit.
TextGeometry LayoutTextGeometry(const Text& text, const Rect& rect, float pixelScale);
// The text as a mesh of one quad (six stream vertices) per character of its plain text, each quad
// showing its character's part of the text's rendered texture `texture` (drawn over `rect`); a
// character the layout does not draw (a line break, a space at a wrap) gets a quad of no area, so the
// k-th character is always the k-th quad. What mesh modifiers of a text (letter spacing) work on.
void BuildCharacterMesh(const Text& text, const Rect& rect, float pixelScale, const Texture& texture, Color color,
                        VertexHelper& vh);
// The text without its rich-text tags, as the layout sees it.
std::string PlainText(const std::string& text, bool richText);

}  // namespace Engine
