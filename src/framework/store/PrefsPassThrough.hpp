#pragma once
// The typed get/set calls every module's stored-values class offers (the network library's, the gift
// module's, the game's), passed straight to the framework's preference store so that every module
// shares its key hashing, encryption, memory copy and write set. A module's class derives from this
// and adds its own keys and records on top.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/store/CommonPrefsMgr.hpp"

namespace Common::GameCore {

class PrefsPassThrough {
 public:
  void SetLong(std::string_view key, int64_t value) { Store().SetLong(key, value); }
  int64_t GetLong(std::string_view key, int64_t defaultValue = 0) { return Store().GetLong(key, defaultValue); }
  void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  void SetBool(std::string_view key, bool value) { Store().SetBool(key, value); }
  bool GetBool(std::string_view key, bool defaultValue = false) { return Store().GetBool(key, defaultValue); }
  void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
  void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  // The store holds hashed keys, so removing goes through the preference store, which knows the hash.
  void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  // Wipes the whole store, every module's keys, not only the caller's.
  void CleanRecord() { Store().CleanRecord(); }
  void SaveRecord() { Store().SaveRecord(); }

 protected:
  PrefsPassThrough() = default;
  ~PrefsPassThrough() = default;

 private:
  static CommonPrefsMgr& Store() { return CommonPrefsMgr::Instance(); }
};

}  // namespace Common::GameCore
