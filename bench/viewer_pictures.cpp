// The viewer's way from a file to the screen, without the window: a CSV of a million
// rows read into a list of its own, moved into the chart, rescaled and drawn at the size
// of the viewer's first window (goal: within 0.5 s; counter "x_read_bytes": its time
// over reading the file's bytes alone, in the same iterations); and one rotating drag
// move over those points drawn onto a surface (goal: 30 frames a second or more, counter
// "frames_per_second").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <rot3d/components/Rot3D.h>
#include <rot3d/data/Reader.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../tests/TempDir.h"

namespace {

constexpr std::size_t Rows = 1'000'000;
constexpr int Width = 781, Height = 674;  // the chart of the viewer's first window

// Two clusters of normally spread points with a class column, shortest round-trip numbers.
const std::string& CloudFile() {
  static const rot3d::testing::TempDir folder;
  static const std::string path = [] {
    const std::string file = folder / "cloud.csv";
    std::mt19937 random(11);
    std::normal_distribution<double> spread;
    std::ofstream out(file, std::ios::binary);
    std::string text = "x,y,z,kind\n";
    char number[32];
    for (std::size_t row = 0; row < Rows; ++row) {
      const int kind = row % 2;
      for (double v : {spread(random) + 3 * kind, spread(random) + kind, spread(random) - kind}) {
        text.append(number, std::to_chars(number, number + sizeof number, v).ptr);
        text += ',';
      }
      text += kind ? "b\n" : "a\n";
    }
    out << text;
    return file;
  }();
  return path;
}

double ReadBytesSeconds(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<char> block(1 << 20);
  std::size_t total = 0;
  for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += static_cast<std::size_t>(n);
  ::close(fd);
  benchmark::DoNotOptimize(total);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A chart on a surface of its own, as the widget is one.
struct ShownChart {
  ShownChart() : Surface(Width, Height) {
    Chart.SetParent(&Surface);
    Chart.SetBounds(0, 0, Width, Height);
    Chart.SetMagnification(1.4);
  }
  rot3d::platform::TMemorySurface Surface;
  rot3d::TRot3D Chart{nullptr};
};

void BM_FirstPictureOfAMillionRows(benchmark::State& state) {
  const std::string& path = CloudFile();
  rot3d::data::TReadOptions options;
  options.Class = rot3d::data::TColumn::Named("kind");
  double first = 0, read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    read += ReadBytesSeconds(path);
    ShownChart shown;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    rot3d::TDataList list;
    rot3d::data::ReadFile(path, list, options);
    shown.Chart.SetDataList(std::move(list));
    shown.Chart.MakeVisible();
    shown.Chart.Paint();
    first += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["x_read_bytes"] = first / read;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Rows));
}
BENCHMARK(BM_FirstPictureOfAMillionRows)->Unit(benchmark::kMillisecond);

void BM_DragMoveOverAMillionPoints(benchmark::State& state) {
  ShownChart shown;
  rot3d::data::ReadFile(CloudFile(), shown.Chart);
  shown.Chart.MakeVisible();
  const rot3d::platform::TShiftState left{rot3d::platform::TShiftFlag::ssLeft};
  int x = 0;
  for (auto _ : state) {
    x = (x + 7) % Width;
    shown.Chart.MouseMove(left, x, Height / 3);
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragMoveOverAMillionPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
