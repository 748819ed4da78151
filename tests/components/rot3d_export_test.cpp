// Picture export: the clipboard copy and the BMP file hold exactly the control's picture,
// and SaveAsBMP derives its file name by the extension rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ParamName.h"
#include "../TempDir.h"
#include "../ThrownMessage.h"
#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/BmpFile.h>
#include <rot3d/platform/Clipboard.h>
#include <rot3d/platform/Control.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/PngFile.h>

namespace rot3d {
namespace {

using platform::TPixmap;
using testing::ReadBytes;
using testing::MessageOf;
using testing::TempDir;

// Exports a chart's picture to a clipboard or a file and compares the result with the pixels the
// chart last painted on its window. The file name rule is checked first on plain strings through
// BmpFileName, with no chart involved. The remaining tests share a fixture that swaps in a memory
// clipboard, paints the chart on a memory surface and gives each test a temporary directory. Their
// usual path is paint, export, then comparison with Shown(), which reads the screen back, so
// drawing and export are checked against the same pixels.
struct NameCase {
  std::string Given, Written;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.Given << '"'; }

class BmpFileNameTest : public ::testing::TestWithParam<NameCase> {};

// GoogleTest accepts letters, digits and underscores in a test name and needs the names within a
// suite to be unique, so a raw path cannot serve as one.
std::string GivenName(const ::testing::TestParamInfo<NameCase>& info) { return testing::ParamName(info.param.Given); }

TEST_P(BmpFileNameTest, ExtensionIsReplacedByBmp) {
  EXPECT_EQ(TRot3D::BmpFileName(GetParam().Given), GetParam().Written);
}

INSTANTIATE_TEST_SUITE_P(Examples, BmpFileNameTest,
                         ::testing::Values(NameCase{"C:\\PICS\\CHART.BMP", "C:\\PICS\\CHART.bmp"},
                                           NameCase{"C:\\PICS\\CHART", "C:\\PICS\\CHART.bmp"},
                                           NameCase{"C:\\PICS\\MY.CHART.V2", "C:\\PICS\\MY.bmp"},
                                           NameCase{"C:\\PICS.OLD\\CHART", "C:\\PICS.OLD\\CHART.bmp"},
                                           NameCase{"A:NAME.TXT", "A:NAME.bmp"}, NameCase{"CHART.PCX", "CHART.bmp"},
                                           NameCase{"", ".bmp"}),
                         GivenName);

// Slash, backslash and colon all count as separators, and whichever comes last starts the file
// part. In "a.b/c\\d.e" that is the backslash, so "d.e" is cut to "d" and the dot in "a.b"
// survives. A file part that is empty or begins with a dot leaves no stem, which gives ".bmp" in
// that directory.
INSTANTIATE_TEST_SUITE_P(
    Separators, BmpFileNameTest,
    ::testing::Values(NameCase{"chart.Bmp", "chart.bmp"}, NameCase{"/tmp/pics/chart.v2.png", "/tmp/pics/chart.bmp"},
                      NameCase{"/tmp/pics.old/chart", "/tmp/pics.old/chart.bmp"},
                      NameCase{"pics.d/sub.d/chart", "pics.d/sub.d/chart.bmp"},
                      NameCase{"/tmp/pics/.hidden", "/tmp/pics/.bmp"},
                      NameCase{"/tmp/pics/.hidden.png", "/tmp/pics/.bmp"}, NameCase{"C:\\PICS\\.X", "C:\\PICS\\.bmp"},
                      NameCase{"/tmp/pics/", "/tmp/pics/.bmp"}, NameCase{"C:\\PICS\\", "C:\\PICS\\.bmp"},
                      NameCase{"A:", "A:.bmp"}, NameCase{"/", "/.bmp"},
                      NameCase{"a.b/c\\d.e", "a.b/c\\d.bmp"},            // the backslash is last
                      NameCase{"a.b\\c/d.e:f.g", "a.b\\c/d.e:f.bmp"}),
                         GivenName);  // the colon is last

// The demo's chart (457 x 345, its angles and colours, a few marks of each kind) on a
// headless window, placed away from the window's origin, and a memory clipboard.
class ExportTest : public ::testing::Test {
 protected:
  // The surface is larger than the chart needs: 9 + 457 = 466 of 480 columns and 11 + 345 = 356 of
  // 370 rows, so Shown() stays inside it.
  ExportTest() : surface(480, 370), chart(nullptr) {
    // SetClipboard hands back the clipboard it replaces. It is kept here because the setting is
    // global and has to be restored for later tests.
    previousClipboard = platform::SetClipboard(std::make_unique<platform::TMemoryClipboard>());
    chart.SetParent(&surface);
    chart.SetBounds(9, 11, 457, 345);
    chart.SetColorScheme(TColorScheme::csBWG);
    chart.SetViewAngles(170, -10, 15);
    chart.SetDataColor(platform::clBlue);
    // Twelve points with mark codes 0 to 11; for i = 3 the point is (3, 1, 1) with mark 3.
    for (int i = 0; i < 12; ++i) chart.AddMarkedPoint(i, (i * 7) % 5, (i * 3) % 4, static_cast<std::uint8_t>(i));
    chart.SetDataColor(0x3366CC);
    chart.AddMarkedPoint(4, 4, 4, 'A');
    chart.AddMarkedPoint(-3, 1, 2, 9);
    chart.MakeVisible();
  }
  ~ExportTest() override { platform::SetClipboard(std::move(previousClipboard)); }

