// Arbitrary bytes as a shipped (scrambled) table file and as remote plain JSON, through the table
// manager's own loading path for the framework's three row types. Besides "never crashes", two
// oracles: scrambling is an involution that keeps the UTF-16 length, and the fast JSON reader maps
// exactly like nlohmann's parser.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/AudioCfg.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/config/LevelTypeCfg.hpp"
#include "framework/config/MessageCfg.hpp"
#include "framework/config/RowMapper.hpp"
#include "framework/config/TableCodec.hpp"

namespace {

using Common::GameCore::ConfigMgr;
using Common::GameCore::LevelTypeCfg;
using Common::GameCore::MessageCfg;
using Common::GameCore::Config::Data::AudioCfg;
namespace codec = Common::GameCore::TableCodec;

// The same throwaway key as the unit tests; the seed corpus is scrambled with it.
constexpr const char* kFuzzKey = "testkeyz";

void Check(bool condition) {
  if (!condition) std::abort();
}

template <class Row, class Same>
void CrossCheck(const std::string& json, Same same) {
  // nlohmann's parser stops at a NUL byte as if the input ended there, so "[]\0junk" passes it; a
  // NUL is never valid JSON text, and the fast reader rejects it.
  if (json.find('\0') != std::string::npos) return;
  std::vector<Row> fast;
  std::vector<Row> reference;
  const bool ok = Common::GameCore::MapJsonRows(json, fast).ok();
  Check(ok == Common::GameCore::MapJsonRowsReference(json, reference).ok());
  if (!ok) return;
  Check(fast.size() == reference.size());
  for (std::size_t i = 0; i < fast.size(); ++i) Check(same(fast[i], reference[i]));
}

bool SameAudio(const AudioCfg& a, const AudioCfg& b) {
  return a.key == b.key && a.name == b.name && a.type == b.type && a.volume == b.volume && a.loop == b.loop &&
         a.source == b.source && a.skip == b.skip;
}
bool SameLevel(const LevelTypeCfg& a, const LevelTypeCfg& b) {
  return a.key == b.key && a.left == b.left && a.interval == b.interval && a.cashLevelOffset == b.cashLevelOffset &&
         a.pointLevelOffset == b.pointLevelOffset;
}
bool SameMessage(const MessageCfg& a, const MessageCfg& b) {
  return a.key == b.key && a.message == b.message && a.cn == b.cn && a.jp == b.jp && a.th == b.th;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Engine::Log::SetLevel(Engine::LogLevel::Off);
  Engine::Assets::SetRoot("/nonexistent-fuzz-assets");
  Engine::Settings::Instance().Merge({{"tables", {{"scrambleKey", kFuzzKey}}}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The codec.
  std::string plain = text;
  const bool valid = codec::ScrambleInPlace(plain, kFuzzKey).ok();
  Check(valid == codec::Utf16Length(text).has_value());
  if (valid) {
    Check(codec::Utf16Length(plain) == codec::Utf16Length(text));
    Check(ConfigMgr::TextDecrypt(text, kFuzzKey) == codec::ToUtf16(plain));
    std::string again = plain;
    Check(codec::ScrambleInPlace(again, kFuzzKey).ok() && again == text);
    CrossCheck<AudioCfg>(plain, SameAudio);
    CrossCheck<LevelTypeCfg>(plain, SameLevel);
    CrossCheck<MessageCfg>(plain, SameMessage);
  }
  CrossCheck<AudioCfg>(text, SameAudio);

  // The manager's paths: shipped text, remote override, message table, derived lookups.
  Engine::SingletonRegistry::ResetAll();
  ConfigMgr& mgr = ConfigMgr::Instance();
  if (const auto* table = mgr.LoadConfig<AudioCfg>("AudioCfg", text)) {
    for (const AudioCfg* row : mgr.GetAllConfig<AudioCfg>()) {
      Check(mgr.GetConfig<AudioCfg>(row->Key()) == row);
      (void)row->Volume();
    }
    Check(table->Size() == mgr.GetAllConfig<AudioCfg>().size());
  }
  mgr.InitCoinfig<AudioCfg>(text);
  mgr.GetAllConfig<AudioCfg>({}, [](const Common::GameCore::IConfig& c) { return c.Key() > 0; });

  if (mgr.LoadConfig<LevelTypeCfg>("LevelTypeCfg", text)) {
    for (int level : {-2147483647 - 1, -1, 0, 1, 15, 50, 2147483647}) (void)LevelTypeCfg::GetLevelType(level);
  }

  mgr.DecryptJsonToObject<MessageCfg>(text);
  if (valid) mgr.InitMessageConfig(plain);
  mgr.InitMessageConfig(text);
  for (const MessageCfg& row : mgr.DecryptJsonToObject<MessageCfg>(text)) {
    if (!row.key.empty()) mgr.GetMessageFormat(row.key, {"1", "two", "三"});
  }
  Engine::SingletonRegistry::ResetAll();
  return 0;
}
