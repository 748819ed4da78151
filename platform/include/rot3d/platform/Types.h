#pragma once
// Small value types shared by the whole platform layer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace rot3d::platform {

// The largest width and height of a control, and of a form, in pixels (16-bit signed).
inline constexpr int MaxControlSize = 32767;

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// A rectangle covers the pixels Left..Right-1 and Top..Bottom-1.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

TRect Intersect(const TRect& a, const TRect& b);

// The names of an enumeration's type and of its values in ordinal order, declared beside
// the enumeration as a function that argument-dependent lookup finds:
//   enum class TBoundingBox : std::uint8_t { bbNone, bbFrame, bbFaces };
//   constexpr TEnumNames<3> EnumNames(TBoundingBox) { return {"TBoundingBox", {"bbNone", "bbFrame", "bbFaces"}}; }
// Published properties, form descriptions and listings all spell the values from there.
template <std::size_t N>
struct TEnumNames {
  std::string_view Type;
  std::array<std::string_view, N> Values;
};

// The name of an enumeration value, from the EnumNames beside its type.
template <class E>
constexpr std::string_view EnumName(E value) {
  return EnumNames(value).Values.at(static_cast<std::size_t>(value));
}

enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
constexpr TEnumNames<3> EnumNames(TAlignment) { return {"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}}; }

// A set of enumeration values (at most 32 of them), as the framework's set types.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  constexpr bool Contains(E v) const { return (Bits & Bit(v)) != 0; }
  constexpr TSet& Include(E v) { Bits |= Bit(v); return *this; }
  constexpr bool IsEmpty() const { return Bits == 0; }
  constexpr std::uint32_t ToBits() const { return Bits; }
  static constexpr TSet FromBits(std::uint32_t bits) { TSet s; s.Bits = bits; return s; }
  friend constexpr bool operator==(TSet, TSet) = default;

 private:
  static constexpr std::uint32_t Bit(E v) { return std::uint32_t{1} << static_cast<unsigned>(v); }
  std::uint32_t Bits = 0;
};

}  // namespace rot3d::platform
