/*
 * Keeps the current tutorial step in one singleton value and logs the calls that drive the
 * tutorial views. Both forms of SetPos move the step to the given type, and ClearGuide can put it
 * back to None. The two Start calls and the idle hint leave the step alone.
 */
#include "game/hooks/GuideUI.hpp"

#include <fmt/format.h>

#include <string>

#include "engine/core/Singleton.hpp"
#include "game/hooks/HookLog.hpp"

namespace Pasture::UI {
namespace {
struct GuideStep : Engine::Singleton<GuideStep> {
  GuideType type = GuideType::None;
};

// Logs the enumerator's value, not the digits in its name: GuideType::_10 is written as 5.
std::string Text(GuideType t) { return std::to_string(static_cast<int>(t)); }
std::string Text(Engine::Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string Text(Engine::Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
}  // namespace

GuideType GuideUI::guideType() { return GuideStep::Instance().type; }
void GuideUI::SetguideType(GuideType type) { GuideStep::Instance().type = type; }

void GuideUI::ClearGuide(bool isClose) {
  Hooks::HookLog::Record("GuideUI.ClearGuide", {isClose ? "true" : "false"});
  // Without closing, the view stays open with the step unchanged.
  if (isClose) SetguideType(GuideType::None);
}

void GuideUI::StartGameGiftGuide() { Hooks::HookLog::Record("GuideUI.StartGameGiftGuide"); }
void GuideUI::StartPlayerGameGuide() { Hooks::HookLog::Record("GuideUI.StartPlayerGameGuide"); }

void GuideUI::SetPos(GuideType typeInt, Engine::Vec3 worldPos) {
  Hooks::HookLog::Record("GuideUI.SetPos", {Text(typeInt), Text(worldPos)});
  SetguideType(typeInt);
}

void GuideUI::SetPos(GuideType typeInt, Engine::Vec3 worldPos, Engine::Vec2 size, Engine::Vec3 startPos,
                     Engine::Vec3 endPos) {
  // Both forms share one log name; a drag step is told from a tap step by its five arguments
  // instead of two.
  Hooks::HookLog::Record("GuideUI.SetPos", {Text(typeInt), Text(worldPos), Text(size), Text(startPos), Text(endPos)});
  SetguideType(typeInt);
}

void HandGuideUI::Open() { Hooks::HookLog::Record("HandGuideUI.Open"); }

}  // namespace Pasture::UI
