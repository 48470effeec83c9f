#pragma once
// The contract every table row fulfils: an integer key unique within its table, and a hook that runs
// once after the JSON members were mapped onto the row (derived fields are computed there).

#include <functional>

namespace Common::GameCore {

class IConfig {
 public:
  virtual ~IConfig() = default;
  virtual int Key() const = 0;
  // Runs once per row, after mapping and before the row is entered in its table.
  virtual void OnComplete() = 0;
};

// Base of all row types. Rows are copied and moved by value while a table is built, so the special
// members stay implicit.
class AbstractConfig : public IConfig {
 public:
  void OnComplete() override {}
};

// `true` keeps the row.
using ConfigFilterDelegate = std::function<bool(const IConfig& config)>;

}  // namespace Common::GameCore
