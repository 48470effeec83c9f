#include "engine/ui/TextLayout.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/ui/Fonts.hpp"
#include "engine/ui/LineBreaks.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/text/Utf8.hpp"

namespace Engine {
namespace {

struct PieceStyle {
  std::string file;
  int px = 0;
  int ttfStyle = 0;
  Color color;
  bool ownColor = false;
  bool operator==(const PieceStyle& o) const {
    return file == o.file && px == o.px && ttfStyle == o.ttfStyle && color == o.color && ownColor == o.ownColor;
  }
};

enum class UnitKind { Word, Space, Newline };

// A piece of text between two places where a line may end, or where the style or font changes.
struct Unit {
  std::string text;
  int style = 0;
  UnitKind kind = UnitKind::Word;
  bool breakBefore = false;  // a line may end before this unit (where the language prefers)
  bool wordBreak = false;    // ... or, in a phrase wider than the line, where a word ends
  bool anyBreak = false;     // the Unicode rules allow a line to end before it
  bool digit = false;        // a tabular digit, alone in its unit
  int width = 0;
};

TTF_Font* FontOf(const PieceStyle& s) { return Fonts::Open(s.file, s.px, s.ttfStyle); }

// A font that does not open, or text SDL_ttf cannot size, counts as 0 pixels wide, so layout
// carries on; Finish reports the missing face through missingFont.
int Measure(const PieceStyle& s, const std::string& text) {
  TTF_Font* f = FontOf(s);
  if (!f || text.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Where a line may break. A no-break space (U+00A0) is drawn as a space but binds its neighbours, as
// between a number and its unit.
bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

class Builder {
 public:
  Builder(const TextStyle& style, const TextBox& box, LineBreaks::Opportunities breaks)
      : style_(style), box_(box), breaks_(std::move(breaks)) {}

  void Add(const RichTextSpan& span, Script& current) {
    bool bold = style_.fontStyle == FontStyle::Bold || style_.fontStyle == FontStyle::BoldAndItalic || span.bold;
    bool italic = style_.fontStyle == FontStyle::Italic || style_.fontStyle == FontStyle::BoldAndItalic || span.italic;
    float size = span.size.value_or(style_.fontSize);
    int px = std::max(1, static_cast<int>(std::lround(size * box_.pixelScale)));
    Color color = span.color.value_or(style_.color);
    std::string_view s = span.text;
    for (size_t pos = 0; pos < s.size();) {
      size_t start = pos;
      char32_t cp = Utf8::Next(s, pos);
      const size_t index = cp_++;
      std::string bytes(s.substr(start, pos - start));
      if (cp == '\r') continue;
      if (cp == '\n') {
        units_.push_back({"", StyleIndex(current, bold, italic, px, color, span.color.has_value()), UnitKind::Newline});
        continue;
      }
      if (auto strong = Fonts::ScriptOf(cp)) {
        bool hanAmongKanaOrHangul = *strong == Script::CJK && (current == Script::Japanese || current == Script::Korean);
        if (!hanAmongKanaOrHangul) current = *strong;
      }
      int st = StyleIndex(current, bold, italic, px, color, span.color.has_value());
      if (cp >= 0x80 && !Provides(st, cp)) {
        std::optional<Script> own = Fonts::ScriptOf(cp);
        Script fallback = own && Fonts::IsCjkFamily(*own) ? Script::Chinese : Script::Symbols;
        st = StyleIndex(fallback, bold, italic, px, color, span.color.has_value());
      }
      if (Fonts::IsCombiningMark(cp) && !units_.empty() && units_.back().kind == UnitKind::Word) {
        units_.back().text += bytes;
        continue;
      }
      if (IsSpace(cp)) {
        if (!units_.empty() && units_.back().kind == UnitKind::Space && units_.back().style == st) {
          units_.back().text += bytes;
        } else {
          units_.push_back({bytes, st, UnitKind::Space, true, true, true});
        }
        continue;
      }
      const bool preferred = index < breaks_.preferred.size() && breaks_.preferred[index];
      const bool allowed = index < breaks_.allowed.size() && breaks_.allowed[index];
      const bool word = index < breaks_.words.size() && breaks_.words[index];
      const bool digit = style_.tabularDigits && cp >= '0' && cp <= '9';
      const Unit* prev = units_.empty() ? nullptr : &units_.back();
      if (!allowed && !digit && prev && prev->kind == UnitKind::Word && !prev->digit && prev->style == st) {
        units_.back().text += bytes;
        continue;
      }
      Unit u{bytes, st, UnitKind::Word, preferred, word, allowed};
      u.digit = digit;
      units_.push_back(std::move(u));
    }
  }

  TextLayout Finish() {
    TextLayout out;
    for (const PieceStyle& ps : styles_) {
      if (!FontOf(ps)) out.missingFont = true;
      if (ps.ownColor) out.ownColors = true;
    }
    for (Unit& u : units_) {
      const PieceStyle& ps = styles_[static_cast<size_t>(u.style)];
      u.width = u.kind == UnitKind::Newline ? 0 : u.digit ? DigitCell(ps) : Measure(ps, u.text);
    }
    if (box_.wrapWidth > 0) {
      BreakWidePhrases();
      SplitLongWords();
    }
    out.brokeWords = brokeWords_;

    // Greedy line filling.
    std::vector<std::vector<size_t>> lines;
    std::vector<size_t> cur;
    int curW = 0;
    bool afterWrap = false;
    // A unit's width with the units bound to it (no line may end before them): a word made of
    // several units, or a number and its unit across a no-break space, moves down whole.
    auto GluedEnd = [&](size_t i) {
      size_t j = i + 1;
      while (j < units_.size() && units_[j].kind == UnitKind::Word && !units_[j].breakBefore) ++j;
      return j;
    };
    auto Glued = [&](size_t i) {
      int w = 0;
      for (size_t j = i, end = GluedEnd(i); j < end; ++j) w += units_[j].width;
      return w;
    };
    // Kerning and shaping across unit edges make a line's drawn width differ from the sum of its
    // units by a few pixels: close to the edge, the line is measured as it will be drawn.
    auto Overflows = [&](size_t i) {
      const int sum = curW + Glued(i);
      if (sum > box_.wrapWidth) return true;
      if (sum * 20 < box_.wrapWidth * 19) return false;
      std::vector<size_t> line = cur;
      for (size_t j = i, end = GluedEnd(i); j < end; ++j) line.push_back(j);
      return LineWidth(line) > box_.wrapWidth;
    };
    auto push = [&] {
      while (!cur.empty() && units_[cur.back()].kind == UnitKind::Space) cur.pop_back();
      lines.push_back(cur);
      cur.clear();
      curW = 0;
    };
    for (size_t i = 0; i < units_.size(); ++i) {
      const Unit& u = units_[i];
      if (u.kind == UnitKind::Newline) {
        push();
        afterWrap = false;
        continue;
      }
      if (u.kind == UnitKind::Space && cur.empty() && afterWrap) continue;
      if (box_.wrapWidth > 0 && u.kind == UnitKind::Word && !cur.empty() && u.breakBefore && Overflows(i)) {
        push();
        afterWrap = true;
      }
      cur.push_back(i);
      curW += u.width;
    }
    if (!cur.empty() || (!units_.empty() && units_.back().kind == UnitKind::Newline)) push();

    int top = 0;
    for (const auto& idx : lines) {
      TextLine line;
      line.top = top;
      int lineSkip = 0, descent = 0;
      for (size_t k = 0; k < idx.size(); ++k) {
        const Unit& u = units_[idx[k]];
        if (!u.digit && !line.runs.empty() && !lastDigit_ &&
            line.runs.back().ttfStyle == styles_[static_cast<size_t>(u.style)].ttfStyle && lastStyle_ == u.style) {
          line.runs.back().text += u.text;
          continue;
        }
        const PieceStyle& ps = styles_[static_cast<size_t>(u.style)];
        TextRun r;
        r.text = u.text;
        r.fontFile = ps.file;
        r.pixelSize = ps.px;
        r.ttfStyle = ps.ttfStyle;
        r.color = ps.color;
        r.ownColor = ps.ownColor;
        if (u.digit) r.width = -1;  // marks the cell until the widths below
        line.runs.push_back(std::move(r));
        lastStyle_ = u.style;
        lastDigit_ = u.digit;
      }
      lastStyle_ = -1;
      lastDigit_ = false;
      int x = 0;
      for (TextRun& r : line.runs) {
        PieceStyle ps{r.fontFile, r.pixelSize, r.ttfStyle, r.color, r.ownColor};
        r.x = x;
        if (r.width == -1) {
          r.width = DigitCell(ps);
          r.inset = (r.width - Measure(ps, r.text)) / 2;
        } else {
          r.width = Measure(ps, r.text);
        }
        x += r.width;
        if (TTF_Font* f = FontOf(ps)) {
          r.ascent = TTF_FontAscent(f);
          line.ascent = std::max(line.ascent, r.ascent);
          descent = std::max(descent, -TTF_FontDescent(f));
          lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
        }
      }
      if (line.runs.empty() || lineSkip == 0) {
        // An empty line is as high as the text's own font makes it.
        if (TTF_Font* f = FontOf(styles_.empty() ? BaseStyle() : styles_.front())) {
          line.ascent = std::max(line.ascent, TTF_FontAscent(f));
          descent = std::max(descent, -TTF_FontDescent(f));
          lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
        }
      }
      line.width = x;
      line.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(lineSkip) * style_.lineSpacing)));
      top += line.height;
      out.width = std::max(out.width, line.width);
      // The last line keeps room for its descenders even with a tight line spacing.
      out.height = std::max(top, line.top + line.ascent + descent);
      out.lines.push_back(std::move(line));
      if (box_.maxHeight > 0 && out.lines.size() > 1 && out.lines.back().top + out.lines.back().height > box_.maxHeight + 1) {
        out.lines.pop_back();
        out.truncated = true;
        break;
      }
    }
    if (out.truncated) {
      out.width = 0;
      for (const auto& l : out.lines) out.width = std::max(out.width, l.width);
      const TextLine& last = out.lines.back();
      out.height = last.top + last.height;
    }
    if (out.lines.empty()) {
      if (TTF_Font* f = FontOf(BaseStyle())) out.caretHeight = TTF_FontLineSkip(f);
    } else {
      const TextLine& last = out.lines.back();
      out.caretX = last.width;
      out.caretTop = last.top;
      out.caretHeight = last.height;
    }
    return out;
  }

