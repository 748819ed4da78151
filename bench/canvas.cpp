// Canvas primitives at the sizes the chart uses: a 457 x 345 bitmap cleared on every
// repaint, lines, a face polygon, and single pixels as glyph marks draw them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <rot3d/platform/Bitmap.h>

namespace {

constexpr int Width = 457;
constexpr int Height = 345;

// The chart's background step: one FillRect over the whole bitmap.
void BM_ClearByFillRect(benchmark::State& state) {
  rot3d::platform::TBitmap bitmap(Width, Height);
  rot3d::platform::TCanvas& canvas = bitmap.Canvas();
  canvas.Brush.SetColor(rot3d::platform::clSilver);
  for (auto _ : state) {
    canvas.FillRect({0, 0, Width, Height});
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}
BENCHMARK(BM_ClearByFillRect);

// The floor for the clear: the same buffer filled without the canvas.
void BM_ClearByBareFill(benchmark::State& state) {
  rot3d::platform::TBitmap bitmap(Width, Height);
  std::uint32_t* pixels = bitmap.ScanLine(0);
  for (auto _ : state) {
    std::fill_n(pixels, Width * Height, 0xC0C0C0u);
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}
BENCHMARK(BM_ClearByBareFill);

void BM_ClearByMemset(benchmark::State& state) {
  rot3d::platform::TBitmap bitmap(Width, Height);
  std::uint32_t* pixels = bitmap.ScanLine(0);
  for (auto _ : state) {
    std::memset(pixels, 0xC0, Width * Height * 4);
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}
BENCHMARK(BM_ClearByMemset);

// Lines of the given length in a fan of directions; items processed are pixels painted.
void BM_LineTo(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  rot3d::platform::TBitmap bitmap(Width, Height);
  rot3d::platform::TCanvas& canvas = bitmap.Canvas();
  const int cx = Width / 2, cy = Height / 2;
  int k = 0;
  for (auto _ : state) {
    const int dx = (k % 7 - 3) * length / 3, dy = (k % 5 - 2) * length / 2;
    canvas.MoveTo(cx - dx / 2, cy - dy / 2);
    canvas.LineTo(cx + dx / 2, cy + dy / 2);
    ++k;
  }
  benchmark::DoNotOptimize(bitmap.ScanLine(0));
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_LineTo)->Arg(8)->Arg(300);

// A line between far points (clamped chart coordinates) crossing the bitmap.
void BM_FarLineTo(benchmark::State& state) {
  rot3d::platform::TBitmap bitmap(Width, Height);
  rot3d::platform::TCanvas& canvas = bitmap.Canvas();
  for (auto _ : state) {
    canvas.MoveTo(-30000, -29000);
    canvas.LineTo(30000, 29500);
  }
  benchmark::DoNotOptimize(bitmap.ScanLine(0));
}
BENCHMARK(BM_FarLineTo);

// One shaded cube face: a filled quadrilateral over a good part of the bitmap.
void BM_PolygonFill(benchmark::State& state) {
  rot3d::platform::TBitmap bitmap(Width, Height);
  rot3d::platform::TCanvas& canvas = bitmap.Canvas();
  canvas.Brush.SetColor(rot3d::platform::clTeal);
  const rot3d::platform::TPoint face[] = {{60, 80}, {300, 40}, {400, 250}, {120, 320}};
  for (auto _ : state) {
    canvas.Polygon(face);
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PolygonFill);

// Pixels as glyph marks paint them: eight around each mark's point. Range 0: marks spread
// over the whole bitmap, one in eight partly outside it (cache misses included); range 1:
// marks within a 64 x 32 corner, so that SetPixel's own cost shows. Items processed are
// SetPixel calls.
void BM_SetPixel(benchmark::State& state) {
  const bool spread = state.range(0) == 0;
  rot3d::platform::TBitmap bitmap(Width, Height);
  rot3d::platform::TCanvas& canvas = bitmap.Canvas();
  std::vector<rot3d::platform::TPoint> points;
  unsigned x = 1, y = 1;
  for (int mark = 0; mark < 512; ++mark) {
    x = (x + 97) % (spread ? 470 : 60);
    y = (y + 31) % (spread ? 355 : 28);
    const int offset = spread ? -5 : 0;
    for (int i = 0; i < 8; ++i)
      points.push_back({static_cast<int>(x) + offset + i % 3, static_cast<int>(y) + offset + i / 3});
  }
  for (auto _ : state) {
    for (const rot3d::platform::TPoint& p : points) canvas.SetPixel(p.X, p.Y, rot3d::platform::clNavy);
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_SetPixel)->ArgName("inCache")->Arg(0)->Arg(1);

}  // namespace
