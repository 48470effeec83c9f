// Arbitrary bytes as a host message through the game's receiver: method name, payload, and the
// answers that reach the callbacks waiting under the answer keys.
//
// Input layout: byte 0 picks the method (mod the count of known names plus one unknown), the rest
// is the payload. Callbacks wait under keys 103 and 104 before every message. Oracles: a Response
// reaches a callback only when its payload starts with that key and a colon, and the callback gets
// exactly the text after the first colon; nothing throws.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log/Log.hpp"
#include "game/flow/PlatformToGame.hpp"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::string_view kMethods[] = {"Response", "ResponseAsync", "NotifyBuyChannel", "NotifyOpenAdsShow",
                                         "SetUseNetWorkTime", "GameLog", "NoSuchMethod"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Engine::Log::SetLevel(Engine::LogLevel::Off);
  const std::string_view method = kMethods[data[0] % std::size(kMethods)];
  const std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);

  Pasture::HostAnswers answers;
  int calls = 0;
  std::string got;
  for (int32_t key : {103, 104}) {
    answers.AddListener(key, [&](const std::string& text) {
      ++calls;
      got = text;
    });
  }
  answers.Deliver(method, payload);
  answers.Tick(Pasture::HostAnswers::kAsyncDelay);
  Engine::Log::SetEnabled(true);

  const bool isResponse = method == "Response" || method == "ResponseAsync";
  const size_t colon = payload.find(':');
  int32_t key = 0;
  bool keyed = false;
  if (colon != std::string::npos) {
    auto r = std::from_chars(payload.data(), payload.data() + colon, key);
    keyed = colon > 0 && r.ec == std::errc() && r.ptr == payload.data() + colon;
  }
  const bool answers103or104 = isResponse && keyed && (key == 103 || key == 104);
  Check(calls == (answers103or104 ? 1 : 0));
  if (calls == 1) Check(got == payload.substr(colon + 1));
  return 0;
}