 private:
  // Whether the style's face has a glyph for `cp` (a missing face counts as having it: that is
  // reported on its own).
  bool Provides(int st, char32_t cp) {
    TTF_Font* f = FontOf(styles_[static_cast<size_t>(st)]);
    return !f || TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp));
  }

  // The width of a line of these units as the runs below draw it: units of one style run together,
  // digits sit in their cells, trailing spaces go.
  int LineWidth(std::vector<size_t> idx) {
    while (!idx.empty() && units_[idx.back()].kind == UnitKind::Space) idx.pop_back();
    int width = 0;
    std::string run;
    int runStyle = -1;
    auto flush = [&] {
      if (runStyle >= 0 && !run.empty()) width += Measure(styles_[static_cast<size_t>(runStyle)], run);
      run.clear();
      runStyle = -1;
    };
    for (size_t i : idx) {
      const Unit& u = units_[i];
      if (u.digit) {
        flush();
        width += u.width;
        continue;
      }
      if (u.style != runStyle) flush();
      runStyle = u.style;
      run += u.text;
    }
    flush();
    return width;
  }

  // The widest digit's advance in the style's face.
  int DigitCell(const PieceStyle& ps) {
    for (const auto& [style, width] : digitCells_) {
      if (style == ps) return width;
    }
    int widest = 0;
    for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, Measure(ps, std::string(1, d)));
    digitCells_.emplace_back(ps, widest);
    return widest;
  }

  PieceStyle BaseStyle() {
    bool bold = style_.fontStyle == FontStyle::Bold || style_.fontStyle == FontStyle::BoldAndItalic;
    int px = std::max(1, static_cast<int>(std::lround(style_.fontSize * box_.pixelScale)));
    return styles_[static_cast<size_t>(StyleIndex(Script::Latin, bold, false, px, style_.color, false))];
  }

  // Finds or adds a style, so equal styles share one index. Entries are never removed or
  // reordered, which keeps the indices stored in units valid.
  int StyleIndex(Script script, bool bold, bool italic, int px, Color color, bool ownColor) {
    PieceStyle ps;
    bool custom = script == Script::Latin && !style_.font.empty();
    ps.file = custom ? style_.font : Fonts::FileFor(script, bold);
    // Bold is emulated through TTF_STYLE_BOLD unless the script has a real bold face. A custom
    // font file counts as having none.
    bool realBold = !custom && Fonts::HasRealBold(script);
    ps.ttfStyle = (bold && !realBold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    ps.px = px;
    ps.color = color;
    ps.ownColor = ownColor;
    for (size_t i = 0; i < styles_.size(); ++i) {
      if (styles_[i] == ps) return static_cast<int>(i);
    }
    styles_.push_back(ps);
    return static_cast<int>(styles_.size() - 1);
  }

  // A phrase wider than the whole line (a long Japanese phrase, a Korean word) may end where a word
  // ends within it; a word still wider at any place the Unicode rules allow (which keeps 。、）off
  // the start of a line); a piece still wider (a number in a very narrow box) between any two of its
  // parts, which counts as a broken word.
  void BreakWidePhrases() {
    auto relax = [&](auto may, bool broken) {
      for (size_t i = 0; i < units_.size();) {
        size_t end = i + 1;
        int width = units_[i].width;
        for (; end < units_.size() && units_[end].kind == UnitKind::Word && !units_[end].breakBefore; ++end) {
          width += units_[end].width;
        }
        if (width > box_.wrapWidth) {
          for (size_t k = i + 1; k < end; ++k) {
            if (!units_[k].breakBefore && may(units_[k])) {
              units_[k].breakBefore = true;
              brokeWords_ = brokeWords_ || broken;
            }
          }
        }
        i = end;
      }
    };
    relax([](const Unit& u) { return u.wordBreak; }, false);
    relax([](const Unit& u) { return u.anyBreak; }, false);
    relax([](const Unit&) { return true; }, true);
  }

  // A word wider than the whole line is broken between its characters.
  void SplitLongWords() {
    std::vector<Unit> out;
    for (Unit& u : units_) {
      if (u.kind != UnitKind::Word || u.width <= box_.wrapWidth) {
        out.push_back(std::move(u));
        continue;
      }
      const PieceStyle& ps = styles_[static_cast<size_t>(u.style)];
      brokeWords_ = true;
      bool first = true;
      std::string_view s = u.text;
      for (size_t pos = 0; pos < s.size();) {
        size_t start = pos;
        Utf8::Next(s, pos);
        // Keep following marks on their character.
        while (pos < s.size()) {
          size_t peek = pos;
          if (!Fonts::IsCombiningMark(Utf8::Next(s, peek))) break;
          pos = peek;
        }
        Unit c{std::string(s.substr(start, pos - start)), u.style, UnitKind::Word, first ? u.breakBefore : true,
               first ? u.wordBreak : true, first ? u.anyBreak : true};
        c.digit = u.digit;
        c.width = Measure(ps, c.text);
        out.push_back(std::move(c));
        first = false;
      }
    }
    units_ = std::move(out);
  }

  const TextStyle& style_;
  const TextBox& box_;
  LineBreaks::Opportunities breaks_;
  size_t cp_ = 0;  // code points of the text taken so far
  std::vector<PieceStyle> styles_;
  std::vector<Unit> units_;
  int lastStyle_ = -1;
  bool lastDigit_ = false;
  bool brokeWords_ = false;
  std::vector<std::pair<PieceStyle, int>> digitCells_;
};

