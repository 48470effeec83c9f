/*
 * Turns each platform call into one hook log entry under the method's name, so that a test can
 * count the calls or read the arguments back.
 */
#include "game/hooks/GameToPlatform.hpp"

#include <string>

#include "game/hooks/HookLog.hpp"

namespace Pasture {

void GameToPlatform::EnterMainScene() { Hooks::HookLog::Record("GameToPlatform.EnterMainScene"); }

void GameToPlatform::Upload103(std::string_view operationCode, std::string_view statisticsObject,
                               std::string_view entrance, std::string_view tab, std::string_view remark) {
  // The texts keep their parameter order, so the remark is at index 4 even when it is empty.
  Hooks::HookLog::Record("GameToPlatform.Upload103", {std::string(operationCode), std::string(statisticsObject),
                                                       std::string(entrance), std::string(tab), std::string(remark)});
}

}  // namespace Pasture
