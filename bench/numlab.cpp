// The read-out's hot path: a scroll bar drag sets Value on every step, and each write
// formats the number and paints the label through a fresh off-screen bitmap.
#include <benchmark/benchmark.h>

#include <string>

#include <rot3d/components/NumLab.h>

namespace {

using namespace rot3d::numlab;

void FormatNumberAs(benchmark::State& state, TDisplay display, int precision, double value) {
  const std::string overflow = "*********";
  for (auto _ : state) benchmark::DoNotOptimize(FormatNumber(value, display, precision, '.', overflow));
}

void BM_FormatInt(benchmark::State& state) { FormatNumberAs(state, TDisplay::dtInt, 2, 170); }
void BM_FormatFixP15(benchmark::State& state) { FormatNumberAs(state, TDisplay::dtFixP, 15, 1234567.1); }
void BM_FormatFloat(benchmark::State& state) { FormatNumberAs(state, TDisplay::dtFloat, 2, 0.8); }
void BM_FormatExp(benchmark::State& state) { FormatNumberAs(state, TDisplay::dtExp, 2, 170); }
void BM_FormatHex(benchmark::State& state) { FormatNumberAs(state, TDisplay::dtHex, 8, 48879); }

// One Value write on a demo-sized read-out shown on a surface: format, measure, paint, copy.
void BM_SetValueRepaint(benchmark::State& state) {
  rot3d::platform::TMemorySurface surface(200, 40);
  TNumLab lab(nullptr);
  lab.SetBounds(0, 0, 129, 22);
  lab.SetParent(&surface);
  lab.SetDisplayType(TDisplay::dtInt);
  double value = 0;
  for (auto _ : state) {
    value = value >= 360 ? 0 : value + 1;
    lab.SetValue(value);
  }
  benchmark::DoNotOptimize(surface.Pixmap().At(50, 10));
}

BENCHMARK(BM_FormatInt);
BENCHMARK(BM_FormatFixP15);
BENCHMARK(BM_FormatFloat);
BENCHMARK(BM_FormatExp);
BENCHMARK(BM_FormatHex);
BENCHMARK(BM_SetValueRepaint);

}  // namespace
