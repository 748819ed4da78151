#pragma once
// Picture files: the formats a picture is saved in, told apart by name or chosen, and
// enlarged by whole factors for documents and high-density screens.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <rot3d/platform/Pixmap.h>

namespace rot3d::platform {

enum class TImageFormat : std::uint8_t { ifBmp, ifPng };

// The largest enlargement factor: past it a picture of a few hundred pixels no longer
// fits a file's or a screen's sense of size.
inline constexpr int MaxImageScale = 16;

// ".bmp" or ".png" at the end of a file name, in any letter case; nullopt otherwise.
std::optional<TImageFormat> ImageFormatOfName(std::string_view fileName);

// Each pixel becomes a block of scale x scale pixels (nearest neighbour, no blending).
// Raises Exception for a scale outside 1..MaxImageScale.
TPixmap ScalePixmap(const TPixmap& pixels, int scale);

// The pixels, enlarged by scale, as a complete file of the given format.
std::vector<std::uint8_t> EncodeImage(const TPixmap& pixels, TImageFormat format, int scale = 1);

}  // namespace rot3d::platform
