// Dragging a cloud of 10^7 marked points in the chart widget: every mouse move with the left
// button down turns the chart, which draws its whole picture and shows it at once (the
// widget repaints synchronously), so a move is one frame. Runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another. Counter "frames_per_s"; aim: at least 20 with the
// chart's automatic thread count (range(1) = 0), on a 800 x 600 widget.
// The same drag over 10^8 points with a point budget of 2 x 10^6 (aim: at least 30 frames
// a second), beside a cloud of the budget's size without one, its peer. The 10^8 points
// hold about 4 GB: run it alone, under flock /tmp/bigmem.lock.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <rot3d/widgets/Rot3DWidget.h>

namespace {

// A widget showing `points` random points of a unit cube, the first move of a drag done.
class TDraggedWidget {
 public:
  explicit TDraggedWidget(std::size_t points, int budget = 0) : FPoints(points) {
    FWidget.resize(800, 600);
    FWidget.show();
    FWidget.setDragPointBudget(budget);
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    rot3d::TRot3D& chart = FWidget.chart();
    chart.SetDataColor(rot3d::platform::clBlue);
    // A million at a time, so that only the chart's list holds them all.
    std::vector<double> xyz;
    for (std::size_t done = 0; done < points; done += xyz.size() / 3) {
      xyz.resize(std::min<std::size_t>(points - done, 1'000'000) * 3);
      for (double& v : xyz) v = uniform(engine);
      chart.AddMarkedPoints(rot3d::TPointArrays::Interleaved(xyz), std::uint8_t{10});
    }
    chart.MakeVisible();
    Move(Qt::NoButton, 400, 300);
  }

  std::size_t Points() const { return FPoints; }
  const rot3d::TRot3D& Chart() const { return FWidget.chart(); }
  void SetThreadCount(int count) { FWidget.chart().SetThreadCount(count); }

  // One move of the drag along the widget's diagonal, back and forth.
  void NextMove() {
    const int t = FStep++ % 400;
    const int along = t < 200 ? t : 400 - t;
    Move(Qt::LeftButton, 300 + along, 200 + along);
  }

 private:
  void Move(Qt::MouseButtons buttons, int x, int y) {
    const QPointF at(x, y);
    QMouseEvent event(QEvent::MouseMove, at, FWidget.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&FWidget, &event);
  }

  std::size_t FPoints;
  rot3d::Rot3DWidget FWidget;
  int FStep = 0;
};

// Made once for all thread counts of a cloud (10^7 points take seconds to append), the
// one before it gone first, and gone before the application.
std::unique_ptr<TDraggedWidget> TheDrag;

TDraggedWidget& Drag(std::size_t points, int budget = 0) {
  if (!TheDrag || TheDrag->Points() != points) {
    TheDrag.reset();
    TheDrag = std::make_unique<TDraggedWidget>(points, budget);
  }
  return *TheDrag;
}

// The drag's frames, after one that is not timed (under a budget, it chooses the subset).
void RunDrag(benchmark::State& state, TDraggedWidget& drag) {
  drag.SetThreadCount(static_cast<int>(state.range(0)));
  drag.NextMove();
  for (auto _ : state) drag.NextMove();
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["points"] = static_cast<double>(drag.Chart().ItemCount());
  state.counters["thinned"] = drag.Chart().Thinned();
}

void BM_DragTenMillionPoints(benchmark::State& state) { RunDrag(state, Drag(10'000'000)); }
BENCHMARK(BM_DragTenMillionPoints)->ArgName("threads")->Arg(1)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int Budget = 2'000'000;

void BM_DragBudgetSizedCloud(benchmark::State& state) { RunDrag(state, Drag(Budget)); }
BENCHMARK(BM_DragBudgetSizedCloud)->ArgName("threads")->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DragHundredMillionPointsUnderBudget(benchmark::State& state) {
  RunDrag(state, Drag(100'000'000, Budget));
}
BENCHMARK(BM_DragHundredMillionPointsUnderBudget)->ArgName("threads")->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheDrag.reset();
  return 0;
}
