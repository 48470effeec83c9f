#pragma once
// The game's part of the application's boot (scenes, components, views, driver commands).

namespace Pasture::App {

// Adds the game's registrar to the application; idempotent.
void RegisterGame();

}  // namespace Pasture::App
