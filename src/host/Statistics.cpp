#include "host/Statistics.hpp"

#include <fstream>

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"

namespace Pasture::Host {

nlohmann::json StatEvent::ToJson() const {
  return {{"code", operationCode}, {"obj", statisticsObject}, {"entrance", entrance}, {"tab", tab}, {"remark", remark}};
}

void Statistics::Record(StatEvent event) {
  std::ofstream out(Engine::Device::DataPath() + "/statistics.jsonl", std::ios::app);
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
