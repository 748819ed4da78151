#include <rot3d/components/DataList.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include <rot3d/platform/ThreadPool.h>

namespace rot3d {

// ---- Point arrays --------------------------------------------------------------------

TPointArrays TPointArrays::Interleaved(std::span<const double> values, std::size_t rowLength) {
  // This test also keeps a row length of 0 from reaching the remainder and the division below.
  if (rowLength < 3) throw std::invalid_argument("point rows: " + std::to_string(rowLength) + " values a row, at least 3 needed");
  if (values.size() % rowLength != 0)
    throw std::invalid_argument("point rows: " + std::to_string(values.size()) + " values are no whole number of rows of " +
                                std::to_string(rowLength));
  const auto stride = static_cast<std::ptrdiff_t>(rowLength);
  const double* data = values.data();
  // Eight values with rows of 4 give two points: X reads values 0 and 4, Y reads 1 and 5, Z reads
  // 2 and 6. The fourth value of a row is skipped.
  return {values.size() / rowLength, {data, stride}, {data + 1, stride}, {data + 2, stride}};
}

TPointArrays TPointArrays::Columns(std::span<const double> x, std::span<const double> y, std::span<const double> z) {
  if (y.size() != x.size() || z.size() != x.size())
    throw std::invalid_argument("point columns: lengths " + std::to_string(x.size()) + ", " + std::to_string(y.size()) +
                                " and " + std::to_string(z.size()) + " differ");
  return {x.size(), {x.data(), 1}, {y.data(), 1}, {z.data(), 1}};
}

// ---- Storage -------------------------------------------------------------------------

struct TDataList::TBlock {
  std::array<double, BlockSize> X, Y, Z;
  std::array<std::uint8_t, BlockSize> Kind, Mark;
  std::shared_ptr<TColorColumn> Color;
};

TDataList::TDataList() = default;
// A list moved from is left empty.
TDataList::TDataList(TDataList&& other) noexcept
    : FBlocks(std::move(other.FBlocks)), FSize(std::exchange(other.FSize, 0)), FLineEnds(std::move(other.FLineEnds)) {
  other.FBlocks.clear();
  other.FLineEnds.clear();
}

TDataList& TDataList::operator=(TDataList&& other) noexcept {
  // Going through a temporary makes self-assignment harmless: the contents move out and are
  // swapped back. Otherwise the old contents of this list are freed when the temporary goes.
  TDataList moved(std::move(other));
  std::swap(FBlocks, moved.FBlocks);
  std::swap(FSize, moved.FSize);
  std::swap(FLineEnds, moved.FLineEnds);
  return *this;
}
TDataList::~TDataList() = default;

// Should an allocation fail, the blocks allocated here are given back, so that a list
// that could not grow holds no more memory than before.
void TDataList::Grow(std::size_t n) {
  static_assert(3 * sizeof(TBlock::X) + 2 * sizeof(TBlock::Kind) + sizeof(TColorColumn) == BlockSize * ItemBytes);
  if (n > std::numeric_limits<std::size_t>::max() - BlockSize - FSize)
    throw std::length_error("data list: " + std::to_string(n) + " more items are more than a list can count");
  const std::size_t blocks = (FSize + n + BlockSize - 1) / BlockSize;
  const std::size_t had = FBlocks.size();
  try {
    FBlocks.reserve(blocks);
    while (FBlocks.size() < blocks) {
      auto block = std::make_unique_for_overwrite<TBlock>();
      block->Color = std::make_shared_for_overwrite<TColorColumn>();
      FBlocks.push_back(std::move(block));
    }
  } catch (...) {
    FBlocks.resize(had);
    throw;
  }
}

// A column that someone else holds too is copied first, so that they keep what they hold.
TColor* TDataList::Colors(TBlock& block) {
  if (block.Color.use_count() > 1) block.Color = std::make_shared<TColorColumn>(*block.Color);
  return block.Color->data();
}

void TDataList::Put(std::size_t index, double x, double y, double z, TColor color, TItemKind kind, std::uint8_t mark) {
  TBlock& block = *FBlocks[index / BlockSize];
  const std::size_t i = index % BlockSize;
  Colors(block)[i] = color;  // first, as it may copy the column
  block.X[i] = x;
  block.Y[i] = y;
  block.Z[i] = z;
  block.Kind[i] = kind;
  block.Mark[i] = mark;
}

void TDataList::Append(double x, double y, double z, TColor color, TItemKind kind, std::uint8_t mark) {
  Grow(1);
  Put(FSize, x, y, z, color, kind, mark);
  ++FSize;
}

// ---- Appending -----------------------------------------------------------------------

void TDataList::AddMarkedPoint(double x, double y, double z, TColor color, std::uint8_t mark) {
  Append(x, y, z, color, ikMark, mark);
}

void TDataList::AddMoveTo(double x, double y, double z, TColor color) { Append(x, y, z, color, ikMoveTo, 0); }

void TDataList::AddDrawTo(double x, double y, double z, TColor color) { Append(x, y, z, color, ikDrawTo, 0); }

// Room for the item first and then its second end: should either fail, the list is as it was.
void TDataList::AddLine(double x1, double y1, double z1, double x2, double y2, double z2, TColor color) {
  Grow(1);
  Put(FSize, x1, y1, z1, color, ikLine, 0);
  FLineEnds.push_back({FSize, x2, y2, z2});
  ++FSize;
}

namespace {

template <class T>
void CheckCount(const TPointValues<T>& values, std::size_t points, const char* what) {
  // A single value shared by all points fits any number of them, so only per-point values are
  // counted.
  if (values.PerPoint() && values.Count() != points)
    throw std::invalid_argument(std::string("marked points: ") + std::to_string(values.Count()) + " " + what + " for " +
                                std::to_string(points) + " points");
}

// Copies count values from a strided column into a block's array.
template <class T>
void CopyColumn(T* to, TStrided<T> from, std::size_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) to[i] = from[first + i];
}

template <class T>
void CopyValues(T* to, const TPointValues<T>& from, std::size_t first, std::size_t count) {
  if (!from.PerPoint()) {
    std::fill_n(to, count, from[0]);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) to[i] = from[first + i];
}

}  // namespace

