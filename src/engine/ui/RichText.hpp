#pragma once
// Rich-text tags of interface texts: <color=#RRGGBB> or <color=#RRGGBBAA> (or a colour name such as
// red, green, yellow), <size=N> (canvas units), <b> and <i>, each closed by its </tag>. Tags nest.
// A tag that is malformed, never closed, or closed out of order is shown as plain text, as is a
// closing tag without its opening one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace Engine {

struct RichTextSpan {
  std::string text;
  std::optional<Color> color;
  std::optional<float> size;
  bool bold = false;
  bool italic = false;
  bool operator==(const RichTextSpan&) const = default;
};

// Consecutive characters of the same style form one span; empty input gives no spans.
std::vector<RichTextSpan> ParseRichText(std::string_view text);

// "#RRGGBB", "#RRGGBBAA" or a colour name; nullopt when it is none of those.
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace Engine
