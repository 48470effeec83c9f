#pragma once
// One loaded table: its rows in table order plus a hashed index by key. A table is built once and
// never changed afterwards; replacing a table means building a new one.

#include <cstddef>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/config/IConfig.hpp"

namespace Common::GameCore {

class ConfigTable {
 public:
  // What happens to a row whose key was seen before in the same input.
  enum class Duplicates {
    KeepFirst,     // the later row is dropped (shipped files)
    ReplaceInPlace  // the later row replaces the earlier one and takes its place (remote override)
  };

  ConfigTable() = default;

  // Runs OnComplete on every row, then enters it. `onDuplicate(key)` is told about each repeated key.
  // Exceptions thrown by a row's OnComplete propagate; nothing is kept then.
  template <class Row, class OnDuplicate>
  static ConfigTable Build(std::vector<Row>&& parsed, Duplicates rule, OnDuplicate&& onDuplicate) {
    auto kept = std::make_shared<std::vector<Row>>();
    kept->reserve(parsed.size());
    ConfigTable table;
    table.rowType_ = typeid(Row);
    table.index_.reserve(parsed.size());
    for (Row& row : parsed) {
      row.OnComplete();
      const int key = row.Key();
      auto [it, fresh] = table.index_.try_emplace(key, kept->size());
      if (fresh) {
        kept->push_back(std::move(row));
      } else {
        onDuplicate(key);
        if (rule == Duplicates::ReplaceInPlace) (*kept)[it->second] = std::move(row);
      }
    }
    table.rows_.reserve(kept->size());
    for (const Row& row : *kept) table.rows_.push_back(&row);
    table.storage_ = std::move(kept);
    return table;
  }

  const IConfig* Find(int key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : rows_[it->second];
  }
  std::size_t Size() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  // Rows in table order.
  const std::vector<const IConfig*>& Rows() const { return rows_; }
  // The dynamic type the rows were built as (a lookup through another row type must check it).
  std::type_index RowType() const { return rowType_; }
  // Keeps the rows alive independently of this object.
  std::shared_ptr<const void> Storage() const { return storage_; }

 private:
  std::shared_ptr<const void> storage_;
  std::vector<const IConfig*> rows_;
  std::unordered_map<int, std::size_t> index_;
  std::type_index rowType_ = typeid(void);
};

}  // namespace Common::GameCore
