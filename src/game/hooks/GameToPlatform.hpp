#pragma once
// Stand-in for the game's calls to the host application: records them (HookLog) and sends nothing.

#include <string_view>

namespace Pasture {

class GameToPlatform {
 public:
  static void EnterMainScene();
  // A statistics event; empty strings where the caller has nothing to say.
  static void Upload103(std::string_view operationCode, std::string_view statisticsObject,
                        std::string_view entrance = "", std::string_view tab = "", std::string_view remark = "");
};

}  // namespace Pasture
