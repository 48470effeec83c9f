#pragma once
// The desktop host's statistics sink: every event the game reports is kept for the run (the driver's
// `stats`) and appended as one JSON line to "<data>/statistics.jsonl".

#include <nlohmann/json.hpp>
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
  nlohmann::json ToJson() const;
};

class Statistics : public Engine::Singleton<Statistics> {
 public:
  void Record(StatEvent event);
  const std::vector<StatEvent>& Events() const { return events_; }
  nlohmann::json ToJson() const;

 private:
  std::vector<StatEvent> events_;
};

}  // namespace Pasture::Host
