#pragma once
// TDataList: a chart's data items in the caller's units, in append order. Items are
// appended one at a time or, for marked points, in bulk from arrays in memory; they are
// read back as DataItem records by index or by iteration.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/ColorMap.h>

namespace rot3d {

using platform::TColor;

// Item kinds of the data list.
enum TItemKind : std::uint8_t { ikEnd = 0, ikMark = 1, ikDrawTo = 2, ikLine = 3, ikMoveTo = 4 };
// Set in a stored kind (TBlockView::Kind) for an item that keeps its own colour in every
// picture: the points of AddMarkedPoints. The items of the per-item calls take the
// chart's colour table instead, which holds 32 colours (TRot3D::MakeVisible).
inline constexpr std::uint8_t ikOwnColor = 0x80;
inline constexpr std::uint8_t ItemKindMask = 0x07;

// One data item, in the caller's units.
struct DataItem {
  double X = 0, Y = 0, Z = 0;
  TColor Color = 0;
  std::uint8_t Kind = ikEnd;
  bool OwnColor = false;  // drawn in Color whatever the chart's colour table holds
  union {
    std::uint8_t Mark;                  // ikMark
    struct { double X2, Y2, Z2; } End;  // ikLine: the second end point
  };
  DataItem() : End{0, 0, 0} {}
};

// Values in memory, value i at Data[i * Stride]. The stride counts elements, so that a
// NumPy view or a column of a Fortran-ordered array is read where it lies; 0 repeats
// Data[0] for every point, a negative stride walks backwards.
template <class T>
struct TStrided {
  const T* Data = nullptr;
  std::ptrdiff_t Stride = 1;
  const T& operator[](std::size_t i) const { return Data[static_cast<std::ptrdiff_t>(i) * Stride]; }
};

// The coordinates of Count points, one strided column per axis.
struct TPointArrays {
  std::size_t Count = 0;
  TStrided<double> X, Y, Z;

  // Rows of rowLength values one after another, x, y and z first in each row: an (n, k)
  // array in C order. Throws std::invalid_argument when rowLength is below 3 or does not
  // divide the number of values.
  static TPointArrays Interleaved(std::span<const double> values, std::size_t rowLength = 3);
  // Three columns of equal length; throws std::invalid_argument when the lengths differ.
  static TPointArrays Columns(std::span<const double> x, std::span<const double> y, std::span<const double> z);
};

// A value given once for every point, or one per point.
template <class T>
class TPointValues {
 public:
  TPointValues(T value) : FValue(value) {}
  TPointValues(std::span<const T> values) : TPointValues(TStrided<T>{values.data(), 1}, values.size()) {}
  TPointValues(TStrided<T> values, std::size_t count) : FEach(values), FCount(count), FPerPoint(true) {}

  bool PerPoint() const { return FPerPoint; }
  // The number of values given one per point.
  std::size_t Count() const { return FCount; }
  T operator[](std::size_t i) const {
    assert(!FPerPoint || i < FCount);  // debug builds only
    return FPerPoint ? FEach[i] : FValue;
  }
  // The values given one per point, where they lie.
  TStrided<T> Each() const { return FEach; }

 private:
  T FValue{};
  TStrided<T> FEach;
  std::size_t FCount = 0;
  bool FPerPoint = false;
};

class TDataList {
 public:
  class TIterator;

  TDataList();
  TDataList(TDataList&&) noexcept;
  TDataList& operator=(TDataList&&) noexcept;
  ~TDataList();

