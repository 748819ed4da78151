// One mouse move of a drag over a 457 x 345 chart with 150 marked points: every in-bounds
// move redraws the whole chart (a rotation also recomputes the matrix), so a move costs
// about one repaint. Aim: a move well within one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <random>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Control.h>

namespace {

using rot3d::platform::TShiftFlag;
using rot3d::platform::TShiftState;
using rot3d::MouseActMode;
using rot3d::TRot3D;

constexpr int ChartWidth = 457, ChartHeight = 345;

struct DraggedChart {
  rot3d::platform::TMemorySurface Surface{ChartWidth, ChartHeight};
  TRot3D Chart{nullptr};

  explicit DraggedChart(MouseActMode action) {
    Chart.SetBounds(0, 0, ChartWidth, ChartHeight);
    Chart.SetParent(&Surface);
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> uniform(0.0, 100.0);
    for (int i = 0; i < 150; ++i) {
      Chart.SetDataColor(i < 100 ? rot3d::platform::clBlue : rot3d::platform::clGreen);
      Chart.AddMarkedPoint(uniform(engine), uniform(engine), uniform(engine), i < 100 ? 10 : 12);
    }
    Chart.MakeVisible();
    Chart.SetMouseAction(action);
    Chart.MouseMove(TShiftState{}, ChartWidth / 2, ChartHeight / 2);  // the drag's origin
  }
};

// Left-button moves back and forth along a diagonal of the chart.
void BM_DragMove(benchmark::State& state, MouseActMode action) {
  DraggedChart drag(action);
  int step = 0;
  for (auto _ : state) {
    const int t = step++ % ChartHeight;
    drag.Chart.MouseMove(TShiftState{TShiftFlag::ssLeft}, t * ChartWidth / ChartHeight, t);
    benchmark::DoNotOptimize(drag.Surface.Pixmap().At(0, 0));
  }
  state.counters["moves_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_DragMove, Rotate, MouseActMode::maRotate)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragMove, Zoom, MouseActMode::maZoom)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragMove, Pan, MouseActMode::maPan)->Unit(benchmark::kMicrosecond);

}  // namespace
