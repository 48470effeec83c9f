// The shop's cost beside the main screen's, on the game scene with the shipped tables, a full board
// of 25 animals and the offscreen renderer at 1080 x 1920 (layout and drawing every frame):
//
//   BM_MainScreenFrame  one runtime frame of the main screen over the full board (copiesMB: the
//                       scaled copies of stretched sprites held by the renderer)
//   BM_ShopOpen         opening the shop with all 50 rows built, laid out and drawn in that frame
//   BM_ShopScrollFrame  one frame of the open shop while its list scrolls (a new position each frame)
//   BM_MainScreenLayout / BM_ShopScrollLayout  the interface's layout pass alone, main screen and
//                       scrolling shop (what the game's side of a frame costs without the pixels)
//
// In a drawn frame nearly all of the time is the software renderer filling pixels. The shop's panel
// is opaque, so the board and the main screen beneath it are left out of the drawing ("hidden" counts
// those draws); what shows around the panel is still drawn under its dimmed blanket. The layout
// figures show the shop's own cost side by side.
// Wall time on a shared machine wanders by a fifth from run to run; compare the two frames in one
// run with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true, or count
// instructions under valgrind --tool=callgrind, which repeats exactly.
// The shop lays out and draws only the rows in view, so a scrolling frame should cost no more than a
// frame of the main screen.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/MemoryStore.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/Widgets.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/GameScene.hpp"
#include "game/shop/ShopUI.hpp"
#include "game/ui/language/LanguageText.hpp"

#include "CountedFrames.hpp"

namespace {

CountedFrames counted;

using Common::GameCore::UIMgr;
using Common::GameCore::MVC::EViewState;

struct Game {
  std::filesystem::path data;
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<Engine::FrontEnd> front;

  Game() {
    Engine::Log::SetLevel(Engine::LogLevel::Warn);
    data = std::filesystem::temp_directory_path() / ("pasture-shop-frame-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    Engine::Device::SetDataPath(data.string());
    Engine::Device::SetScreenSize(1080, 1920);
    Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json", (data / "settings.json").string());
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    Engine::PlayerStore::UseForTests(std::make_unique<Engine::MemoryStore>());
    Engine::Random::InitState(20260101);
    runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
    Engine::RegisterUIComponents();
    Common::GameCore::RegisterFrameworkWidgets();
    Pasture::RegisterLanguageComponents();
    Engine::FrontEndOptions screen;  // drawn and laid out every frame, like the window
    front = std::make_unique<Engine::FrontEnd>(*runtime, screen);

    auto& prefs = Pasture::Manage::GameDataPrefs::Instance();
    prefs.SetPassGroundCount(Pasture::Manage::GameDataPrefs::MaxCount);
    prefs.SetIsInit(true);
    prefs.SetIsGetNoviceGiftPack(true);
    prefs.SetGuide_GameGift(true);
    prefs.SetGuide_PlayerGame(true);
    prefs.SetPassLevel(50);
    for (int i = 0; i < 25; ++i) {
      prefs.Ground_UnitType(i, true, 1);
      prefs.Ground_AnimlLevel(i, true, i % 12 + 1);
    }
    runtime->scenes().Register(Pasture::Flow::kGameScene, Pasture::Flow::BuildGameScene);
    runtime->scenes().LoadScene(Pasture::Flow::kGameScene);
    // Into the scene, past the board's start and the pop-in of its animals.
    runtime->RunFor(2);
  }
  ~Game() {
    front.reset();
    runtime.reset();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    std::filesystem::remove_all(data);
  }

  Pasture::UI::ShopUI* OpenShop() {
    auto* shop = UIMgr::GetView<Pasture::UI::ShopUI>();
    if (!shop) return nullptr;
    shop->Open();
    shop->BuildAllRows();
    return shop;
  }
  void CloseShop(Pasture::UI::ShopUI& shop) {
    shop.Close();
    for (int i = 0; i < 300 && UIMgr::GetState<Pasture::UI::ShopUI>() == EViewState::Open; ++i) runtime->Frame();
    runtime->RunFor(0.5);  // its closing animation
  }
};

Game& TheGame() {
  static Game g;
  return g;
}

void BM_MainScreenFrame(benchmark::State& state) {
  Game& g = TheGame();
  PASTURE_COUNT_TOGGLE();
  for (auto _ : state) {
    g.runtime->Frame();
    ++counted.frames;
  }
  PASTURE_COUNT_TOGGLE();
  state.counters["drawCalls"] = g.front->device()->stats().drawCalls;
  state.counters["hidden"] = g.front->device()->stats().hidden;
  state.counters["copiesMB"] = static_cast<double>(g.front->device()->scaledBytes()) / 1e6;
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMillisecond);

void BM_ShopOpen(benchmark::State& state) {
  Game& g = TheGame();
  for (auto _ : state) {
    Pasture::UI::ShopUI* shop = g.OpenShop();
    if (!shop) {
      state.SkipWithError("the shop cannot be made");
      return;
    }
    g.runtime->Frame();
    state.PauseTiming();
    state.counters["rows"] = static_cast<double>(shop->shopItems().size());
    g.CloseShop(*shop);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShopOpen)->Unit(benchmark::kMillisecond);

void BM_ShopScrollFrame(benchmark::State& state) {
  Game& g = TheGame();
  Pasture::UI::ShopUI* shop = g.OpenShop();
  Engine::ScrollRect* scroll = shop ? shop->scroll() : nullptr;
  if (!scroll) {
    state.SkipWithError("the shop has no list");
    return;
  }
  g.runtime->RunFor(1);  // past the opening animation
  int i = 0;
  PASTURE_COUNT_TOGGLE();
  for (auto _ : state) {
    // Down the whole list and back, 120 frames each way.
    const int step = i++ % 240;
    scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(step < 120 ? step : 240 - step) / 120.0f);
    g.runtime->Frame();
    ++counted.frames;
  }
  PASTURE_COUNT_TOGGLE();
  state.counters["drawCalls"] = g.front->device()->stats().drawCalls;
  state.counters["hidden"] = g.front->device()->stats().hidden;
  state.counters["copiesMB"] = static_cast<double>(g.front->device()->scaledBytes()) / 1e6;
  g.CloseShop(*shop);
}
BENCHMARK(BM_ShopScrollFrame)->Unit(benchmark::kMillisecond);

void BM_MainScreenLayout(benchmark::State& state) {
  Game& g = TheGame();
  const Engine::Vec2 screen = g.front->screenSize();
  for (auto _ : state) Engine::UI::RunLayoutPhase(screen);
  state.counters["nodes"] = static_cast<double>(Engine::LayoutRebuilder::frame().nodesVisited);
}
BENCHMARK(BM_MainScreenLayout)->Unit(benchmark::kMicrosecond);

void BM_ShopScrollLayout(benchmark::State& state) {
  Game& g = TheGame();
  Pasture::UI::ShopUI* shop = g.OpenShop();
  Engine::ScrollRect* scroll = shop ? shop->scroll() : nullptr;
  if (!scroll) {
    state.SkipWithError("the shop has no list");
    return;
  }
  g.runtime->RunFor(1);
  const Engine::Vec2 screen = g.front->screenSize();
  int i = 0;
  for (auto _ : state) {
    const int step = i++ % 240;
    scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(step < 120 ? step : 240 - step) / 120.0f);
    Engine::UI::RunLayoutPhase(screen);
  }
  state.counters["nodes"] = static_cast<double>(Engine::LayoutRebuilder::frame().nodesVisited);
  g.CloseShop(*shop);
}
BENCHMARK(BM_ShopScrollLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
