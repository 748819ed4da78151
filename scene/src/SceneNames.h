#pragma once
// The names of the scene format, for its reader and its writer alike: the keys of the
// scene, of an item, of a mouse move and of a data file, and the item kinds. The buttons
// of a mouse move have the names every front end gives them (<rot3d/platform/ValueText.h>),
// the delimiter and header names are the data readers' (<rot3d/data/Options.h>).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <rot3d/components/DataList.h>

namespace rot3d::scene {

namespace keys {
inline constexpr std::string_view Width = "width";
inline constexpr std::string_view Height = "height";
inline constexpr std::string_view Properties = "properties";
inline constexpr std::string_view Items = "items";
inline constexpr std::string_view Mouse = "mouse";
inline constexpr std::string_view Data = "data";
inline constexpr std::string_view ColorBar = "colorbar";
inline constexpr std::string_view Legend = "legend";
inline constexpr std::array<std::string_view, 8> Scene = {Width, Height, Properties, ColorBar, Legend, Items, Mouse, Data};

inline constexpr std::string_view X = "x";
inline constexpr std::string_view Y = "y";
inline constexpr std::string_view Z = "z";
inline constexpr std::string_view Color = "color";
inline constexpr std::string_view Mark = "mark";

// An item's keys, in the order of TItemKey.
inline constexpr std::array<std::string_view, 9> Item = {"kind", X, Y, Z, "x2", "y2", "z2", Color, Mark};

inline constexpr std::string_view Buttons = "buttons";
inline constexpr std::array<std::string_view, 3> MouseMove = {Buttons, X, Y};

// A data file's keys, named as the render command's data options (--x, --decimal-comma).
inline constexpr std::string_view File = "file";
inline constexpr std::string_view Class = "class";
inline constexpr std::string_view Delimiter = "delimiter";
inline constexpr std::string_view Header = "header";
inline constexpr std::string_view DecimalComma = "decimal-comma";
inline constexpr std::string_view SkipBadRows = "skip-bad-rows";
inline constexpr std::string_view AllowEmpty = "allow-empty";
inline constexpr std::string_view Array = "array";
inline constexpr std::string_view ColorBy = "color-by";
inline constexpr std::string_view ColorMap = "colormap";
inline constexpr std::string_view ColorRange = "color-range";
inline constexpr std::string_view LogColor = "log-color";
inline constexpr std::array<std::string_view, 3> ValueColors = {ColorMap, ColorRange, LogColor};
inline constexpr std::array<std::string_view, 17> DataFile = {
    File,      X,      Y,           Z,         Class,     Mark,         Color,      Array,   ColorBy,
    ColorMap,  ColorRange, LogColor, Delimiter, Header, DecimalComma, SkipBadRows, AllowEmpty};

// The keys drawn into the picture: the colour bar's scale (the names of a data file's
// value colours) and the value's name, and a legend's lines.
inline constexpr std::string_view Name = "name";
inline constexpr std::array<std::string_view, 4> ColorBarKeys = {ColorMap, ColorRange, LogColor, Name};
inline constexpr std::string_view Text = "text";
inline constexpr std::array<std::string_view, 2> LegendLine = {Text, Color};
}  // namespace keys

enum TItemKey : std::size_t { kyKind, kyX, kyY, kyZ, kyX2, kyY2, kyZ2, kyColor, kyMark };
constexpr std::string_view KeyName(TItemKey key) { return keys::Item[key]; }

template <class T>
struct TNamed {
  T Value;
  std::string_view Name;
};

inline constexpr std::array<TNamed<TItemKind>, 4> KindNames = {{
    {ikMark, "mark"},
    {ikMoveTo, "moveto"},
    {ikDrawTo, "drawto"},
    {ikLine, "line"},
}};

template <class T, std::size_t N>
std::optional<T> ValueNamed(const std::array<TNamed<T>, N>& names, std::string_view name) {
  for (const auto& entry : names)
    if (entry.Name == name) return entry.Value;
  return std::nullopt;
}

template <class T, std::size_t N>
std::string_view NameOf(const std::array<TNamed<T>, N>& names, T value) {
  for (const auto& entry : names)
    if (entry.Value == value) return entry.Name;
  return {};
}

// A name as a message shows it: "mark".
inline std::string Quoted(std::string_view name) { return '"' + std::string(name) + '"'; }

// The names as a message lists them: "a", "b" or "c".
template <class T, std::size_t N>
std::string Alternatives(const std::array<TNamed<T>, N>& names) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) text += i + 1 == N ? " or " : ", ";
    text += Quoted(names[i].Name);
  }
  return text;
}

}  // namespace rot3d::scene
