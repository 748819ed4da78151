/*
 * Resolves colour values to RGB or pixels and converts them to and from identifiers. Non-negative
 * colours carry their RGB in the low 24 bits, while negative ones index a table of system colours.
 * Both name directions scan one list, so adding a name there serves reading, writing and listing
 * alike.
 */
#include <rot3d/platform/Color.h>

#include <array>
#include <utility>

namespace rot3d::platform {
namespace {

// Default RGB values of the system colours, indexed by -(colour) - 1.
constexpr std::array<TColor, 21> SystemColors = {
    0xC0C0C0,  // clScrollBar
    0x808000,  // clBackground
    0x800000,  // clActiveCaption
    0xFFFFFF,  // clInactiveCaption
    0xFFFFFF,  // clMenu
    0xFFFFFF,  // clWindow
    0x000000,  // clWindowFrame
    0x000000,  // clMenuText
    0x000000,  // clWindowText
    0xFFFFFF,  // clCaptionText
    0xC0C0C0,  // clActiveBorder
    0xC0C0C0,  // clInactiveBorder
    0x808080,  // clAppWorkSpace
    0x800000,  // clHighlight
    0xFFFFFF,  // clHighlightText
    0xC0C0C0,  // clBtnFace
    0x808080,  // clBtnShadow
    0x808080,  // clGrayText
    0x000000,  // clBtnText
    0x000000,  // clInactiveCaptionText
    0xFFFFFF,  // clBtnHighlight
};

// Order matters: ColorIdents returns the names in this order, and ColorToString takes the first
// entry whose value matches.
constexpr std::pair<const char*, TColor> ColorNames[] = {
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder}, {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText}, {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText}, {"clBtnHighlight", clBtnHighlight},
};

}  // namespace

// Colour -1 gives index 0, the first table entry, and -21 gives index 20, the last; anything lower
// falls back to clBlack.
TColor ColorToRGB(TColor color) {
  if (color >= 0) return color & 0xFFFFFF;
  // Widening first keeps the negation from overflowing for the lowest TColor.
  const auto index = -static_cast<long long>(color) - 1;
  return index < static_cast<long long>(SystemColors.size()) ? SystemColors[index] : clBlack;
}

std::uint32_t ColorToPixel(TColor color) { return RGBToPixel(ColorToRGB(color)); }

// The match is exact and case-sensitive, and the decimal form ColorToString writes for unnamed
// colours is not parsed but gives nullopt.
std::optional<TColor> IdentToColor(std::string_view name) {
  for (const auto& [ident, color] : ColorNames)
    if (name == ident) return color;
  return std::nullopt;
}

std::vector<std::string> ColorIdents() {
  std::vector<std::string> names;
  for (const auto& [ident, color] : ColorNames) names.emplace_back(ident);
  return names;
}

// Compares the raw value, not the resolved one, so a system colour keeps its own name even where
// its RGB equals another's. Unnamed colours become decimal numbers: 0x010203 is written as 66051.
std::string ColorToString(TColor color) {
  for (const auto& [ident, value] : ColorNames)
    if (value == color) return ident;
  return std::to_string(color);
}

}  // namespace rot3d::platform
