#pragma once
// The scene "Game": the board, its cameras and background, the main screen's production side, and
// the single components that live for the whole run (resources, time bookkeeping).

namespace Pasture::Flow {

inline constexpr const char* kGameScene = "Game";

// Builds the scene's objects (called by the scene manager while the scene loads).
void BuildGameScene();

}  // namespace Pasture::Flow
