#include "PointWriter.h"

#include <cmath>

namespace rot3d::data {

TPointWriter::TPointWriter(TDataList& list, bool perPointColors, TColor color, bool perPointMarks,
                           std::uint8_t mark)
    : FList(list),
      FStart(list.Size()),
      FPerPointColors(perPointColors),
      FPerPointMarks(perPointMarks),
      FColor(color),
      FMark(mark),
      FX(BatchSize),
      FY(BatchSize),
      FZ(BatchSize),
      FColors(BatchSize),
      FMarks(BatchSize) {}

TPointWriter::~TPointWriter() {
  if (!FFinished) FList.Truncate(FStart);
}

void TPointWriter::Recolor(const std::function<TColor(TColor)>& recolor) {
  try {
    FList.Recolor(FStart, recolor);
  } catch (...) {
    FList.Truncate(FStart);
    throw;
  }
}

void TPointWriter::Flush() {
  const std::size_t count = FCount;
  FCount = 0;
  Append({count, {FX.data(), 1}, {FY.data(), 1}, {FZ.data(), 1}},
         FPerPointColors ? std::span<const TColor>(FColors.data(), count) : std::span<const TColor>(),
         FPerPointMarks ? std::span<const std::uint8_t>(FMarks.data(), count) : std::span<const std::uint8_t>());
}

void TPointWriter::AddDirect(std::size_t count, const double* x, const double* y, const double* z,
                             std::ptrdiff_t stride, std::span<const TColor> colors) {
  if (FCount) Flush();
  Append({count, {x, stride}, {y, stride}, {z, stride}}, colors, {});
}

void TPointWriter::Append(const TPointArrays& points, std::span<const TColor> colors,
                          std::span<const std::uint8_t> marks) {
  for (std::size_t i = 0; i < points.Count; ++i)
    FNonFinite += !(std::isfinite(points.X[i]) && std::isfinite(points.Y[i]) && std::isfinite(points.Z[i]));
  FList.AddMarkedPoints(points, marks.empty() ? TPointValues<std::uint8_t>(FMark) : TPointValues<std::uint8_t>(marks),
                        colors.empty() ? TPointValues<TColor>(FColor) : TPointValues<TColor>(colors));
  FFlushed += points.Count;
}

void TPointWriter::Finish() {
  if (FCount) Flush();
  FFinished = true;
}

}  // namespace rot3d::data
