// Text output and measurement as the read-outs and character marks use them: short
// number texts in the default font, faces and glyphs already cached.
#include <benchmark/benchmark.h>

#include <string>

#include <rot3d/platform/Canvas.h>

namespace {

using namespace rot3d::platform;

void TextOutNumber(benchmark::State& state, const std::string& text, TBrushStyle brush) {
  TPixmap pixmap(120, 30);
  TCanvas canvas(pixmap.View());
  canvas.Font.SetSize(8);
  canvas.Brush.SetStyle(brush);
  canvas.TextOut(4, 3, text);  // warms the caches
  for (auto _ : state) {
    canvas.TextOut(4, 3, text);
    benchmark::DoNotOptimize(pixmap.Row(3));
  }
}

void BM_TextOutOpaque170(benchmark::State& state) { TextOutNumber(state, "170", TBrushStyle::bsSolid); }
void BM_TextOutOpaque080(benchmark::State& state) { TextOutNumber(state, "0.80", TBrushStyle::bsSolid); }
void BM_TextOutClearMark(benchmark::State& state) { TextOutNumber(state, "A", TBrushStyle::bsClear); }

void BM_TextExtent(benchmark::State& state) {
  TPixmap pixmap(1, 1);
  TCanvas canvas(pixmap.View());
  const std::string sample = "(8g]}\xDC\xC4\xA7";
  canvas.TextExtent(sample);
  for (auto _ : state) benchmark::DoNotOptimize(canvas.TextExtent(sample));
}

BENCHMARK(BM_TextOutOpaque170);
BENCHMARK(BM_TextOutOpaque080);
BENCHMARK(BM_TextOutClearMark);
BENCHMARK(BM_TextExtent);

}  // namespace
