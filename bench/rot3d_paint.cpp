// A full repaint of the chart (background, box faces, axes, edges, data, frame and the copy
// to the control's surface) with the demo form's settings. The demo's 150 points are timed
// each right after a memset of the 457 x 345 bitmap (counter "memsets": the repaint in
// memsets); bench/ratios.py gives every figure in memsets the same way, round by round.
// Aims: 10^6 marked points within 5 ms and 10^7 within 40 ms with 4 threads, the
// one-thread figures no worse than before, and a picture with 4 threads at most a third
// of one with 1 (counter "speedup", both measured side by side), and 10^7 points each in a
// colour of its own at most 1.15 times as many in a colour of the chart's table at the same
// thread count (counter "table", both measured side by side).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/ColorMap.h>
#include <rot3d/platform/Control.h>

#include "Floor.h"

namespace {

using rot3d::TRot3D;
using rot3d::bench::MeasureAgainstFloor;

// The chart of the demo form on a surface of the form's size, with its settings in the
// order of the form description.
struct DemoChart {
  rot3d::platform::TMemorySurface Surface{674, 507};
  std::unique_ptr<TRot3D> Chart = std::make_unique<TRot3D>(nullptr);

  DemoChart() {
    TRot3D& c = *Chart;
    c.SetBounds(8, 48, rot3d::bench::FloorWidth, rot3d::bench::FloorHeight);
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

// The points of the demo's blue band, x, y and z of each in turn.
std::vector<double> BandPoints(std::mt19937& engine, int count) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<double> xyz;
  xyz.reserve(3 * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double x = 300 * uniform(engine);
    const double y = 50 * uniform(engine) + x;
    const double z = 30 * uniform(engine) + (x + y) * (x + y) / 1400;
    xyz.insert(xyz.end(), {x, y, z});
  }
  return xyz;
}

// The demo's cloud: `band` points of the blue band (mark 10) and `block` points of the
// green block (mark 12), from a fixed-seed uniform generator.
void AddDemoCloud(TRot3D& chart, int band, int block) {
  std::mt19937 engine(7);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  chart.SetDataColor(rot3d::platform::clBlue);
  const std::vector<double> xyz = BandPoints(engine, band);
  for (std::size_t i = 0; i < xyz.size(); i += 3) chart.AddMarkedPoint(xyz[i], xyz[i + 1], xyz[i + 2], 10);
  chart.SetDataColor(rot3d::platform::clGreen);
  for (int i = 0; i < block; ++i) {
    const double x = 70 * uniform(engine) + 200;
    const double y = 30 * uniform(engine) + 100;
    const double z = 30 * uniform(engine) + 200;
    chart.AddMarkedPoint(x, y, z, 12);
  }
  chart.MakeVisible();
}

// The demo chart with `points` marked points of the band, made once for every benchmark
// that draws as many (10^7 points take seconds to append).
DemoChart& BandChart(int points) {
  static std::map<int, std::unique_ptr<DemoChart>> charts;
  std::unique_ptr<DemoChart>& demo = charts[points];
  if (!demo) {
    demo = std::make_unique<DemoChart>();
    AddDemoCloud(*demo->Chart, points, 0);
  }
  return *demo;
}

// The band of BandChart(points) appended in bulk, each point in a colour of its own: its
// height through the viridis map, as a cloud coloured by value is.
DemoChart& OwnColorBandChart(int points) {
  static std::map<int, std::unique_ptr<DemoChart>> charts;
  std::unique_ptr<DemoChart>& demo = charts[points];
  if (!demo) {
    demo = std::make_unique<DemoChart>();
    std::mt19937 engine(7);
    const std::vector<double> xyz = BandPoints(engine, points);
    const auto arrays = rot3d::TPointArrays::Interleaved(xyz);
    const auto range = rot3d::platform::TColorScale::RangeOf(xyz.data() + 2, 3, arrays.Count, false);
    demo->Chart->AddMarkedPoints(arrays, 10, rot3d::TPointValues<double>(arrays.Z, arrays.Count),
                                 rot3d::platform::TColorScale(rot3d::platform::TColorMap("viridis"), range[0], range[1]));
    demo->Chart->MakeVisible();
  }
  return *demo;
}

void BM_PaintDemoChart(benchmark::State& state) {
  DemoChart demo;
  AddDemoCloud(*demo.Chart, 100, 50);
  demo.Chart->Paint();
  MeasureAgainstFloor(state, [&] { demo.Chart->Paint(); });
}
BENCHMARK(BM_PaintDemoChart)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The demo chart with range(0) marked points of the band (mark 10), painted with range(1)
// threads.
void BM_PaintMarkedPoints(benchmark::State& state) {
  TRot3D& chart = *BandChart(static_cast<int>(state.range(0))).Chart;
  chart.SetThreadCount(static_cast<int>(state.range(1)));
  chart.Paint();
  for (auto _ : state) chart.Paint();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["threads"] = static_cast<double>(chart.ThreadCount());
}
BENCHMARK(BM_PaintMarkedPoints)
    ->ArgNames({"points", "threads"})
    ->Args({10'000, 1})
    ->Args({100'000, 1})
    ->Args({100'000, 4})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 4})
    ->Args({10'000'000, 1})
    ->Args({10'000'000, 4})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One paint with one thread and one with range(1) threads in every iteration, of the same
// chart: counter "speedup" is the one-thread time over the other, measured side by side.
void BM_ThreadSpeedup(benchmark::State& state) {
  TRot3D& chart = *BandChart(static_cast<int>(state.range(0))).Chart;
  const int threads = static_cast<int>(state.range(1));
  const auto [oneTotal, manyTotal] = rot3d::bench::TimeSideBySide(
      state,
      [&] {
        chart.SetThreadCount(1);
        chart.Paint();
      },
      [&] {
        chart.SetThreadCount(threads);
        chart.Paint();
      });
  state.counters["speedup"] = manyTotal > 0 ? oneTotal / manyTotal : 0;
}
BENCHMARK(BM_ThreadSpeedup)
    ->ArgNames({"points", "threads"})
    ->Args({1'000'000, 4})
    ->Args({10'000'000, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The band in the chart's table colour and the same band in colours of their own, painted
// with range(1) threads side by side: counter "table" is the own colours' time over the
// table's.
void BM_PaintOwnColors(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  TRot3D& table = *BandChart(points).Chart;
  TRot3D& own = *OwnColorBandChart(points).Chart;
  table.SetThreadCount(static_cast<int>(state.range(1)));
  own.SetThreadCount(static_cast<int>(state.range(1)));
  const auto [tableTotal, ownTotal] =
      rot3d::bench::TimeSideBySide(state, [&] { table.Paint(); }, [&] { own.Paint(); });
  state.counters["table"] = tableTotal > 0 ? ownTotal / tableTotal : 0;
}
BENCHMARK(BM_PaintOwnColors)
    ->ArgNames({"points", "threads"})
    ->Args({10'000'000, 1})
    ->Args({10'000'000, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
