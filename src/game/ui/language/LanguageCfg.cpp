/*
 * Picks the text column for a device language; the result is a reference into this row and may be
 * an empty cell, which LanguageMgr::GetWord then replaces with English.
 */
#include "game/ui/language/LanguageCfg.hpp"

namespace Pasture::Cfg {

const std::string& LanguageCfg::Column(Engine::SystemLanguage language) const {
  using L = Engine::SystemLanguage;
  switch (language) {
    case L::French:
      return fr;
    case L::German:
      return de;
    case L::Japanese:
      return jp;
    case L::Portuguese:
      return pt;
    case L::Russian:
      return ru;
    case L::Spanish:
      return es;
    case L::Thai:
      return th;
    case L::ChineseSimplified:
    case L::ChineseTraditional:
      return tw;
    default:
      return en;
  }
}

}  // namespace Pasture::Cfg
