// The frames of an animation drawn on several threads against one, side by side in every
// iteration: a 120-frame turntable of 10^6 points at 800 x 600, as DrawFrames draws it (no
// encoder). Aim: 4 threads take at most a third of the time of 1 (counter "ratio_4").
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include <rot3d/animation/Animation.h>

namespace {

using rot3d::TRot3D;
using Clock = std::chrono::steady_clock;

void BM_FramesOnThreads(benchmark::State& state) {
  TRot3D chart(nullptr);
  chart.SetBounds(0, 0, 800, 600);
  chart.SetCentX(400);
  chart.SetCentY(300);
  std::mt19937 engine(1);
  std::normal_distribution<double> normal;
  std::vector<double> xyz(3 * 1'000'000);
  for (double& v : xyz) v = normal(engine);
  chart.AddMarkedPoints(rot3d::TPointArrays::Interleaved(xyz), 0, rot3d::TPointValues<rot3d::TColor>(0x1F77B4));
  chart.MakeVisible();
  const auto views = rot3d::animation::Turntable(rot3d::animation::ViewOf(chart), rot3d::animation::TTurnAxis::Z, 360, 120);
  constexpr int Counts[] = {1, 2, 4};
  std::array<double, 3> total{};
  for (auto _ : state) {
    for (std::size_t k = 0; k < total.size(); ++k) {
      chart.SetThreadCount(Counts[k]);
      const auto start = Clock::now();
      benchmark::DoNotOptimize(rot3d::animation::DrawFrames(chart, views).size());
      total[k] += std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  state.counters["ms_1"] = 1000 * total[0] / static_cast<double>(state.iterations());
  state.counters["ratio_2"] = total[1] / total[0];
  state.counters["ratio_4"] = total[2] / total[0];
}
BENCHMARK(BM_FramesOnThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
