// Arbitrary bytes as a server's answer, through what the web APIs make of it: whether it is usable,
// the remote-data text (DES-decrypted when the request asked for an encrypted body), the network
// time, and the tolerant JSON readers the gift module maps the texts with.
//
// Input layout: byte 0 = flags (bit 0 encrypted body, bits 1-2 action, bit 3 platform error), bytes
// 1-2 = status code (mod 600), the rest = the body. Oracles: a decrypted text encrypts back to the
// body; a plain text is the body; a parsed time gives back the milliseconds it was read from.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/crypto/Crypto.hpp"
#include "net/webapi/JsonHelper.hpp"
#include "net/webapi/parse/Answers.hpp"

namespace {

// A throwaway key; the seed corpus is encrypted with it.
constexpr std::string_view kFuzzKey = "fuzzkey8";

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadAsJson(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return;
  if (auto t = NetLayer::Answers::CurrentTime(text)) {
    Check(j.is_object() && j["currentTime"].is_number_integer());
    Check(t->ToUnixMilliseconds() == j["currentTime"].get<int64_t>());
  }
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    NetLayer::JsonHelper::optInt(j, key);
    NetLayer::JsonHelper::optLong(j, key);
    NetLayer::JsonHelper::optDouble(j, key);
    NetLayer::JsonHelper::optBoolean(j, key);
    auto text = NetLayer::JsonHelper::getJson(j, key);
    Check(text.has_value());
    if (it->is_string()) {
      Check(*NetLayer::JsonHelper::optString(j, key) == *text);
      // A member holding a table is JSON text itself (the remote tables of the gift module).
      nlohmann::json inner = nlohmann::json::parse(*text, nullptr, false);
      (void)inner;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  NetLayer::Answers::AnswerFacts facts;
  facts.action = static_cast<NetLayer::RespAction>((flags >> 1) & 3);
  facts.platformError = (flags & 8) != 0;
  facts.status = ((data[1] << 8) | data[2]) % 600;
  facts.body = std::string_view(reinterpret_cast<const char*>(data + 3), size - 3);
  const bool encrypted = (flags & 1) != 0;

  if (!NetLayer::Answers::IsUsable(facts)) {
    Check(facts.action != NetLayer::RespAction::TRUE || facts.platformError || facts.status != 200);
    return 0;
  }
  std::optional<std::string> text = NetLayer::Answers::RemoteDataText(facts.body, encrypted, kFuzzKey);
  if (!encrypted) {
    Check(text && *text == facts.body);
  } else if (text) {
    Check(Engine::Crypto::DesEcbEncrypt(kFuzzKey, *text) == std::string(facts.body));
  }
  if (text) ReadAsJson(*text);
  ReadAsJson(facts.body);
  return 0;
}
