#pragma once
// Laying out and rasterising interface texts. A text is split into pieces by rich-text style and by
// script (each script has its own font), broken into lines where the Unicode line breaking rules let a
// line end (LineBreaks: Japanese by phrase, Korean at spaces, Thai by word; a phrase longer than the
// line at any break the rules allow, a word longer than the line by character), measured with the real fonts and
// drawn once into a texture. The TextCache keeps those textures by their full description, so a text
// is rasterised once per change of its content, style or size, not per frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct TextStyle {
  std::string font;  // a font file for Latin-script text; empty: the system font of each script
  float fontSize = 14;  // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  Color color{0.196f, 0.196f, 0.196f, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;
  // Every digit 0-9 in a cell as wide as the widest digit, so counters do not jiggle as they change
  // (the faces are drawn without OpenType features, so a face's own tabular figures are out of reach).
  bool tabularDigits = true;
};

// The box a text is laid out for, in screen pixels.
struct TextBox {
  float pixelScale = 1;  // screen pixels per canvas unit
  int wrapWidth = 0;     // 0: no wrapping
  int maxHeight = 0;     // 0: keep every line
};

struct TextRun {
  std::string text;
  std::string fontFile;
  int pixelSize = 0;
  int ttfStyle = 0;
  Color color;
  bool ownColor = false;  // set by a <color> tag
  int x = 0;
  int width = 0;
  int ascent = 0;
  int inset = 0;  // a tabular digit: where its glyph starts within its cell
};

struct TextLine {
  std::vector<TextRun> runs;
  int width = 0;
  int height = 0;  // line advance, with the line spacing
  int ascent = 0;
  int top = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  int width = 0;   // pixels
  int height = 0;  // pixels
  bool ownColors = false;  // some run carries its own colour
  bool truncated = false;
  bool missingFont = false;
  bool brokeWords = false;  // a word wider than the wrap width was broken between its characters
  // End of the text, for a caret: pixels from the block's top-left.
  int caretX = 0;
  int caretTop = 0;
  int caretHeight = 0;

  // Left edge of a line inside the block for a horizontal alignment.
  int LineX(size_t line, TextAnchor alignment) const;
};

TextLayout LayoutText(std::string_view text, const TextStyle& style, const TextBox& box);
// Rasterises a layout. Runs without a colour of their own take `baseColor` (white when the caller tints
// at draw time). nullptr for an empty layout.
TexturePtr RenderText(const TextLayout& layout, TextAnchor alignment, Color baseColor);

class TextCache {
 public:
  struct Entry {
    TexturePtr texture;
    int width = 0;
    int height = 0;
    int caretX = 0, caretTop = 0, caretHeight = 0;
    bool tintable = false;  // drawn white, the text's colour applied as a tint
  };
  using EntryPtr = std::shared_ptr<const Entry>;

  struct Stats {
    uint64_t hits = 0;       // a text drawn from an existing texture
    uint64_t misses = 0;     // a text rasterised
    uint64_t evictions = 0;
    double hitRate() const { return hits + misses ? static_cast<double>(hits) / static_cast<double>(hits + misses) : 0; }
  };
  static const Stats& stats();
  static void ResetStats();

  // A hit for a text that kept its texture without asking the cache.
  static void CountHit();
  // The entry for `key` (a hit), else nullptr (no count).
  static EntryPtr Find(const std::string& key);
  // Stores a freshly rasterised entry (a miss).
  static EntryPtr Insert(const std::string& key, Entry entry);
  static void Clear();
  static size_t size();
  // Least recently used entries go when there are more than `entries`, and those no text holds when
  // they hold more than `bytes` (by default 4 MB).
  static void SetCapacity(size_t entries, size_t bytes);
};

}  // namespace Engine
