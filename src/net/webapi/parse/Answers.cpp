#include "net/webapi/parse/Answers.hpp"

#include <nlohmann/json.hpp>

#include "engine/crypto/Crypto.hpp"
#include "engine/text/Utf8.hpp"

namespace NetLayer::Answers {

bool IsUsable(const AnswerFacts& facts) {
  return facts.action == RespAction::TRUE && !facts.platformError && facts.status == 200;
}

std::optional<std::string> RemoteDataText(std::string_view body, bool encrypted, std::string_view desKey) {
  if (!encrypted) return std::string(body);
  std::optional<std::string> text = Engine::Crypto::DesEcbDecrypt(desKey, body);
  // A wrong key still yields valid padding now and then: what decrypted counts only when it is the
  // answer's format, UTF-8 text of a JSON object.
  if (!text || !Engine::Utf8::IsValid(*text) || !nlohmann::json::parse(*text, nullptr, false).is_object()) return std::nullopt;
  return text;
}

std::optional<Engine::DateTime> CurrentTime(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto it = j.find("currentTime");
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  // 0001-01-01 and 9999-12-31 23:59:59.999 in milliseconds since 1970.
  constexpr int64_t kFirst = -62'135'596'800'000;
  constexpr int64_t kLast = 253'402'300'799'999;
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(kLast)) return std::nullopt;
  const int64_t ms = it->get<int64_t>();
  if (ms < kFirst || ms > kLast) return std::nullopt;
  return Engine::DateTime::FromUnixMilliseconds(ms);
}

}  // namespace NetLayer::Answers
