/*
 * Checks the bitmap from its pixels to the saved file. A computed colour pattern fills the
 * pictures, which are then encoded and compared byte by byte, or saved and read back by a separate
 * program. Other tests resize or swap the pixels under a canvas that is already in use and check
 * that its state and clipping follow. The saving tests work in temporary directories and look at
 * what is left there after success and after failure. One of them lowers a limit of the whole
 * process, which has to be restored before other files are written.
 */
#include <rot3d/platform/Bitmap.h>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "ImageReader.h"
#include <rot3d/platform/BmpFile.h>
#include <rot3d/platform/Errors.h>

#include "../TempDir.h"
#include "../ThrownMessage.h"

namespace rot3d::platform {
namespace {

namespace fs = std::filesystem;

using testing::ReadText;
using testing::MessageOf;
using testing::TempDir;
using testing::WriteText;

// A colour per pixel with distinct red, green and blue bytes, so that swapped channels,
// flipped rows or a wrong row padding all show.
std::uint32_t PatternPixel(int x, int y) {
  // Pixel (0, 0) gives red 17, green 3 and blue 101, so 0x110365; pixel (1, 0) gives 0x39036C. The
  // masks wrap each channel within its byte, so wide pictures repeat colours without spilling into
  // the next channel, and the top byte stays zero.
  return static_cast<std::uint32_t>(((x * 40 + 17) & 0xFF) << 16 | ((y * 50 + 3) & 0xFF) << 8 | ((x * 7 + y * 13 + 101) & 0xFF));
}

void FillPattern(TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.ScanLine(y)[x] = PatternPixel(x, y);
}

// Builds the text that ReadWithPil returns for a correct file, from the pattern alone and not from
// the bitmap, so an error in storing pixels cannot hide in both.
std::string ExpectedReading(int width, int height) {
  std::ostringstream out;
  out << "BMP " << width << " " << height << " RGB\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Six digits and the terminating null fit, as the pattern never exceeds 0xFFFFFF.
      char hex[8];
      std::snprintf(hex, sizeof hex, "%06X", PatternPixel(x, y));
      out << (x ? " " : "") << hex;
    }
    out << "\n";
  }
  return out.str();
}

TEST(BmpFile, ReadsBackPixelForPixelInAnIndependentReader) {
  TempDir dir;
  // The widths cover each possible row padding: 4 pixels take 12 bytes and need none, 5 take 15
  // and need one, 2 take 6 and need two, 7 take 21 and need three.
  const TSize sizes[] = {{5, 3}, {4, 2}, {1, 1}, {7, 1}, {2, 5}, {3, 4}, {457, 2}};
  for (const TSize& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.Width << " x " << size.Height);
    TBitmap bitmap(size.Width, size.Height);
    FillPattern(bitmap);
    // The same name for each size, so a smaller picture also has to replace a larger one without
    // leaving its tail behind.
    const fs::path file = dir.Path() / "picture.bmp";
    bitmap.SaveToFile(file.string());
    EXPECT_EQ(testing::ReadWithPil(file.string()), ExpectedReading(size.Width, size.Height));
  }
}

// Reads little-endian, lowest byte first. The last byte is cast before the shift because as an int
// a value of 128 or more would be shifted into the sign bit.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(BmpFile, HeadersAndRowLayoutFollowTheFormat) {
  TBitmap bitmap(5, 3);
  FillPattern(bitmap);
  const std::vector<std::uint8_t> bytes = EncodeBmp(bitmap.Pixels());
  const std::size_t rowSize = 16;  // 15 bytes of pixels padded to 16
  // 14 + 40 + 48 = 102 bytes. An ASSERT, since the checks below read up to index 101, the pad byte
  // of the last row.
  ASSERT_EQ(bytes.size(), 14 + 40 + 3 * rowSize);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(U32At(bytes, 2), bytes.size());
  EXPECT_EQ(U32At(bytes, 6), 0u);
  // The pixels start right after the two headers: 14 + 40.
  EXPECT_EQ(U32At(bytes, 10), 54u);
  EXPECT_EQ(U32At(bytes, 14), 40u);
  EXPECT_EQ(U32At(bytes, 18), 5u);
  EXPECT_EQ(U32At(bytes, 22), 3u);  // positive height: bottom-up
  EXPECT_EQ(U16At(bytes, 26), 1);
  EXPECT_EQ(U16At(bytes, 28), 24);
  EXPECT_EQ(U32At(bytes, 30), 0u);
  EXPECT_EQ(U32At(bytes, 34), 3 * rowSize);
  EXPECT_EQ(U32At(bytes, 46), 0u);  // no colour table
  // The first stored row is the bottom one, blue first; the pad byte is zero.
  const std::uint32_t bottomLeft = PatternPixel(0, 2);
  // PatternPixel(0, 2) has red 17, green 103 and blue 127, so the stored bytes are 127, 103, 17.
  EXPECT_EQ(bytes[54], bottomLeft & 0xFF);
  EXPECT_EQ(bytes[55], (bottomLeft >> 8) & 0xFF);
  EXPECT_EQ(bytes[56], (bottomLeft >> 16) & 0xFF);
  for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(bytes[54 + row * rowSize + 15], 0) << row;
}

