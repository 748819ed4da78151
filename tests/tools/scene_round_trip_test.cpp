// The scene format both ways: a chart written by the scene writer (the viewer's export)
// and read by the render command is the same chart, with the same properties, the same
// items to the bit and the same picture.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <filesystem>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <rot3d/data/Reader.h>
#include <rot3d/platform/Properties.h>
#include <rot3d/scene/SceneWriter.h>

#include "../ParamName.h"
#include "RenderFixture.h"

namespace rot3d::render {
namespace {

using platform::TShiftFlag;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The finite items of a list: what a scene carries.
std::vector<DataItem> FiniteItems(const TDataList& list) {
  // The order of the list is kept, because ExpectSameItems pairs expected and actual items by
  // index.
  std::vector<DataItem> items;
  for (const DataItem item : list) {
    bool finite = std::isfinite(item.X) && std::isfinite(item.Y) && std::isfinite(item.Z);
    // A line needs its far end checked as well: AddLine(0, 0, 0, 1, INFINITY, 1) starts at a
    // finite point and would be kept on X, Y and Z alone.
    if (item.Kind == ikLine) finite = finite && std::isfinite(item.End.X2) && std::isfinite(item.End.Y2) && std::isfinite(item.End.Z2);
    if (finite) items.push_back(item);
  }
  return items;
}

// Item by item: the kind, the colour, the mark and every coordinate to the bit.
void ExpectSameItems(const std::vector<DataItem>& expected, const TDataList& actual) {
  // A fatal check, since the loop below indexes both lists up to the expected size.
  ASSERT_EQ(actual.Size(), expected.size());
  // Comparing bits is stricter than == on doubles, which takes -0.0 for 0.0, and it also lets a
  // NaN match an identical NaN, which the data file tests need for points that are never drawn.
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "item " << i);
    const DataItem& e = expected[i];
    const DataItem a = actual[i];
    EXPECT_EQ(a.Kind, e.Kind);
    EXPECT_EQ(a.Color, e.Color);
    EXPECT_EQ(bits(a.X), bits(e.X));
    EXPECT_EQ(bits(a.Y), bits(e.Y));
    EXPECT_EQ(bits(a.Z), bits(e.Z));
    // Mark and the end point are compared only for the kinds they belong to; on other kinds a
    // difference in them is not reported.
    if (e.Kind == ikMark) {
      EXPECT_EQ(a.Mark, e.Mark);
    }
    if (e.Kind == ikLine) {
      EXPECT_EQ(bits(a.End.X2), bits(e.End.X2));
      EXPECT_EQ(bits(a.End.Y2), bits(e.End.Y2));
      EXPECT_EQ(bits(a.End.Z2), bits(e.End.Z2));
    }
  }
}

// One chart to send through a scene. Build receives a newly made chart and is applied to the
// original only, so whatever the read chart holds has come through the file.
struct RoundTrip {
  const char* Name;
  std::function<void(TRot3D&)> Build;
};

// gtest finds this overload through the namespace of RoundTrip, so it has to stay beside the type;
// a failing case is then shown by its name.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.Name; }

class SceneRoundTrip : public RenderTest, public ::testing::WithParamInterface<RoundTrip> {};

