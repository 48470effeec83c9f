#include "engine/ui/LineBreaks.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>

#include "engine/log/Log.hpp"
#include "engine/text/Utf8.hpp"

namespace Engine::LineBreaks {
namespace {

bool IsKana(char32_t cp) { return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F); }
// Han characters, with the iteration mark 々 that repeats one.
bool IsHan(char32_t cp) { return cp == 0x3005 || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_IDEOGRAPHIC); }
bool IsHangul(char32_t cp) {
  return (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F);
}

// Iterators by locale, made once: making one loads the rules (and, for Japanese phrases, a model).
// Main thread only, like all layout.
// A locale whose rules cannot be had (logged once) falls back to the root rules.
icu::BreakIterator* Iterator(const std::string& locale, bool words = false) {
  static std::map<std::string, std::unique_ptr<icu::BreakIterator>> cache;
  const std::string key = (words ? "w:" : "l:") + locale;
  auto it = cache.find(key);
  if (it == cache.end()) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale loc(locale.c_str());
    std::unique_ptr<icu::BreakIterator> made(words ? icu::BreakIterator::createWordInstance(loc, status)
                                                   : icu::BreakIterator::createLineInstance(loc, status));
    if (U_FAILURE(status)) {
      Log::Error("no line break rules for '{}': {}", locale, u_errorName(status));
      made.reset();
    }
    it = cache.emplace(key, std::move(made)).first;
  }
  if (!it->second && !locale.empty()) return Iterator("", words);
  return it->second.get();
}

// Breaks of `text` (whose code point i starts at UTF-16 index offsets[i]) marked into `out`.
void Mark(icu::BreakIterator* bi, const icu::UnicodeString& text, const std::vector<int32_t>& offsets,
          std::vector<uint8_t>& out) {
  out.assign(offsets.size(), 0);
  if (!bi || offsets.empty()) return;
  bi->setText(text);
  size_t i = 0;
  for (int32_t p = bi->first(); p != icu::BreakIterator::DONE; p = bi->next()) {
    while (i < offsets.size() && offsets[i] < p) ++i;
    if (i < offsets.size() && offsets[i] == p && i > 0) out[i] = 1;
  }
}

}  // namespace

Opportunities Find(std::string_view utf8, std::string_view language) {
  icu::UnicodeString text;
  std::vector<int32_t> offsets;
  std::vector<char32_t> cps;
  bool kana = false, hangul = false;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = Utf8::Next(utf8, pos);
    offsets.push_back(text.length());
    cps.push_back(cp);
    text.append(static_cast<UChar32>(cp));
    kana = kana || IsKana(cp);
    hangul = hangul || IsHangul(cp);
  }
  std::string base = kana ? "ja" : hangul ? "ko" : std::string(language.empty() ? "en" : language);
  Opportunities out;
  Mark(Iterator(base), text, offsets, out.allowed);
  Mark(Iterator(base, true), text, offsets, out.words);
  for (size_t i = 0; i < out.words.size(); ++i) out.words[i] &= out.allowed[i];
  if (kana) {
    Mark(Iterator("ja@lw=phrase"), text, offsets, out.preferred);
    // The phrase rules may only take breaks away.
    for (size_t i = 0; i < out.preferred.size(); ++i) out.preferred[i] &= out.words[i];
    // ICU's phrase model splits kanji compounds at their dictionary words: 有効|化, 準備|中, 再|試行,
    // 5分|後, 具体|的, 利用|規約, and a phrase too wide for its line would fall back to those same
    // words. A run of kanji is kept whole in both sets; only a run wider than the line itself is
    // broken, between any two of its characters.
    for (size_t i = 1; i < cps.size(); ++i) {
      if (IsHan(cps[i - 1]) && IsHan(cps[i])) out.preferred[i] = out.words[i] = 0;
    }
  } else {
    out.preferred = out.allowed;
  }
  if (hangul) {
    // Korean keeps its words whole: no break between two hangul syllables.
    for (size_t i = 1; i < cps.size(); ++i) {
      if (IsHangul(cps[i - 1]) && IsHangul(cps[i])) out.preferred[i] = out.words[i] = 0;
    }
  }
  return out;
}

}  // namespace Engine::LineBreaks
