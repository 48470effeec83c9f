/*
 * Converts link tags into shown text, remembers where each label lands and answers clicks on it.
 * Draw drives the work: RebuildLinks converts new markup through TakeMarkup and GetOutputText,
 * lays the text out and turns each link's character range into boxes in the text's local
 * coordinates. Underlines are built from those boxes and OnPointerClick tests them, using the
 * transform stored by the last Draw. RegisterLinkTexts makes the widgets known to templates.
 */
#include "framework/ui/widgets/LinkText.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/render/RenderDevice.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/TextGeometry.hpp"
#include "engine/ui/UI.hpp"
#include "framework/ui/widgets/LinkImageText.hpp"

namespace Common {

namespace {

// The target is unquoted and ends at the first whitespace or closing bracket. The label is matched
// lazily, so it ends at the first closing tag and links cannot nest.
const RE2& HrefRegex() {
  static const RE2 re("(?s)<a href=([^>\\n\\s]+)>(.*?)(</a>)");
  return re;
}

// Clamping first keeps each channel within two hex digits; 0.5 becomes 127.5, rounded to 128,
// written 80.
int Channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::string ColorTag(Engine::Color c) {
  return fmt::format("<color=#{:02X}{:02X}{:02X}{:02X}>", Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

}  // namespace

void NewLinkText::SetNeedUnderLineAndTextColor(bool needTextColor, bool needLine) {
  needLinkTextColor = needTextColor;
  needUnderLine = needLine;
  // The text still equals output_, so the next TakeMarkup converts the stored markup_ again
  // instead of taking the output for markup.
  converted_ = false;  // the colour tags change
}

std::string NewLinkText::GetOutputText(const std::string& markup) {
  m_HrefInfos.clear();
  std::string out;
  re2::StringPiece input(markup);
  re2::StringPiece groups[4];
  size_t last = 0;
  while (last <= markup.size() &&
         HrefRegex().Match(input, last, markup.size(), RE2::UNANCHORED, groups, 4)) {
    const size_t matchStart = static_cast<size_t>(groups[0].data() - markup.data());
    out.append(markup, last, matchStart - last);
    std::string label(groups[2].data(), groups[2].size());
    HrefInfo info;
    info.name.assign(groups[1].data(), groups[1].size());
    // The marker counts only at the very start of the label. It is removed before anything is
    // measured, so it neither shows nor shifts the ranges.
    if (label.rfind(kUnderLineDistanceMarker, 0) == 0) {
      label.erase(0, std::char_traits<char>::length(kUnderLineDistanceMarker));
      info.isAddUnderLineDistance = true;
    }
    // Where the label stands in the text without tags (measured before its own colour tag opens).
    info.plainStart = Engine::PlainText(out, supportRichText()).size();
    info.plainEnd = info.plainStart + Engine::PlainText(label, supportRichText()).size();
    if (needLinkTextColor) out += ColorTag(linkTextColor);
    // These indices count the output with its tags, four per byte, and follow the link's own
    // colour tag. For "Go " and the label "here" without colouring they are 12 and 27, while the
    // plain range is 3 to 7, end excluded. The 17-byte colour tag would raise the first to 80 and
    // leave the plain range alone.
    info.startIndex = static_cast<int>(out.size()) * 4;
    info.endIndex = static_cast<int>(out.size() + label.size()) * 4 - 1;
    info.charStartIndex = static_cast<int>(out.size());
    info.charEndIndex = static_cast<int>(out.size() + label.size()) - 1;
    out += label;
    if (needLinkTextColor) out += "</color>";
    m_HrefInfos.push_back(std::move(info));
    last = matchStart + groups[0].size();
    if (groups[0].empty()) ++last;
  }
  if (last < markup.size()) out.append(markup, last, std::string::npos);
  return out;
}

bool NewLinkText::TakeMarkup() {
  // A text that is not the output of the last conversion was set by the view: it is new markup.
  const bool newMarkup = text() != output_ || (!converted_ && output_.empty());
  if (!newMarkup && converted_) return false;
  if (newMarkup) markup_ = text();
  output_ = GetOutputText(markup_);
  converted_ = true;
  // Markup that differs only in a link's target gives the same output and so the same key; without
  // this clear the new link records would keep empty boxes.
  laidOutKey_.clear();
  if (text() != output_) SetText(output_);
  return true;
}

void NewLinkText::RebuildLinks(const Engine::Rect& rect, float pixelScale) {
  TakeMarkup();
  const std::string key = fmt::format("{}|{}|{}|{}|{}|{}", output_, rect.x, rect.y, rect.width, rect.height, pixelScale);
  if (key == laidOutKey_) return;
  laidOutKey_ = key;
  const Engine::TextGeometry g = Engine::LayoutTextGeometry(*this, rect, pixelScale);
  for (HrefInfo& link : m_HrefInfos) {
    link.boxes.clear();
    const size_t labelStart = link.plainStart, labelEnd = link.plainEnd;
    int line = -1;
    for (const Engine::TextCharInfo& c : g.characters) {
      if (c.source < labelStart || c.source >= labelEnd) continue;
      const Engine::TextLineInfo& li = g.lines[static_cast<size_t>(c.line)];
      const float left = c.cursorPos.x, right = c.cursorPos.x + c.charWidth;
      // The label's first character on a line opens a box and later ones widen it: characters at
      // 10 and 18, 8 and 9 wide, give x 10 and width 17. A label wrapped over two lines gets two
      // boxes.
      if (c.line != line) {
        link.boxes.push_back({left, li.topY - li.height, right - left, li.height});
        line = c.line;
        continue;
      }
      Engine::Rect& box = link.boxes.back();
      const float x0 = std::min(box.x, left), x1 = std::max(box.x + box.width, right);
      box.x = x0;
      box.width = x1 - x0;
    }
  }
  underlines_.clear();
  if (!needUnderLine) return;
  for (const HrefInfo& link : m_HrefInfos) {
    float t = underLineOffset;
    // Lowers the line in proportion to the text, by 4.1 at font size 20.
    if (link.isAddUnderLineDistance) t -= 0.205f * fontSize();
    // Unless each line is to be underlined, only a link's last box is: index 2 of three. The size
    // test also keeps a link without boxes from wrapping 0 - 1 around.
    const size_t first = UnderlinesEveryLine() || link.boxes.size() <= 1 ? 0 : link.boxes.size() - 1;
    for (size_t i = first; i < link.boxes.size(); ++i) {
      const Engine::Rect& r = link.boxes[i];
      underlines_.push_back({r.x, r.y + t, r.width, underLineWidth * fontSize()});
    }
  }
}

// Takes a point in the text's local coordinates; edges count as inside and the first matching link
// wins. The pointer leads into m_HrefInfos, so it is valid only until the next conversion clears
// that list.
const std::string* NewLinkText::HrefAt(Engine::Vec2 p) const {
  for (const HrefInfo& link : m_HrefInfos) {
    for (const Engine::Rect& r : link.boxes) {
      if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) return &link.name;
    }
  }
  return nullptr;
}

void NewLinkText::Draw(Engine::RenderDevice& device, const Engine::UIDrawContext& ctx) {
  // Must precede Text::Draw, because it replaces freshly set markup with the converted text;
  // otherwise the raw tags would be drawn.
  RebuildLinks(ctx.rect, ctx.pixelScale);
  toScreen_ = ctx.toScreen;
  Text::Draw(device, ctx);
  if (underlines_.empty()) return;
  Engine::Color c = needLinkTextColor ? linkTextColor : color();
  // Underlines fade with the context and the tint, and are left out once fully transparent.
  c.a *= ctx.alpha * tint().a;
  if (c.a <= 0) return;
  Engine::VertexHelper vh;
  for (const Engine::Rect& r : underlines_) Engine::VertexHelper::Quad(vh, r, {}, c);
  vh.Draw(device, ctx.toScreen, nullptr);
}

void NewLinkText::OnPointerClick(Engine::PointerEventData& data) {
  std::optional<Engine::Affine2> toLocal = toScreen_.Inverse();
  // A transform with no inverse, such as one scaled to zero, gives no local point, so the click is
  // ignored.
  if (!toLocal) return;
  if (const std::string* target = HrefAt(toLocal->Apply(data.position))) {
    const std::string name = *target;  // a listener may change the text
    m_OnHrefClick.Invoke(name);
  }
}

void RegisterLinkTexts() {
  using json = nlohmann::json;
  // A key that is missing or of the wrong type leaves the member's present value. LinkText shares
  // this function through the capture below.
  auto configure = [](NewLinkText& t, const json& j) {
    Engine::UI::ConfigureText(t, j);
    t.linkTextColor = Engine::UI::ReadColor(j, "linkTextColor", t.linkTextColor);
    if (auto it = j.find("needLinkTextColor"); it != j.end() && it->is_boolean()) t.needLinkTextColor = it->get<bool>();
    if (auto it = j.find("needUnderLine"); it != j.end() && it->is_boolean()) t.needUnderLine = it->get<bool>();
    if (auto it = j.find("underLineWidth"); it != j.end() && it->is_number()) t.underLineWidth = it->get<float>();
    if (auto it = j.find("underLineOffset"); it != j.end() && it->is_number()) t.underLineOffset = it->get<float>();
  };
  Engine::ComponentRegistry::Register<NewLinkText>("NewLinkText", configure);
  Engine::ComponentRegistry::Register<NewLinkImageText>("NewLinkImageText", [](NewLinkImageText& t, const json& j) {
    Engine::UI::ConfigureText(t, j);
    t.Awake();  // the alignment is known only now
    if (auto it = j.find("offset_X"); it != j.end() && it->is_number()) t.offset_X = it->get<float>();
    if (auto it = j.find("alignmentUse"); it != j.end() && it->is_boolean()) t.alignmentUse = it->get<bool>();
  });
  Engine::ComponentRegistry::Register<LinkText>("LinkText",
                                                [configure](LinkText& t, const json& j) { configure(t, j); });
}

}  // namespace Common
