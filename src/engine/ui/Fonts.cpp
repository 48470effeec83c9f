#include "engine/ui/Fonts.hpp"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/SdlSystem.hpp"

namespace Engine::Fonts {
namespace {

struct Candidates {
  std::vector<const char*> regular;
  std::vector<const char*> bold;
};

// Comfortaa is the game's rounded face (Latin, Greek, Cyrillic); the others are picked to sit beside
// it: Motoya L Maruberi (a rounded gothic) for Japanese, NanumSquareRound for Korean, WenQuanYi Micro
// Hei for Chinese, Loma for Thai. Each list ends in a plain face of the same script, so a system
// without the preferred package still draws every text.
const Candidates& KnownFiles(Script s) {
  static const Candidates latin{{"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
                                 "/usr/share/fonts/TTF/Comfortaa-Regular.ttf",
                                 "/usr/share/fonts/google-comfortaa/Comfortaa-Regular.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                 "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf"},
                                {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "/usr/share/fonts/TTF/Comfortaa-Bold.ttf",
                                 "/usr/share/fonts/google-comfortaa/Comfortaa-Bold.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf"}};
  static const Candidates symbols{{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                   "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf"},
                                  {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                   "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                                   "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf"}};
  static const Candidates chinese{{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc",
                                   "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                   "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
                                   "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
                                  {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc"}};
  static const Candidates japanese{{"/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf",
                                    "/usr/share/fonts/TTF/MTLmr3m.ttf"},
                                   {}};
  static const Candidates korean{{"/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf",
                                  "/usr/share/fonts/nanum/NanumSquareRoundR.ttf",
                                  "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
                                 {"/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf",
                                  "/usr/share/fonts/nanum/NanumSquareRoundB.ttf",
                                  "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"}};
  static const Candidates thai{{"/usr/share/fonts/truetype/tlwg/Loma.ttf", "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
                                "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
                                "/usr/share/fonts/noto/NotoSansThai-Regular.ttf"},
                               {"/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf", "/usr/share/fonts/truetype/tlwg/Garuda-Bold.ttf",
                                "/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf",
                                "/usr/share/fonts/noto/NotoSansThai-Bold.ttf"}};
  switch (s) {
    case Script::CJK:
    case Script::Chinese: return chinese;
    case Script::Japanese: return japanese;
    case Script::Korean: return korean;
    case Script::Thai: return thai;
    case Script::Symbols: return symbols;
    case Script::Latin:
    default: return latin;
  }
}

std::map<std::pair<Script, bool>, std::string>& Overrides() {
  static std::map<std::pair<Script, bool>, std::string> o;
  return o;
}

std::string FirstExisting(const std::vector<const char*>& files) {
  std::error_code ec;
  for (const char* f : files) {
    if (std::filesystem::is_regular_file(f, ec)) return f;
  }
  return {};
}

struct Resolved {
  std::string regular;
  std::string bold;  // empty: synthesise bold from the regular face
};

Resolved& Lookup(Script s) {
  static std::map<Script, Resolved> cache;
  auto it = cache.find(s);
  if (it == cache.end()) {
    const Candidates& c = KnownFiles(s);
    Resolved r{FirstExisting(c.regular), FirstExisting(c.bold)};
    // Without its own face, kana and hangul still have glyphs in the Chinese faces.
    if (r.regular.empty() && (s == Script::Japanese || s == Script::Korean)) r = Lookup(Script::Chinese);
    it = cache.emplace(s, r).first;
  }
  return it->second;
}

// Han characters take the face of the language the player reads: the same character is drawn
// differently in Japanese and Chinese.
Script ForHan(Script s) {
  if (s != Script::CJK) return s;
  switch (Device::Language()) {
    case SystemLanguage::Japanese: return Script::Japanese;
    case SystemLanguage::Korean: return Script::Korean;
    default: return Script::Chinese;
  }
}

using FontKey = std::tuple<std::string, int, int>;
// Never destroyed: fonts stay open until the process ends (closing them during static destruction
// could run after SDL_ttf's own state is gone).
std::map<FontKey, TTF_Font*>& OpenFonts() {
  static auto* m = new std::map<FontKey, TTF_Font*>();
  return *m;
}

}  // namespace

std::optional<Script> ScriptOf(char32_t cp) {
  if (cp < 0x80) {
    bool letter = (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    return letter ? std::optional<Script>(Script::Latin) : std::nullopt;
  }
  if (cp >= 0x0E00 && cp <= 0x0E7F) return Script::Thai;
  // Kana (with the half-width forms and the prolonged sound mark's block).
  if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF65 && cp <= 0xFF9F))
    return Script::Japanese;
  // Hangul jamo, compatibility jamo, syllables and the half-width forms.
  if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
      (cp >= 0xFFA0 && cp <= 0xFFDC))
    return Script::Korean;
  if ((cp >= 0x2E80 && cp <= 0x2FDF) || (cp >= 0x3000 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
      (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
      (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF))
    return Script::CJK;
  // Shared punctuation (no-break space, dashes, quotes, ellipsis...) follows its neighbours.
  if (cp == 0xA0 || (cp >= 0x2000 && cp <= 0x206F)) return std::nullopt;
  return Script::Latin;
}

bool IsCombiningMark(char32_t cp) {
  return cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E) || (cp >= 0x0300 && cp <= 0x036F);
}

bool IsCjkFamily(Script s) {
  return s == Script::CJK || s == Script::Japanese || s == Script::Korean || s == Script::Chinese;
}

std::string FileFor(Script script, bool bold) {
  script = ForHan(script);
  auto& o = Overrides();
  if (auto it = o.find({script, bold}); it != o.end()) return it->second;
  if (bold) {
    if (auto it = o.find({script, false}); it != o.end()) return it->second;
  }
  Resolved& r = Lookup(script);
  return bold && !r.bold.empty() ? r.bold : r.regular;
}

bool HasRealBold(Script script) {
  script = ForHan(script);
  auto& o = Overrides();
  if (o.count({script, true})) return true;
  if (o.count({script, false})) return false;
  return !Lookup(script).bold.empty();
}

namespace {
int g_generation = 0;
}

// The language takes part: it decides the face of Han characters.
int generation() { return g_generation * 64 + static_cast<int>(Device::Language()); }

void SetFile(Script script, bool bold, std::string file) {
  ++g_generation;
  if (file.empty()) {
    Overrides().erase({script, bold});
  } else {
    Overrides()[{script, bold}] = std::move(file);
  }
}

TTF_Font* Open(const std::string& file, int pixelSize, int style) {
  if (file.empty() || pixelSize <= 0) return nullptr;
  if (!Sdl::EnsureFonts()) return nullptr;
  FontKey key{file, pixelSize, style};
  auto& m = OpenFonts();
  if (auto it = m.find(key); it != m.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
  if (!f) {
    static std::set<std::string> reported;
    if (reported.insert(file).second) Log::Error("cannot open font {}: {}", file, TTF_GetError());
    m[key] = nullptr;
    return nullptr;
  }
  TTF_SetFontStyle(f, style);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  m[key] = f;
  return f;
}

void CloseAll() {
  for (auto& [k, f] : OpenFonts()) {
    if (f) TTF_CloseFont(f);
  }
  OpenFonts().clear();
}

void TrimIfLarge() {
  // Every window size brings its own pixel sizes; after many resizes start over.
  if (OpenFonts().size() > 128) CloseAll();
}

}  // namespace Engine::Fonts
