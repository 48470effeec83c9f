#pragma once
// The registry of all table rows, by table name and integer key, and of the message texts by string
// key. A table is read from its scrambled data file ("Data/<TableName>") on its first lookup and kept
// for the run; a remote override replaces a table whole with plain JSON.
//
// Nothing is thrown to callers: a table that cannot be read (missing file, bad text, bad JSON, wrong
// member types, a row whose OnComplete throws) is logged once and nothing is registered, so the lookup
// yields nullptr / an empty list. The failure is remembered for the run: later lookups neither read the
// file again nor log, until a remote override replaces the table or a reload request (LoadConfig)
// finds that the file changed since the failed attempt (missing, or another text).
//
// Rows are shared and immutable: lookups hand out pointers to the stored rows. A replaced table's
// rows stay alive until the manager is torn down, so a pointer taken earlier never dangles.

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "framework/config/ConfigRow.hpp"
#include "framework/config/ConfigTable.hpp"
#include "framework/config/IConfig.hpp"
#include "framework/config/MessageCfg.hpp"
#include "framework/config/RowMapper.hpp"

namespace Common::GameCore {

class ConfigMgr : public Engine::Singleton<ConfigMgr> {
 public:
  ~ConfigMgr();

  // Empties both registries, then reads the shipped message table. Runs when the instance is made.
  void Init();

  // The text of "Data/" + tableName through the resource manager; logged and nullopt when missing.
  std::optional<std::string> LoadFile(std::string_view tableName);

  // Reads, descrambles and registers a table (replacing an earlier one of that name). An empty name
  // means T's own table. nullptr when the table cannot be read. This is also the reload request of a
  // table that failed: a text equal to the failed attempt's gives nullptr at once, without logging.
  template <class T>
  const ConfigTable* LoadConfig(std::string_view tableName = {});
  template <class T>
  const ConfigTable* LoadConfig(std::string_view tableName, std::string_view scrambledText);

  // Remote override with plain JSON: replaces the whole table (the shipped file is not read for it
  // afterwards); a repeated key replaces the earlier row in its place. Bad JSON is logged and leaves
  // the table as it was. Returns whether the table was replaced.
  template <class T>
  bool InitCoinfig(std::string_view json, std::string_view tableName = {});

  // One row of T's table, loading the table first if needed; nullptr (logged) when there is none.
  template <class T>
  const T* GetConfig(int key);
  template <class T>
  const T* GetConfigByTable(std::string_view tableName, int key);

  // The rows that pass `filter` (all without one), in table order.
  template <class T>
  std::vector<const T*> GetAllConfig(std::string_view tableName = {}, const ConfigFilterDelegate& filter = {});
  // The same, but a table not loaded yet is built from `scrambledText` instead of its file.
  template <class T>
  std::vector<const T*> GetAllConfig(std::string_view scrambledText, std::string_view tableName,
                                     const ConfigFilterDelegate& filter);

  // Descrambles and maps without OnComplete and without registering; empty (logged) on failure.
  template <class T>
  std::vector<T> DecryptJsonToObject(std::string_view scrambledText);
  // The descrambled text with the table key; empty (logged) when it cannot be descrambled.
  std::string DecryptJson(std::string_view scrambledText);
  // The scrambling XOR with any key, over UTF-16 code units (an empty key changes nothing). Empty
  // (logged) when the text or the key is not valid UTF-8.
  static std::u16string TextDecrypt(std::string_view msg, std::string_view secretKey);

  // Adds message rows from plain JSON, or from the shipped (scrambled) message table when `json` is
  // empty. Rows add to what is there; a key seen before keeps its first row.
  void InitMessageConfig(std::string_view json = {});
  const MessageCfg* GetMessageCfg(std::string_view key) const;
  // The language text of `key`, as the installed host face picks it.
  std::string GetMessage(std::string_view key);
  // GetMessage with "{0}", "{1}" ... filled from `args` (see CompositeFormat.hpp). A malformed text
  // is logged and returned unformatted.
  std::string GetMessageFormat(std::string_view key, const std::vector<std::string>& args);

  // The registered table of that name, or nullptr; never reads a file.
  const ConfigTable* FindTable(std::string_view tableName) const;

 private:
  friend class Engine::Singleton<ConfigMgr>;
  ConfigMgr();

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

  struct MessageRegistry {
    std::deque<MessageCfg> rows;  // a deque keeps row addresses stable while rows are added
    NameMap<const MessageCfg*> byKey;
  };

