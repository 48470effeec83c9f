#pragma once
// The desktop host's statistics sink: every event the game reports is kept for the run (the driver's
// `stats`) and appended as one JSON line to "<data>/statistics.jsonl" with its time stamp.

#include <nlohmann/json.hpp>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Singleton.hpp"

namespace Pasture::Host {

struct StatEvent {
  std::string operationCode;
  std::string statisticsObject;
  std::string entrance;
  std::string tab;
  std::string remark;
  // Milliseconds since 1970-01-01 UTC on the game's clock; set by Record when 0.
  int64_t time = 0;
  nlohmann::json ToJson() const;
};

class Statistics : public Engine::Singleton<Statistics> {
 public:
  void Record(StatEvent event);
  const std::vector<StatEvent>& Events() const { return events_; }
  nlohmann::json ToJson() const;
  static std::string FilePath();

 private:
  std::vector<StatEvent> events_;
  std::ofstream out_;
  std::string outPath_;
};

}  // namespace Pasture::Host
