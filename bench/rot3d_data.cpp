// Appending a million marked points, one call each and in bulk, and rescaling them, with
// the heap bytes per item that the data list and the item arrays hold together. Aims: the
// bulk append within 8 ms, MakeVisible within 10 ms, at most 40 bytes an item, the points
// coloured by value within 1.5 times the points in one colour. Floors in the same run: a
// plain copy of the bulk input (counter "copies"), a plain read of the list's coordinates
// (counter "reads"), for MakeVisible on 4 threads the same on 1 (counter "ratio_4"), for
// line appends as many marked points (counter "marks"), and for colour by value the bulk
// append in one colour (counter "one_colour").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/ColorMap.h>

#include "Floor.h"

#include "../tests/Heap.h"

namespace {

using rot3d::testing::HeapInUse;

constexpr std::size_t Items = 1'000'000;

class QuietChart : public rot3d::TRot3D {
 public:
  QuietChart() : TRot3D(nullptr) {}
  void Paint() override {}
};

struct Point {
  double X, Y, Z;
};

// Drawn once, so that the timings hold no random number generation.
const std::vector<Point>& Points() {
  static const std::vector<Point> points = [] {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(-1e3, 1e3);
    std::vector<Point> p(Items);
    for (auto& q : p) q = {coordinate(random), coordinate(random), coordinate(random)};
    return p;
  }();
  return points;
}

// Two colours in alternation, as in the demo, and every mark code.
void Fill(rot3d::TRot3D& chart) {
  const auto& points = Points();
  for (std::size_t i = 0; i < Items; ++i) {
    chart.SetDataColor(i % 2 ? rot3d::platform::clBlue : rot3d::platform::clGreen);
    chart.AddMarkedPoint(points[i].X, points[i].Y, points[i].Z, static_cast<std::uint8_t>(i % 25 + 1));
  }
}

void BM_AppendMarkedPoints(benchmark::State& state) {
  Points();
  std::size_t listBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    auto chart = std::make_unique<QuietChart>();
    state.ResumeTiming();
    Fill(*chart);
    benchmark::DoNotOptimize(chart->DataList().Size());
    state.PauseTiming();
    listBytes = HeapInUse() - before;
    chart.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_item"] = static_cast<double>(listBytes) / Items;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Items));
}
BENCHMARK(BM_AppendMarkedPoints)->Unit(benchmark::kMillisecond);

std::span<const double> Interleaved() {
  const auto& points = Points();
  return {&points.front().X, 3 * points.size()};
}

// The input copied once into fresh memory: what the bulk append cannot beat.
double CopySeconds() {
  const auto values = Interleaved();
  std::vector<double> to(values.size());
  const auto start = std::chrono::steady_clock::now();
  std::memcpy(to.data(), values.data(), values.size_bytes());
  benchmark::DoNotOptimize(to.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AddMarkedPointsInBulk(benchmark::State& state) {
  const auto points = rot3d::TPointArrays::Interleaved(Interleaved());
  std::size_t listBytes = 0;
  double bulk = 0, copy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    copy += CopySeconds();
    const std::size_t before = HeapInUse();
    auto chart = std::make_unique<QuietChart>();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    chart->AddMarkedPoints(points, 9);
    bulk += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    listBytes = HeapInUse() - before;
    chart.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_item"] = static_cast<double>(listBytes) / Items;
  state.counters["copies"] = bulk / copy;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Items));
}
BENCHMARK(BM_AddMarkedPointsInBulk)->Unit(benchmark::kMillisecond);

// The same bulk append into a new list on 1 and on 4 threads, in turn in every iteration.
// The lists are kept to the end, so that each append fills memory fresh from the system,
// as a program's first load does, instead of the blocks the last one gave back: first
// touching them is most of a lone append's time.
void BM_BulkAppendOnThreads(benchmark::State& state) {
  const auto points = rot3d::TPointArrays::Interleaved(Interleaved());
  std::vector<rot3d::TDataList> kept;
  double seconds[2] = {0, 0};
  for (auto _ : state) {
    for (const int threads : {1, 4}) {
      rot3d::TDataList& list = kept.emplace_back();
      const auto start = std::chrono::steady_clock::now();
      list.AddMarkedPoints(points, 9, rot3d::platform::clRed, threads);
      seconds[threads == 4] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  state.counters["ratio_4"] = seconds[1] / seconds[0];
}
BENCHMARK(BM_BulkAppendOnThreads)->Iterations(5)->Unit(benchmark::kMillisecond);

// The points' distances from the centre as their values, a smooth ramp as real data has.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::vector<double> v;
    v.reserve(Items);
    for (const Point& p : Points()) v.push_back(std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z));
    return v;
  }();
  return values;
}