  template <class T>
  static std::string_view NameOf(std::string_view tableName) {
    return tableName.empty() ? T::TableName : tableName;
  }
  template <class T>
  const ConfigTable* FindOrLoad(std::string_view tableName);
  template <class T>
  const T* Lookup(std::string_view tableName, int key, std::string_view logName);
  template <class T>
  const T* As(const ConfigTable& table, const IConfig* row, std::string_view tableName) const;
  template <class T>
  std::vector<const T*> Collect(const ConfigTable* table, std::string_view tableName,
                                const ConfigFilterDelegate& filter) const;
  template <class T>
  std::optional<ConfigTable> BuildTable(std::vector<T>&& rows, ConfigTable::Duplicates rule,
                                        std::string_view tableName);

  std::optional<std::string> Descramble(std::string_view text, std::string_view tableName) const;
  const ConfigTable* Register(std::string_view tableName, ConfigTable table);

  // What a failed load read and as which row type (two row types may share a table and map it
  // differently), so that the same text is not descrambled and logged again.
  struct SourceStamp {
    std::type_index rowType = typeid(void);
    bool present = false;  // false: there was no file
    std::size_t size = 0;
    std::size_t hash = 0;
    static SourceStamp Of(std::type_index rowType, std::string_view text) {
      return {rowType, true, text.size(), std::hash<std::string_view>{}(text)};
    }
    static SourceStamp OfFile(std::type_index rowType, const std::optional<std::string>& text) {
      return text ? Of(rowType, *text) : SourceStamp{rowType};
    }
    bool operator==(const SourceStamp&) const = default;
  };
  bool FailedBefore(std::string_view tableName, const SourceStamp& stamp) const;
  bool FailedAs(std::string_view tableName, std::type_index rowType) const;
  void RememberFailure(std::string_view tableName, const SourceStamp& stamp);
  std::optional<std::string> ReadTableFile(std::string_view tableName) const;
  template <class T>
  const ConfigTable* BuildFromText(const std::string& name, std::string_view scrambledText);

  static void LogReadError(std::string_view tableName, std::string_view why);
  static void LogMissingFile(std::string_view tableName);
  static void LogDuplicate(std::string_view tableName, int key, ConfigTable::Duplicates rule);
  static void LogMissingRow(std::string_view name, int key);
  static void LogWrongType(std::string_view tableName, std::string_view wanted);
  static void LogInjectError(std::string_view tableName, std::string_view json, std::string_view why);

