/*
 * Holds the parts of the registry that do not depend on a row type. The header's load templates
 * read a text with ReadTableFile, undo its scrambling with Descramble and hand the built table to
 * Register, while the failure functions keep a stamp of each attempt that went wrong. Message rows
 * take a path of their own through InitMessageConfig into a separate registry, and GetMessage asks
 * the AppFace for its text instead of reading that registry directly.
 */
#include "framework/config/ConfigMgr.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"
#include "framework/config/CompositeFormat.hpp"
#include "framework/config/TableCodec.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/resources/ResMgr.hpp"

namespace Common::GameCore {

ConfigMgr::ConfigMgr() { Init(); }

// GetConfig keeps its table pointer in function statics that outlive this object; moving the
// counter stops a later manager, even one at the same address, from using it.
ConfigMgr::~ConfigMgr() { ++tablesCleared_; }

void ConfigMgr::Init() {
  ++tablesCleared_;
  // Rows handed out before stay readable, as after any other replacement.
  for (const auto& [name, table] : m_AllCfgMapping) m_Replaced.push_back(table.Storage());
  m_AllCfgMapping.clear();
  m_Failed.clear();
  // Moving a deque hands over its storage, so pointers to message rows given out earlier still
  // point at the same rows, now owned by m_Replaced.
  m_Replaced.push_back(std::make_shared<std::deque<MessageCfg>>(std::move(m_MessageMapping.rows)));
  m_MessageMapping.rows.clear();
  m_MessageMapping.byKey.clear();
  InitMessageConfig();
}

std::optional<std::string> ConfigMgr::LoadFile(std::string_view tableName) {
  std::optional<std::string> text = ReadTableFile(tableName);
  if (!text) LogMissingFile(tableName);
  return text;
}

// Does not log a missing file, so LoadConfig can first check whether that same failure is already
// remembered.
std::optional<std::string> ConfigMgr::ReadTableFile(std::string_view tableName) const {
  return ResMgr::Instance().LoadData("Data/" + std::string(tableName));
}

bool ConfigMgr::FailedBefore(std::string_view tableName, const SourceStamp& stamp) const {
  auto it = m_Failed.find(tableName);
  return it != m_Failed.end() && std::find(it->second.begin(), it->second.end(), stamp) != it->second.end();
}

// Looks at the row type alone, which lets FindOrLoad give up without reading the file;
// FailedBefore needs the text, as it compares the whole stamp.
bool ConfigMgr::FailedAs(std::string_view tableName, std::type_index rowType) const {
  auto it = m_Failed.find(tableName);
  if (it == m_Failed.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const SourceStamp& s) { return s.rowType == rowType; });
}

void ConfigMgr::RememberFailure(std::string_view tableName, const SourceStamp& stamp) {
  auto it = m_Failed.find(tableName);
  if (it == m_Failed.end()) it = m_Failed.emplace(std::string(tableName), std::vector<SourceStamp>{}).first;
  std::vector<SourceStamp>& failures = it->second;
  // A table keeps one stamp per row type: if the file was missing and a later attempt finds bad
  // text, the new stamp takes the place of the old one.
  auto same = std::find_if(failures.begin(), failures.end(), [&](const SourceStamp& s) { return s.rowType == stamp.rowType; });
  if (same == failures.end()) {
    failures.push_back(stamp);
  } else {
    *same = stamp;
  }
}

std::string ConfigMgr::DecryptJson(std::string_view scrambledText) {
  return Descramble(scrambledText, "(DecryptJson)").value_or(std::string());
}

std::u16string ConfigMgr::TextDecrypt(std::string_view msg, std::string_view secretKey) {
  std::optional<std::u16string> units = TableCodec::ToUtf16(msg);
  if (!units) {
    Engine::Log::Error("TextDecrypt: the text is not valid UTF-8");
    return {};
  }
  std::optional<std::u16string> key = TableCodec::ToUtf16(secretKey);
  if (!key) {
    Engine::Log::Error("TextDecrypt: the key is not valid UTF-8");
    return {};
  }
  return TableCodec::Xor(*units, *key);
}

