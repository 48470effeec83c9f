#pragma once
// The moments at which whatever collects writes for the store (the preference layer) commits them:
// once at the end of every frame, and right after the app was told it pauses or quits (the process
// may be gone soon after). The engine only calls the hooks; it knows nothing of what they store.
// Main thread only.

#include <functional>

namespace Engine::CommitPoints {

enum class Point { FrameEnd, Pause, Quit };

using Hook = std::function<void(Point)>;

// Adds a hook; the returned id removes it again. Hooks run in the order they were added.
int Add(Hook hook);
void Remove(int id);

// Runs every hook (an exception out of one is logged and does not stop the others).
void Run(Point point);

}  // namespace Engine::CommitPoints