// The comparison goes from size and properties through items and colour keys to pixels. The early
// checks say what differs, where unequal pixels alone would only say that something does.
TEST_P(SceneRoundTrip, TheRenderCommandReadsBackTheChartTheWriterWrote) {
  TRot3D original(nullptr);
  GetParam().Build(original);
  scene::SaveScene(original, dir / "scene.json");
  // The input stream is empty, so the chart can only come from the scene file.
  std::istringstream in;
  // The picture compared at the end is drawn from the chart returned here, not loaded from
  // out.png.
  const std::unique_ptr<TRot3D> read = BuildChart({dir / "scene.json", dir / "out.png"}, in, err);

  EXPECT_EQ(read->Width(), original.Width());
  EXPECT_EQ(read->Height(), original.Height());
  // Walking the class information covers a newly published property without a change to this test.
  for (const platform::TPropInfo& property : TRot3D::StaticClassInfo().Properties)
    EXPECT_EQ(property.Read(*read), property.Read(original)) << property.Name;
  // Only the original is filtered. A non-finite item that reached the scene would make the read
  // list longer and fail the size check.
  ExpectSameItems(FiniteItems(original.DataList()), read->DataList());
  EXPECT_EQ(read->Legend(), original.Legend());
  // Fatal, because the block below dereferences the read chart's colour bar whenever the original
  // has one.
  ASSERT_EQ(read->ColorBar().has_value(), original.ColorBar().has_value());
  if (const auto& bar = original.ColorBar()) {
    const platform::TColorScale& a = read->ColorBar()->Scale;
    EXPECT_EQ(read->ColorBar()->Name, bar->Name);
    EXPECT_EQ(a.Map().Name(), bar->Scale.Map().Name());
    EXPECT_EQ(std::tuple(a.Low(), a.High(), a.Log()), std::tuple(bar->Scale.Low(), bar->Scale.High(), bar->Scale.Log()));
  }
  // Done after the comparisons above, so that they see the original in the state in which it was
  // saved.
  original.MakeVisible();
  EXPECT_EQ(read->DrawPicture().Pixels(), original.DrawPicture().Pixels());
}

