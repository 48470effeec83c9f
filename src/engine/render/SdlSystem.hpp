#pragma once
// Process-wide start of the SDL libraries the renderer and the UI text need. Every part calls the
// Ensure function it depends on; each library starts once and stays up until the process ends.
// None of this needs a display: the video subsystem starts only for a real window.

namespace Engine::Sdl {

// SDL core and SDL_image (PNG). False with a logged error.
bool EnsureCore();
// SDL_ttf. False with a logged error.
bool EnsureFonts();
// The video subsystem (windows); `Release` after the last window closed.
bool AcquireVideo();
void ReleaseVideo();

}  // namespace Engine::Sdl
