// What the chart's options cost a repaint, as ratios measured side by side in every
// iteration. Aims: ticks, axis titles and a title together add at most 0.3 memsets of the
// 457 x 345 bitmap to a repaint of the demo chart (counter "added_memsets"); drawing
// nearest in front costs at most 1.6 times the list order for 10^7 points at the same
// thread count (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include <rot3d/components/Rot3D.h>

#include "Floor.h"
#include "../tests/Heap.h"

namespace {

using rot3d::TRot3D;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

std::unique_ptr<TRot3D> Cloud(int points, int width = rot3d::bench::FloorWidth, int height = rot3d::bench::FloorHeight) {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, width, height);
  std::mt19937 engine(7);
  std::normal_distribution<double> normal;
  for (int i = 0; i < points; ++i) chart->AddMarkedPoint(normal(engine), 10 * normal(engine), normal(engine), 10);
  chart->MakeVisible();
  return chart;
}

// The demo's size and 150 points in a box around them, fitted, drawn plain and with every
// annotation in the same view, and a memset.
void BM_AnnotationsAddedToARepaint(benchmark::State& state) {
  auto plain = Cloud(150), annotated = Cloud(150);
  annotated->SetBoxFitsData(true);
  annotated->SetShowTicks(true);
  annotated->SetShowAxisTitles(true);
  annotated->SetAxisTitleX("sepal length");
  annotated->SetTitle("Iris measurements");
  annotated->FitView();
  plain->SetBoxFitsData(true);
  plain->SetMagnification(annotated->Magnification());
  plain->SetCentX(annotated->CentX());
  plain->SetCentY(annotated->CentY());
  rot3d::bench::TFloor floor;
  double floorTotal = 0, plainTotal = 0, annotatedTotal = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    floor.Run();
    const auto t1 = Clock::now();
    annotated->DrawPicture();
    const auto t2 = Clock::now();
    plain->DrawPicture();
    const auto t3 = Clock::now();
    floorTotal += Seconds(t0, t1);
    annotatedTotal += Seconds(t1, t2);
    plainTotal += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t2, t3));
  }
  state.counters["added_memsets"] = floorTotal > 0 ? (annotatedTotal - plainTotal) / floorTotal : 0;
  state.counters["plain_memsets"] = floorTotal > 0 ? plainTotal / floorTotal : 0;
}
BENCHMARK(BM_AnnotationsAddedToARepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 10^7 points in list order and nearest in front, with range(0) threads.
void BM_NearestInFront(benchmark::State& state) {
  static const std::unique_ptr<TRot3D> chart = Cloud(10'000'000);
  chart->SetThreadCount(static_cast<int>(state.range(0)));
  const auto [listTotal, nearestTotal] = rot3d::bench::TimeSideBySide(
      state,
      [&] {
        chart->SetDrawOrder(rot3d::TDrawOrder::doList);
        chart->DrawPicture();
      },
      [&] {
        chart->SetDrawOrder(rot3d::TDrawOrder::doNearestInFront);
        chart->DrawPicture();
      });
  state.counters["ratio"] = listTotal > 0 ? nearestTotal / listTotal : 0;
  state.counters["threads"] = static_cast<double>(chart->ThreadCount());
}
BENCHMARK(BM_NearestInFront)->ArgNames({"threads"})->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counter "bytes_per_point": what a chart of 10^7 points of range(0) x range(1) pixels
// holds after its first picture nearest in front on the machine's threads: the data list,
// the items, the picture, the layers of its parts and the plane of depths. The time is
// that of the picture.
void BM_NearestInFrontHeldBytes(benchmark::State& state) {
  constexpr int Points = 10'000'000;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = rot3d::testing::HeapInUse();
    auto chart = Cloud(Points, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    chart->SetDrawOrder(rot3d::TDrawOrder::doNearestInFront);
    state.ResumeTiming();
    chart->DrawPicture();
    state.PauseTiming();
    state.counters["bytes_per_point"] = static_cast<double>(rot3d::testing::HeapInUse() - before) / Points;
    chart.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NearestInFrontHeldBytes)->ArgNames({"width", "height"})->Args({800, 600})->Args({1600, 1200})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
