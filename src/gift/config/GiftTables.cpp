/*
 * Draws chip rewards by chance and reads typed settings from the config tables. Each draw is a
 * pair of methods: one fetches a random value, the other takes it as r and does the work, so equal
 * inputs and tables give equal results. The draws search the Stage thresholds from the last row
 * back and stop at the first one passed, which relies on Stage rising along the rows.
 */
#include "gift/config/GiftTables.hpp"

#include <charconv>
#include <string_view>

#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "gift/core/Utils.hpp"
#include "gift/store/GameGiftPrefs.hpp"

namespace GameGift::Config {
namespace {

Common::GameCore::ConfigMgr& Cfg() { return Common::GameCore::ConfigMgr::Instance(); }

template <class N>
N ParseNumber(std::string_view text, int key) {
  N value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be consumed, so "12a" and "12 " give 0 just as an empty or out-of-range
  // value does.
  if (ec != std::errc{} || ptr != end) {
    Engine::Log::Error("GameSystemCfg {}: '{}' is not a number; 0 used", key, text);
    return N{};
  }
  return value;
}

}  // namespace

int GameSkinCfg::RandomChip(int gameType) { return PickChip(gameType, Engine::Random::Value()); }

int GameSkinCfg::PickChip(int gameType, float r) {
  std::vector<const GameSkinCfg*> skins = Cfg().GetAllConfig<GameSkinCfg>(
      {}, [gameType](const Common::GameCore::IConfig& row) {
        return static_cast<const GameSkinCfg&>(row).gameType == gameType;
      });
  std::vector<const GameChipStageCfg*> stages = Cfg().GetAllConfig<GameChipStageCfg>();
  std::vector<int> weights;
  weights.reserve(skins.size());
  for (const GameSkinCfg* skin : skins) {
    const double progress = GameGiftPrefs::Instance().GetGameSkinFragmentsCount(skin->id, false, 0) /
                            static_cast<double>(skin->chip);
    size_t tier = 0;
    for (auto it = stages.rbegin(); it != stages.rend(); ++it) {
      // The comparison is strict. With Stages 0, 0.5 and 0.8 under ids 1, 2 and 3, owning 6 of 10
      // chips gives 0.6, which passes 0.5: id 2, so weight[1]. Progress that passes no Stage keeps
      // tier 0.
      if (progress > (*it)->Stage) {
        tier = (*it)->id > 0 ? static_cast<size_t>((*it)->id - 1) : 0;
        break;
      }
    }
    if (tier >= skin->weight.size()) {
      Engine::Log::Error("GameSkinCfg {}: no weight for tier {}", skin->id, tier + 1);
      // One short weight list ends the whole draw, since weights and skins must keep matching
      // indices for the lookup at the end.
      return -1;
    }
    weights.push_back(skin->weight[tier]);
  }
  const int i = Utils::PickByWeight(weights, r);
  return i < 0 ? -1 : skins[static_cast<size_t>(i)]->id;
}

bool GameChipItemCfg::RandomChipGenerate(float stage) { return ChipGenerateWith(stage, Engine::Random::Value()); }

bool GameChipItemCfg::ChipGenerateWith(float stage, float r) {
  std::vector<const GameChipItemCfg*> rows = Cfg().GetAllConfig<GameChipItemCfg>();
  if (rows.empty()) return false;
  // Stopping at 1 keeps the unsigned index from wrapping. Row 0 is the fallback and its Stage is
  // not looked at.
  for (size_t i = rows.size() - 1; i >= 1; --i) {
    if (rows[i]->Stage < stage) return r < rows[i]->Rate;
  }
  return r < rows.front()->Rate;
}

float GameChipRewardCfg::RandomChipCount(double current, double target) {
  return ChipCountWith(current, target, Engine::Random::Value());
}

float GameChipRewardCfg::ChipCountWith(double current, double target, float r) {
  std::vector<const GameChipRewardCfg*> rows = Cfg().GetAllConfig<GameChipRewardCfg>();
  if (rows.empty()) return 0;
  const std::vector<int>* weights = &rows.front()->weight;
  const double progress = current / target;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (progress > (*it)->Stage) {
      weights = &(*it)->weight;
      break;
    }
  }
  const int a = Utils::PickByWeight(*weights, r);
  if (a < 0) return 0;
  // Weight positions count from 0 and GameChipNumCfg keys from 1, so position 2 reads row 3.
  const GameChipNumCfg* row = Cfg().GetConfig<GameChipNumCfg>(a + 1);
  return row ? row->Num : 0;
}

int GameSystemCfg::getInt(int key) { return ParseNumber<int>(getString(key), key); }

float GameSystemCfg::getFloat(int key) { return ParseNumber<float>(getString(key), key); }

std::string GameSystemCfg::getString(int key) {
  const GameSystemCfg* row = Cfg().GetConfig<GameSystemCfg>(key);
  return row ? row->value : std::string();
}

std::vector<int> GameSystemCfg::getList(int key) {
  std::vector<int> out;
  const std::string text = getString(key);
  std::string_view rest = text;
  while (true) {
    const size_t cut = rest.find(';');
    // "3;5" gives 3 and 5. An empty piece is logged and becomes 0, so a missing key yields a list
    // holding one 0, not an empty list.
    out.push_back(ParseNumber<int>(rest.substr(0, cut), key));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return out;
}

}  // namespace GameGift::Config
