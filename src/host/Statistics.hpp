#pragma once
// The desktop host's statistics sink: the latest events the game reports are kept for the run (the driver's
// `stats`) and appended as one JSON line to "<data>/statistics.jsonl" with its time stamp.

#include <nlohmann/json.hpp>
#include <cstdint>
#include <fstream>
#include <deque>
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
  // The latest kKeptEvents events of the run (the file holds them all): a game left running for days
  // reports thousands an hour.
  static constexpr size_t kKeptEvents = 20000;
  const std::deque<StatEvent>& Events() const { return events_; }
  nlohmann::json ToJson() const;
  static std::string FilePath();

 private:
  std::deque<StatEvent> events_;
  std::ofstream out_;
  std::string outPath_;
};

}  // namespace Pasture::Host
