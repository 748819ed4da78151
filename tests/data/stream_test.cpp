// Files drawn in pieces: the picture of a file read piece by piece and drawn piece after
// piece is the picture of the chart holding every point, for every piece size and format.
#include <rot3d/data/Stream.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <rot3d/data/Reader.h>

#include "../TempDir.h"
#include "../components/PixelChecks.h"

namespace rot3d::data {
namespace {

using rot3d::testing::TempDir;
using rot3d::testing::WriteText;

// Both sides of a pixel comparison start from this same 180 by 140 chart with its centre at (90,
// 70). Changing it here changes both pictures alike, so a difference comes from how the points
// arrived.
std::unique_ptr<TRot3D> Chart() {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, 180, 140);
  chart->SetCentX(90);
  chart->SetCentY(70);
  chart->SetMagnification(0.5);
  chart->SetShowTicks(true);
  return chart;
}

// A CSV of n points on a slanted helix, and the same points as a .npy of float64.
std::string HelixCsv(int n) {
  // Row 0 is 1.000000,0.000000,-3.000000. The factor 1 + i % 5 moves x between five radii, and
  // std::to_string keeps six decimals, so the file holds rounded values.
  std::string text = "x,y,z\n";
  for (int i = 0; i < n; ++i)
    text += std::to_string(std::cos(i * 0.3) * (1 + i % 5)) + "," + std::to_string(std::sin(i * 0.3) * 2) + "," +
            std::to_string(i * 0.25 - 3) + "\n";
  return text;
}

// Takes the points as one flat run x0, y0, z0, x1, ..., whose length must be a multiple of 3,
// since the shape in the header is size / 3 rows of 3.
void WriteNpy(const std::string& path, const std::vector<double>& rows) {
  std::string header = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(rows.size() / 3) +
                       ", 3), }";
  // The prefix of 10 bytes, the text and its line feed together fill a multiple of 64 bytes. For
  // 900 rows the text is 61 long: 10 + 61 + 1 = 72, 72 % 64 = 8, so 56 blanks make it 128.
  header.append(64 - (10 + header.size() + 1) % 64, ' ');
  header += '\n';
  std::ofstream out(path, std::ios::binary);
  // The count is given because the version ends in a zero byte, at which a plain string insertion
  // would stop.
  out.write("\x93NUMPY\x01\x00", 8);
  // The length covers blanks and line feed, so it is taken after both are added. It and the
  // doubles go out in the machine's own byte order, which agrees with '<f8' on a little-endian
  // machine.
  const std::uint16_t length = static_cast<std::uint16_t>(header.size());
  out.write(reinterpret_cast<const char*>(&length), 2);
  out << header;
  out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size() * sizeof(double)));
}

TStreamOptions Pieces(std::size_t items) {
  TStreamOptions options;
  options.PieceItems = items;
  return options;
}
TStreamOptions Extent(std::array<std::array<double, 2>, 3> ranges) {
  TStreamOptions options;
  options.Extent = ranges;
  return options;
}
TReadOptions Marked(std::uint8_t mark) {
  TReadOptions read;
  read.DefaultMark = mark;
  return read;
}

// The reference picture: the whole file is read into the chart, then MakeVisible fits the chart to
// its points before it is drawn.
platform::TPixmap InMemory(const std::string& path, const TReadOptions& read, TAspect aspect) {
  auto chart = Chart();
  chart->SetAspect(aspect);
  ReadFile(path, *chart, read);
  chart->MakeVisible();
  return chart->DrawPicture().Pixels();
}

// Takes the same settings as InMemory, but the chart is never filled here: ScaleChart sets its
// axes from the stream, and has to come before Draw.
platform::TPixmap Streamed(const std::string& path, const TReadOptions& read, TAspect aspect, std::size_t piece) {
  auto chart = Chart();
  chart->SetAspect(aspect);
  TStreamedPicture stream({path}, read, Pieces(piece));
  stream.ScaleChart(*chart);
  return stream.Draw(*chart).Pixels();
}

struct TStreamCase {
  const char* File;
  std::uint8_t Mark;
  std::size_t Piece;
  TAspect Aspect;
};

