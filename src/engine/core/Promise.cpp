/*
 * Gives throwing continuations one shared log line, outside the header's templates.
 */
#include "engine/core/Promise.hpp"

namespace Engine::detail {

void LogPromiseCallbackError(const char* what) {
  Log::Error("promise callback threw: {}; the chain after it stays unresolved", what);
}

}  // namespace Engine::detail
