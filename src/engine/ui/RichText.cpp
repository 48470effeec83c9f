/*
 * Turns text with inline tags into runs of equally styled characters. ParseRichText makes three
 * passes: it cuts the text into tags and literal pieces with ReadTag, marks the tags that pair up,
 * then walks the tokens with a stack of styles and appends their text to spans. Each tag token
 * keeps its source text, so one that finds no partner is still output as typed. ParseColorValue
 * serves the colour tags and can also be called by itself.
 */
#include "engine/ui/RichText.hpp"

#include <cctype>
#include <cstdlib>

namespace Engine {
namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Token {
  bool isTag = false;
  bool closing = false;
  bool valid = false;  // a tag that pairs up
  TagKind kind = TagKind::Bold;
  std::string text;  // the source text (literal text, or the tag as written)
  Color color;
  float size = 0;
};

int Hex(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// Reads a tag starting at text[pos] == '<'; on success fills `tok` and returns the length.
size_t ReadTag(std::string_view text, size_t pos, Token& tok) {
  size_t end = text.find('>', pos);
  if (end == std::string_view::npos) return 0;
  std::string_view body = text.substr(pos + 1, end - pos - 1);
  // A second '<' before the '>' means the first one opened no tag: in "1 < 2 <b>" the first is
  // refused and becomes text, and <b> is still found.
  if (body.empty() || body.find('<') != std::string_view::npos) return 0;
  // A refusal after this point leaves tok partly filled, so the caller has to discard it when 0
  // comes back.
  tok.isTag = true;
  tok.text = std::string(text.substr(pos, end - pos + 1));
  if (body.front() == '/') {
    std::string name = Lower(body.substr(1));
    tok.closing = true;
    if (name == "b") tok.kind = TagKind::Bold;
    else if (name == "i") tok.kind = TagKind::Italic;
    else if (name == "color") tok.kind = TagKind::Color;
    else if (name == "size") tok.kind = TagKind::Size;
    else return 0;
    return end - pos + 1;
  }
  std::string lower = Lower(body);
  if (lower == "b") {
    tok.kind = TagKind::Bold;
    return end - pos + 1;
  }
  if (lower == "i") {
    tok.kind = TagKind::Italic;
    return end - pos + 1;
  }
  auto eq = body.find('=');
  if (eq == std::string_view::npos) return 0;
  std::string name = Lower(body.substr(0, eq));
  std::string_view value = body.substr(eq + 1);
  // Quotes are removed only as a matching pair; the length test keeps a lone quote from counting
  // as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (name == "color") {
    auto c = ParseColorValue(value);
    if (!c) return 0;
    tok.kind = TagKind::Color;
    tok.color = *c;
    return end - pos + 1;
  }
  if (name == "size") {
    if (value.empty() || value.size() > 12) return 0;
    // strtof needs a terminated string, which a string_view does not promise.
    std::string v(value);
    char* stop = nullptr;
    float n = std::strtof(v.c_str(), &stop);
    // The number must use up the whole value, so "12px" is refused. !(n > 0) also turns away NaN,
    // and the upper limit turns away infinity.
    if (stop != v.c_str() + v.size() || !(n > 0) || n > 1000) return 0;
    tok.kind = TagKind::Size;
    tok.size = n;
    return end - pos + 1;
  }
  return 0;
}

}  // namespace

std::optional<Color> ParseColorValue(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    std::string_view h = value.substr(1);
    if (h.size() != 6 && h.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" yields 255, 128, 0 and
    // keeps the 255.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < h.size() / 2; ++i) {
      int hi = Hex(h[2 * i]), lo = Hex(h[2 * i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes[i] = hi * 16 + lo;
    }
    return Color{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
  }
  struct Named {
    const char* name;
    Color color;
  };
  static const Named names[] = {
      {"black", {0, 0, 0, 1}},          {"white", {1, 1, 1, 1}},       {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},       {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},           {"magenta", {1, 0, 1, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},  {"brown", {0.65f, 0.16f, 0.16f, 1}},
  };
  std::string lower = Lower(value);
  for (const auto& n : names) {
    if (lower == n.name) return n.color;
  }
  return std::nullopt;
}

std::vector<RichTextSpan> ParseRichText(std::string_view text) {
  std::vector<Token> tokens;
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == '<') {
      Token tag;
      if (size_t n = ReadTag(text, pos, tag)) {
        tokens.push_back(std::move(tag));
        pos += n;
        continue;
      }
    }
    // Searching from pos + 1 steps over a '<' that ReadTag refused, so the loop moves on by at
    // least one character.
    size_t next = text.find('<', pos + 1);
    if (next == std::string_view::npos) next = text.size();
    Token lit;
    lit.text = std::string(text.substr(pos, next - pos));
    tokens.push_back(std::move(lit));
    pos = next;
  }

  // Pair the tags: a closing tag closes the innermost open one only when their kinds agree.
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (!t.isTag) continue;
    if (!t.closing) {
      open.push_back(i);
    } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
      // In "<b>a<i>b</b>c</i>" the </b> meets <i> on top and stays unpaired, then </i> pairs with
      // <i>. The spans are a plain "<b>a" and an italic "b</b>c".
      tokens[open.back()].valid = true;
      t.valid = true;
      open.pop_back();
    }
  }

  struct Style {
    std::optional<Color> color;
    std::optional<float> size;
    bool bold = false, italic = false;
  };
  // The bottom entry is the untagged style. Only paired closing tags pop, each after its opening
  // tag pushed, so back() always exists.
  std::vector<Style> stack{Style{}};
  std::vector<RichTextSpan> spans;
  auto append = [&](const std::string& s) {
    if (s.empty()) return;
    const Style& st = stack.back();
    // Joins text to the previous span when the styles agree, so an unpaired tag or an empty pair
    // such as "a<b></b>b" does not split a run.
    if (!spans.empty() && spans.back().color == st.color && spans.back().size == st.size && spans.back().bold == st.bold &&
        spans.back().italic == st.italic) {
      spans.back().text += s;
      return;
    }
    spans.push_back({s, st.color, st.size, st.bold, st.italic});
  };
  for (const Token& t : tokens) {
    if (!t.isTag || !t.valid) {
      append(t.text);
      continue;
    }
    if (t.closing) {
      stack.pop_back();
      continue;
    }
    // Starts from a copy of the enclosing style, so a nested tag changes one property and inherits
    // the others.
    Style st = stack.back();
    switch (t.kind) {
      case TagKind::Bold: st.bold = true; break;
      case TagKind::Italic: st.italic = true; break;
      case TagKind::Color: st.color = t.color; break;
      case TagKind::Size: st.size = t.size; break;
    }
    stack.push_back(st);
  }
  return spans;
}

}  // namespace Engine
