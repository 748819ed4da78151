// Picture files: PNG through an independent reader, the same pixels as BMP, whole-factor
// enlargement, and the format told by a file's name.
#include <rot3d/platform/ImageFile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../TempDir.h"
#include "../ThrownMessage.h"
#include "ImageReader.h"
#include <rot3d/platform/Bitmap.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/PngFile.h>

namespace rot3d::platform {
namespace {

using testing::MessageOf;
using testing::ReadBytes;
using testing::ReadWithPil;
using testing::TempDir;
using testing::WriteText;

// Distinct red, green and blue bytes in every pixel, so that swapped channels, flipped
// rows or a shifted row show.
std::uint32_t PatternPixel(int x, int y) {
  // Pixel (1, 2) has red 57, green 103 and blue 134, so it is 0x396786. The masks make larger
  // coordinates wrap within their own byte and not spill into the next channel.
  return static_cast<std::uint32_t>(((x * 40 + 17) & 0xFF) << 16 | ((y * 50 + 3) & 0xFF) << 8 |
                                    ((x * 7 + y * 13 + 101) & 0xFF));
}

TPixmap Pattern(int width, int height) {
  TPixmap pixels(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.Row(y)[x] = PatternPixel(x, y);
  return pixels;
}

// The reading expected of the pattern enlarged by `scale`: each file pixel (x, y) shows
// the pattern pixel (x / scale, y / scale).
std::string ExpectedReading(const char* format, int width, int height, int scale = 1) {
  std::ostringstream out;
  out << format << " " << width * scale << " " << height * scale << " RGB\n";
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x) {
      // Six digits and the closing zero fit, because a pattern pixel never exceeds 0xFFFFFF.
      char hex[8];
      std::snprintf(hex, sizeof hex, "%06X", PatternPixel(x / scale, y / scale));
      out << (x ? " " : "") << hex;
    }
    out << "\n";
  }
  return out.str();
}

TEST(PngFile, ReadsBackPixelForPixelInAnIndependentReader) {
  TempDir dir;
  // The sizes cover a single pixel, a single row and a single column, where a mistake at the end
  // of a row shows up at once. A width of 457 no longer fits in one byte.
  const TSize sizes[] = {{1, 1}, {5, 3}, {7, 1}, {1, 6}, {457, 2}};
  for (const TSize& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.Width << " x " << size.Height);
    TBitmap bitmap(size.Width, size.Height);
    const TPixmap pattern = Pattern(size.Width, size.Height);
    // Rows are copied one at a time through ScanLine, so the test assumes nothing about how the
    // bitmap orders or pads them in memory.
    for (int y = 0; y < size.Height; ++y) std::copy_n(pattern.Row(y), size.Width, bitmap.ScanLine(y));
    bitmap.SaveToFile(dir / "picture.png", TImageFormat::ifPng);
    // The expected text is computed from the pattern formula and not from the bitmap, so damage
    // done while filling or saving it cannot cancel out.
    EXPECT_EQ(ReadWithPil(dir / "picture.png"), ExpectedReading("PNG", size.Width, size.Height));
    bitmap.SaveToFile(dir / "picture.bmp", TImageFormat::ifBmp);
    EXPECT_EQ(ReadWithPil(dir / "picture.bmp"), ExpectedReading("BMP", size.Width, size.Height));
  }
}

