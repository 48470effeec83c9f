/*
 * Turns each dialog call into a hook log entry, with levels and board objects written as text, so
 * no pointer goes into the log. BornedUI alone gives an answer, which SetOpenResult leaves in a
 * shared singleton for later calls to read.
 */
#include "game/hooks/BonusDialogs.hpp"

#include <string>

#include "engine/core/Singleton.hpp"
#include "game/hooks/Describe.hpp"
#include "game/hooks/HookLog.hpp"

namespace Pasture::UI {
namespace {
struct BornedAnswer : Engine::Singleton<BornedAnswer> {
  bool opens = false;
};
}  // namespace

void FirstMergeUI::Open(int level, Game::UnitObj* unitObj) {
  Hooks::HookLog::Record("FirstMergeUI.Open", {std::to_string(level), Hooks::Describe(unitObj)});
}

bool BornedUI::Open(int level, Game::UnitObj* unitObj) {
  const bool opens = BornedAnswer::Instance().opens;
  Hooks::HookLog::Record("BornedUI.Open", {std::to_string(level), Hooks::Describe(unitObj)});
  return opens;
}

// The value holds for later calls of Open until it is set again; reading it does not reset it.
void BornedUI::SetOpenResult(bool opens) { BornedAnswer::Instance().opens = opens; }

void OnlineBounsUI::Open() { Hooks::HookLog::Record("OnlineBounsUI.Open"); }

void GoodChanceUI::Open(Game::GroundItem* groundItem, int level) {
  Hooks::HookLog::Record("GoodChanceUI.Open", {Hooks::Describe(groundItem), std::to_string(level)});
}

void GiftPackUI::Open() { Hooks::HookLog::Record("GiftPackUI.Open"); }

}  // namespace Pasture::UI