INSTANTIATE_TEST_SUITE_P(
    Charts, SceneRoundTrip,
    ::testing::Values(
        RoundTrip{"Empty", [](TRot3D& c) { c.SetBounds(0, 0, 1, 1); }},
        RoundTrip{"EveryKindColourAndMark",
                  [](TRot3D& c) {
                    // The colour applies to the items added after it, so the calls are
                    // interleaved. Ten items are added and two are not finite, which leaves eight
                    // to read back.
                    c.SetDataColor(0x00336699);
                    // Values that a short decimal form would lose: 0.1 + 0.2 is
                    // 0.30000000000000004 and needs 17 digits, -0.0 has only its sign to tell it
                    // from zero, and 5e-324 is the smallest positive double.
                    c.AddMarkedPoint(0.1 + 0.2, -0.0, 5e-324, 0);
                    // The largest finite double, next to a subnormal number and one with more
                    // digits than a double can hold.
                    c.AddMarkedPoint(1.7976931348623157e308, -1e-310, 123456789.123456789, 1);
                    c.AddMarkedPoint(-4, 2.5, 1e21, 25);
                    c.SetDataColor(platform::clBlack);
                    c.AddMarkedPoint(3, NaN, 1, 33);  // never drawn: left out
                    // 255 is the largest value a mark of eight bits can take.
                    c.AddMarkedPoint(3, 2, 1, 255);
                    c.AddLine(0, 0, 0, 1.5, -2.25, 1e-3);
                    c.AddLine(0, 0, 0, 1, INFINITY, 1);  // left out
                    // The smallest 32-bit integer, written as a subtraction because 2147483648
                    // does not fit an int before the minus sign is applied. With 0x7FFFFFFF below,
                    // both ends of the range are covered.
                    c.SetDataColor(-2147483647 - 1);
                    c.AddMoveTo(-1, -1, -1);
                    c.SetDataColor(0x7FFFFFFF);
                    c.AddDrawTo(1, 1, 1);
                    c.AddDrawTo(2, 1, 0);
                  }},
        RoundTrip{"EveryPropertyChanged",
                  [](TRot3D& c) {
                    // The values in this case have to differ from those of a new chart: a property
                    // left at its default would compare equal even if the scene had dropped it.
                    c.SetBounds(0, 0, 321, 123);
                    c.SetCentX(100);
                    c.SetCentY(17);
                    c.SetColorFrame(platform::clRed);
                    c.SetColorChart(0x00F0E0D0);
                    c.SetColorScheme(TColorScheme::csSystem);
                    c.SetColorCubeFrame(platform::clBlue);
                    c.SetColorCubeHidLin(0x00010203);
                    c.SetColorCubeFaceLow(platform::clYellow);
                    c.SetColorCubeFaceHigh(platform::clBtnFace);
                    c.SetFrameStyle(TFrameStyle::fsEmbossed);
                    c.SetMagnification(1.37);
                    c.SetMouseAction(MouseActMode::maZoom);
                    c.SetBoundBoxStyle(TBoundingBox::bbFrame);
                    c.SetBoundBoxSize(1201);
                    c.SetAxSize(1500);
                    c.SetShowAxes(false);
                    c.SetTextFontStyle(platform::TFontStyles{platform::TFontStyle::fsBold, platform::TFontStyle::fsItalic});
                    c.SetTextMarkSize(13);
                    c.SetViewAngles(0.1 + 0.2, -1e-7, 1234.5678);
                    // The quote, backslash, tab and line break must be escaped in JSON, and the
                    // last two characters take two and three bytes in UTF-8.
                    c.SetTitle("A \"quoted\" title\\ with\ttabs, a\nline break and \u00e9\u4e2d");
                    c.SetShowAxisTitles(true);
                    c.SetAxisTitleX("east [m]");
                    c.SetAxisTitleY("/north/");
                    c.SetAxisTitleZ("\x01");
                    c.SetShowTicks(true);
                    c.SetBoxFitsData(true);
                    c.SetAspect(TAspect::asEqual);
                    c.SetDrawOrder(TDrawOrder::doNearestInFront);
                    // Fifty marks with x from 0 to 6, y from -2 to 2 and z up to 18.13; the mark
                    // numbers run from 0 to 25 and then start again.
                    for (int i = 0; i < 50; ++i) c.AddMarkedPoint(i % 7, i % 5 - 2, i * 0.37, static_cast<std::uint8_t>(i % 26));
                  }},
        RoundTrip{"OriginPannedBeyondTheChart",
                  [](TRot3D& c) {
                    for (int i = 0; i < 20; ++i) c.AddLine(i, -i, 0, i * 2, i, 3);
                    c.MakeVisible();
                    c.SetMouseAction(MouseActMode::maPan);
                    // Each drag first places the pointer at the lower left with no button down,
                    // then moves it to the upper right with the left button held. Repeating this
                    // adds up the shifts until the origin is past both edges.
                    for (int drag = 0; drag < 3; ++drag) {
                      c.MouseMove({}, 0, c.Height());
                      c.MouseMove({TShiftFlag::ssLeft}, c.Width() - 5, 0);
                    }
                    c.MouseMove({}, 0, 0);
                    // Confirms that the origin really lies beyond the right and top edges;
                    // otherwise the case would only repeat an ordinary position.
                    ASSERT_GT(c.CentX(), c.Width());
                    ASSERT_LT(c.CentY(), 0);
                  }},
        // The keys drawn into the picture: a logarithmic colour bar with its name, and a
        // legend of more lines than it shows, with texts that need escapes.
        RoundTrip{"KeysOfTheColours",
                  [](TRot3D& c) {
                    for (int i = 0; i < 30; ++i) c.AddMarkedPoint(i % 7, i % 5, i * 0.37, 8);
                    // The range is independent of the points, whose z ends at 10.73, so it has to
                    // be carried by the scene and cannot be worked out from the data. A
                    // logarithmic scale needs its low end above zero.
                    c.SetColorBar(TColorBar{platform::TColorScale(platform::TColorMap("plasma_r"), 0.03, 2.5e4, true),
                                            "depth \"below\" [m]"});
                    std::vector<TLegendEntry> legend;
                    // From i = 15 the product no longer fits 24 bits (16 times 0x102030 is
                    // 0x1020300), so the last three colours also use the top byte.
                    for (int i = 0; i < 18; ++i)
                      legend.push_back({"class \u00e9" + std::to_string(i), static_cast<TColor>(0x00102030 * (i + 1))});
                    c.SetLegend(legend);
                  }},
        // Several mebibytes of scene go to the file in pieces: all of them, in order.
        RoundTrip{"ManyPieces",
                  [](TRot3D& c) {
                    // The remainders repeat every 1009 items and the marks every 3, so without the
                    // small i * 1e-6 term item 3027 would equal item 0. With it each x tells its
                    // place, and a piece lost or out of order is noticed.
                    for (int i = 0; i < 40000; ++i)
                      c.AddMarkedPoint(((i * 37) % 1009 - 504) / 7.0 + i * 1e-6, ((i * 53) % 1009) / 7.0,
                                       ((i * 71) % 1009) / 7.0, static_cast<std::uint8_t>(i % 3));
                  }}),
    rot3d::testing::CaseName);