class StreamTest : public ::testing::TestWithParam<TStreamCase> {
 protected:
  // Runs before every case, so each one finds both files fresh in its own directory.
  void SetUp() override {
    WriteText(FDir / "helix.csv", HelixCsv(700));
    std::vector<double> rows;
    for (int i = 0; i < 900; ++i) rows.insert(rows.end(), {std::cos(i * 0.1) * i, i % 7 * 1.5, std::sin(i * 0.1) * i});
    // Index 3 * 40 + 1 = 121 is the y of row 40, counting rows from 0.
    rows[3 * 40 + 1] = std::nan("");  // kept, never drawn, in no extent
    WriteNpy(FDir / "spiral.npy", rows);
  }
  TempDir FDir;
};

TEST_P(StreamTest, PiecesDrawTheInMemoryPicture) {
  const TStreamCase& c = GetParam();
  TReadOptions read = Marked(c.Mark);
  read.DefaultColor = 0x2040C0;
  const std::string path = FDir / c.File;
  const platform::TPixmap empty = Chart()->DrawPicture().Pixels();
  const platform::TPixmap expected = InMemory(path, read, c.Aspect);
  // Guards against an empty success: two blank pictures would be equal too, so the expected one
  // must differ from a chart without points in more than 300 pixels.
  int drawn = 0;
  for (int y = 0; y < empty.Height(); ++y)
    for (int x = 0; x < empty.Width(); ++x) drawn += expected.At(x, y) != empty.At(x, y);
  EXPECT_GT(drawn, 300) << "the points cover some of the picture";
  EXPECT_TRUE(testing::SamePixels(Streamed(path, read, c.Aspect, c.Piece), expected));
}

// The piece sizes cover the edges: one point at a time, 64 into 700 (ten full pieces and 60 left),
// 699 (a last piece of one), 7 into 900 (4 left), and a piece larger than the file.
INSTANTIATE_TEST_SUITE_P(
    FilesAndPieces, StreamTest,
    ::testing::Values(TStreamCase{"helix.csv", 0, 1, TAspect::asPerAxis}, TStreamCase{"helix.csv", 14, 64, TAspect::asEqual},
                      TStreamCase{"helix.csv", 'A', 699, TAspect::asPerAxis},
                      TStreamCase{"spiral.npy", 9, 7, TAspect::asPerAxis},
                      TStreamCase{"spiral.npy", 0, 100000, TAspect::asEqual}));

TEST(ReadInPiecesTest, PiecesComeInFileOrderOfTheGivenSize) {
  TempDir dir;
  WriteText(dir / "a.csv", HelixCsv(23));
  TDataList whole;
  ReadFile(dir / "a.csv", whole);
  std::vector<std::size_t> sizes;
  std::vector<double> xs;
  // The callback notes each piece's size and copies its x values, so order and completeness can be
  // checked against the list read whole: 23 rows in fives give four full pieces and one of 3.
  const TLoadReport report = ReadFileInPieces(dir / "a.csv", {}, 5, [&](TDataList& piece) {
    sizes.push_back(piece.Size());
    for (const DataItem& item : piece) xs.push_back(item.X);
  });
  EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 5, 5, 5, 3}));
  EXPECT_EQ(report.RowsRead, 23u);
  ASSERT_EQ(xs.size(), whole.Size());
  for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_EQ(xs[k], whole[k].X) << k;
}

