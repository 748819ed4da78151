// Dragging a cloud of 10^7 marked points in the chart widget: every mouse move with the left
// button down turns the chart, which draws its whole picture and shows it at once (the
// widget repaints synchronously), so a move is one frame. Runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another. Counter "frames_per_s"; aim: at least 20 with the
// chart's automatic thread count (range(1) = 0), on a 800 x 600 widget.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <rot3d/widgets/Rot3DWidget.h>

namespace {

// A widget showing `points` random points of a unit cube, the first move of a drag done.
class TDraggedWidget {
 public:
  explicit TDraggedWidget(int points) {
    FWidget.resize(800, 600);
    FWidget.show();
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> xyz(static_cast<std::size_t>(points) * 3);
    for (double& v : xyz) v = uniform(engine);
    rot3d::TRot3D& chart = FWidget.chart();
    chart.SetDataColor(rot3d::platform::clBlue);
    chart.AddMarkedPoints(rot3d::TPointArrays::Interleaved(xyz), std::uint8_t{10});
    chart.MakeVisible();
    Move(Qt::NoButton, 400, 300);
  }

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

  rot3d::Rot3DWidget FWidget;
  int FStep = 0;
};

// Made once for all thread counts (10^7 points take seconds to append), and gone before
// the application.
std::unique_ptr<TDraggedWidget> TheDrag;

void BM_DragTenMillionPoints(benchmark::State& state) {
  if (!TheDrag) TheDrag = std::make_unique<TDraggedWidget>(10'000'000);
  TDraggedWidget& drag = *TheDrag;
  drag.SetThreadCount(static_cast<int>(state.range(0)));
  drag.NextMove();
  for (auto _ : state) drag.NextMove();
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragTenMillionPoints)->ArgName("threads")->Arg(1)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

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
