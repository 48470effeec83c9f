/*
 * Turns a text key into words by choosing the language, fetching the key's table row and reading
 * that language's column. The language is worked out again at each lookup and no words are kept
 * here, so a switch only has to set GameLanguage and make the shown texts ask again.
 * ChangeLanguage does so in that order: the LanguageText components first, then the open views.
 */
#include "game/ui/language/LanguageMgr.hpp"

#include "engine/log/Log.hpp"
#include "framework/config/CompositeFormat.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/ui/language/LanguageCfg.hpp"
#include "game/ui/language/LanguageText.hpp"

namespace Pasture {

Engine::SystemLanguage LanguageMgr::currentLanguage() const {
  if (GameLanguage != Engine::SystemLanguage::Unknown) return GameLanguage;
  return Common::AppFace::Instance().GetLanguage();
}

std::string LanguageMgr::GetWord(int key) const {
  const Cfg::LanguageCfg* row = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::LanguageCfg>(key);
  if (!row) return {};
  const std::string& word = row->Column(currentLanguage());
  return word.empty() ? row->EN() : word;
}

std::string LanguageMgr::FormatWord(int key, const std::vector<std::string>& args) const {
  std::string text = GetWord(key);
  Engine::Result<std::string> formatted = Common::GameCore::FormatComposite(text, args);
  if (!formatted) {
    Engine::Log::Error("language text {}: {}", key, formatted.error());
    return text;
  }
  // Dereferencing the result gives an lvalue, so without the move the string would be copied.
  return std::move(*formatted);
}

std::string LanguageMgr::LanguageStr(Engine::SystemLanguage language) {
  using L = Engine::SystemLanguage;
  switch (language) {
    case L::French:
      return "FR";
    case L::German:
      return "DE";
    case L::Japanese:
      return "JP";
    case L::Portuguese:
      return "PT";
    case L::Russian:
      return "RU";
    case L::Spanish:
      return "ES";
    case L::Thai:
      return "TH";
    case L::ChineseSimplified:
    case L::ChineseTraditional:
      return "TW";
    default:
      return "EN";
  }
}

std::string LanguageMgr::GetLanguageStr() const { return LanguageStr(currentLanguage()); }

void LanguageMgr::ChangeLanguage(Engine::SystemLanguage language) {
  GameLanguage = language;
  LanguageText::ResetAll();
  Common::GameCore::UIMgr* ui = Common::GameCore::UIMgr::Get();
  // By now the language is set and the LanguageText components are refreshed; without a UI manager
  // only the view step is skipped.
  if (!ui) return;
  // A snapshot: a view's language step may open or delete views.
  std::vector<Common::GameCore::IView*> open;
  for (const auto& [name, view] : ui->AllViewDict()) {
    Engine::GameObject* root = view->root();
    // Views that are hidden or have no root are left out and get no OnLanguage call for this
    // switch.
    if (root && root->activeSelf()) open.push_back(view.get());
  }
  for (Common::GameCore::IView* view : open) view->OnLanguage();
}

}  // namespace Pasture
