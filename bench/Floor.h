#pragma once
// The floor that the project's figures are given in: one memset of the demo chart's
// 457 x 345 bitmap. MeasureAgainstFloor times a figure with a memset before every run of
// it and reports the figure's time (manual time) and the counter "memsets", the figure's
// time in memsets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace rot3d::bench {

inline constexpr int FloorWidth = 457, FloorHeight = 345;

class TFloor {
 public:
  void Run() {
    std::memset(FPixels.data(), ++FValue, FPixels.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(FPixels.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<std::uint32_t> FPixels = std::vector<std::uint32_t>(static_cast<std::size_t>(FloorWidth) * FloorHeight);
  unsigned char FValue = 0;
};

// Times `first` and then `second` in every iteration, so that both see the machine at the
// same moment; the iteration time is the second's (manual time). Returns the total seconds
// of each.
template <class First, class Second>
std::pair<double, double> TimeSideBySide(benchmark::State& state, First&& first, Second&& second) {
  using Clock = std::chrono::steady_clock;
  double firstTotal = 0, secondTotal = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    first();
    const auto between = Clock::now();
    second();
    const auto done = Clock::now();
    const std::chrono::duration<double> firstTime = between - start, secondTime = done - between;
    firstTotal += firstTime.count();
    secondTotal += secondTime.count();
    state.SetIterationTime(secondTime.count());
  }
  return {firstTotal, secondTotal};
}

template <class Figure>
void MeasureAgainstFloor(benchmark::State& state, Figure&& figure) {
  TFloor floor;
  const auto [floorTotal, figureTotal] = TimeSideBySide(state, [&] { floor.Run(); }, figure);
  state.counters["memsets"] = floorTotal > 0 ? figureTotal / floorTotal : 0;
}

}  // namespace rot3d::bench
