#pragma once
// Gathers the points of a load in a bounded batch and appends each full batch to a data
// list, so that a load holds no more than one batch beyond what the list holds. A load
// that does not finish takes back everything it appended.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <rot3d/components/DataList.h>
#include <rot3d/platform/Color.h>

namespace rot3d::data {

using platform::TColor;

// Points handed on in pieces instead of kept (ReadFileInPieces): whenever the list holds
// Items points, Hand gets it, and the list is emptied.
struct TPieces {
  std::size_t Items = 1;
  std::function<void(TDataList&)> Hand;
};

class TPointWriter {
 public:
  static constexpr std::size_t BatchSize = 8192;

  // Colours (marks) are stored per point only when perPointColors (perPointMarks) is set;
  // otherwise every point gets color (mark) and Add's argument is ignored. With pieces, the
  // list is handed on piece by piece as it fills. Up to `threads` threads fill the list
  // (TDataList::AddMarkedPoints).
  TPointWriter(TDataList& list, bool perPointColors, TColor color, bool perPointMarks, std::uint8_t mark,
               const TPieces* pieces, int threads);
  ~TPointWriter();  // cuts the list back to its size before the load unless Finish was called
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
  // Appends count points that lie in memory already (as Stride-spaced values) straight to
  // the list, in colors and marks (or the writer's one colour and mark), after the points
  // added before them.
  void AddDirect(std::size_t count, const double* x, const double* y, const double* z, std::ptrdiff_t stride,
                 std::span<const TColor> colors = {}, std::span<const std::uint8_t> marks = {});
  void Finish();
  // After Finish: replaces the colour c of every point written by recolor(c), in the order
  // they were written; should that fail, the points are taken back.
  void Recolor(const std::function<TColor(TColor)>& recolor);

  std::uint64_t Points() const { return FFlushed + FCount; }
  bool HandsPieces() const { return FPieces != nullptr; }
  std::uint64_t NonFinite() const { return FNonFinite; }

 private:
  void Flush();
  void Append(const TPointArrays& points, std::span<const TColor> colors, std::span<const std::uint8_t> marks);
  void AppendInPieces(const TPointArrays& points, std::span<const TColor> colors, std::span<const std::uint8_t> marks);

  TDataList& FList;
  const TPieces* FPieces;
  std::size_t FStart;  // the list's size before the load
  bool FPerPointColors, FPerPointMarks;
  TColor FColor;
  std::uint8_t FMark;
  int FThreads;
  std::vector<double> FX, FY, FZ;
  std::vector<TColor> FColors;
  std::vector<std::uint8_t> FMarks;
  std::size_t FCount = 0;
  std::uint64_t FFlushed = 0;
  std::uint64_t FNonFinite = 0;
  bool FFinished = false;
};

}  // namespace rot3d::data