// ---- Data files ----

struct DataRoundTrip {
  const char* Name;
  std::string FileName;  // in the test directory
  std::string Text;
  // Changes default options for the case. The same options then serve the direct read and the
  // scene, so both readings must interpret the text alike.
  std::function<void(data::TReadOptions&)> Options;
  bool Relative = false;  // the scene names the file relative to its own folder
};

void PrintTo(const DataRoundTrip& c, std::ostream* os) { *os << c.Name; }

// Shared by the parameterized files and the archive test. The data file has to be in the test
// directory before ExpectRoundTrip is called.
class SceneDataTest : public RenderTest {
 protected:
  // The chart as the file gives it, and as the render command draws the scene in the
  // folder scenes/ that names the file: every point read again, those never drawn too.
  void ExpectRoundTrip(const scene::TSceneData& data, const std::string& fileName) {
    std::filesystem::create_directory(dir / "scenes");
    TRot3D original(nullptr);
    // Read by its place in the test directory and not by the name in data, which may be relative
    // to the scene's folder.
    data::ReadFile(dir / fileName, original, data.Options);
    // Set after the read, so the scene must carry the state of the chart beside the name of its
    // data.
    original.SetViewAngles(10, 20, 30);
    scene::SaveScene(original, dir / "scenes/scene.json", std::span(&data, 1));
    EXPECT_LT(std::filesystem::file_size(dir / "scenes/scene.json"), 4096u);

    std::istringstream in;
    const std::unique_ptr<TRot3D> read = BuildChart({dir / "scenes/scene.json", dir / "out.png"}, in, err);
    for (const platform::TPropInfo& property : TRot3D::StaticClassInfo().Properties)
      EXPECT_EQ(property.Read(*read), property.Read(original)) << property.Name;
    // Nothing is filtered here, unlike in SceneRoundTrip: the points come from the file again, so
    // a row such as nan,1,1 has to return too.
    ExpectSameItems({original.DataList().begin(), original.DataList().end()}, read->DataList());
    original.MakeVisible();
    EXPECT_EQ(read->DrawPicture().Pixels(), original.DrawPicture().Pixels());
  }
};

class SceneDataRoundTrip : public SceneDataTest, public ::testing::WithParamInterface<DataRoundTrip> {};