  // The cast is to a reference, so a clipboard of another type throws std::bad_cast and fails the
  // test instead of yielding a null pointer.
  const platform::TMemoryClipboard& Clipboard() {
    return dynamic_cast<const platform::TMemoryClipboard&>(platform::Clipboard());
  }

  // The control's area of the window, as the last paint left it.
  TPixmap Shown() const {
    TPixmap shown(chart.Width(), chart.Height());
    // Chart pixel (0, 0) is read from surface pixel (9, 11); the offset shows whether a picture
    // was taken from the wrong place.
    for (int y = 0; y < chart.Height(); ++y)
      for (int x = 0; x < chart.Width(); ++x) shown.Row(y)[x] = surface.Pixmap().At(chart.Left() + x, chart.Top() + y);
    return shown;
  }

  // Declared before the chart, so it is destroyed after it: the chart's parent outlives the chart.
  platform::TMemorySurface surface;
  TRot3D chart;
  std::unique_ptr<platform::TClipboard> previousClipboard;
  TempDir dir;
};

TEST_F(ExportTest, ClipboardHoldsThePictureOnScreenPixelForPixel) {
  chart.Paint();
  chart.CopyToClipboard();
  // Stops the test here when nothing was copied, since the lines below dereference the optional.
  ASSERT_TRUE(Clipboard().Picture().has_value());
  EXPECT_EQ(Clipboard().Picture()->Width(), 457);
  EXPECT_EQ(Clipboard().Picture()->Height(), 345);
  EXPECT_TRUE(*Clipboard().Picture() == Shown());
}

TEST_F(ExportTest, BmpFileHoldsThePictureOnScreenPixelForPixel) {
  chart.SetFrameStyle(TFrameStyle::fsRaised);
  chart.Paint();
  chart.SaveAsBMP(dir / "chart.v2.png");
  // The first dot decides, so "chart.v2.png" is written as "chart.bmp" and no file appears under
  // the given name.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"chart.bmp"});
  EXPECT_TRUE(ReadBytes(dir / "chart.bmp") == platform::EncodeBmp(Shown()));
}

// SaveImage writes exactly the name given, in the format asked for, enlarged as asked.
TEST_F(ExportTest, SaveImageWritesThePictureOnScreenUnderExactlyTheGivenName) {
  chart.Paint();
  chart.SaveImage(dir / "chart.v2", platform::TImageFormat::ifPng);
  // The names contradict the formats on purpose: PNG data goes to "chart.v2" and BMP data to
  // "chart.PNG", so the format argument and not the extension must decide.
  chart.SaveImage(dir / "chart.PNG", platform::TImageFormat::ifBmp, 2);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"chart.PNG", "chart.v2"}));
  EXPECT_TRUE(ReadBytes(dir / "chart.v2") == platform::EncodePng(Shown()));
  EXPECT_TRUE(ReadBytes(dir / "chart.PNG") == platform::EncodeBmp(platform::ScalePixmap(Shown(), 2)));
}

TEST_F(ExportTest, ExportRedrawsThePictureButLeavesTheScreenAlone) {
  chart.Paint();
  const TPixmap before = Shown();
  const int flushes = surface.FlushCount();
  chart.SetDataColor(platform::clRed);
  chart.AddMarkedPoint(0, 0, 0, 9);
  chart.MakeVisible();  // no repaint: the screen still shows the old data

  chart.CopyToClipboard();
  chart.SaveAsBMP(dir / "chart");
  // An unchanged flush count shows that neither export went through the window, even with
  // identical pixels.
  EXPECT_EQ(surface.FlushCount(), flushes);
  EXPECT_TRUE(Shown() == before);

  chart.Paint();  // now the screen catches up with what was exported
  EXPECT_FALSE(Shown() == before);
  EXPECT_TRUE(*Clipboard().Picture() == Shown());
  EXPECT_TRUE(ReadBytes(dir / "chart.bmp") == platform::EncodeBmp(Shown()));
}

