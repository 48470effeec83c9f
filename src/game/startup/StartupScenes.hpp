#pragma once
// The start-up road's scenes: "Init" (device check, first-run records), "Splash" (host told, face
// installed, loading view) and the scene "Game" that the loading view lets become active; plus
// "Empty", a scene with nothing in it (tests of single screens).

namespace Pasture::Flow {

inline constexpr const char* kInitScene = "Init";
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kEmptyScene = "Empty";

void BuildInitScene();
void BuildSplashScene();
// Registers the start-up views by class name.
void RegisterStartupViews();

}  // namespace Pasture::Flow
