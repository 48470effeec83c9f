// The interface's cost per frame on a main-screen-sized tree: 300 nodes, 60 of them texts, on the
// 1080 x 1920 offscreen renderer.
//
//   BM_FullFrame         one runtime frame: input, updates, layout and drawing (software renderer)
//   BM_LayoutAndEvents   layout and pointer-event dispatch without drawing (budget: 0.2 ms)
//   BM_TextCache100      100 frames in which one counter text changes every frame: the text cache's
//                        hit rate and how many texts were rasterised

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"

namespace {

using namespace Engine;

// One interface tree shared by the benchmarks below, with counts of the nodes and texts it holds.
// Members are destroyed in reverse order, so `front`, which was given a reference to the runtime,
// goes before `runtime`; keep them declared in this order.
struct Scene {
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<FrontEnd> front;
  Text* counter = nullptr;
  int nodes = 0;
  int texts = 0;

  // Img and Label both create their objects through here, so each object they make is counted once
  // in `nodes`. Code that calls CreateGameObject directly has to keep the count itself if the
  // object belongs to the tree.
  GameObject* Node(GameObject* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size) {
    GameObject* go = CreateGameObject(name, parent);
    RectTransform& rt = EnsureRectTransform(*go);
    rt.SetAnchors(aMin, aMax);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    ++nodes;
    return go;
  }
  GameObject* Img(GameObject* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size, Color c) {
    GameObject* go = Node(parent, name, aMin, aMax, pos, size);
    go->AddComponent<Image>().SetColor(c);
    return go;
  }
  // The label's anchors span its whole parent with no size of its own, so the caller sets the
  // text's box by choosing the parent.
  Text& Label(GameObject* parent, const std::string& s, float size) {
    GameObject* go = Node(parent, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& t = go->AddComponent<Text>();
    t.SetText(s);
    t.SetFontSize(size);
    t.SetAlignment(TextAnchor::MiddleCenter);
    // Pointer hits are left to what the text lies on, such as the image of a Buy button.
    t.SetRaycastTarget(false);
    ++texts;
    return t;
  }

  Scene() {
    runtime = std::make_unique<Runtime>(std::make_unique<VirtualClock>());
    RegisterEngineComponents();
    RegisterUIComponents();
    front = std::make_unique<FrontEnd>(*runtime, FrontEndOptions{});
    CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = CreateGameObject("MainCanvas");
    EnsureRectTransform(*canvas);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<GraphicRaycaster>();
    // The canvas is not made through Node, so it is counted by hand. The EventSystem object stays
    // out of the count.
    ++nodes;
    const Color grass{0.55f, 0.8f, 0.45f, 1}, card{1, 0.96f, 0.88f, 1}, dark{0.3f, 0.2f, 0.1f, 1};
    Img(canvas, "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0}, grass);

    // Top bar: three counters.
    GameObject* bar = Img(canvas, "TopBar", {0, 1}, {1, 1}, {0, -80}, {-40, 140}, card);
    for (int i = 0; i < 3; ++i) {
      // Each slot takes a third of the bar by anchors alone: slot 1 spans 1/3 to 2/3 of its width.
      GameObject* slot = Node(bar, "Counter", {i / 3.0f, 0}, {(i + 1) / 3.0f, 1}, {0, 0}, {0, 0});
      Img(slot, "Icon", {0, 0.5f}, {0, 0.5f}, {60, 0}, {80, 80}, {1, 0.8f, 0.2f, 1});
      Text& t = Label(slot, "12,345", 48);
      // Only the first counter is kept; BM_TextCache100 changes its text every frame.
      if (i == 0) counter = &t;
    }
    // The board: 25 grounds with an animal, its level and a few decorations.
    GameObject* board = Node(canvas, "Board", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {1000, 1000});
    for (int i = 0; i < 25; ++i) {
      // Column is i % 5 and row i / 5, 200 apart and counted from the top left. Ground 7 is column
      // 2, row 1, so it sits at (0, 200); at 180 wide, neighbours are 20 apart.
      Vec2 pos{-400.0f + static_cast<float>(i % 5) * 200, 400.0f - static_cast<float>(i / 5) * 200};
      GameObject* ground = Img(board, "Ground", {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {180, 180}, {0.4f, 0.7f, 0.3f, 1});
      Img(ground, "Animal", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {120, 120}, {1, 1, 1, 1});
      Img(ground, "Shadow", {0.5f, 0}, {0.5f, 0}, {0, 20}, {100, 20}, {0, 0, 0, 0.3f});
      Img(ground, "Badge", {1, 1}, {1, 1}, {-30, -30}, {50, 50}, dark);
      Img(ground, "Glow", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {170, 170}, {1, 1, 0.6f, 0.2f});
      // Same place and size as the badge, to give the level's label a 50 by 50 box.
      GameObject* lv = Node(ground, "Level", {1, 1}, {1, 1}, {-30, -30}, {50, 50});
      Label(lv, std::to_string(i + 1), 30);
    }
    // A scroll list of shop rows under the board.
    GameObject* list = Img(canvas, "List", {0, 0}, {1, 0}, {0, 420}, {-80, 420}, card);
    auto& scroll = list->AddComponent<ScrollRect>();
    GameObject* viewport = Node(list, "Viewport", {0, 0}, {1, 1}, {0, 0}, {-20, -20});
    viewport->AddComponent<RectMask2D>();
    GameObject* content = Node(viewport, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 16 * 110});
    // Node has already ensured a RectTransform on both objects, so these casts find one.
    scroll.SetContent(dynamic_cast<RectTransform*>(&content->transform()));
    scroll.SetViewport(dynamic_cast<RectTransform*>(&viewport->transform()));
    for (int i = 0; i < 16; ++i) {
      // Rows are 100 high at a pitch of 110, placed from the content's top edge: row 0 at -55, row
      // 15 at -1705, within the content height of 16 * 110 = 1760.
      GameObject* row = Img(content, "Row", {0, 1}, {1, 1}, {0, -55.0f - static_cast<float>(i) * 110}, {-20, 100}, {1, 1, 1, 1});
      Img(row, "Icon", {0, 0.5f}, {0, 0.5f}, {60, 0}, {80, 80}, {0.9f, 0.4f, 0.5f, 1});
      GameObject* name = Node(row, "Name", {0, 0}, {0.6f, 1}, {0, 0}, {0, 0});
      Label(name, "Fluffy sheep level " + std::to_string(i + 1), 36);
      GameObject* buy = Img(row, "Buy", {1, 0.5f}, {1, 0.5f}, {-110, 0}, {180, 80}, {0.3f, 0.7f, 1, 1});
      buy->AddComponent<Button>();
      Label(buy, "Buy", 36);
    }
    // Bottom buttons.
    GameObject* buttons = Node(canvas, "Buttons", {0, 0}, {1, 0}, {0, 110}, {0, 180});
    // 288 nodes exist here: 13 up to the board, 175 on the grounds, 99 in the list and the button
    // holder. The six buttons add two each (image and icon), so `extra` is 0 and the cloud loop
    // adds nothing unless the tree above shrinks. Change the 6 * 2 along with the button loop.
    const int extra = 300 - nodes - 6 * 2;
    for (int i = 0; i < 6; ++i) {
      GameObject* b = Img(buttons, "Button", {i / 6.0f, 0}, {(i + 1) / 6.0f, 1}, {0, 0}, {-20, 0}, {0.4f, 0.8f, 0.3f, 1});
      b->AddComponent<Button>();
      Img(b, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {90, 90}, {1, 1, 1, 1});
    }
    // Decorations to make up the 300.
    for (int i = 0; i < extra; ++i) {
      Img(canvas, "Cloud", {0, 1}, {0, 1}, {60.0f + static_cast<float>(i % 10) * 100, -220.0f - static_cast<float>(i / 10) * 40},
          {60, 30}, {1, 1, 1, 0.5f});
    }
    // One frame runs during construction, so the tree's first frame falls outside the timed loops.
    runtime->Frame();
  }
};

// Built on first use and kept until exit, so what one benchmark changes, such as the counter's
// text or the pointer's position, is still there for the next.
Scene& TheScene() {
  static Scene s;
  return s;
}

void Report(benchmark::State& state, const Scene& s) {
  state.counters["nodes"] = s.nodes;
  state.counters["texts"] = s.texts;
}

void BM_FullFrame(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.runtime->Frame();
  Report(state, s);
  state.counters["drawCalls"] = s.front->device()->stats().drawCalls;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_LayoutAndEvents(benchmark::State& state) {
  Scene& s = TheScene();
  Vec2 screen = s.front->device()->size();
  int i = 0;
  for (auto _ : state) {
    // The pointer wanders over the board and list, so ray casts and hover changes happen.
    Input::InjectPointerMove({100.0f + static_cast<float>(i % 9) * 100, 300.0f + static_cast<float>(i % 13) * 110});
    ++i;
    // The phases are called directly instead of through Runtime::Frame, which keeps drawing out of
    // the measured time.
    Input::BeginFrame();
    UI::RunInputPhase();
    UI::RunLayoutPhase(screen);
  }
  Report(state, s);
  state.counters["visited"] = LayoutRebuilder::frame().nodesVisited;
}
BENCHMARK(BM_LayoutAndEvents)->Unit(benchmark::kMicrosecond);

void BM_TextCache100(benchmark::State& state) {
  Scene& s = TheScene();
  // Static, so the numbers keep rising when the library calls this function again.
  static int run = 0;
  for (auto _ : state) {
    TextCache::ResetStats();
    // New numbers every run, so none of them is in the cache from an earlier run.
    ++run;
    for (int f = 0; f < 100; ++f) {
      // Run 1 shows 1000 to 1099 and run 2 shows 2000 to 2099; the ranges stay apart as long as a
      // run has at most 1000 frames.
      s.counter->SetText(std::to_string(run * 1000 + f) + " likes");
      s.runtime->Frame();
    }
  }
  // The statistics are reset at the start of each iteration, so these cover the last 100 frames
  // and every text drawn in them, not the counter alone.
  const auto& st = TextCache::stats();
  state.counters["hitRate"] = st.hitRate();
  state.counters["rasterised"] = static_cast<double>(st.misses);
  state.counters["drawnFromCache"] = static_cast<double>(st.hits);
  Report(state, s);
}
// One iteration is already 100 frames, so the reported time is for all 100 together.
BENCHMARK(BM_TextCache100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
