// Finding the mark under the pointer among a million points. After a view change the
// first look-up indexes every mark (one projection each) and should cost little more
// than a plain pass of ProjectPoint over the items (counter "projections", timed in the
// same iterations); later look-ups in the same view read a few cells and take
// microseconds, so that hovering keeps up with the mouse.
#include <benchmark/benchmark.h>
#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DPick.h>

#include <chrono>
#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr std::size_t Items = 1'000'000;

class QuietChart : public rot3d::TRot3D {
 public:
  QuietChart() : TRot3D(nullptr) {
    SetBounds(0, 0, 781, 674);  // the viewer's chart in its first window
    std::mt19937 random(1);
    std::normal_distribution<double> coordinate;
    std::vector<double> xyz(3 * Items);
    for (double& v : xyz) v = coordinate(random);
    AddMarkedPoints(rot3d::TPointArrays::Interleaved(xyz), 0);
    MakeVisible();
    SetMagnification(1.4);
    SetCentX(390);
    SetCentY(337);
  }
  void Paint() override {}
};

// ProjectPoint and the clamp for every item: what indexing the marks cannot avoid.
double ProjectionSeconds(const rot3d::TRot3D& chart) {
  const auto start = std::chrono::steady_clock::now();
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < chart.ItemCount(); ++i) {
    rot3d::TPoint p = chart.ProjectPoint(chart.ItemX()[i], chart.ItemY()[i], chart.ItemZ()[i]);
    rot3d::TRot3D::ClampScreenPoint(p.X, p.Y);
    sum += p.X + p.Y;
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PickAfterAViewChange(benchmark::State& state) {
  QuietChart chart;
  rot3d::TPointPicker picker;
  double pick = 0, project = 0;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    chart.SetViewAngles(60 + ++step % 360, 45, 15);
    project += ProjectionSeconds(chart);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(picker.Pick(chart, 390, 337, 5));
    pick += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["projections"] = pick / project;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Items));
}
BENCHMARK(BM_PickAfterAViewChange)->Unit(benchmark::kMillisecond);

// Look-ups all over the chart in one view, the index built beforehand; items are look-ups.
void BM_PickInTheSameView(benchmark::State& state) {
  QuietChart chart;
  rot3d::TPointPicker picker;
  picker.Pick(chart, 0, 0, 5);
  std::mt19937 random(2);
  std::uniform_int_distribution<int> x(0, chart.Width() - 1), y(0, chart.Height() - 1);
  for (auto _ : state) benchmark::DoNotOptimize(picker.Pick(chart, x(random), y(random), 5));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PickInTheSameView)->Unit(benchmark::kMicrosecond);

}  // namespace
