#pragma once
// The game's texts in the player's language. The language is the device's (through the framework's
// host face) unless the game picked one (only the debug panel does); each language reads one column
// of the LanguageCfg table, and the languages the table has no column for read English.
//
// Text keys: the animal names are the animal levels 1 ... 50. The other keys group by screen, as the
// `module` column of assets-src/tables/LanguageCfg.json shows: 101xx loading, 104xx and 105xx the
// tutorial bubbles, 110xx welcome back, 111xx automatic merging, 112xx double likes, 113xx new animal,
// 114xx good chance, 115xx novice gift pack, 116xx lucky box, 117xx online gift, 118xx merge bonus,
// 119xx first merge, 120xx more grounds, 121xx new ground, 122xx chips, 123xx settings, 124xx shop,
// 125xx network error, 201xx main screen, 300xx shared button captions, 400xx toasts. Texts with
// "{0}", "{1}" are formats (FormatWord).

#include <string>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"

namespace Pasture {

class LanguageMgr : public Engine::Singleton<LanguageMgr> {
 public:
  // The language the game chose; Unknown (the default) means "the device's".
  Engine::SystemLanguage GameLanguage = Engine::SystemLanguage::Unknown;

  // GameLanguage unless Unknown, else the host face's language.
  Engine::SystemLanguage currentLanguage() const;
  // The row `key` in the current language's column (English when that cell is empty). Empty, with
  // the registry's logged error, for a key without a row.
  std::string GetWord(int key) const;
  // GetWord used as a format ("{0}", "{1}" ...). A malformed text is logged and returned as it is.
  std::string FormatWord(int key, const std::vector<std::string>& args) const;
  // "FR", "DE", "JP", "PT", "RU", "ES", "TH", "TW" (both Chinese), otherwise "EN".
  std::string GetLanguageStr() const;
  static std::string LanguageStr(Engine::SystemLanguage language);

  // Switches the game's language (Unknown: back to the device's), refreshes every started
  // LanguageText, then runs the language step (OnLanguage) of every open view.
  void ChangeLanguage(Engine::SystemLanguage language);

 private:
  friend class Engine::Singleton<LanguageMgr>;
  LanguageMgr() = default;
};

}  // namespace Pasture
