#pragma once
// The engine's own template components (the group fader, the board world's cameras, sprite renderers
// and colliders, audio sources), registered with the template loader's ComponentRegistry. It lives at
// the top of the engine, beside Runtime, because it names components of folders that sit above the
// loader (world, audio); the UI toolkit's components have RegisterUIComponents.

namespace Engine {

// Called once at start-up; idempotent.
void RegisterEngineComponents();

}  // namespace Engine
