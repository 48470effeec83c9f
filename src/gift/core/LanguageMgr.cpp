/*
 * Turns a text key into a string in the current language. GetWord finds the key's table row,
 * currentLanguage() settles the language, and Column picks the field. The language is asked for on
 * each call, so a change shows in the next lookup without any reset.
 */
#include "gift/core/LanguageMgr.hpp"

#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "gift/config/GiftTables.hpp"

namespace GameGift {

using Engine::SystemLanguage;

SystemLanguage LanguageMgr::currentLanguage() const {
  if (GameLanguage != SystemLanguage::Unknown) return GameLanguage;
  return Common::AppFace::Instance().GetLanguage();
}

// Languages without a case, Unknown included, read the English column. GetLanguageStr has the same
// cases and must change together with this switch, or the code and the texts would disagree.
const std::string& LanguageMgr::Column(const Config::GameLanguageCfg& row, SystemLanguage language) {
  switch (language) {
    case SystemLanguage::French: return row.fr;
    case SystemLanguage::German: return row.de;
    case SystemLanguage::Japanese: return row.jp;
    case SystemLanguage::Portuguese: return row.pt;
    case SystemLanguage::Russian: return row.ru;
    case SystemLanguage::Spanish: return row.es;
    case SystemLanguage::Thai: return row.th;
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return row.tw;
    default: return row.en;
  }
}

std::string LanguageMgr::GetWord(int key) const {
  const auto* row = Common::GameCore::ConfigMgr::Instance().GetConfig<Config::GameLanguageCfg>(key);
  return row ? Column(*row, currentLanguage()) : std::string();
}

std::string LanguageMgr::GetLanguageStr() const {
  switch (currentLanguage()) {
    case SystemLanguage::French: return "FR";
    case SystemLanguage::German: return "DE";
    case SystemLanguage::Japanese: return "JP";
    case SystemLanguage::Portuguese: return "PT";
    case SystemLanguage::Russian: return "RU";
    case SystemLanguage::Spanish: return "ES";
    case SystemLanguage::Thai: return "TH";
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return "TW";
    default: return "EN";
  }
}

// Steps before reading, so the first call selects entry 1, not entry 0; after the last entry
// (index 9) it wraps to 0.
void LanguageMgr::ChangeLanguage() {
  test_index = (test_index + 1) % testList.size();
  test_Language = testList[test_index];
}

}  // namespace GameGift
