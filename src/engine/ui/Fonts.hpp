#pragma once
// System fonts for interface texts, chosen per piece of text by script: the rounded Comfortaa for
// Latin, Greek and Cyrillic (DejaVu Sans when it is missing, and for the symbols it lacks), Motoya
// L Maruberi for kana, NanumSquareRound for hangul, WenQuanYi Micro Hei (or Noto Sans CJK, Droid
// Sans Fallback) for Chinese, Loma (Garuda, Noto Sans Thai) for Thai. Han characters take the face
// of the device language (Japanese, Korean, else Chinese). Fonts are looked up in the usual system
// folders (scripts/install-deps.sh installs the packages), never shipped; any choice can be
// overridden.

#include <optional>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

// CJK: Han ideographs and the CJK punctuation and full-width forms, in the face of the device
// language; Chinese: the Chinese face whatever the language (it also has kana and hangul: the
// fallback for CJK characters another face lacks); Symbols: the wide-coverage face for the other
// characters the script's own face lacks.
enum class Script { Latin, CJK, Thai, Japanese, Korean, Chinese, Symbols };

namespace Fonts {

// The script a character needs, or nullopt for characters every font has (spaces, digits, ASCII
// punctuation): those follow the text around them.
std::optional<Script> ScriptOf(char32_t cp);
// Thai vowel and tone marks sit on the character before them and never start a line.
bool IsCombiningMark(char32_t cp);
// Han, kana or hangul: Han next to kana or hangul keeps their face, and a character no face of its
// own script has falls back to the Chinese face.
bool IsCjkFamily(Script s);

// The font file used for a script (bold: the bold face when the family has one). Empty when none of
// the known files exists.
std::string FileFor(Script script, bool bold);
// Overrides the lookup ("" goes back to it).
void SetFile(Script script, bool bold, std::string file);
// Changes whenever a font choice is overridden (cached text renders name it in their keys).
int generation();
// True when `file` is the bold face of its family (no synthetic bold needed).
bool HasRealBold(Script script);

// An open font at a pixel size, with the synthetic style flags given (TTF_STYLE_*). Cached. nullptr
// with an error logged once per file.
TTF_Font* Open(const std::string& file, int pixelSize, int style);
// Closes every cached font (tests, shutdown).
void CloseAll();
// Closes them all when very many sizes piled up. Only between layouts: no font may be in use.
void TrimIfLarge();

}  // namespace Fonts
}  // namespace Engine