TEST(BmpFile, EmptyPictureIsHeadersOnlyAndIsNotSaved) {
  // Encoding accepts a picture without pixels and still records its height of 7; it is SaveToFile
  // that refuses it below.
  const std::vector<std::uint8_t> bytes = EncodeBmp(TPixmap(0, 7));
  ASSERT_EQ(bytes.size(), 54u);
  EXPECT_EQ(U32At(bytes, 18), 0u);
  EXPECT_EQ(U32At(bytes, 22), 7u);

  TempDir dir;
  const std::string file = (dir.Path() / "empty.bmp").string();
  // An existing file shows that the refusal comes before anything on disk is touched.
  WriteText(file, "old");
  TBitmap bitmap(0, 7);
  EXPECT_EQ(MessageOf<EWriteError>([&] { bitmap.SaveToFile(file); }),
            "Cannot write file " + file + " (the picture is empty)");
  EXPECT_EQ(ReadText(file), "old");
}

// ---- Resizing --------------------------------------------------------------------------------

TEST(Bitmap, ResizingKeepsSharedPixelsAndCanvasState) {
  TBitmap bitmap(3, 2);
  FillPattern(bitmap);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Pen.Color = clRed;
  canvas.Brush.SetColor(clNavy);
  canvas.Brush.SetStyle(TBrushStyle::bsClear);
  canvas.Font.SetSize(14);
  canvas.MoveTo(2, 1);

  // Two separate steps, 3 x 2 to 5 x 2 to 5 x 4, so the pixels and the canvas must survive both.
  // Pixels outside the old area become white.
  bitmap.SetWidth(5);
  bitmap.SetHeight(4);
  ASSERT_EQ(bitmap.Width(), 5);
  ASSERT_EQ(bitmap.Height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(bitmap.Pixels().At(x, y), x < 3 && y < 2 ? PatternPixel(x, y) : 0xFFFFFFu) << x << "," << y;
  // The same object, not an equal one: a reference taken before resizing must stay usable.
  EXPECT_EQ(&bitmap.Canvas(), &canvas);
  EXPECT_EQ(canvas.Pen.Color, clRed);
  EXPECT_EQ(canvas.Brush.Color(), clNavy);
  EXPECT_EQ(canvas.Brush.Style(), TBrushStyle::bsClear);
  EXPECT_EQ(canvas.Font.Size(), 14);
  EXPECT_EQ(canvas.PenPos(), (TPoint{2, 1}));

  // The canvas draws on the new pixels, right up to the new edge.
  canvas.LineTo(2, 4);
  // The line runs from (2, 1) to y = 4, just outside the rows 0 to 3, so the last row must be
  // reached.
  EXPECT_EQ(bitmap.Pixels().At(2, 3), ColorToPixel(clRed));
  canvas.SetPixel(4, 3, clLime);
  EXPECT_EQ(bitmap.Pixels().At(4, 3), ColorToPixel(clLime));

  bitmap.SetSize(2, 1);
  EXPECT_EQ(bitmap.Pixels().At(1, 0), PatternPixel(1, 0));
  canvas.SetPixel(4, 3, clBlack);  // gone: clipped, not written past the smaller buffer
  canvas.MoveTo(0, 0);
  canvas.LineTo(10, 10);
  // Reading outside the picture gives clBlack.
  EXPECT_EQ(canvas.Pixel(4, 3), clBlack);
  EXPECT_EQ(bitmap.Pixels().At(0, 0), ColorToPixel(clRed));
}

// Swapping hands the picture on whole and gives the bitmap the other pixels, of their own
// size, which the canvas then draws on and clips to.
TEST(Bitmap, SwappedPixelsAreDrawnOnWithTheCanvasKept) {
  TBitmap bitmap(3, 2);
  FillPattern(bitmap);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Pen.Color = clRed;
  canvas.MoveTo(1, 1);
  // Larger than the bitmap in both directions, so drawing that still used the old size would be
  // cut off too early.
  TPixmap other(5, 4, 0x123456);
  bitmap.SwapPixels(other);
  ASSERT_EQ(other.Width(), 3);
  EXPECT_EQ(other.At(2, 1), PatternPixel(2, 1));
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Pixels().At(4, 3), 0x123456u);
  EXPECT_EQ(canvas.PenPos(), (TPoint{1, 1}));
  canvas.LineTo(1, 9);
  // Row 3 exists only in the swapped-in picture; clipping to the former height of 2 would have
  // stopped at row 1.
  EXPECT_EQ(bitmap.Pixels().At(1, 3), ColorToPixel(clRed));
  TPixmap none;
  bitmap.SwapPixels(none);
  EXPECT_EQ(bitmap.Width(), 0);
  canvas.SetPixel(0, 0, clRed);  // draws nowhere
  // The 5 x 4 picture came back through the swap with the line drawn on it, untouched by the call
  // above.
  EXPECT_EQ(none.At(1, 3), ColorToPixel(clRed));
}

