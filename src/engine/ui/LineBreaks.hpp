#pragma once
// Where a line of text may end, by the Unicode line breaking rules (ICU's line break iterator): never
// inside "03:58" or before 。、）or a Thai vowel that ends a syllable, between Thai words found by
// dictionary, after spaces and hyphens. Three sets come back, each within the next: the preferred
// breaks, where the language sets its lines (Japanese between phrases, so "プレゼント" stays whole, and
// never inside a run of kanji, so "有効化" and "準備中" do too;
// Korean at spaces, as Korean is set); the allowed breaks that also end a word (Japanese and Chinese
// words by dictionary), for a phrase wider than the line; and every break the rules allow.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::LineBreaks {

struct Opportunities {
  // One entry per code point of the text (as Utf8::Next decodes it): 1 when a line may end right
  // before that code point. Entry 0 is always 0.
  std::vector<uint8_t> preferred;
  std::vector<uint8_t> words;
  std::vector<uint8_t> allowed;
};

// `language`: a language code ("ja", "de", "zh", ...) for the rules' tailoring; text with kana is
// broken as Japanese and text with hangul as Korean whatever the code says.
Opportunities Find(std::string_view utf8, std::string_view language);

}  // namespace Engine::LineBreaks
