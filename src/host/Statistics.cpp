/*
 * Stores each reported event twice: as a line appended to the statistics file and in memory for
 * the rest of the run. Both forms of output share StatEvent::ToJson.
 */
#include "host/Statistics.hpp"

#include <fstream>

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"

namespace Pasture::Host {

nlohmann::json StatEvent::ToJson() const {
  return {{"code", operationCode}, {"obj", statisticsObject}, {"entrance", entrance}, {"tab", tab}, {"remark", remark}, {"time", time}};
}

std::string Statistics::FilePath() { return Engine::Device::DataPath() + "/statistics.jsonl"; }

void Statistics::Record(StatEvent event) {
  // Stamped before writing, so file and memory carry the same time; a time already set is kept.
  if (event.time == 0) event.time = Engine::Time::UtcNow().ToUnixMilliseconds();
  std::ofstream out(FilePath(), std::ios::app);
  out << event.ToJson().dump() << '\n';
  if (!out) Engine::Log::Warn("statistics: cannot append to the statistics file");
  events_.push_back(std::move(event));
}

nlohmann::json Statistics::ToJson() const {
  nlohmann::json arr = nlohmann::json::array();
  for (const auto& e : events_) arr.push_back(e.ToJson());
  return arr;
}

}  // namespace Pasture::Host
