/*
 * Picks an image format from the ending of a file name and encodes a pixmap in it, enlarged by a
 * whole factor if asked. EncodeImage sends the pixels through ScalePixmap, unless the factor is 1,
 * and then to the PNG or BMP encoder.
 */
#include <rot3d/platform/ImageFile.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include <rot3d/platform/BmpFile.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/PngFile.h>

namespace rot3d::platform {
namespace {

// Only text is lowered, so end must be passed in lower case: "A.BMP" ends with ".bmp", but nothing
// ends with ".BMP".
bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char e, char t) { return e == std::tolower(static_cast<unsigned char>(t)); });
}

std::vector<std::uint8_t> Encode(const TPixmap& pixels, TImageFormat format) {
  return format == TImageFormat::ifPng ? EncodePng(pixels) : EncodeBmp(pixels);
}

}  // namespace

std::optional<TImageFormat> ImageFormatOfName(std::string_view fileName) {
  if (EndsWithNoCase(fileName, ".bmp")) return TImageFormat::ifBmp;
  if (EndsWithNoCase(fileName, ".png")) return TImageFormat::ifPng;
  return std::nullopt;
}

TPixmap ScalePixmap(const TPixmap& pixels, int scale) {
  if (scale < 1 || scale > MaxImageScale)
    throw Exception("A picture is enlarged by 1 to " + std::to_string(MaxImageScale) + ", not " +
                    std::to_string(scale));
  // Dividing the limit instead of multiplying the size keeps the test itself from overflowing.
  if (pixels.Width() > std::numeric_limits<int>::max() / scale ||
      pixels.Height() > std::numeric_limits<int>::max() / scale)
    throw Exception("A picture of " + std::to_string(pixels.Width()) + " x " + std::to_string(pixels.Height()) +
                    " pixels is too large to enlarge by " + std::to_string(scale));
  TPixmap scaled(pixels.Width() * scale, pixels.Height() * scale);
  for (int y = 0; y < pixels.Height(); ++y) {
    const std::uint32_t* source = pixels.Row(y);
    std::uint32_t* first = scaled.Row(y * scale);
    // Widens one row, which the next loop then repeats: at scale 3, source pixel 4 fills columns
    // 12 to 14 and source row 2 fills rows 6 to 8.
    for (int x = 0; x < pixels.Width(); ++x) std::fill_n(first + x * scale, scale, source[x]);
    for (int copy = 1; copy < scale; ++copy) std::copy_n(first, scaled.Width(), scaled.Row(y * scale + copy));
  }
  return scaled;
}

std::vector<std::uint8_t> EncodeImage(const TPixmap& pixels, TImageFormat format, int scale) {
  return scale == 1 ? Encode(pixels, format) : Encode(ScalePixmap(pixels, scale), format);
}

}  // namespace rot3d::platform
