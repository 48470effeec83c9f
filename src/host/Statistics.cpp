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
  if (event.time == 0) event.time = Engine::Time::UtcNow().ToUnixMilliseconds();
  // The file stays open for the run (the game reports thousands of events an hour, and an open and a
  // close for each cost more than the line), and each line is flushed, so the file holds every event
  // the moment it is recorded. Opened again when the data folder is another, or after a failure.
  std::string path = FilePath();
  if (!out_.is_open() || path != outPath_) {
    out_.close();
    out_.clear();
    out_.open(path, std::ios::app);
    // A run killed in the middle of a line left it unended: the next line starts on a line of its own.
    if (std::ifstream last(path, std::ios::binary | std::ios::ate); last && last.tellg() > 0) {
      last.seekg(-1, std::ios::end);
      if (last.get() != '\n') out_ << '\n';
    }
    outPath_ = std::move(path);
  }
  // Texts that are not UTF-8 (a remark built from outside input) are written with replacement
  // characters instead of throwing out of the caller.
  out_ << event.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out_.flush();
  if (!out_) {
    Engine::Log::Warn("statistics: cannot append to the statistics file");
    out_.close();
  }
  events_.push_back(std::move(event));
  if (events_.size() > kKeptEvents) events_.pop_front();
}

nlohmann::json Statistics::ToJson() const {
  nlohmann::json arr = nlohmann::json::array();
  for (const auto& e : events_) arr.push_back(e.ToJson());
  return arr;
}

}  // namespace Pasture::Host
