#pragma once
// Colour maps and colour scales: a value of the data to a colour of the picture.
//
// A map is 256 entries of a published definition (ColorMapTables.cpp says where they come
// from). A scale lays a range of values onto a map: the range's low end takes entry 0,
// its high end entry 255, values beyond the range take the nearer end, and a value that
// has no place on the scale (NaN, and on a logarithmic scale a value at or below 0) takes
// the scale's Bad colour.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Errors.h>

namespace rot3d::platform {

// A colour map name that names none: "unknown colour map \"virdis\"; did you mean viridis?".
class EColorMapName : public EInputError {
 public:
  explicit EColorMapName(const std::string& message) : EInputError(message) {}
};

class TColorMap {
 public:
  static constexpr int Entries = 256;

  // viridis (the default), plasma, inferno, magma, cividis, turbo, greys, and the diverging
  // coolwarm and rdbu; a name ending in "_r" is the map reversed. Case is ignored.
  explicit TColorMap(std::string_view name = "viridis");
  // The names of the maps, without their reversed forms.
  static std::vector<std::string> Names();

  const std::string& Name() const { return FName; }
  TColor Entry(int index) const { return FColors[static_cast<std::size_t>(index)]; }
  std::span<const TColor, Entries> Table() const { return FColors; }
  // The entry of a position 0..1 along the map: floor(256 t) held to 0..255 (NaN: 0).
  TColor At(double t) const { return FColors[static_cast<std::size_t>(IndexOf(t))]; }
  static int IndexOf(double t);

 private:
  std::string FName;
  std::array<TColor, Entries> FColors{};
};

class TColorScale {
 public:
  // Bad's colour unless told otherwise: a light grey, apart from every map's ends.
  static constexpr TColor DefaultBad = 0xC8C8C8;

  TColorScale() = default;
  // Low and High may come in either order; a range of one value puts every value at the
  // map's low end. With log both must be above 0 (else std::invalid_argument).
  TColorScale(TColorMap map, double low, double high, bool log = false, TColor bad = DefaultBad);

  // The finite range of the values (for a logarithmic scale their range above 0); 0..1
  // (log: 1..10) when no value counts. An end at zero is +0. Value i at values[i * stride].
  static std::array<double, 2> RangeOf(const double* values, std::ptrdiff_t stride, std::size_t count, bool log);

  const TColorMap& Map() const { return FMap; }
  double Low() const { return FLow; }
  double High() const { return FHigh; }
  bool Log() const { return FLog; }
  TColor Bad() const { return FBad; }

  // Where a value lies from Low (0) to High (1), not held; NaN when it has no place.
  double Position(double value) const;
  TColor operator()(double value) const {
    const double t = Position(value);
    return t == t ? FMap.At(t) : FBad;
  }
  // The colour of each of count values, value i at values[i * stride], into colors[i]: what
  // operator() gives each, in loops that the compiler vectorises.
  void Colors(const double* values, std::ptrdiff_t stride, std::size_t count, TColor* colors) const;

 private:
  TColorMap FMap;
  double FLow = 0, FHigh = 1;
  bool FLog = false;
  TColor FBad = DefaultBad;
  double FOrigin = 0, FScale = 1;  // Position = (v or log10 v - FOrigin) * FScale
};

}  // namespace rot3d::platform
