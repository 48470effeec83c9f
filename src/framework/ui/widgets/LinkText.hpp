#pragma once
// Texts with tappable links, written "<a href=TARGET>label</a>": the label shows (coloured and
// underlined unless switched off) and a tap on it raises onHrefClick with the target. A label that
// starts with "<AddUnderLineDistance>" has its underline 0.205 x the font size lower (the marker is
// not shown).
//
// The text a view sets is the markup; before the text is laid out it becomes the output text (the
// links' labels with their colour tags), and the links' rectangles come from where the label's
// characters stand (engine/ui/TextGeometry.hpp). NewLinkText underlines every line of a wrapped
// link; LinkText, the older form, underlines only the part on the link's last line.

#include <string>
#include <vector>

#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIEvent.hpp"

namespace Common {

struct HrefInfo {
  int startIndex = 0;  // 4 x the label's first character in the output text (quads of four vertices)
  int endIndex = 0;
  std::string name;  // the target
  bool isAddUnderLineDistance = false;
  std::vector<Engine::Rect> boxes;  // in the text's local space, one per line of the label
  int charStartIndex = 0;           // the label's bytes in the output text
  int charEndIndex = 0;
  size_t plainStart = 0;  // the label's bytes in the text without its tags
  size_t plainEnd = 0;
};

using HrefClickEvent = Engine::UIEvent<const std::string&>;

class NewLinkText : public Engine::Text, public Engine::IPointerClickHandler {
 public:
  static constexpr const char* kUnderLineDistanceMarker = "<AddUnderLineDistance>";

  float underLineWidth = 0.15f;
  float underLineOffset = -5;
  Engine::Color linkTextColor{0.16f, 0.45f, 0.95f, 1};
  bool needLinkTextColor = true;
  bool needUnderLine = true;

  HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
  void SetNeedUnderLineAndTextColor(bool needTextColor, bool needLine);

  // The text the toolkit lays out for `markup`; fills the link list.
  virtual std::string GetOutputText(const std::string& markup);
  const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
  // The markup last turned into the shown text.
  const std::string& markup() const { return markup_; }
  // The underline rectangles of the last draw (local space).
  const std::vector<Engine::Rect>& underlines() const { return underlines_; }

  // Lays the links out for `rect` at `pixelScale` (what a draw does first); public for the tests.
  void RebuildLinks(const Engine::Rect& rect, float pixelScale);
  // The target of the link at a local point, or nullptr.
  const std::string* HrefAt(Engine::Vec2 local) const;

  void Draw(Engine::RenderDevice& device, const Engine::UIDrawContext& ctx) override;
  void OnPointerClick(Engine::PointerEventData& data) override;

 protected:
  virtual bool UnderlinesEveryLine() const { return true; }
  // Turns a newly set markup into the output text; true when the shown text changed.
  bool TakeMarkup();

  std::vector<HrefInfo> m_HrefInfos;
  HrefClickEvent m_OnHrefClick;

 private:
  std::string markup_;
  std::string output_;
  bool converted_ = false;
  std::string laidOutKey_;
  std::vector<Engine::Rect> underlines_;
  Engine::Affine2 toScreen_;
};

class LinkText : public NewLinkText {
 protected:
  bool UnderlinesEveryLine() const override { return false; }
};

void RegisterLinkTexts();

}  // namespace Common