TEST(PngFile, HeaderSaysEightBitRgbWithoutInterlacing) {
  const std::vector<std::uint8_t> bytes = EncodePng(Pattern(300, 2));
  // 29 bytes are the signature (8), the length and type of the first chunk (8) and its data (13).
  // The width 300 is 0x012C, which also shows that the high byte comes first.
  const std::vector<std::uint8_t> start(bytes.begin(), bytes.begin() + 29);
  const std::vector<std::uint8_t> expected = {
      0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n',  // signature
      0,    0,   0,    13,   'I',  'H',  'D',  'R',   // the header chunk, 13 bytes
      0,    0,   0x01, 0x2C, 0,    0,    0,    2,     // 300 x 2
      8,    2,   0,    0,    0};                      // 8 bits, truecolour, deflate, adaptive, none
  EXPECT_EQ(start, expected);
  // The closing chunk carries no data, so its type and checksum are the same in every PNG file.
  const std::vector<std::uint8_t> end(bytes.end() - 8, bytes.end());
  EXPECT_EQ(end, (std::vector<std::uint8_t>{'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

TEST(PngFile, EmptyPictureIsRefusedAndNotSaved) {
  EXPECT_THROW(EncodePng(TPixmap(0, 3)), Exception);
  TempDir dir;
  // The old content shows that the refusal comes before the existing file is touched.
  WriteText(dir / "empty.png", "old");
  TBitmap bitmap(4, 0);
  EXPECT_EQ(MessageOf<EWriteError>([&] { bitmap.SaveToFile(dir / "empty.png", TImageFormat::ifPng); }),
            "Cannot write file " + dir / "empty.png" + " (the picture is empty)");
  EXPECT_EQ(ReadBytes(dir / "empty.png"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST(PngFile, SaveIntoAMissingFolderRaisesTheCreateErrorAndLeavesNothing) {
  TempDir dir;
  TBitmap bitmap(3, 3);
  EXPECT_EQ(MessageOf<EFCreateError>([&] { bitmap.SaveToFile(dir / "missing/picture.png", TImageFormat::ifPng); }),
            "Cannot create file " + dir / "missing/picture.png");
  // The list is empty, so the save neither created the missing folder nor left a partial file
  // beside it.
  EXPECT_TRUE(dir.Names().empty());
}

TEST(ScalePixmap, EveryPixelBecomesASharpBlockInBothFormats) {
  TempDir dir;
  for (const int scale : {1, 2, 3, MaxImageScale}) {
    SCOPED_TRACE(scale);
    TBitmap bitmap(3, 2);
    const TPixmap pattern = Pattern(3, 2);
    for (int y = 0; y < 2; ++y) std::copy_n(pattern.Row(y), 3, bitmap.ScanLine(y));
    // Each round writes over the files of the round before, so a save must also replace an
    // existing picture completely. At the largest factor, 16, the 3 x 2 picture becomes 48 x 32.
    bitmap.SaveToFile(dir / "big.png", TImageFormat::ifPng, scale);
    EXPECT_EQ(ReadWithPil(dir / "big.png"), ExpectedReading("PNG", 3, 2, scale));
    bitmap.SaveToFile(dir / "big.bmp", TImageFormat::ifBmp, scale);
    EXPECT_EQ(ReadWithPil(dir / "big.bmp"), ExpectedReading("BMP", 3, 2, scale));
  }
}

TEST(ScalePixmap, FactorOutsideTheRangeIsRefused) {
  // These are the values just outside the range at both ends, and a negative one. A factor of 0
  // would otherwise give a picture without pixels.
  for (const int scale : {0, -1, MaxImageScale + 1}) {
    SCOPED_TRACE(scale);
    EXPECT_EQ(MessageOf<Exception>([&] { ScalePixmap(Pattern(2, 2), scale); }),
              "A picture is enlarged by 1 to 16, not " + std::to_string(scale));
  }
}

// An empty Format means that the name tells no format.
struct NamedFormat {
  const char* Name;
  std::optional<TImageFormat> Format;
};

TEST(ImageFormatOfName, EndingInAnyLetterCase) {
  const NamedFormat cases[] = {{"chart.png", TImageFormat::ifPng},
                               {"CHART.PNG", TImageFormat::ifPng},
                               {"dir.bmp/c.Png", TImageFormat::ifPng},
                               {"chart.bmp", TImageFormat::ifBmp},
                               {"Chart.bMp", TImageFormat::ifBmp},
                               {".png", TImageFormat::ifPng},
                               {"chart.png.txt", std::nullopt},
                               {"chart", std::nullopt},
                               {"png", std::nullopt},
                               {"chart.jpeg", std::nullopt},
                               {"", std::nullopt},
                               {"chart.pngx", std::nullopt}};
  // Only the ending after the last dot of the file's own name counts: "dir.bmp/c.Png" is a PNG
  // despite its folder, and "chart.png.txt" is neither format. The dot is required, so ".png" has
  // a format and "png" has none.
  for (const auto& c : cases) EXPECT_EQ(ImageFormatOfName(c.Name), c.Format) << c.Name;
}

}  // namespace
}  // namespace rot3d::platform
