/*
 * Asks the time server for the current time and falls back to the device clock when no usable
 * answer comes. HandleResp turns the raw response into a text, GetUtcTime parses it, and
 * GetLocalTime builds on GetUtcTime. The flag in the resulting pair tells which clock the time
 * came from.
 */
#include "net/webapi/NetworkTimeWebApi.hpp"

#include "engine/log/Log.hpp"
#include "net/webapi/parse/Answers.hpp"
#include "engine/time/Time.hpp"

namespace NetLayer {

std::unique_ptr<NetworkTimeWebApi> NetworkTimeWebApi::FromServerRow(int key) {
  const Network::Config::ServerPrefixCfg* row = Network::Config::FindServerRow(key);
  return row ? std::make_unique<NetworkTimeWebApi>(*row) : nullptr;
}

NetworkTimeResponse NetworkTimeWebApi::HandleResp(const RequestBuilder&, const WebResponse& response) {
  NetworkTimeResponse out;
  out.srcResponse = response;
  out.bOK = ResponseOk(response);
  // The body is read only after ResponseOk has accepted the response; otherwise msg stays empty
  // and GetUtcTime takes the device time.
  if (out.bOK) out.msg = response.request->request->body();
  return out;
}

std::optional<Engine::DateTime> NetworkTimeWebApi::ParseCurrentTime(const std::string& text) {
  return Answers::CurrentTime(text);
}

Engine::Promise<std::pair<bool, Engine::DateTime>> NetworkTimeWebApi::GetUtcTime(bool bIndicator) {
  RequestBuilder builder = RequestBuilder::Create(kPath, "GET");
  builder.SetSync(true).SetInterrupt(true).SetIndicator(bIndicator);
  return Send<NetworkTimeResponse>(builder, &NetworkTimeWebApi::HandleResp).Then([](const NetworkTimeResponse& r) {
    if (r.bOK && r.msg) {
      if (std::optional<Engine::DateTime> t = ParseCurrentTime(*r.msg)) return std::pair(true, *t);
      Engine::Log::Warn("network time: the answer holds no readable currentTime; using the device time");
    } else {
      Engine::Log::Warn("network time: no answer from the time server; using the device time");
    }
    return std::pair(false, Engine::Time::LocalNow());
  });
}

Engine::Promise<std::pair<bool, Engine::DateTime>> NetworkTimeWebApi::GetLocalTime(bool bIndicator) {
  return GetUtcTime(bIndicator).Then([](const std::pair<bool, Engine::DateTime>& r) {
    // The fallback is already local time, so adding the offset would shift it twice. A server time
    // is moved by the offset: at 7200 seconds, 10:00 UTC becomes 12:00.
    if (!r.first) return r;
    return std::pair(true, r.second.AddTicks(Engine::Time::LocalOffsetSeconds() * Engine::DateTime::TicksPerSecond));
  });
}

}  // namespace NetLayer
