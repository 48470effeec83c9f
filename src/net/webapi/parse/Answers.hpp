#pragma once
// What the web APIs make of a server's answer, apart from the transport: whether it is usable, the
// remote-data text (DES-decrypted when it came encrypted) and the network time. Pure functions over
// the facts of one answer, so the same code runs in the clients and under the fuzzer.

#include <optional>
#include <string>
#include <string_view>

#include "engine/time/DateTime.hpp"
#include "net/transport/RespAction.hpp"

namespace NetLayer::Answers {

// The facts of one finished request.
struct AnswerFacts {
  RespAction action = RespAction::FALSE;
  bool platformError = false;  // the platform reported a network or HTTP error
  long status = 0;
  std::string_view body;
};

// An answer arrived (TRUE), the platform saw no error, and the status is 200.
bool IsUsable(const AnswerFacts& facts);


// The remote-data text of a usable answer: the body itself, or its DES decryption under `desKey`
// when the request asked for an encrypted body (the configurations answer, a JSON object). nullopt
// when it should have decrypted and did not, or what decrypted is not UTF-8 text of a JSON object.
std::optional<std::string> RemoteDataText(std::string_view body, bool encrypted, std::string_view desKey);

// The time of a time-server answer {"currentTime": <ms since 1970 UTC>}; nullopt when the text is not
// such an object or the number is no integer within the calendar (years 1 to 9999).
std::optional<Engine::DateTime> CurrentTime(std::string_view text);

}  // namespace NetLayer::Answers
