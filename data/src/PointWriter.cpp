/*
 * Points reach the list in two ways, one at a time through a batch or as whole arrays, and both
 * end in Append, which counts non-finite points and appends directly or in pieces. The batch is
 * emptied before an array is appended, so the list keeps the order of the calls. Finish has to
 * come after the last point: without it the destructor takes the points back.
 */
#include "PointWriter.h"

#include <algorithm>
#include <cmath>

namespace rot3d::data {

TPointWriter::TPointWriter(TDataList& list, bool perPointColors, TColor color, bool perPointMarks,
                           std::uint8_t mark, const TPieces* pieces, int threads)
    : FList(list),
      FPieces(pieces),
      FStart(list.Size()),
      FPerPointColors(perPointColors),
      FPerPointMarks(perPointMarks),
      FColor(color),
      FMark(mark),
      FThreads(threads),
      FX(BatchSize),
      FY(BatchSize),
      FZ(BatchSize),
      FColors(BatchSize),
      FMarks(BatchSize) {}

TPointWriter::~TPointWriter() {
  if (!FFinished) FList.Truncate(FStart);
}

void TPointWriter::Recolor(const std::function<TColor(TColor)>& recolor) {
  // Once Finish has run the destructor no longer truncates, so a recolouring that throws has to
  // take the points back here.
  try {
    FList.Recolor(FStart, recolor);
  } catch (...) {
    FList.Truncate(FStart);
    throw;
  }
}

void TPointWriter::Flush() {
  const std::size_t count = FCount;
  // Reset before appending: were FCount left at BatchSize by an Append that throws, the next Add
  // would write past the buffers' end.
  FCount = 0;
  Append({count, {FX.data(), 1}, {FY.data(), 1}, {FZ.data(), 1}},
         FPerPointColors ? std::span<const TColor>(FColors.data(), count) : std::span<const TColor>(),
         FPerPointMarks ? std::span<const std::uint8_t>(FMarks.data(), count) : std::span<const std::uint8_t>());
}

void TPointWriter::AddDirect(std::size_t count, const double* x, const double* y, const double* z,
                             std::ptrdiff_t stride, std::span<const TColor> colors,
                             std::span<const std::uint8_t> marks) {
  if (FCount) Flush();
  Append({count, {x, stride}, {y, stride}, {z, stride}}, colors, marks);
}

void TPointWriter::Append(const TPointArrays& points, std::span<const TColor> colors,
                          std::span<const std::uint8_t> marks) {
  // A point counts once however many of its coordinates are NaN or infinite, and is still
  // appended.
  for (std::size_t i = 0; i < points.Count; ++i)
    FNonFinite += !(std::isfinite(points.X[i]) && std::isfinite(points.Y[i]) && std::isfinite(points.Z[i]));
  if (FPieces) return AppendInPieces(points, colors, marks);
  FList.AddMarkedPoints(points, marks.empty() ? TPointValues<std::uint8_t>(FMark) : TPointValues<std::uint8_t>(marks),
                        colors.empty() ? TPointValues<TColor>(FColor) : TPointValues<TColor>(colors), FThreads);
  FFlushed += points.Count;
}

void TPointWriter::AppendInPieces(const TPointArrays& points, std::span<const TColor> colors,
                                  std::span<const std::uint8_t> marks) {
  for (std::size_t first = 0; first < points.Count;) {
    // The room left in the current piece: with Items 10000 and 8192 points listed, a batch of 8192
    // gives 1808 points, then 6384 after the list is handed on and cleared.
    const std::size_t count = std::min(points.Count - first, FPieces->Items - FList.Size());
    const auto from = [&](const TStrided<double>& axis) {
      return TStrided<double>{&axis[first], axis.Stride};
    };
    FList.AddMarkedPoints({count, from(points.X), from(points.Y), from(points.Z)},
                          marks.empty() ? TPointValues<std::uint8_t>(FMark)
                                        : TPointValues<std::uint8_t>(marks.subspan(first, count)),
                          colors.empty() ? TPointValues<TColor>(FColor) : TPointValues<TColor>(colors.subspan(first, count)),
                          FThreads);
    FFlushed += count;
    first += count;
    if (FList.Size() == FPieces->Items) {
      FPieces->Hand(FList);
      FList.Clear();
    }
  }
}

void TPointWriter::Finish() {
  // If this throws, FFinished stays false and the destructor still truncates.
  if (FCount) Flush();
  FFinished = true;
}

}  // namespace rot3d::data
