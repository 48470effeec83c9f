// What laying out one interface text costs (no rasterising), wrapped to a dialog's width, per
// language: the Unicode line breaking (ICU) runs on every layout of a changed text.
//
//   BM_Layout/<language>     one LayoutText of a dialog line at 20 px, 300 px wide
//   BM_LineBreaks/<language> the line-break search alone for the same line

#include <benchmark/benchmark.h>

#include "engine/ui/Fonts.hpp"
#include "engine/ui/LineBreaks.hpp"
#include "engine/ui/TextLayout.hpp"

namespace {

struct Line {
  const char* language;
  const char* text;
};

const Line kLines[] = {
    {"en", "Thanks for playing! Here's a gift for you."},
    {"de", "Danke fürs Spielen! Hier ist ein Geschenk für dich."},
    {"ru", "Спасибо за игру! Вот тебе подарок."},
    {"ja", "遊んでくれてありがとう！プレゼントをどうぞ。"},
    {"zh", "謝謝你的陪伴！送你一份禮物。"},
    {"th", "ขอบคุณที่เล่นนะ! นี่คือของขวัญสำหรับคุณ"},
};

void BM_Layout(benchmark::State& state) {
  const Line& line = kLines[state.range(0)];
  state.SetLabel(line.language);
  Engine::TextStyle style;
  style.fontSize = 20;
  Engine::LayoutText(line.text, style, {1, 300, 0});  // fonts opened, rules loaded
  for (auto _ : state) benchmark::DoNotOptimize(Engine::LayoutText(line.text, style, {1, 300, 0}));
}

void BM_LineBreaks(benchmark::State& state) {
  const Line& line = kLines[state.range(0)];
  state.SetLabel(line.language);
  Engine::LineBreaks::Find(line.text, line.language);
  for (auto _ : state) benchmark::DoNotOptimize(Engine::LineBreaks::Find(line.text, line.language));
}

BENCHMARK(BM_Layout)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineBreaks)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
