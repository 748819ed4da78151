// The floor that bench/ratios.py gives every figure in: a memset of the demo chart's
// 457 x 345 bitmap.
#include <benchmark/benchmark.h>

#include "Floor.h"

namespace {

void BM_Memset(benchmark::State& state) {
  rot3d::bench::TFloor floor;
  for (auto _ : state) floor.Run();
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMicrosecond);

}  // namespace