// DrawPicture gives the shown picture without touching the screen, and a chart that has no
// surface at all draws the same picture.
TEST_F(ExportTest, DrawPictureGivesThePictureOnScreenWithOrWithoutASurface) {
  chart.Paint();
  const TPixmap shown = Shown();
  const int flushes = surface.FlushCount();
  EXPECT_TRUE(chart.DrawPicture().Pixels() == shown);
  EXPECT_EQ(surface.FlushCount(), flushes);

  TRot3D detached(nullptr);
  // Placed at (0, 0) instead of (9, 11), so equal pictures also show that the position does not
  // enter the drawing.
  detached.SetBounds(0, 0, 457, 345);
  detached.SetColorScheme(TColorScheme::csBWG);
  detached.SetViewAngles(170, -10, 15);
  // Replays the items in their stored order with their own colours, since later marks can cover
  // earlier ones.
  for (const DataItem& item : chart.DataList()) {
    detached.SetDataColor(item.Color);
    detached.AddMarkedPoint(item.X, item.Y, item.Z, item.Mark);
  }
  detached.MakeVisible();
  const platform::TBitmap& picture = detached.DrawPicture();
  // DrawPicture returns the chart's own bitmap and not a copy, so a later drawing changes what the
  // reference shows.
  EXPECT_EQ(&picture, &detached.ChartBitmap());
  EXPECT_TRUE(picture.Pixels() == shown);
}

TEST_F(ExportTest, SecondCopyReplacesTheClipboardContent) {
  chart.SetColorChart(platform::clYellow);
  chart.CopyToClipboard();
  // Has to be a copy: the second CopyToClipboard replaces the picture it was taken from.
  const TPixmap first = *Clipboard().Picture();
  chart.SetColorChart(platform::clAqua);
  chart.CopyToClipboard();
  EXPECT_FALSE(*Clipboard().Picture() == first);
  // No Paint call is needed before this comparison, because SetColorChart repaints the screen
  // itself.
  EXPECT_TRUE(*Clipboard().Picture() == Shown());
}

TEST_F(ExportTest, ClipboardCopyDoesNotDependOnTheChartBitmap) {
  chart.CopyToClipboard();
  const TPixmap copied = *Clipboard().Picture();
  chart.SetBounds(9, 11, 100, 80);
  chart.SetColorChart(platform::clNavy);  // repaints ChartBitmap at a new size
  EXPECT_TRUE(*Clipboard().Picture() == copied);
}

TEST_F(ExportTest, SavingTwiceUnderOneNameOverwritesWithoutAsking) {
  chart.SetColorChart(platform::clYellow);
  chart.SaveAsBMP(dir / "chart.BMP");
  chart.SetColorChart(platform::clAqua);
  // Both names reduce to "chart.bmp", so the second save must replace the yellow picture with the
  // aqua one.
  chart.SaveAsBMP(dir / "chart.bmp");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"chart.bmp"});
  EXPECT_TRUE(ReadBytes(dir / "chart.bmp") == platform::EncodeBmp(Shown()));
}

TEST_F(ExportTest, NameWithoutFilePartWritesDotBmpInTheDirectory) {
  // The trailing slash leaves an empty file part and ".hidden.png" an empty stem, so both saves
  // write the same ".bmp".
  chart.SaveAsBMP(dir.Path().string() + "/");
  chart.SaveAsBMP(dir / ".hidden.png");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{".bmp"});
}

TEST_F(ExportTest, UncreatableFileRaisesTheCreationErrorNamingTheFinalName) {
  chart.Paint();
  const TPixmap before = Shown();
  chart.AddMarkedPoint(0, 0, 0, 9);
  chart.MakeVisible();  // no repaint: only the export draws the new point
  const std::string finalName = dir / "missing/chart.bmp";
  // The given name ends in ".txt" but the message must carry ".bmp": the extension is replaced
  // before the file is created. Creation fails because the directory "missing" does not exist.
  EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { chart.SaveAsBMP(dir / "missing/chart.txt"); }),
            "Cannot create file " + finalName);
  EXPECT_TRUE(dir.Names().empty());
  // ChartBitmap keeps the fresh picture: the one the next paint shows.
  const TPixmap drawn = chart.ChartBitmap().Pixels();
  // The picture is drawn before the file is created, so the failed save has still updated the
  // bitmap.
  EXPECT_FALSE(drawn == before);
  chart.Paint();
  EXPECT_TRUE(drawn == Shown());
}

}  // namespace
}  // namespace rot3d
