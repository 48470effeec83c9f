#pragma once
// Cutting a fuzzer's input into fields: the first parts - 1 fields end at a NUL byte, the last takes
// the rest; missing fields are empty.

#include <cstddef>
#include <string_view>
#include <vector>

namespace PastureFuzz {

inline std::vector<std::string_view> SplitAtNul(std::string_view s, size_t parts) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < parts) {
    size_t nul = s.find('\0');
    if (nul == std::string_view::npos) break;
    out.push_back(s.substr(0, nul));
    s = s.substr(nul + 1);
  }
  out.push_back(s);
  out.resize(parts);
  return out;
}

}  // namespace PastureFuzz
