#pragma once
// Interface text: SDL_ttf with the system fonts (chosen per script, see Fonts.hpp), font size in canvas
// units, bold/italic, colour, nine alignments, wrapping or overflow, truncation, line spacing and
// rich-text tags (RichText.hpp). The text is rasterised at the canvas's pixel scale, so it stays crisp
// on any window size, and only when it changes (TextCache).

#include <string>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextLayout.hpp"

namespace Engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // A font file for Latin-script text; empty: the system font of each script.
  const std::string& font() const { return style_.font; }
  void SetFont(std::string file);
  float fontSize() const { return style_.fontSize; }
  void SetFontSize(float size);
  FontStyle fontStyle() const { return style_.fontStyle; }
  void SetFontStyle(FontStyle s);
  TextAnchor alignment() const { return style_.alignment; }
  void SetAlignment(TextAnchor a);
  float lineSpacing() const { return style_.lineSpacing; }
  void SetLineSpacing(float s);
  bool supportRichText() const { return style_.richText; }
  void SetSupportRichText(bool v);
  HorizontalWrapMode horizontalOverflow() const { return hWrap_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vWrap_; }
  void SetVerticalOverflow(VerticalWrapMode m);
  // Shrinks the font (down to the minimum) until the text fits its rectangle.
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool v);
  float resizeTextMinSize() const { return bestMin_; }
  float resizeTextMaxSize() const { return bestMax_; }
  void SetResizeTextRange(float minSize, float maxSize);

  // Canvas units: the width of the text on one line, the height of the text wrapped to the current
  // width (or at `width`).
  float preferredWidth() const;
  float preferredHeight() const;
  float PreferredHeightForWidth(float width) const;
  Vec2 PreferredSize() const override;

  // Where a caret after the last character goes, in local units: bottom of the caret and its height.
  // Valid once the text was drawn.
  Vec2 caretPosition() const { return caretPos_; }
  float caretHeight() const { return caretHeight_; }
  // The texture of the last draw (nullptr before, or for an empty text).
  TexturePtr renderedTexture() const { return entry_ ? entry_->texture : nullptr; }

  void Draw(RenderDevice& device, const UIDrawContext& ctx) override;

 private:
  struct Box {
    float pixelScale = 0;
    int wrap = 0;
    int height = 0;
    int fitW = 0, fitH = 0;  // the rectangle, for best fit only
    bool operator==(const Box&) const = default;
  };
  float PixelScale() const;
  TextStyle EffectiveStyle(float fontSize) const;
  std::string Key(const TextStyle& st, const Box& box, bool tint) const;
  float FitFontSize(const Box& box) const;
  void Changed() {
    ++version_;
    LayoutChanges::Note();  // a text's extent sizes fitters and layout groups
  }

  std::string text_;
  TextStyle style_;
  HorizontalWrapMode hWrap_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vWrap_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  float bestMin_ = 10;
  float bestMax_ = 40;

  uint64_t version_ = 1;
  uint64_t drawnVersion_ = 0;
  Box drawnBox_;
  Color drawnColor_;
  int drawnFonts_ = -1;
  TextCache::EntryPtr entry_;
  // The per-character mesh that mesh modifiers work on, and what it was made for.
  struct CharMeshKey {
    uint64_t version = 0;
    Box box;
    const Texture* texture = nullptr;
    Color color;
    float x = 0, y = 0;
    bool operator==(const CharMeshKey&) const = default;
  };
  CharMeshKey charMeshKey_;
  VertexHelper charMesh_;
  Vec2 caretPos_;
  float caretHeight_ = 0;

  // Measurement memo for the layout pass.
  mutable uint64_t measuredVersion_ = 0;
  mutable Box measuredBox_;
  mutable Vec2 measured_;
};

}  // namespace Engine
