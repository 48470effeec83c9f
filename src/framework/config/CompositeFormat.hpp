#pragma once
// Composite formatting of message texts the way .NET's String.Format reads them, over string
// arguments: "{0}", "{1,6}" / "{1,-6}" (right / left aligned to a width in UTF-16 units), "{2:N0}"
// (a format part is accepted and ignored, as .NET ignores it for string arguments), "{{" and "}}"
// for literal braces. Callers format numbers before passing them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.hpp"

namespace Common::GameCore {

// The formatted text, or the reason for a malformed format or an index without argument.
Engine::Result<std::string> FormatComposite(std::string_view format, const std::vector<std::string>& args);

}  // namespace Common::GameCore