// Straight-alpha "over" of `src` (a rendered run) onto `dst` at (x, y), src alpha scaled by `alpha`.
void Composite(SDL_Surface* dst, SDL_Surface* src, int x, int y, float alpha) {
  SDL_Surface* s = src;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return;
  // Scaled by 256 so that full alpha changes nothing: 255 * 256 >> 8 is 255, whereas 255 * 255 >>
  // 8 would be 254.
  auto k = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 256.0f);
  for (int sy = 0; sy < s->h; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= dst->h) continue;
    const auto* srow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(sy) * static_cast<size_t>(s->pitch));
    auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + static_cast<size_t>(dy) * static_cast<size_t>(dst->pitch));
    for (int sx = 0; sx < s->w; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= dst->w) continue;
      uint32_t sp = srow[sx];
      uint32_t sa = ((sp >> 24) * k) >> 8;
      // Skipping transparent pixels also keeps outA at 1 or more, so the division below never
      // meets zero.
      if (sa == 0) continue;
      uint32_t dp = drow[dx];
      uint32_t da = dp >> 24;
      uint32_t outA = sa + da * (255 - sa) / 255;
      // Straight alpha stores colour unmultiplied, hence the division by the resulting alpha.
      // White at sa 128 over an empty pixel gives outA 128 and a channel of 255 * 128 / 128 = 255.
      auto channel = [&](int shift) {
        uint32_t sc = (sp >> shift) & 255, dc = (dp >> shift) & 255;
        return (sc * sa + dc * da * (255 - sa) / 255) / outA;
      };
      drow[dx] = (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
  if (s != src) SDL_FreeSurface(s);
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// Shifts a line by its slack against the block's width: 40 spare pixels give 20 when centred and
// 40 at the right. The vertical half of the anchor plays no part, and an index past the last line
// gives 0.
int TextLayout::LineX(size_t line, TextAnchor alignment) const {
  if (line >= lines.size()) return 0;
  int slack = width - lines[line].width;
  switch (alignment) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return slack / 2;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return slack;
    default: return 0;
  }
}

