#pragma once
// One game text in every language the game ships: the row's key is the text key. Animal names use
// the animal level as key (1 ... 50); every other text belongs to the screen named in `module`.
// `en` is also the text of every language without a column of its own; `tw` serves simplified and
// traditional Chinese alike.

#include <string>

#include "engine/device/Device.hpp"
#include "framework/config/ConfigRow.hpp"
#include "framework/config/IConfig.hpp"

namespace Pasture::Cfg {

class LanguageCfg : public Common::GameCore::AbstractConfig {
 public:
  PASTURE_CONFIG_ROW(LanguageCfg, "Pasture.Cfg.LanguageCfg", id, module, en, jp, de, fr, es, pt, ru, th, tw)

  int Key() const override { return id; }
  const std::string& Module() const { return module; }
  const std::string& EN() const { return en; }
  const std::string& JP() const { return jp; }
  const std::string& DE() const { return de; }
  const std::string& FR() const { return fr; }
  const std::string& ES() const { return es; }
  const std::string& PT() const { return pt; }
  const std::string& RU() const { return ru; }
  const std::string& TH() const { return th; }
  const std::string& TW() const { return tw; }

  // The column that `language` reads (see LanguageMgr::GetWord).
  const std::string& Column(Engine::SystemLanguage language) const;

  int id = 0;
  std::string module;
  std::string en;
  std::string jp;
  std::string de;
  std::string fr;
  std::string es;
  std::string pt;
  std::string ru;
  std::string th;
  std::string tw;
};

}  // namespace Pasture::Cfg
