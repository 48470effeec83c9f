// Arbitrary bytes as the configuration server's answers to the gift module: the version list (which
// entry, the switch, the table names) and the tables answer injected into all eleven tables, then
// every draw and lookup the module makes over them. Oracles: the picked entry is inside the list, a
// table is replaced only by a JSON array, every draw stays in its range, and no icon or pack name of
// the game list leads out of the module's own folder.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <array>
#include <optional>
#include <utility>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/core/LanguageMgr.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/remote/VersionList.hpp"

namespace {

using namespace GameGift::Config;
using namespace GameGift::RemoteData;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Engine::Log::SetLevel(Engine::LogLevel::Off);
  Engine::Assets::SetRoot("/nonexistent-fuzz-assets");
  std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-gift-XXXXXX").string();
  Check(::mkdtemp(pattern.data()) != nullptr);
  Engine::Device::SetDataPath(pattern);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Engine::SingletonRegistry::ResetAll();

  // The version list, as the answer body and as the list inside it.
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (list.is_array() && !list.empty()) {
    for (int v : {-2147483647 - 1, 0, 25, 2147483647}) Check(FindCurrentVersion(list, v) < list.size());
  }
  // Wrapping the input in an answer needs it to be UTF-8 (JSON text is); other bytes are still fed
  // to the readers as they are.
  std::optional<std::string> wrapped, tables;
  try {
    wrapped = nlohmann::json{{"game_version", text}}.dump();
    tables = nlohmann::json{{"t", text}}.dump();
  } catch (const nlohmann::json::exception&) {
  }
  for (bool buy : {false, true}) {
    ReadVersionAnswer(text, 25, buy);
    if (wrapped && ReadVersionAnswer(*wrapped, 25, buy)) Check(list.is_array() && !list.empty());
  }

  // The tables answer: every table named "t" takes the input.
  std::array<std::string, 11> names;
  names.fill("t");
  if (tables) Check(InjectTables(*tables, names) == 0 || list.is_array());
  InjectTables(text, names);

  auto& cfg = Common::GameCore::ConfigMgr::Instance();
  for (float r : {0.0f, 0.37f, 1.0f}) {
    for (float stage : {-1.0f, 0.0f, 0.5f, 2.0f}) (void)GameChipItemCfg::ChipGenerateWith(stage, r);
    for (double cur : {0.0, 3.0}) {
      const float n = GameChipRewardCfg::ChipCountWith(cur, 10, r);
      bool known = n == 0;
      for (const GameChipNumCfg* row : cfg.GetAllConfig<GameChipNumCfg>()) known = known || row->Num == n || std::isnan(n);
      Check(known);
    }
    for (const GameListCfg* game : cfg.GetAllConfig<GameListCfg>()) {
      const int skin = GameSkinCfg::PickChip(game->id, r);
      Check(skin == -1 || cfg.GetConfig<GameSkinCfg>(skin) != nullptr);
    }
  }
  // Whatever names the game list holds, an icon or pack it names is a direct child of the module's
  // own folders, never a file of the game's.
  namespace fs = std::filesystem;
  for (const GameListCfg* game : cfg.GetAllConfig<GameListCfg>()) {
    for (const auto& [path, folder] : {std::pair{RemoteDataControl::IconPath(game->imgIcon), RemoteDataControl::IconsFolder()},
                                       std::pair{RemoteDataControl::PackFolder(game->PackgeName()), RemoteDataControl::PacksFolder()}}) {
      if (!path) continue;
      const fs::path p(*path);
      Check(p.parent_path() == fs::path(folder) && p.filename() != "." && p.filename() != "..");
      Check(fs::path(folder).parent_path() == fs::path(RemoteDataControl::GiftFolder()));
    }
  }
  for (const GameSystemCfg* row : cfg.GetAllConfig<GameSystemCfg>()) {
    (void)GameSystemCfg::getInt(row->id);
    (void)GameSystemCfg::getFloat(row->id);
    (void)GameSystemCfg::getList(row->id);
  }
  for (const GameLanguageCfg* row : cfg.GetAllConfig<GameLanguageCfg>()) (void)GameGift::LanguageMgr::Instance().GetWord(row->id);
  Engine::SingletonRegistry::ResetAll();
  return 0;
}