TEST(Bitmap, NegativeSizesCountAsZero) {
  // Only the negative side becomes zero; the height of 4 is kept.
  TBitmap bitmap(-3, 4);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 4);
  bitmap.SetHeight(-1);
  EXPECT_EQ(bitmap.Height(), 0);
  bitmap.Canvas().Rectangle(0, 0, 10, 10);  // draws nowhere
  TBitmap unsized;
  unsized.Canvas().SetPixel(0, 0, clRed);
  EXPECT_EQ(unsized.Canvas().Pixel(0, 0), clBlack);
}

// ---- Saving ------------------------------------------------------------------------------------

TEST(BitmapSave, OverwritesWithTheUsualPermissions) {
  TempDir dir;
  const std::string file = (dir.Path() / "chart.bmp").string();
  WriteText(file, "old");
  TBitmap bitmap(3, 3);
  FillPattern(bitmap);
  bitmap.SaveToFile(file);
  // The second save replaces a file that the first one wrote.
  bitmap.SaveToFile(file);
  const std::vector<std::uint8_t> expected = EncodeBmp(bitmap.Pixels());
  EXPECT_EQ(ReadText(file), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"chart.bmp"});

  // umask can be read only by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // With a mask of 022 this is 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(BitmapSave, OverwrittenFileKeepsItsPermissions) {
  TempDir dir;
  const std::string file = (dir.Path() / "chart.bmp").string();
  WriteText(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  TBitmap(2, 2).SaveToFile(file);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The wider mask also catches set-id and sticky bits that a save might add.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Two pixels take 6 bytes, padded to 8 a row: 54 + 16 = 70.
  EXPECT_EQ(ReadText(file).size(), 54u + 2 * 8);
}

TEST(BitmapSave, SymbolicLinkKeepsPointingAtTheNewPicture) {
  TempDir dir;
  fs::create_directory(dir.Path() / "real");
  const fs::path real = dir.Path() / "real" / "chart.bmp";
  const fs::path link = dir.Path() / "link.bmp";
  WriteText(real.string(), "old");
  fs::create_symlink(real, link);
  TBitmap bitmap(3, 1);
  bitmap.SaveToFile(link.string());
  EXPECT_TRUE(fs::is_symlink(link));
  const std::vector<std::uint8_t> expected = EncodeBmp(bitmap.Pixels());
  EXPECT_EQ(ReadText(real.string()), std::string(expected.begin(), expected.end()));
  // The target has a directory of its own, so a temporary file left beside it would be counted
  // here.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "real"), fs::directory_iterator()), 1);
}

TEST(BitmapSave, LongestNameTheFileSystemTakes) {
  TempDir dir;
  // 251 + 4 = 255 bytes, the usual limit for a name. A temporary name made by lengthening this one
  // would be refused.
  const std::string file = (dir.Path() / (std::string(251, 'n') + ".bmp")).string();
  TBitmap(1, 1).SaveToFile(file);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(dir.Names().size(), 1u);
}

TEST(BitmapSave, FileThatCannotBeCreatedRaisesTheCreateError) {
  TempDir dir;
  fs::create_directory(dir.Path() / "sub");
  const std::string names[] = {
      (dir.Path() / "missing" / "chart.bmp").string(),    // missing directory
      (dir.Path() / "sub").string(),                      // a directory
      (dir.Path() / "sub").string() + "/",                // no file part
      (dir.Path() / std::string(300, 'x')).string(),      // a name the file system refuses
      "",
  };
  TBitmap bitmap(2, 2);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MessageOf<EFCreateError>([&] { bitmap.SaveToFile(name); }), "Cannot create file " + name);
    // Nothing may be created on the way to the error, neither here nor in the subdirectory.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(dir.Path() / "sub"));
  }
}

// The file size limit makes write() fail with EFBIG once the temporary file reaches it.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    // By default SIGXFSZ ends the process; ignored, it lets write() return the error that the test
    // needs.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old values so that only the soft limit drops; the hard limit stays, and the
    // soft one can be raised again.
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the handler returns, so no write can meet the low limit with the
  // default action in force.
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

TEST(BitmapSave, FailedWriteLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const std::string file = (dir.Path() / "chart.bmp").string();
  WriteText(file, "old picture");
  TBitmap bitmap(100, 100);
  std::string message;
  {
    // The picture needs 54 + 100 * 300 = 30054 bytes, far over 1000. The block ends the limit
    // before the checks, which may write output themselves.
    TFileSizeLimit limit(1000);
    message = MessageOf<EWriteError>([&] { bitmap.SaveToFile(file); });
  }
  EXPECT_EQ(message, "Cannot write file " + file + " (File too large)");
  EXPECT_EQ(ReadText(file), "old picture");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"chart.bmp"});
}

}  // namespace
}  // namespace rot3d::platform
