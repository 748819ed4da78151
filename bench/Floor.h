#pragma once
// The floor that the project's figures are given in: one memset of the demo chart's
// 457 x 345 bitmap. MeasureAgainstFloor times a figure with a memset before every run of
// it, so that both see the same machine at the same moment, and reports the figure's time
// (manual time) and the counter "memsets", the figure's time in memsets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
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

template <class Figure>
void MeasureAgainstFloor(benchmark::State& state, Figure&& figure) {
  using Clock = std::chrono::steady_clock;
  TFloor floor;
  double floorTotal = 0, figureTotal = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    floor.Run();
    const auto floored = Clock::now();
    figure();
    const auto done = Clock::now();
    const std::chrono::duration<double> floorTime = floored - start, figureTime = done - floored;
    floorTotal += floorTime.count();
    figureTotal += figureTime.count();
    state.SetIterationTime(figureTime.count());
  }
  state.counters["memsets"] = floorTotal > 0 ? figureTotal / floorTotal : 0;
}

}  // namespace rot3d::bench