  void AddMarkedPoint(double x, double y, double z, TColor color, std::uint8_t mark);
  void AddMoveTo(double x, double y, double z, TColor color);
  void AddDrawTo(double x, double y, double z, TColor color);
  void AddLine(double x1, double y1, double z1, double x2, double y2, double z2, TColor color);
  // Appends points.Count marked points, the same items as that many AddMarkedPoint calls.
  // Throws std::invalid_argument, appending nothing, when marks or colours are given per
  // point but not exactly one for each point. Out of memory (std::bad_alloc, or
  // std::length_error for a count beyond any memory), it appends nothing and keeps none
  // of the memory it took. Up to `threads` threads of the shared pool fill the blocks of
  // an append that spans several (1: the caller's alone); the list is the same at every count.
  void AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks, TPointValues<TColor> colors,
                       int threads = 1);
  // The same, coloured by value: point i takes scale(values[i]). Errors as above, and when
  // values are not exactly one for each point.
  void AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks, TPointValues<double> values,
                       const platform::TColorScale& scale, int threads = 1);
  // Replaces the colour c of every item from index `first` on by recolor(c).
  void Recolor(std::size_t first, const std::function<TColor(TColor)>& recolor);

  std::size_t Size() const { return FSize; }
  bool Empty() const { return FSize == 0; }
  // The item at index (below Size()), as it was appended.
  DataItem operator[](std::size_t index) const;
  TIterator begin() const;
  TIterator end() const;

  void Clear();
  // Drops the items from index size on, so that the list is as it was when it held size
  // items; a size at or beyond Size() changes nothing.
  void Truncate(std::size_t size);

  // The storage, for passes over the whole list: items in blocks of BlockSize (the last one
  // partly filled), and the second end points of the ikLine items in item order.
  static constexpr std::size_t BlockSize = 8192;
  // The bytes one item takes in its block: what a front end weighs a count against the
  // machine's memory with before it appends that many.
  static constexpr std::size_t ItemBytes = 3 * sizeof(double) + sizeof(TColor) + 2 * sizeof(std::uint8_t);
  using TColorColumn = std::array<TColor, BlockSize>;
  struct TBlockView {
    std::span<const double> X, Y, Z;
    std::span<const TColor> Color;
    std::span<const std::uint8_t> Kind, Mark;  // Kind as stored: TItemKind, with ikOwnColor
  };
  struct TLineEnd {
    std::size_t Index;
    double X2, Y2, Z2;
  };
  std::size_t BlockCount() const { return (FSize + BlockSize - 1) / BlockSize; }
  TBlockView Block(std::size_t block) const;
  // The colours of a block, shared with the list: they stay as they are for whoever holds
  // them, as the list copies a shared column before it changes it. So a picture can draw
  // the colours of the list as it was, however the list changes after.
  std::shared_ptr<const TColorColumn> SharedColors(std::size_t block) const;
  std::span<const TLineEnd> LineEnds() const { return FLineEnds; }

 private:
  struct TBlock;
  // Room for n more items: allocates the blocks they need.
  void Grow(std::size_t n);
  void Put(std::size_t index, double x, double y, double z, TColor color, TItemKind kind, std::uint8_t mark);
  void Append(double x, double y, double z, TColor color, TItemKind kind, std::uint8_t mark);
  // The colours of a block to write into, a column of its own.
  static TColor* Colors(TBlock& block);
  template <class FillColors>
  void AppendMarks(const TPointArrays& points, const TPointValues<std::uint8_t>& marks, FillColors fill, int threads);
  template <class FillColors>
  void FillMarks(std::size_t block, const TPointArrays& points, const TPointValues<std::uint8_t>& marks,
                 const FillColors& fill);

  std::vector<std::unique_ptr<TBlock>> FBlocks;
  std::size_t FSize = 0;
  std::vector<TLineEnd> FLineEnds;
};

// Walks the list in order, giving each item by value.
class TDataList::TIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = DataItem;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = DataItem;

  TIterator() = default;
  TIterator(const TDataList* list, std::size_t index) : FList(list), FIndex(index) {}
  DataItem operator*() const { return (*FList)[FIndex]; }
  TIterator& operator++() {
    ++FIndex;
    return *this;
  }
  TIterator operator++(int) {
    TIterator old = *this;
    ++FIndex;
    return old;
  }
  friend bool operator==(const TIterator& a, const TIterator& b) { return a.FIndex == b.FIndex; }

 private:
  const TDataList* FList = nullptr;
  std::size_t FIndex = 0;
};

inline TDataList::TIterator TDataList::begin() const { return {this, 0}; }
inline TDataList::TIterator TDataList::end() const { return {this, FSize}; }

}  // namespace rot3d
