// Stored preference values come from a file on the device that anyone can edit. Feeds arbitrary bytes
// through the read path (Base64, AES, NUL strip, UTF-8 check, typed parse) twice: as the stored text
// itself, and as the plain text of a validly encrypted entry so the number parsers see them too.
// Checks that the stored form of any value read back decrypts to that same value.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/MemoryStore.hpp"
#include "engine/store/PlayerStore.hpp"
#include "framework/store/CommonPrefsMgr.hpp"

using Common::GameCore::CommonPrefsMgr;

namespace {

// Key material for this fuzzer only (the seed corpus is encrypted with it), made from fixed texts
// so the seeds stay valid, and unrelated to any shipped settings.
void InstallFuzzKeys() {
  std::string key = Engine::Crypto::Md5Hex("pasture fuzz: prefs key");
  std::string iv = Engine::Crypto::Md5Hex("pasture fuzz: prefs iv").substr(0, 16);
  Engine::Settings::Instance().Merge({{"prefs", {{"aesKey", key}, {"aesIv", Engine::Crypto::Base64Encode(iv)}}}});
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    // Every undecryptable input logs one line; keep the fuzzer quiet unless asked (PASTURE_LOG).
    if (!std::getenv("PASTURE_LOG")) Engine::Log::SetLevel(Engine::LogLevel::Off);
    InstallFuzzKeys();
    Engine::PlayerStore::UseForTests(std::make_unique<Engine::MemoryStore>());
    return true;
  }();
  (void)ready;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Engine::KeyValueStore& store = Engine::PlayerStore::Instance();
  store.DeleteAll();
  CommonPrefsMgr& prefs = CommonPrefsMgr::Instance();

  // 1. The input as the stored text.
  for (const char* key : {"i", "l", "f", "d", "b", "s"}) store.Set(CommonPrefsMgr::GetHash(key), text);
  // 2. The input as the value inside a valid entry.
  auto encrypted = prefs.Encrypt(text);
  Check(encrypted.has_value());
  for (const char* key : {"pi", "pl", "pf", "pd", "pb", "ps"}) store.Set(CommonPrefsMgr::GetHash(key), *encrypted);

  for (const char* prefix : {"", "p"}) {
    std::string p(prefix);
    (void)prefs.GetInt(p + "i", 1);
    (void)prefs.GetLong(p + "l", 1);
    (void)prefs.GetFloat(p + "f", 1.0f);
    (void)prefs.GetDouble(p + "d", 1.0);
    (void)prefs.GetBool(p + "b", true);
    (void)prefs.GetString(p + "s", "default");
  }

  // Whatever decrypts must come back unchanged through its own stored form.
  if (auto plain = prefs.Decrypt(text)) {
    auto again = prefs.Encrypt(*plain);
    Check(again.has_value() && prefs.Decrypt(*again) == plain);
  }
  // A value read back equals what was stored, less the trailing NULs the zero padding cannot keep.
  if (auto back = prefs.Decrypt(*encrypted)) {
    std::string_view expected = text;
    while (!expected.empty() && expected.back() == '\0') expected.remove_suffix(1);
    Check(*back == expected);
  }

  // The next input must be read from the store again, not from the memory copy.
  Engine::SingletonRegistry::ResetAll();
  return 0;
}
