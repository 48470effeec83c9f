/*
 * Starts SDL libraries on demand: core and fonts are tried once and keep that result, even a
 * failure, while video is counted, starting with its first user and stopping with its last.
 */
#include "engine/render/SdlSystem.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/log/Log.hpp"

namespace Engine::Sdl {
namespace {
int g_videoUsers = 0;
}

bool EnsureCore() {
  static const bool ok = [] {
    // Keep SDL from installing its own signal handlers: the app decides what SIGINT means.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(0) != 0) {
      Log::Error("SDL could not start: {}", SDL_GetError());
      return false;
    }
    // IMG_Init returns a mask of the formats that are ready, so the PNG bit is tested.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
      Log::Error("SDL_image could not start PNG support: {}", IMG_GetError());
      return false;
    }
    return true;
  }();
  return ok;
}

bool EnsureFonts() {
  static const bool ok = [] {
    if (!EnsureCore()) return false;
    if (TTF_Init() != 0) {
      Log::Error("SDL_ttf could not start: {}", TTF_GetError());
      return false;
    }
    return true;
  }();
  return ok;
}

bool AcquireVideo() {
  if (!EnsureCore()) return false;
  // A failed start leaves the count at 0, so the next call tries again.
  if (g_videoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("SDL video could not start (no display?): {}", SDL_GetError());
    return false;
  }
  ++g_videoUsers;
  return true;
}

void ReleaseVideo() {
  // With 2 users, one release leaves 1 and video running; a call at 0 does nothing.
  if (g_videoUsers > 0 && --g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace Engine::Sdl
