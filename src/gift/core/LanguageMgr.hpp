#pragma once
// The gift module's texts: the column of its language table for the device language.

#include <string>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"

namespace GameGift {

namespace Config {
class GameLanguageCfg;
}

class LanguageMgr : public Engine::Singleton<LanguageMgr> {
 public:
  // The device language (through the framework's host face) unless GameLanguage names one.
  Engine::SystemLanguage currentLanguage() const;
  // The text of `key` in the current language's column; empty when the row is missing (the registry
  // logs it).
  std::string GetWord(int key) const;
  // The two-letter code of the current language's column ("EN", "TW", ...).
  std::string GetLanguageStr() const;
  // Steps the developer's test language; the shown texts do not follow it.
  void ChangeLanguage();

  static const std::string& Column(const Config::GameLanguageCfg& row, Engine::SystemLanguage language);

  Engine::SystemLanguage GameLanguage = Engine::SystemLanguage::Unknown;
  Engine::SystemLanguage test_Language = Engine::SystemLanguage::Unknown;
  std::vector<Engine::SystemLanguage> testList = {
      Engine::SystemLanguage::English, Engine::SystemLanguage::ChineseSimplified, Engine::SystemLanguage::Japanese,
      Engine::SystemLanguage::German,  Engine::SystemLanguage::French,            Engine::SystemLanguage::Spanish,
      Engine::SystemLanguage::Portuguese, Engine::SystemLanguage::Russian,        Engine::SystemLanguage::Thai,
      Engine::SystemLanguage::ChineseSimplified};
  size_t test_index = 0;

 private:
  friend class Engine::Singleton<LanguageMgr>;
  LanguageMgr() = default;
};

}  // namespace GameGift