// The bulk append in one colour and the same points coloured by value side by side, each
// into a fresh chart. The colouring includes the default range (the values' finite
// minimum and maximum) and the map's look-up; counter "one_colour" is its time over the
// append in one colour.
void BM_ColorByValue(benchmark::State& state) {
  const auto points = rot3d::TPointArrays::Interleaved(Interleaved());
  const std::span<const double> values = Values();
  const rot3d::platform::TColorMap map("viridis");
  std::unique_ptr<QuietChart> oneColour, byValue;
  const auto [oneTotal, valueTotal] = rot3d::bench::TimeSideBySide(
      state,
      [&] {
        oneColour = std::make_unique<QuietChart>();
        oneColour->AddMarkedPoints(points, 9);
      },
      [&] {
        byValue = std::make_unique<QuietChart>();
        const auto range = rot3d::platform::TColorScale::RangeOf(values.data(), 1, values.size(), false);
        byValue->AddMarkedPoints(points, 9, values, rot3d::platform::TColorScale(map, range[0], range[1]));
      });
  state.counters["one_colour"] = oneTotal > 0 ? valueTotal / oneTotal : 0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Items));
}
BENCHMARK(BM_ColorByValue)->UseManualTime()->Unit(benchmark::kMillisecond);

// One plain pass over the list's coordinates, the sum of every x, y and z: MakeVisible
// reads them twice and does its work beside.
double ReadSeconds(const rot3d::TDataList& list) {
  const auto start = std::chrono::steady_clock::now();
  double sum = 0;
  for (std::size_t b = 0; b < list.BlockCount(); ++b) {
    const auto block = list.Block(b);
    for (std::size_t i = 0; i < block.X.size(); ++i) sum += block.X[i] + block.Y[i] + block.Z[i];
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counter "bytes_per_item": what the chart holds for each marked point, data list and
// item arrays together; "reads": the time in plain passes over the coordinates.
void BM_MakeVisible(benchmark::State& state) {
  Points();
  const std::size_t before = HeapInUse();
  QuietChart chart;
  Fill(chart);
  double rescale = 0, read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    read += ReadSeconds(chart.DataList());
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    chart.MakeVisible();
    rescale += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(chart.ItemX().data());
  }
  const std::size_t after = HeapInUse();
  state.counters["bytes_per_item"] = static_cast<double>(after - before) / Items;
  state.counters["reads"] = rescale / read;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Items));
}
BENCHMARK(BM_MakeVisible)->Unit(benchmark::kMillisecond);

// The same rescaling with 1 thread and with 4 in every iteration; counter "ratio_4": the
// time of 4 over that of 1.
void BM_MakeVisibleOnThreads(benchmark::State& state) {
  Points();
  QuietChart chart;
  Fill(chart);
  const auto seconds = [&](int threads) {
    chart.SetThreadCount(threads);
    const auto start = std::chrono::steady_clock::now();
    chart.MakeVisible();
    benchmark::DoNotOptimize(chart.ItemX().data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double one = 0, four = 0;
  for (auto _ : state) {
    one += seconds(1);
    four += seconds(4);
  }
  state.counters["ratio_4"] = four / one;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Items));
}
BENCHMARK(BM_MakeVisibleOnThreads)->Unit(benchmark::kMillisecond);

// Counter "bytes_per_point": what the chart holds for each of 10^7 points appended in
// bulk once they are drawable, with the data list (itemsOnly:0, MakeVisible) and with
// the items alone (itemsOnly:1, MakeItemsOnly); the time is that of the rescaling.
void BM_HeldBytesPerPoint(benchmark::State& state) {
  constexpr std::size_t Copies = 10;
  const auto points = rot3d::TPointArrays::Interleaved(Interleaved());
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    auto chart = std::make_unique<QuietChart>();
    for (std::size_t c = 0; c < Copies; ++c) chart->AddMarkedPoints(points, 9);
    state.ResumeTiming();
    state.range(0) ? chart->MakeItemsOnly() : chart->MakeVisible();
    state.PauseTiming();
    state.counters["bytes_per_point"] = static_cast<double>(HeapInUse() - before) / (Copies * Items);
    chart.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeldBytesPerPoint)->ArgName("itemsOnly")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A hundred thousand lines, one AddLine call each, beside as many AddMarkedPoint calls in
// the same run (counter "marks"): a line costs one more record, so a few marks at most.
void BM_AddLines(benchmark::State& state) {
  constexpr std::size_t Lines = 100'000;
  const auto& points = Points();
  double lines = 0, marks = 0;
  for (auto _ : state) {
    rot3d::TDataList lineList, markList;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < Lines; ++i) {
      const Point& p = points[i];
      lineList.AddLine(p.X, p.Y, p.Z, p.Y, p.Z, p.X, rot3d::platform::clRed);
    }
    const auto lined = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < Lines; ++i)
      markList.AddMarkedPoint(points[i].X, points[i].Y, points[i].Z, rot3d::platform::clRed, 1);
    const auto marked = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(lineList.Size() + markList.Size());
    lines += std::chrono::duration<double>(lined - start).count();
    marks += std::chrono::duration<double>(marked - lined).count();
  }
  state.counters["marks"] = lines / marks;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Lines));
}
BENCHMARK(BM_AddLines)->Unit(benchmark::kMillisecond);

}  // namespace