TEST(ReadInPiecesTest, RefusesWhatCannotBeDrawnInPieces) {
  TempDir dir;
  WriteText(dir / "a.csv", "x,y,z,kind\n1,2,3,a\n4,5,6,b\n1,2,x,a\n");
  TReadOptions byClass;
  byClass.Class = TColumn::Named("kind");
  EXPECT_THROW(ReadFileInPieces(dir / "a.csv", byClass, 1, [](TDataList&) {}), std::invalid_argument);

  // A bad row in a later piece: the error names its place.
  try {
    ReadFileInPieces(dir / "a.csv", {}, 1, [&](TDataList&) {});
    ADD_FAILURE() << "the bad row was accepted";
  } catch (const EDataError& e) {
    EXPECT_EQ(e.Place().Line, 4u) << e.what();
  }

  // A chart that already holds a point is refused by ScaleChart; after ClearData the same chart is
  // accepted.
  auto chart = Chart();
  chart->AddMarkedPoint(0, 0, 0, 1);
  TStreamedPicture stream({dir / "a.csv"}, {}, {});
  EXPECT_THROW(stream.ScaleChart(*chart), std::invalid_argument);
  chart->ClearData();
  chart->SetDrawOrder(TDrawOrder::doNearestInFront);
  // The given extent lets ScaleChart succeed without reading the file's bad row, so the exception
  // expected below comes from Draw.
  TStreamedPicture good({dir / "a.csv"}, {}, Extent({{{0, 1}, {0, 1}, {0, 1}}}));
  good.ScaleChart(*chart);
  EXPECT_THROW(good.Draw(*chart), std::invalid_argument);
}

// A given extent scales about the middles of its ranges: points whose means are those
// middles draw the in-memory picture without a first pass.
TEST(StreamedPictureTest, GivenExtentScalesAboutTheMiddles) {
  TempDir dir;
  // The means are 25 / 5 = 5, 0 / 5 = 0 and 1000 / 5 = 200, the middles of the three ranges given
  // below. Editing a row without keeping them would part the two pictures.
  WriteText(dir / "s.csv", "x,y,z\n0,-4,100\n10,4,300\n5,0,200\n2,1,150\n8,-1,250\n");
  auto chart = Chart();
  TStreamedPicture stream({dir / "s.csv"}, Marked(8), Extent({{{0, 10}, {-4, 4}, {100, 300}}}));
  stream.ScaleChart(*chart);
  EXPECT_EQ(chart->AxisMap(0), (TAxisMap{0, 10, 2.5, 200}));  // (v / 2 - 2.5) * 200 maps 0..10 to -1000..1000
  // The third number is half the range's middle, 200 / 2 = 100, and the fourth times the range's
  // width is 2000: 10 * 200 here, 200 * 10 on axis 0.
  EXPECT_EQ(chart->AxisMap(2), (TAxisMap{100, 300, 100, 10}));
  EXPECT_TRUE(testing::SamePixels(stream.Draw(*chart).Pixels(), InMemory(dir / "s.csv", Marked(8), TAspect::asPerAxis)));
  // A range whose low end lies above its high end is refused.
  EXPECT_THROW(TStreamedPicture({dir / "s.csv"}, {}, Extent({{{1, 0}, {0, 1}, {0, 1}}})).ScaleChart(*chart),
               std::invalid_argument);
}

// Progress: each pass told in order, its bytes growing to the file's size.
TEST(StreamedPictureTest, ProgressTellsBothPassesUpToTheFilesSize) {
  TempDir dir;
  WriteText(dir / "p.csv", HelixCsv(3000));
  const auto size = std::filesystem::file_size(dir / "p.csv");
  std::vector<std::array<std::uint64_t, 3>> told;
  TStreamOptions options = Pieces(100);
  // With no extent given, ScaleChart makes pass 1 and Draw makes pass 2, both telling this one
  // callback.
  options.Progress = [&](int pass, std::uint64_t done, std::uint64_t total) {
    told.push_back({static_cast<std::uint64_t>(pass), done, total});
  };
  auto chart = Chart();
  TStreamedPicture stream({dir / "p.csv"}, {}, options);
  stream.ScaleChart(*chart);
  stream.Draw(*chart);
  // Must stop the test here, since front() and back() of an empty vector are undefined.
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front()[0], 1u);
  EXPECT_EQ(told.back(), (std::array<std::uint64_t, 3>{2, size, size}));
  // Within a pass the bytes done may repeat but not fall; they may start again from a low count
  // only where the pass number rises.
  for (std::size_t k = 1; k < told.size(); ++k)
    EXPECT_TRUE(told[k][0] > told[k - 1][0] || told[k][1] >= told[k - 1][1]) << k;
}

}  // namespace
}  // namespace rot3d::data