void ConfigMgr::InitMessageConfig(std::string_view json) {
  // Declared outside the branch because json becomes a view into it and is still read by
  // MapJsonRows below.
  std::string plain;
  if (json.empty()) {
    std::optional<std::string> text = LoadFile(MessageCfg::TableName);
    if (!text || text->empty()) {
      Engine::Log::Warn("没有配置Message表");
      return;
    }
    std::optional<std::string> descrambled = Descramble(*text, MessageCfg::TableName);
    if (!descrambled) return;
    plain = std::move(*descrambled);
    json = plain;
  }
  std::vector<MessageCfg> rows;
  if (Engine::Status mapped = MapJsonRows(json, rows); !mapped) {
    LogReadError(MessageCfg::TableName, mapped.error());
    return;
  }
  for (MessageCfg& row : rows) {
    if (m_MessageMapping.byKey.find(row.key) != m_MessageMapping.byKey.end()) {
      Engine::Log::Warn("MessageCfg.json中，key={}，有重复", row.key);
      continue;
    }
    // The key has moved out of row by now, so the index is filled from the stored copy, whose
    // address stays put as more rows are added.
    const MessageCfg& stored = m_MessageMapping.rows.emplace_back(std::move(row));
    m_MessageMapping.byKey.emplace(stored.key, &stored);
  }
}

const MessageCfg* ConfigMgr::GetMessageCfg(std::string_view key) const {
  if (key.empty()) {
    Engine::Log::Error("key不能为空");
    return nullptr;
  }
  auto it = m_MessageMapping.byKey.find(key);
  if (it == m_MessageMapping.byKey.end()) {
    Engine::Log::Warn("MessageCfg.json中，key={}，不存在", key);
    return nullptr;
  }
  return it->second;
}

std::string ConfigMgr::GetMessage(std::string_view key) {
  return Common::AppFace::Instance().GetLanguageMessage(std::string(key));
}

std::string ConfigMgr::GetMessageFormat(std::string_view key, const std::vector<std::string>& args) {
  std::string text = GetMessage(key);
  // With the text "{0} coins" and the argument "5" this gives "5 coins".
  Engine::Result<std::string> formatted = FormatComposite(text, args);
  if (!formatted) {
    Engine::Log::Error("message {}: {}", key, formatted.error());
    return text;
  }
  return std::move(*formatted);
}

// The pointer stays good when other tables are added, as an unordered_map does not move its
// elements, but Init destroys the table behind it.
const ConfigTable* ConfigMgr::FindTable(std::string_view tableName) const {
  auto it = m_AllCfgMapping.find(tableName);
  return it == m_AllCfgMapping.end() ? nullptr : &it->second;
}

std::optional<std::string> ConfigMgr::Descramble(std::string_view text, std::string_view tableName) const {
  std::optional<std::string> key = TableCodec::SettingsKey();
  if (!key) return std::nullopt;
  std::string plain(text);
  if (Engine::Status descrambled = TableCodec::ScrambleInPlace(plain, *key); !descrambled) {
    LogReadError(tableName, descrambled.error());
    return std::nullopt;
  }
  return plain;
}

const ConfigTable* ConfigMgr::Register(std::string_view tableName, ConfigTable table) {
  // A success clears the failures of every row type under this name, so a type that failed before
  // may try again.
  if (auto failed = m_Failed.find(tableName); failed != m_Failed.end()) m_Failed.erase(failed);
  auto it = m_AllCfgMapping.find(tableName);
  if (it == m_AllCfgMapping.end()) {
    it = m_AllCfgMapping.emplace(std::string(tableName), std::move(table)).first;
  } else {
    // Has to happen before the assignment below, which would otherwise let go of rows that callers
    // may still point to.
    m_Replaced.push_back(it->second.Storage());
    // Assigned in place, so the table's address does not change and the pointer kept by GetConfig
    // sees the new rows without a move of tablesCleared_.
    it->second = std::move(table);
  }
  return &it->second;
}

void ConfigMgr::LogMissingFile(std::string_view tableName) {
  Engine::Log::Error("load json config file fail! path=Data/{}", tableName);
}

void ConfigMgr::LogReadError(std::string_view tableName, std::string_view why) {
  Engine::Log::Error("table {} cannot be read: {}", tableName, why);
}

void ConfigMgr::LogDuplicate(std::string_view tableName, int key, ConfigTable::Duplicates rule) {
  if (rule == ConfigTable::Duplicates::KeepFirst) {
    Engine::Log::Warn("{}.json中，id={}，有重复", tableName, key);
  } else {
    Engine::Log::Warn("{}.json中，id={}，注入新数据", tableName, key);
  }
}

void ConfigMgr::LogMissingRow(std::string_view name, int key) { Engine::Log::Error("表{}上没有此数据{}", name, key); }

void ConfigMgr::LogWrongType(std::string_view tableName, std::string_view wanted) {
  Engine::Log::Error("table {} holds rows of another type than {}", tableName, wanted);
}

// Writes the whole rejected JSON first and the reason on a second line.
void ConfigMgr::LogInjectError(std::string_view tableName, std::string_view json, std::string_view why) {
  Engine::Log::Error("{}注入数据源有误:\"{}\"", tableName, json);
  Engine::Log::Error("table {}: {}", tableName, why);
}

}  // namespace Common::GameCore
