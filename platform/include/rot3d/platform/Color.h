#pragma once
// The framework colour: a 32-bit signed value. From 0 up it is 0x00BBGGRR; a negative
// value -(n + 1) names system colour n, resolved to RGB only when something is drawn.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rot3d::platform {

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// The 16 standard colours in their classic order, as palettes and glyph digits index them.
inline constexpr std::array<TColor, 16> StandardColors = {clBlack, clMaroon, clGreen, clOlive,   clNavy, clPurple,
                                                          clTeal,  clGray,   clSilver, clRed,    clLime, clYellow,
                                                          clBlue,  clFuchsia, clAqua,  clWhite};

// System colours, as the classic desktop defines them.
inline constexpr TColor clScrollBar = -1;
inline constexpr TColor clBackground = -2;
inline constexpr TColor clActiveCaption = -3;
inline constexpr TColor clInactiveCaption = -4;
inline constexpr TColor clMenu = -5;
inline constexpr TColor clWindow = -6;
inline constexpr TColor clWindowFrame = -7;
inline constexpr TColor clMenuText = -8;
inline constexpr TColor clWindowText = -9;
inline constexpr TColor clCaptionText = -10;
inline constexpr TColor clActiveBorder = -11;
inline constexpr TColor clInactiveBorder = -12;
inline constexpr TColor clAppWorkSpace = -13;
inline constexpr TColor clHighlight = -14;
inline constexpr TColor clHighlightText = -15;
inline constexpr TColor clBtnFace = -16;
inline constexpr TColor clBtnShadow = -17;
inline constexpr TColor clGrayText = -18;
inline constexpr TColor clBtnText = -19;
inline constexpr TColor clInactiveCaptionText = -20;
inline constexpr TColor clBtnHighlight = -21;

// The RGB value a colour is drawn with, as 0x00BBGGRR (system colours resolved;
// an unknown system colour draws black).
TColor ColorToRGB(TColor color);

// A drawn pixel in the platform's pixel format 0x00RRGGBB.
inline constexpr std::uint32_t RGBToPixel(TColor rgb) {
  const auto v = static_cast<std::uint32_t>(rgb);
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}
std::uint32_t ColorToPixel(TColor color);
inline constexpr TColor PixelToColor(std::uint32_t pixel) {
  return static_cast<TColor>(((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF));
}

// Colour names ("clOlive", "clBtnShadow") as a form description writes them.
std::optional<TColor> IdentToColor(std::string_view name);
std::vector<std::string> ColorIdents();  // every colour name, standard colours first
std::string ColorToString(TColor color);  // the name when there is one, else the number

}  // namespace rot3d::platform