  NameMap<ConfigTable> m_AllCfgMapping;
  NameMap<std::vector<SourceStamp>> m_Failed;  // tables whose last load (per row type) failed
  MessageRegistry m_MessageMapping;
  std::vector<std::shared_ptr<const void>> m_Replaced;  // rows of replaced tables, kept alive
  // Moves whenever registered tables go away (Init, the manager's end), in any manager: a table
  // pointer kept from before is good while it stands.
  static inline uint64_t tablesCleared_ = 0;
};

// ---- implementation of the generic operations ----

template <class T>
const ConfigTable* ConfigMgr::LoadConfig(std::string_view tableName) {
  const std::string name(NameOf<T>(tableName));
  std::optional<std::string> text = ReadTableFile(name);
  const SourceStamp stamp = SourceStamp::OfFile(typeid(T), text);
  if (FailedBefore(name, stamp)) return nullptr;
  const ConfigTable* table = nullptr;
  if (text) {
    table = BuildFromText<T>(name, *text);
  } else {
    LogMissingFile(name);
  }
  if (!table) RememberFailure(name, stamp);
  return table;
}

template <class T>
const ConfigTable* ConfigMgr::LoadConfig(std::string_view tableName, std::string_view scrambledText) {
  const std::string name(NameOf<T>(tableName));
  const SourceStamp stamp = SourceStamp::Of(typeid(T), scrambledText);
  if (FailedBefore(name, stamp)) return nullptr;
  const ConfigTable* table = BuildFromText<T>(name, scrambledText);
  if (!table) RememberFailure(name, stamp);
  return table;
}

template <class T>
const ConfigTable* ConfigMgr::BuildFromText(const std::string& name, std::string_view scrambledText) {
  std::optional<std::string> plain = Descramble(scrambledText, name);
  if (!plain) return nullptr;
  std::vector<T> rows;
  if (Engine::Status mapped = MapJsonRows(*plain, rows); !mapped) {
    LogReadError(name, mapped.error());
    return nullptr;
  }
  std::optional<ConfigTable> table = BuildTable(std::move(rows), ConfigTable::Duplicates::KeepFirst, name);
  if (!table) return nullptr;
  return Register(name, std::move(*table));
}

template <class T>
bool ConfigMgr::InitCoinfig(std::string_view json, std::string_view tableName) {
  const std::string name(NameOf<T>(tableName));
  std::vector<T> rows;
  if (Engine::Status mapped = MapJsonRows(json, rows); !mapped) {
    LogInjectError(name, json, mapped.error());
    return false;
  }
  std::optional<ConfigTable> table = BuildTable(std::move(rows), ConfigTable::Duplicates::ReplaceInPlace, name);
  if (!table) {
    LogInjectError(name, json, "a row could not be completed");
    return false;
  }
  Register(name, std::move(*table));
  return true;
}

template <class T>
const T* ConfigMgr::GetConfig(int key) {
  // Rows of one table are asked for many times a second (an animal's row for each like it makes):
  // the table found last is kept until the tables are cleared, as a reload replaces a table's rows
  // where it stands.
  static const ConfigMgr* keptBy = nullptr;
  static uint64_t keptAt = 0;
  static const ConfigTable* kept = nullptr;
  if (keptBy != this || keptAt != tablesCleared_) {
    kept = FindOrLoad<T>(T::TableName);
    if (!kept) return nullptr;
    keptBy = this;
    keptAt = tablesCleared_;
  }
  const IConfig* row = kept->Find(key);
  if (!row) {
    LogMissingRow(T::FullName, key);
    return nullptr;
  }
  return As<T>(*kept, row, T::TableName);
}

template <class T>
const T* ConfigMgr::GetConfigByTable(std::string_view tableName, int key) {
  const std::string_view name = NameOf<T>(tableName);
  return Lookup<T>(name, key, name);
}

template <class T>
std::vector<const T*> ConfigMgr::GetAllConfig(std::string_view tableName, const ConfigFilterDelegate& filter) {
  const std::string_view name = NameOf<T>(tableName);
  return Collect<T>(FindOrLoad<T>(name), name, filter);
}

template <class T>
std::vector<const T*> ConfigMgr::GetAllConfig(std::string_view scrambledText, std::string_view tableName,
                                              const ConfigFilterDelegate& filter) {
  const std::string_view name = NameOf<T>(tableName);
  const ConfigTable* table = FindTable(name);
  if (!table) table = LoadConfig<T>(name, scrambledText);
  return Collect<T>(table, name, filter);
}

template <class T>
std::vector<T> ConfigMgr::DecryptJsonToObject(std::string_view scrambledText) {
  std::vector<T> rows;
  std::optional<std::string> plain = Descramble(scrambledText, T::TableName);
  if (!plain) return rows;
  if (Engine::Status mapped = MapJsonRows(*plain, rows); !mapped) {
    LogReadError(T::TableName, mapped.error());
    rows.clear();
  }
  return rows;
}

template <class T>
const ConfigTable* ConfigMgr::FindOrLoad(std::string_view tableName) {
  if (const ConfigTable* table = FindTable(tableName)) return table;
  if (FailedAs(tableName, typeid(T))) return nullptr;
  return LoadConfig<T>(tableName);
}

template <class T>
const T* ConfigMgr::Lookup(std::string_view tableName, int key, std::string_view logName) {
  const ConfigTable* table = FindOrLoad<T>(tableName);
  if (!table) return nullptr;
  const IConfig* row = table->Find(key);
  if (!row) {
    LogMissingRow(logName, key);
    return nullptr;
  }
  return As<T>(*table, row, tableName);
}

template <class T>
const T* ConfigMgr::As(const ConfigTable& table, const IConfig* row, std::string_view tableName) const {
  // Two row types with the same simple name share a table; a row of the other type is no answer.
  if (table.RowType() == typeid(T)) return static_cast<const T*>(row);
  if (const T* typed = dynamic_cast<const T*>(row)) return typed;
  LogWrongType(tableName, T::FullName);
  return nullptr;
}

template <class T>
std::vector<const T*> ConfigMgr::Collect(const ConfigTable* table, std::string_view tableName,
                                         const ConfigFilterDelegate& filter) const {
  std::vector<const T*> out;
  if (!table) return out;
  out.reserve(table->Size());
  for (const IConfig* row : table->Rows()) {
    if (filter && !filter(*row)) continue;
    const T* typed = As<T>(*table, row, tableName);
    if (!typed) return {};
    out.push_back(typed);
  }
  return out;
}

template <class T>
std::optional<ConfigTable> ConfigMgr::BuildTable(std::vector<T>&& rows, ConfigTable::Duplicates rule,
                                                 std::string_view tableName) {
  try {
    return ConfigTable::Build(std::move(rows), rule, [&](int key) { LogDuplicate(tableName, key, rule); });
  } catch (const std::exception& e) {
    LogReadError(tableName, std::string("a row failed to complete: ") + e.what());
  } catch (...) {
    LogReadError(tableName, "a row failed to complete");
  }
  return std::nullopt;
}

}  // namespace Common::GameCore
