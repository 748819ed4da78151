/*
 * Turns a pixmap into the bytes of an uncompressed 24-bit BMP file, built wholly in memory. The
 * sizes are worked out and checked first, since the headers state them ahead of the pixels; then a
 * small writer appends both headers and the rows to one vector. Pixels keep only red, green and
 * blue.
 */
#include <rot3d/platform/BmpFile.h>

#include <limits>

#include <rot3d/platform/Errors.h>

namespace rot3d::platform {
namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::int32_t PixelsPerMetre = 3780;  // 96 pixels per inch

// Appends integers low byte first whatever the machine's own byte order: U32(54) gives 36 00 00 00
// in hex. The vector is borrowed and must outlive the writer.
class TByteWriter {
 public:
  explicit TByteWriter(std::vector<std::uint8_t>& bytes) : FBytes(bytes) {}
  void U8(std::uint8_t v) { FBytes.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }

 private:
  std::vector<std::uint8_t>& FBytes;
};

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const TPixmap& pixels) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes, stored as 12. The sums are
  // 64-bit so that the limit check below sees the true size.
  const std::uint64_t rowSize = (static_cast<std::uint64_t>(pixels.Width()) * 3 + 3) / 4 * 4;
  const std::uint64_t imageSize = rowSize * static_cast<std::uint64_t>(pixels.Height());
  const std::uint64_t fileSize = FileHeaderSize + InfoHeaderSize + imageSize;
  if (fileSize > std::numeric_limits<std::uint32_t>::max())
    throw Exception("A picture of " + std::to_string(pixels.Width()) + " x " + std::to_string(pixels.Height()) +
                    " pixels is too large for a BMP file");

  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(fileSize));
  TByteWriter out(bytes);
  out.U8('B');
  out.U8('M');
  out.U32(static_cast<std::uint32_t>(fileSize));
  out.U32(0);  // reserved
  // Where the pixels start: byte 54, right after both headers.
  out.U32(FileHeaderSize + InfoHeaderSize);
  out.U32(InfoHeaderSize);
  out.I32(pixels.Width());
  out.I32(pixels.Height());  // positive: rows bottom-up
  out.U16(1);                // planes
  out.U16(24);               // bits per pixel
  out.U32(0);                // no compression
  out.U32(static_cast<std::uint32_t>(imageSize));
  out.I32(PixelsPerMetre);
  out.I32(PixelsPerMetre);
  out.U32(0);  // colours used: no colour table
  out.U32(0);  // important colours

  const std::size_t padding = static_cast<std::size_t>(rowSize) - static_cast<std::size_t>(pixels.Width()) * 3;
  // The last row goes first, matching the positive height written above.
  for (int y = pixels.Height() - 1; y >= 0; --y) {
    const std::uint32_t* row = pixels.Row(y);
    for (int x = 0; x < pixels.Width(); ++x) {
      out.U8(PixelBlue(row[x]));
      out.U8(PixelGreen(row[x]));
      out.U8(PixelRed(row[x]));
    }
    bytes.insert(bytes.end(), padding, 0);
  }
  return bytes;
}

}  // namespace rot3d::platform
