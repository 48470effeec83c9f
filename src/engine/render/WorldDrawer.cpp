#include "engine/render/WorldDrawer.hpp"

#include <algorithm>
#include <exception>

#include "engine/log/Log.hpp"

namespace Engine {
namespace {
// Never destroyed: drawers that live in statics remove themselves during exit, in any order.
std::vector<WorldDrawer*>& Drawers() {
  static auto* v = new std::vector<WorldDrawer*>();
  return *v;
}
}  // namespace

WorldDrawer::~WorldDrawer() { WorldDrawers::Remove(this); }

namespace WorldDrawers {

void Add(WorldDrawer* drawer) {
  auto& v = Drawers();
  if (drawer && std::find(v.begin(), v.end(), drawer) == v.end()) v.push_back(drawer);
}

void Remove(WorldDrawer* drawer) {
  auto& v = Drawers();
  v.erase(std::remove(v.begin(), v.end(), drawer), v.end());
}

void DrawAll(RenderDevice& device, Vec2 screenSize) {
  // A drawer may remove itself (or another) while drawing: walk a copy, re-check membership.
  std::vector<WorldDrawer*> copy = Drawers();
  for (WorldDrawer* d : copy) {
    auto& live = Drawers();
    if (std::find(live.begin(), live.end(), d) == live.end()) continue;
    try {
      d->Draw(device, screenSize);
    } catch (const std::exception& e) {
      Log::Error("world drawer failed: {}", e.what());
    }
  }
}

size_t count() { return Drawers().size(); }

}  // namespace WorldDrawers
}  // namespace Engine
