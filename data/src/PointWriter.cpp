#include "PointWriter.h"

#include <cmath>

namespace rot3d::data {

TPointWriter::TPointWriter(TPointSink& sink, bool perPointColors, TColor color, bool perPointMarks,
                           std::uint8_t mark)
    : FSink(sink),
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
  if (!FFinished) FSink.Discard();
}

void TPointWriter::Recolor(const std::function<TColor(TColor)>& recolor) {
  try {
    FSink.Recolor(recolor);
  } catch (...) {
    FSink.Discard();
    throw;
  }
}

void TPointWriter::Flush() {
  TPointBatch batch;
  batch.Count = FCount;
  batch.X = FX.data();
  batch.Y = FY.data();
  batch.Z = FZ.data();
  if (FPerPointColors) batch.Colors = {FColors.data(), FCount};
  if (FPerPointMarks) batch.Marks = {FMarks.data(), FCount};
  FCount = 0;
  Hand(batch);
}

void TPointWriter::AddDirect(std::size_t count, const double* x, const double* y, const double* z,
                             std::ptrdiff_t stride, std::span<const TColor> colors) {
  if (FCount) Flush();
  TPointBatch batch;
  batch.Count = count;
  batch.X = x;
  batch.Y = y;
  batch.Z = z;
  batch.Stride = stride;
  batch.Colors = colors;
  Hand(batch);
}

void TPointWriter::Hand(const TPointBatch& batch) {
  for (std::size_t i = 0; i < batch.Count; ++i) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * batch.Stride;
    FNonFinite += !(std::isfinite(batch.X[at]) && std::isfinite(batch.Y[at]) && std::isfinite(batch.Z[at]));
  }
  TPointBatch complete = batch;
  complete.Color = FColor;
  complete.Mark = FMark;
  FSink.Append(complete);
  FFlushed += batch.Count;
}

void TPointWriter::Finish() {
  if (FCount) Flush();
  FFinished = true;
}

}  // namespace rot3d::data