TextLayout LayoutText(std::string_view text, const TextStyle& style, const TextBox& box) {
  std::vector<RichTextSpan> spans;
  if (style.richText) {
    spans = ParseRichText(text);
  } else if (!text.empty()) {
    RichTextSpan plain;
    plain.text = std::string(text);
    spans.push_back(std::move(plain));
  }
  // Characters before the first letter follow the first script the text uses; Han characters
  // before the first kana or hangul take their face.
  Script current = Script::Latin;
  bool found = false;
  for (const auto& sp : spans) {
    for (size_t pos = 0; pos < sp.text.size() && !found;) {
      std::optional<Script> s = Fonts::ScriptOf(Utf8::Next(sp.text, pos));
      if (!s) continue;
      if (*s == Script::CJK) {
        current = Script::CJK;
        continue;
      }
      if (current != Script::CJK || *s == Script::Japanese || *s == Script::Korean) current = *s;
      found = true;
    }
    if (found) break;
  }
  // Where lines may end is decided over the whole text, across its style tags.
  std::string plain;
  for (const auto& sp : spans) plain += sp.text;
  Builder b(style, box, LineBreaks::Find(plain, Device::LanguageCode(Device::Language())));
  for (const auto& sp : spans) b.Add(sp, current);
  return b.Finish();
}