TEST_P(SceneDataRoundTrip, TheRenderCommandReadsTheNamedFileWithTheSameOptions) {
  const DataRoundTrip& c = GetParam();
  WriteText(dir / c.FileName, c.Text);
  // The scene is saved in scenes/, so ../near.csv leads back to the test directory only when it is
  // resolved from the scene's own folder.
  scene::TSceneData data{c.Relative ? "../" + c.FileName : dir / c.FileName, {}};
  c.Options(data.Options);
  ExpectRoundTrip(data, c.FileName);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SceneDataRoundTrip,
    ::testing::Values(
        DataRoundTrip{"Defaults", "cloud.csv", "1,2,3\n4,5,6\n7,8,10\nnan,1,1\n", [](data::TReadOptions&) {}},
        DataRoundTrip{"NamedColumnsClassMarkAndColour", "classes.csv",
                      "id,depth,north,east,kind\n1,-3,2,5,a\n2,-1,4,1,b\n3,-2,1,2,a\n4,-4,3,3,c\n",
                      [](data::TReadOptions& o) {
                        o.X = data::TColumn::Named("east");
                        o.Y = data::TColumn::Named("north");
                        // Columns count from one, so this is depth, and the first row gives the
                        // point (5, 2, -3). Names and an index are mixed to send both forms
                        // through the scene.
                        o.Z = data::TColumn::AtIndex(2);
                        o.Class = data::TColumn::Named("kind");
                        o.DefaultMark = 16;
                        o.DefaultColor = 0x00123456;
                      }},
        DataRoundTrip{"EveryTextOption", "comma.txt", "a;b;c\n1,5;2;3\n4;bad;6\n7;8,25;9\n",
                      [](data::TReadOptions& o) {
                        // The comma is the decimal sign here, so another delimiter is needed:
                        // 1,5;2;3 reads as (1.5, 2, 3). The row with bad is skipped, which leaves
                        // two points.
                        o.Delimiter = data::TDelimiter::Semicolon;
                        o.Header = data::THeader::Present;
                        o.DecimalComma = true;
                        o.SkipBadRows = true;
                        o.DefaultColor = platform::clRed;
                      }},
        DataRoundTrip{"ColouredByValue", "depths.csv", "x,y,z,depth\n1,2,3,0.5\n4,5,6,2\n7,8,10,n/a\n2,1,1,40\n",
                      [](data::TReadOptions& o) {
                        o.Class = data::TColumn::Named("depth");
                        // The fixed range leaves 40 above its high end, and the n/a row has no
                        // value at all, so colours outside the scale are compared as well.
                        o.ValueColors = data::TValueColors{"cividis_r", std::array<double, 2>{0.25, 20}, true};
                      }},
        DataRoundTrip{"ColouredByValueInItsOwnRange", "values.csv", "1,2,3,7\n4,5,6,-2\n7,8,10,3\n",
                      [](data::TReadOptions& o) {
                        o.Class = data::TColumn::AtIndex(4);
                        // Neither a map nor a range is given, so both readings have to arrive at
                        // the same colours from the values 7, -2 and 3.
                        o.ValueColors = data::TValueColors{};
                      }},
        DataRoundTrip{"EmptyAllowed", "empty.csv", "x,y,z\n", [](data::TReadOptions& o) { o.AllowEmpty = true; }},
        DataRoundTrip{"RelativeToTheScene", "near.csv", "1 2 3\n2 3 1\n3 1 2\n",
                      [](data::TReadOptions& o) { o.Delimiter = data::TDelimiter::Blanks; }, true},
        DataRoundTrip{"NameThatNeedsEscapes", "we\"ird\\ \u00f1ame\t.csv", "1,2,3\n3,2,1\n",
                      [](data::TReadOptions&) {}}),
    rot3d::testing::CaseName);

// The member of an archive that the scene names, not its first array of points.
TEST_F(SceneDataTest, TheArrayOfAnArchiveIsReadAsNamed) {
  // The arrays differ in length as well as content: first has four rows, second has the three rows
  // (2, 0, 0), (0, 5, 0) and (0, 0, 7).
  const std::string numpy = "/usr/bin/python3 -c 'import numpy as np, sys; "
                            "np.savez(sys.argv[1], first=np.arange(12.0).reshape(4, 3), second=np.eye(3) * [2, 5, 7])' '" +
                            dir / "points.npz" + "'";
  ASSERT_EQ(std::system(numpy.c_str()), 0);
  scene::TSceneData data{dir / "points.npz", {}};
  data.Options.Array = "second";
  ExpectRoundTrip(data, "points.npz");
  TDataList first;
  data::ReadFile(dir / "points.npz", first);
  // The first row of first is 0, 1, 2, whereas second begins with 2, 0, 0, so a Y of 1 proves that
  // a read without a name takes the other array.
  EXPECT_EQ(first[0].Y, 1);  // the first array, which the scene does not read
}

TEST_F(RenderTest, AFileNameThatIsNotUtf8CannotBeNamedAndLeavesNoScene) {
  TRot3D chart(nullptr);
  // The byte 0xFF never occurs in UTF-8, so JSON text cannot hold this name.
  const scene::TSceneData data{dir / "bad\xff.csv", {}};
  EXPECT_THROW(scene::SaveScene(chart, dir / "scene.json", std::span(&data, 1)), std::invalid_argument);
  // The whole directory is checked, so a partly written or temporary file left behind would fail
  // too.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace rot3d::render
