#pragma once
// Gathers the points of a load in a bounded batch and hands each full batch to a sink,
// so that a load holds no more than one batch beyond what its list holds. A load that does
// not finish takes back everything it handed on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <rot3d/platform/Color.h>

namespace rot3d::data {

using platform::TColor;

// One batch of Count points: coordinate i of an axis at X[i * Stride] (likewise Y, Z);
// colours and marks per point, or one for all.
struct TPointBatch {
  std::size_t Count = 0;
  const double *X = nullptr, *Y = nullptr, *Z = nullptr;
  std::ptrdiff_t Stride = 1;
  std::span<const TColor> Colors;  // empty: every point has Color
  TColor Color = 0;
  std::span<const std::uint8_t> Marks;  // empty: every point has Mark
  std::uint8_t Mark = 0;
};

class TPointSink {
 public:
  virtual ~TPointSink() = default;
  virtual void Append(const TPointBatch& batch) = 0;
  // Takes back every point appended through this sink.
  virtual void Discard() = 0;
  // Replaces the colour c of every point appended through this sink by recolor(c), in
  // the order they were appended.
  virtual void Recolor(const std::function<TColor(TColor)>& recolor) = 0;
};

class TPointWriter {
 public:
  static constexpr std::size_t BatchSize = 8192;

  // Colours (marks) are stored per point only when perPointColors (perPointMarks) is set;
  // otherwise every point gets color (mark) and Add's argument is ignored.
  TPointWriter(TPointSink& sink, bool perPointColors, TColor color, bool perPointMarks, std::uint8_t mark);
  ~TPointWriter();  // discards everything unless Finish was called
  TPointWriter(const TPointWriter&) = delete;
  TPointWriter& operator=(const TPointWriter&) = delete;

  void Add(double x, double y, double z, TColor color, std::uint8_t mark) {
    FX[FCount] = x;
    FY[FCount] = y;
    FZ[FCount] = z;
    FColors[FCount] = color;
    FMarks[FCount] = mark;
    if (++FCount == BatchSize) Flush();
  }
  // Hands count points that lie in memory already (as Stride-spaced values) straight to
  // the sink, in the writer's one mark and in colors (or its one colour), after the points
  // added before them.
  void AddDirect(std::size_t count, const double* x, const double* y, const double* z, std::ptrdiff_t stride,
                 std::span<const TColor> colors = {});
  void Finish();
  // After Finish: the colours of every point written, through the sink; should that fail,
  // the points are taken back.
  void Recolor(const std::function<TColor(TColor)>& recolor);

  std::uint64_t Points() const { return FFlushed + FCount; }
  std::uint64_t NonFinite() const { return FNonFinite; }

 private:
  void Flush();
  void Hand(const TPointBatch& batch);

  TPointSink& FSink;
  bool FPerPointColors, FPerPointMarks;
  TColor FColor;
  std::uint8_t FMark;
  std::vector<double> FX, FY, FZ;
  std::vector<TColor> FColors;
  std::vector<std::uint8_t> FMarks;
  std::size_t FCount = 0;
  std::uint64_t FFlushed = 0;
  std::uint64_t FNonFinite = 0;
  bool FFinished = false;
};

}  // namespace rot3d::data
