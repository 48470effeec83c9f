// The board's per-frame world queries: the drag ray from a tilted camera against the ground and the
// units standing on it, and the sorted draw list of the board camera, for boards of 25 and 100 units.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Runtime.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/Collider.hpp"
#include "engine/world/Physics.hpp"
#include "engine/world/SpriteRenderer.hpp"

namespace {

using namespace Engine;

// A flat ground on layer 3 and a grid of units on layer 8, seen by one tilted orthographic camera.
// Each benchmark run builds its own board before timing starts. The runtime is a member
// initialiser, so it exists before the constructor body creates objects.
struct Board {
  Runtime runtime{std::make_unique<VirtualClock>()};
  Camera* camera = nullptr;

  explicit Board(int units) {
    GameObject* camObject = CreateGameObject("Camera");
    camObject->transform().SetPosition({0, 20, -15});
    camObject->transform().SetLocalEulerAngles({40, 0, 0});
    camera = &camObject->AddComponent<Camera>();
    camera->SetOrthographicSize(13.5f);
    camera->SetTargetSize(1080, 1920);

    GameObject* ground = CreateGameObject("Ground");
    ground->SetLayer(3);
    ground->AddComponent<BoxCollider>().SetSize({40, 0, 40});

    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 128, 128};
    int columns = units > 25 ? 10 : 5;
    for (int i = 0; i < units; ++i) {
      GameObject* unit = CreateGameObject("Unit");
      unit->SetLayer(8);
      // Integer division picks the row. With 25 units x runs from 6 down to -6 and z from -6 to 6;
      // with 100, x runs from 15 to -12 over ten rows.
      unit->transform().SetPosition({-3.0f * (i % columns - columns / 2), 0.5f, 3.0f * (i / columns - 2)});
      unit->transform().SetLocalEulerAngles({20, 30, 10});
      unit->AddComponent<BoxCollider>().SetSize({1.2f, 1.5f, 1.2f});
      auto& r = unit->AddComponent<SpriteRenderer>();
      r.SetSprite(sprite);
      // Spreads the units over three orders, 9, 8 and 8 of them for 25 units, so the sort meets
      // both mixed and equal keys.
      r.SetSortingOrder(i % 3);
    }
  }
};

void DragRay(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  // Leaves out layer 8, so the units' colliders are in the scene but cannot be the hit.
  const uint32_t mask = LayerMask::Of({0, 3});
  float x = 0;
  for (auto _ : state) {
    // Sweeps the ray across the 1080 wide target: 7, 14 and so on to 1001, then back to 0.
    x = x > 1000 ? 0 : x + 7;
    auto hit = Physics::Raycast(board.camera->ScreenPointToRay({x, 900, 0}), 200, mask);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(DragRay)->Arg(25)->Arg(100);

void PressRayAll(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Goes through the centre of the 1080 x 1920 target and passes no layer mask, unlike DragRay.
    auto hits = Physics::RaycastAll(board.camera->ScreenPointToRay({540, 960, 0}));
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(PressRayAll)->Arg(25)->Arg(100);

void CollectVisible(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto items = SpriteRenderer::CollectVisible(*board.camera);
    // Keeps the compiler from dropping the otherwise unused list.
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(CollectVisible)->Arg(25)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
