/*
 * Turns two server replies into a switch, a set of configuration names and finally loaded tables.
 * ReadVersionAnswer picks one version entry and copies its names; the caller requests those and
 * hands the reply and the same names to InjectTables. Position alone ties a name to its table
 * type, so kTableMembers and the calls in InjectTables must keep the same order.
 */
#include "gift/remote/VersionList.hpp"

#include <nlohmann/json.hpp>

#include "framework/config/ConfigMgr.hpp"
#include "gift/config/GiftTables.hpp"

namespace GameGift::RemoteData {

// Relies on ascending codes, as the scan stops at the first greater one. With 10, 20 and 30, code
// 25 gives index 1, code 5 gives 0 and code 30 gives 2.
size_t FindCurrentVersion(const nlohmann::json& entries, int versionCode) {
  if (!entries.is_array()) return 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const nlohmann::json& e = entries[i];
    int64_t code = 0;
    if (e.is_object()) {
      auto it = e.find("versionCode");
      if (it != e.end() && it->is_number_integer()) code = it->get<int64_t>();
    }
    if (code > versionCode) return i == 0 ? 0 : i - 1;
  }
  return entries.empty() ? 0 : entries.size() - 1;
}

std::optional<VersionPick> ReadVersionAnswer(std::string_view body, int versionCode, bool isBuyUser,
                                             std::string* error, std::string* switchError) {
  auto fail = [&](std::string why) -> std::optional<VersionPick> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, broken JSON yields a discarded value, which fails the object test
  // below.
  nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (!answer.is_object()) return fail("the answer is not a JSON object");
  auto text = answer.find("game_version");
  if (text == answer.end() || !text->is_string()) return fail("no \"game_version\" text");
  // The list arrives as JSON text inside a JSON string, hence the second parse.
  nlohmann::json entries = nlohmann::json::parse(text->get<std::string>(), nullptr, false);
  if (!entries.is_array() || entries.empty()) return fail("\"game_version\" is not a list of entries");
  const nlohmann::json& entry = entries[FindCurrentVersion(entries, versionCode)];
  if (!entry.is_object()) return fail("the version entry is not an object");

  VersionPick pick;
  pick.switchOn = isBuyUser;
  auto g = entry.find("giftSwitch");
  if (g == entry.end() || !g->is_object()) {
    if (switchError) *switchError = "no giftSwitch object";
  } else {
    auto n = g->find(isBuyUser ? "buy" : "nor");
    if (n == g->end()) {
      pick.switchOn = false;  // a missing member counts as 0
    } else if (n->is_number_integer()) {
      // Only exactly 1 switches on; 0 and 2 both mean off.
      pick.switchOn = n->get<int64_t>() == 1;
    } else if (switchError) {
      *switchError = std::string("giftSwitch.") + (isBuyUser ? "buy" : "nor") + " is not an integer";
    }
  }
  // A missing or non-text member leaves its name empty without shifting the others.
  for (size_t i = 0; i < kTableMembers.size(); ++i) {
    auto m = entry.find(kTableMembers[i]);
    if (m != entry.end() && m->is_string()) pick.configNames[i] = m->get<std::string>();
  }
  return pick;
}

namespace {

// Reports false for an unnamed, absent or non-text table, which adds 0 to the count and does not
// stop the tables after it.
template <class T>
bool InjectOne(const nlohmann::json& answer, const std::string& configName) {
  if (configName.empty()) return false;
  auto it = answer.find(configName);
  if (it == answer.end() || !it->is_string()) return false;
  return Common::GameCore::ConfigMgr::Instance().InitCoinfig<T>(it->get<std::string>());
}

}  // namespace

int InjectTables(std::string_view body, const std::array<std::string, 11>& names) {
  nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (!answer.is_object()) return 0;
  using namespace GameGift::Config;
  int n = 0;
  n += InjectOne<GameListCfg>(answer, names[0]);
  n += InjectOne<GameGoodsCfg>(answer, names[1]);
  n += InjectOne<GameSkinCfg>(answer, names[2]);
  n += InjectOne<GameChipStageCfg>(answer, names[3]);
  n += InjectOne<GameChipItemCfg>(answer, names[4]);
  n += InjectOne<GameChipNumCfg>(answer, names[5]);
  n += InjectOne<GameChipRewardCfg>(answer, names[6]);
  n += InjectOne<GameChipOrderCfg>(answer, names[7]);
  n += InjectOne<GameSystemCfg>(answer, names[8]);
  n += InjectOne<GameAssetsCfg>(answer, names[9]);
  n += InjectOne<GameLanguageCfg>(answer, names[10]);
  return n;
}

}  // namespace GameGift::RemoteData