TexturePtr RenderText(const TextLayout& layout, TextAnchor alignment, Color baseColor) {
  if (layout.width <= 0 || layout.height <= 0) return nullptr;
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!block) {
    Log::Error("cannot allocate a {}x{} text surface: {}", layout.width, layout.height, SDL_GetError());
    return nullptr;
  }
  std::memset(block->pixels, 0, static_cast<size_t>(block->pitch) * static_cast<size_t>(block->h));
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    const TextLine& line = layout.lines[li];
    int lx = layout.LineX(li, alignment);
    for (const TextRun& run : line.runs) {
      if (run.text.empty()) continue;
      TTF_Font* f = Fonts::Open(run.fontFile, run.pixelSize, run.ttfStyle);
      if (!f) continue;
      Color c = run.ownColor ? run.color : baseColor;
      SDL_Surface* rs = TTF_RenderUTF8_Blended(f, run.text.c_str(), SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), 255});
      if (!rs) continue;
      Composite(block, rs, lx + run.x + run.inset, line.top + line.ascent - run.ascent, c.a);
      SDL_FreeSurface(rs);
    }
  }
  return Texture::FromSurface(block, "text", MemoryUse::Part::Text);
}

// ---------------------------------------------------------------- cache

namespace {

struct CacheState {
  using Lru = std::list<std::string>;
  struct Slot {
    TextCache::EntryPtr entry;
    Lru::iterator pos;
  };
  std::unordered_map<std::string, Slot> map;
  Lru lru;  // front: most recent
  size_t bytes = 0;
  size_t maxEntries = 2048;
  // Text blocks no text shows are kept for a screen shown again, up to this many bytes in all.
  size_t maxBytes = 4u << 20;
  TextCache::Stats stats;
};

CacheState& C() {
  static CacheState c;
  return c;
}

size_t BytesOf(const TextCache::Entry& e) { return e.texture ? e.texture->byteSize() : 0; }

void Evict() {
  CacheState& c = C();
  while (!c.lru.empty() && c.map.size() > c.maxEntries) {
    auto it = c.map.find(c.lru.back());
    if (it != c.map.end()) {
      c.bytes -= BytesOf(*it->second.entry);
      c.map.erase(it);
    }
    c.lru.pop_back();
    ++c.stats.evictions;
  }
  // Over the bytes, the least recent texts no text shows go first; one still shown stays, so the
  // next text asking for the same key shares it rather than drawing a second copy.
  for (auto pos = c.lru.end(); c.bytes > c.maxBytes && pos != c.lru.begin();) {
    --pos;
    auto it = c.map.find(*pos);
    if (it == c.map.end() || it->second.entry.use_count() > 1) continue;
    c.bytes -= BytesOf(*it->second.entry);
    c.map.erase(it);
    pos = c.lru.erase(pos);
    ++c.stats.evictions;
  }
}

}  // namespace