// The points of an append, from item FSize on, that fall in `block`, one column at a
// time: each loop is a plain strided copy, and fill(colours, first, n) writes the colours
// of points first..first + n - 1.
template <class FillColors>
void TDataList::FillMarks(std::size_t block, const TPointArrays& points, const TPointValues<std::uint8_t>& marks,
                          const FillColors& fill) {
  const std::size_t begin = std::max(FSize, block * BlockSize);
  const std::size_t end = std::min(FSize + points.Count, (block + 1) * BlockSize);
  const std::size_t at = begin % BlockSize, done = begin - FSize, n = end - begin;
  TBlock& b = *FBlocks[block];
  CopyColumn(&b.X[at], points.X, done, n);
  CopyColumn(&b.Y[at], points.Y, done, n);
  CopyColumn(&b.Z[at], points.Z, done, n);
  fill(Colors(b) + at, done, n);
  CopyValues(&b.Mark[at], marks, done, n);
  std::fill_n(&b.Kind[at], n, std::uint8_t{ikMark | ikOwnColor});
}

// With several threads, runs of consecutive blocks are filled at the same time, so that
// the fresh blocks are first touched (and their pages faulted in) on several threads
// instead of the caller's alone. Each block is filled by one thread, as it would be serially.
template <class FillColors>
void TDataList::AppendMarks(const TPointArrays& points, const TPointValues<std::uint8_t>& marks, FillColors fill,
                            int threads) {
  // Only the partly filled last block may have a shared column: it is copied before
  // anything else changes, so that a failure leaves the list as it was.
  if (FSize % BlockSize) Colors(*FBlocks[FSize / BlockSize]);
  Grow(points.Count);
  if (points.Count == 0) return;
  const std::size_t first = FSize / BlockSize, blocks = (FSize + points.Count - 1) / BlockSize + 1 - first;
  const auto fillRun = [&](std::size_t from, std::size_t to) {
    for (std::size_t block = first + from; block < first + to; ++block) FillMarks(block, points, marks, fill);
  };
  // Runs of two blocks at least: a batch of one block's points, which may straddle a border,
  // stays on the caller's thread.
  constexpr std::size_t MinRunBlocks = 2;
  const auto runs = static_cast<int>(
      std::clamp<std::size_t>(blocks / MinRunBlocks, 1, static_cast<std::size_t>(std::max(threads, 1))));
  if (runs == 1) {
    fillRun(0, blocks);
  } else {
    const auto at = [&](int run) { return blocks * static_cast<std::size_t>(run) / static_cast<std::size_t>(runs); };
    platform::TThreadPool::Shared().Run(runs, [&](int run) { fillRun(at(run), at(run + 1)); });
  }
  FSize += points.Count;
}

