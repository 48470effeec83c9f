#include "net/webapi/parse/Answers.hpp"

#include <nlohmann/json.hpp>

#include "engine/crypto/Crypto.hpp"

namespace NetLayer::Answers {

bool IsUsable(const AnswerFacts& facts) {
  return facts.action == RespAction::TRUE && !facts.platformError && facts.status == 200;
}

bool IsUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  auto cont = [&](size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
  while (i < n) {
    const unsigned char c = at(i);
    size_t len = 0;
    if (c < 0x80) {
      len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (!cont(i + 1) || (c == 0xE0 && at(i + 1) < 0xA0) || (c == 0xED && at(i + 1) > 0x9F)) return false;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (!cont(i + 1) || (c == 0xF0 && at(i + 1) < 0x90) || (c == 0xF4 && at(i + 1) > 0x8F)) return false;
    } else {
      return false;
    }
    for (size_t k = 1; k < len; ++k) {
      if (!cont(i + k)) return false;
    }
    i += len;
  }
  return true;
}

std::optional<std::string> RemoteDataText(std::string_view body, bool encrypted, std::string_view desKey) {
  if (!encrypted) return std::string(body);
  std::optional<std::string> text = Engine::Crypto::DesEcbDecrypt(desKey, body);
  // A wrong key still yields valid padding now and then: what decrypted counts only when it is the
  // answer's format, UTF-8 text of a JSON object.
  if (!text || !IsUtf8(*text) || !nlohmann::json::parse(*text, nullptr, false).is_object()) return std::nullopt;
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
