// A full repaint of the chart (background, box faces, axes, edges, data, frame and the copy
// to the control's surface) with the demo form's settings, beside a bare fill of a
// 457 x 345 pixel buffer measured in the same run. Counter "fills": the repaint's time in
// bare fills. Aims: the demo's 150 points within 4 fills, a million marks under 20 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Control.h>

namespace {

using rot3d::TRot3D;

constexpr int ChartWidth = 457, ChartHeight = 345;

void BareFill(std::vector<std::uint32_t>& pixels, std::uint32_t value) {
  std::fill(pixels.begin(), pixels.end(), value);
  benchmark::DoNotOptimize(pixels.data());
  benchmark::ClobberMemory();
}

// The chart of the demo form on a surface of the form's size, with its settings in the
// order of the form description.
struct DemoChart {
  rot3d::platform::TMemorySurface Surface{674, 507};
  std::unique_ptr<TRot3D> Chart = std::make_unique<TRot3D>(nullptr);

  DemoChart() {
    TRot3D& c = *Chart;
    c.SetBounds(8, 48, ChartWidth, ChartHeight);
    c.SetParent(&Surface);
    c.SetCentX(240);
    c.SetCentY(170);
    c.SetColorFrame(rot3d::platform::clOlive);
    c.SetColorChart(16775392);
    c.SetColorScheme(rot3d::TColorScheme::csBWG);
    c.SetColorCubeFrame(rot3d::platform::clMaroon);
    c.SetColorCubeHidLin(14342874);
    c.SetColorCubeFaceLow(15658751);
    c.SetColorCubeFaceHigh(16579839);
    c.SetFrameStyle(rot3d::TFrameStyle::fsLowered);
    c.SetMagnification(0.8);
    c.SetMouseAction(rot3d::MouseActMode::maRotate);
    c.SetBoundBoxStyle(rot3d::TBoundingBox::bbFaces);
    c.SetBoundBoxSize(700);
    c.SetAxSize(700);
    c.SetShowAxes(true);
    c.SetTextFontStyle({});
    c.SetTextMarkSize(8);
    c.SetViewAngles(170, -10, 15);
  }
};

// The demo's cloud: `band` points of the blue band (mark 10) and `block` points of the
// green block (mark 12), from a fixed-seed uniform generator.
void AddDemoCloud(TRot3D& chart, int band, int block) {
  std::mt19937 engine(7);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  chart.SetDataColor(rot3d::platform::clBlue);
  for (int i = 0; i < band; ++i) {
    const double x = 300 * uniform(engine);
    const double y = 50 * uniform(engine) + x;
    const double z = 30 * uniform(engine) + (x + y) * (x + y) / 1400;
    chart.AddMarkedPoint(x, y, z, 10);
  }
  chart.SetDataColor(rot3d::platform::clGreen);
  for (int i = 0; i < block; ++i) {
    const double x = 70 * uniform(engine) + 200;
    const double y = 30 * uniform(engine) + 100;
    const double z = 30 * uniform(engine) + 200;
    chart.AddMarkedPoint(x, y, z, 12);
  }
  chart.MakeVisible();
}

// Each iteration times one bare fill and then one repaint; the reported time is the
// repaint's alone.
void RepaintAgainstFill(benchmark::State& state, TRot3D& chart) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ChartWidth) * ChartHeight);
  chart.Paint();
  double fillTotal = 0, paintTotal = 0;
  std::uint32_t value = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    BareFill(pixels, ++value);
    const auto filled = Clock::now();
    chart.Paint();
    const auto painted = Clock::now();
    const std::chrono::duration<double> fill = filled - start, paint = painted - filled;
    fillTotal += fill.count();
    paintTotal += paint.count();
    state.SetIterationTime(paint.count());
  }
  state.counters["fill_us"] = fillTotal * 1e6 / static_cast<double>(state.iterations());
  state.counters["fills"] = paintTotal / fillTotal;
}

void BM_BareFill(benchmark::State& state) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ChartWidth) * ChartHeight);
  std::uint32_t value = 0;
  for (auto _ : state) BareFill(pixels, ++value);
}
BENCHMARK(BM_BareFill)->Unit(benchmark::kMicrosecond);

void BM_PaintDemoChart(benchmark::State& state) {
  DemoChart demo;
  AddDemoCloud(*demo.Chart, 100, 50);
  RepaintAgainstFill(state, *demo.Chart);
}
BENCHMARK(BM_PaintDemoChart)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The demo chart with `range(0)` marked points of the band (mark 10).
void BM_PaintMarkedPoints(benchmark::State& state) {
  DemoChart demo;
  AddDemoCloud(*demo.Chart, static_cast<int>(state.range(0)), 0);
  RepaintAgainstFill(state, *demo.Chart);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintMarkedPoints)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