void TDataList::AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks,
                                TPointValues<TColor> colors, int threads) {
  CheckCount(marks, points.Count, "marks");
  CheckCount(colors, points.Count, "colours");
  AppendMarks(
      points, marks, [&](TColor* to, std::size_t first, std::size_t n) { CopyValues(to, colors, first, n); }, threads);
}

void TDataList::AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks,
                                TPointValues<double> values, const platform::TColorScale& scale, int threads) {
  CheckCount(marks, points.Count, "marks");
  if (!values.PerPoint() || values.Count() != points.Count)
    throw std::invalid_argument("marked points: " + std::to_string(values.PerPoint() ? values.Count() : 1) +
                                " values for " + std::to_string(points.Count) + " points");
  const TStrided<double> each = values.Each();
  AppendMarks(
      points, marks,
      [&](TColor* to, std::size_t first, std::size_t n) { scale.Colors(&each[first], each.Stride, n, to); }, threads);
}

void TDataList::Recolor(std::size_t first, const std::function<TColor(TColor)>& recolor) {
  for (std::size_t b = first / BlockSize; b < BlockCount(); ++b) {
    const std::size_t from = b == first / BlockSize ? first % BlockSize : 0;
    const std::size_t to = std::min(BlockSize, FSize - b * BlockSize);
    TColor* colors = Colors(*FBlocks[b]);
    for (std::size_t i = from; i < to; ++i) colors[i] = recolor(colors[i]);
  }
}

// ---- Reading -------------------------------------------------------------------------

DataItem TDataList::operator[](std::size_t index) const {
  assert(index < FSize);  // debug builds only, as for any container
  const TBlock& block = *FBlocks[index / BlockSize];
  const std::size_t i = index % BlockSize;
  DataItem item;
  item.X = block.X[i];
  item.Y = block.Y[i];
  item.Z = block.Z[i];
  item.Color = (*block.Color)[i];
  item.Kind = block.Kind[i] & ItemKindMask;
  item.OwnColor = (block.Kind[i] & ikOwnColor) != 0;
  if (item.Kind == ikMark) item.Mark = block.Mark[i];
  if (item.Kind == ikLine) {
    const auto end = std::lower_bound(FLineEnds.begin(), FLineEnds.end(), index,
                                      [](const TLineEnd& e, std::size_t k) { return e.Index < k; });
    item.End = {end->X2, end->Y2, end->Z2};
  }
  return item;
}

TDataList::TBlockView TDataList::Block(std::size_t block) const {
  assert(block < BlockCount());
  const TBlock& b = *FBlocks[block];
  const std::size_t n = std::min(BlockSize, FSize - block * BlockSize);
  return {{b.X.data(), n}, {b.Y.data(), n}, {b.Z.data(), n}, {b.Color->data(), n}, {b.Kind.data(), n}, {b.Mark.data(), n}};
}

std::shared_ptr<const TDataList::TColorColumn> TDataList::SharedColors(std::size_t block) const {
  return FBlocks[block]->Color;
}

// ---- Removing ------------------------------------------------------------------------

void TDataList::Clear() {
  FBlocks.clear();
  FBlocks.shrink_to_fit();
  FSize = 0;
  FLineEnds.clear();
  FLineEnds.shrink_to_fit();
}

void TDataList::Truncate(std::size_t size) {
  // Only shortens; a size at or above the present one changes nothing.
  if (size >= FSize) return;
  FSize = size;
  // Frees the blocks wholly past the new end. Removed entries in the last kept block stay there
  // until later items overwrite them.
  FBlocks.resize((size + BlockSize - 1) / BlockSize);
  while (!FLineEnds.empty() && FLineEnds.back().Index >= size) FLineEnds.pop_back();
}

}  // namespace rot3d