const TextCache::Stats& TextCache::stats() { return C().stats; }
void TextCache::ResetStats() { C().stats = {}; }
void TextCache::CountHit() { ++C().stats.hits; }

TextCache::EntryPtr TextCache::Find(const std::string& key) {
  CacheState& c = C();
  auto it = c.map.find(key);
  if (it == c.map.end()) return nullptr;
  // splice relinks the node without copying it, so the iterator in the slot stays valid.
  c.lru.splice(c.lru.begin(), c.lru, it->second.pos);
  ++c.stats.hits;
  return it->second.entry;
}

TextCache::EntryPtr TextCache::Insert(const std::string& key, Entry entry) {
  CacheState& c = C();
  ++c.stats.misses;
  auto e = std::make_shared<const Entry>(std::move(entry));
  // The old entry's bytes and list node go first, or the key would be counted twice.
  if (auto it = c.map.find(key); it != c.map.end()) {
    c.bytes -= BytesOf(*it->second.entry);
    c.lru.erase(it->second.pos);
    c.map.erase(it);
  }
  c.lru.push_front(key);
  c.map[key] = {e, c.lru.begin()};
  c.bytes += BytesOf(*e);
  // A texture larger than maxBytes is evicted right here, yet the caller still receives it through
  // e.
  Evict();
  return e;
}

// Limits and statistics are kept, and the dropped entries do not count as evictions.
void TextCache::Clear() {
  C().map.clear();
  C().lru.clear();
  C().bytes = 0;
}

size_t TextCache::size() { return C().map.size(); }

void TextCache::SetCapacity(size_t entries, size_t bytes) {
  C().maxEntries = std::max<size_t>(1, entries);
  C().maxBytes = bytes;
  Evict();
}

}  // namespace Engine
