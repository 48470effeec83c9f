#pragma once
// Maps the JSON text of a table (an array of objects) onto typed rows, straight from a streaming
// reader's events: no JSON tree is built, so a large table loads at several times the speed of
// parsing it into nlohmann's tree first.
//
// Rules (one failure fails the whole table; the caller logs it and registers nothing):
// - the text must be one JSON array; every element must be an object (one row each);
// - a member whose name is a field of the row fills it: integer fields take JSON integers within the
//   field's range (1.0 is not an integer), float/double take any number, bool takes true/false,
//   strings take strings, lists take arrays whose elements all fit the element kind;
// - null and absent members keep the field's default; unknown members (of any shape) are ignored;
// - when a member appears twice in one object the last one wins.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.hpp"
#include "framework/config/ConfigRow.hpp"

namespace Common::GameCore {

struct RowSink {
  void* rows;                    // the caller's container
  void* (*append)(void* rows);   // adds one default row and returns it
  const FieldSlot* fields;
  std::size_t fieldCount;
};

// Fails with a readable reason on the first problem. Rows appended before the failure are left in the
// sink.
Engine::Status MapJsonRows(std::string_view json, const RowSink& sink);

// The same mapping driven by nlohmann's parser: slower, kept to cross-check the fast reader.
Engine::Status MapJsonRowsReference(std::string_view json, const RowSink& sink);

template <class Row>
RowSink SinkFor(std::vector<Row>& rows) {
  const std::vector<FieldSlot>& schema = SchemaOf<Row>();
  return RowSink{&rows, [](void* target) -> void* { return &static_cast<std::vector<Row>*>(target)->emplace_back(); },
                 schema.data(), schema.size()};
}

template <class Row>
Engine::Status MapJsonRows(std::string_view json, std::vector<Row>& rows) {
  return MapJsonRows(json, SinkFor(rows));
}

template <class Row>
Engine::Status MapJsonRowsReference(std::string_view json, std::vector<Row>& rows) {
  return MapJsonRowsReference(json, SinkFor(rows));
}

}  // namespace Common::GameCore
