// A window drawn in software repainting only where its picture changed, on SDL's dummy video driver
// (whose window surface keeps its pixels like a real one drawn in software) at 1080 x 1920:
//
//   BM_BoardRepaint   a board of pictures and labels under which one animal walks and one counter
//                     changes each frame (two small changed regions far apart)
//   BM_DialogRepaint  the same under a dim blanket and a dialog, where a wide bar and a tall one
//                     change across each other (changes that cross: the region splits into bands)
//
// Each frame is fingerprinted and repainted as the window front end does. "painted" is the share of
// the window's pixels a frame painted. Under `valgrind --tool=callgrind --collect-atstart=no` only the
// measured frames are counted, and their number is printed at exit, so instructions per frame come
// out the same on any machine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"
#include "engine/window/Window.hpp"

#include "CountedFrames.hpp"

namespace {

using namespace Engine;

CountedFrames counted;

TexturePtr Picture(int w, int h, int rim, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < rim || y < rim || x >= w - rim || y >= h - rim;
      uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = edge ? 96 : 255;
    }
  return Texture::FromPixels(w, h, px.data());
}

struct Screen {
  std::unique_ptr<Window> window;
  std::unique_ptr<RenderDevice> dev;
  TexturePtr backdrop = Picture(270, 480, 0, 120, 190, 90);
  TexturePtr animal = Picture(160, 160, 12, 240, 220, 200);
  TexturePtr label = Picture(90, 30, 4, 255, 255, 255);
  TexturePtr panel = Picture(200, 200, 20, 255, 245, 225);
  TexturePtr digits = Picture(90, 30, 2, 255, 255, 255);
  int frame = 0;

  Screen() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window::Options o;
    o.width = 1080;
    o.height = 1920;
    o.hidden = true;
    o.highDpi = false;
    window = Window::Create(o);
    if (window) dev = RenderDevice::CreateForWindow(window->native(), false);
  }

  void Board() {
    dev->BeginFrame({0, 0, 0, 1});
    dev->DrawQuad(*backdrop, {0, 0, 270, 480}, Quad::FromRect({0, 0, 1080, 1920}), Color::White());
    for (int i = 0; i < 25; ++i) {
      float x = 60.0f + static_cast<float>(i % 5) * 200.0f, y = 300.0f + static_cast<float>(i / 5) * 240.0f;
      if (i == 12) x += static_cast<float>(frame % 40);  // the one that walks
      dev->DrawQuad(*animal, {0, 0, 160, 160}, Quad::FromRect({x, y, 160, 160}), Color::White());
      dev->DrawQuad(*label, {0, 0, 90, 30}, Quad::FromRect({x + 35, y - 30, 90, 30}), {0.3f, 0.2f, 0.1f, 1});
    }
    // The counter at the top changes colour every frame.
    const float shade = static_cast<float>(frame % 7) / 7.0f;
    dev->FillRect({340, 1780, 400, 80}, {0.2f, 0.2f, 0.3f, 0.8f});
    dev->DrawQuad(*digits, {0, 0, 90, 30}, Quad::FromRect({400, 1790, 280, 60}), {1, shade, 0.4f, 1});
  }

  void Dialog() {
    Board();
    dev->FillRect({0, 0, 1080, 1920}, {0, 0, 0, 0.5f});
    dev->DrawSliced(Sprite{"panel", panel, {0, 0, 200, 200}, {0.5f, 0.5f}, {40, 40, 40, 40}}, {0, 0, 800, 900},
                    Affine2::Translate({140, 500}), Color::White());
    const bool odd = frame % 2 != 0;
    dev->FillRect({200, 900, 680, 40}, odd ? Color{0.9f, 0.3f, 0.3f, 1} : Color{0.3f, 0.3f, 0.9f, 1});  // wide bar
    dev->FillRect({520, 600, 40, 700}, odd ? Color{0.3f, 0.9f, 0.3f, 1} : Color{0.9f, 0.9f, 0.3f, 1});  // tall bar
  }

  void Show(void (Screen::*draw)()) {
    dev->BeginSignature();
    (this->*draw)();
    dev->EndSignature();
    dev->Repaint([this, draw] { (this->*draw)(); }, false);
    ++frame;
  }
};

void Run(benchmark::State& state, void (Screen::*draw)()) {
  Log::SetLevel(LogLevel::Off);
  Screen screen;
  if (!screen.dev) {
    state.SkipWithError("no window on SDL's dummy video driver");
    return;
  }
  for (int i = 0; i < 4; ++i) screen.Show(draw);  // scaled copies made, the window filled
  int64_t painted = 0;
  long frames = 0;
  PASTURE_COUNT_TOGGLE();
  for (auto _ : state) {
    screen.Show(draw);
    painted += screen.dev->stats().paintedPixels;
    ++frames;
    ++counted.frames;
  }
  PASTURE_COUNT_TOGGLE();
  state.counters["painted"] = frames ? static_cast<double>(painted) / static_cast<double>(frames) / (1080.0 * 1920.0) : 0;
}

void BM_BoardRepaint(benchmark::State& state) { Run(state, &Screen::Board); }
void BM_DialogRepaint(benchmark::State& state) { Run(state, &Screen::Dialog); }
BENCHMARK(BM_BoardRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
