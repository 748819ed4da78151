// A picture made from a list in pieces: the extent gathered piece by piece, each piece
// scaled by it and drawn in list order, or drawn apart into layers laid over the picture
// in order, gives the picture of the whole list in the chart, whatever the pieces' sizes.
#include <rot3d/components/Rot3DPieces.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <rot3d/components/Rot3D.h>

#include "PixelChecks.h"

namespace rot3d {
namespace {

using platform::TBitmap;
using testing::SamePixels;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<TRot3D> Chart() {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, 200, 160);
  chart->SetCentX(100);
  chart->SetCentY(80);
  chart->SetMagnification(0.6);
  chart->SetShowTicks(true);  // the ticks read the axis maps
  chart->SetTitle("pieces");
  return chart;
}

// Every kind of item: paths that cross any border between pieces, per-item colours beyond
// the colour table's 32, pixel, glyph and character marks, points in their own colours,
// lines, and items that cannot be scaled.
TDataList MixedItems() {
  TDataList list;
  std::mt19937 random(7);
  const auto real = [&] { return std::uniform_real_distribution<double>(-5, 40)(random); };
  for (int i = 0; i < 300; ++i) {
    const TColor color = static_cast<TColor>(0x050301 * (i % 40));
    switch (i % 7) {
      case 0: list.AddMoveTo(real(), real(), real(), color); break;
      case 1:
      case 2: list.AddDrawTo(real(), real(), real(), color); break;
      case 3: list.AddMarkedPoint(real(), real(), real(), color, static_cast<std::uint8_t>(i % 26)); break;
      case 4: list.AddMarkedPoint(real(), real(), real(), color, static_cast<std::uint8_t>(33 + i % 90)); break;
      case 5: list.AddLine(real(), real(), real(), real(), real(), real(), color); break;
      default: {
        const std::array<double, 3> xyz = {real(), i % 3 ? real() : NaN, real()};
        list.AddMarkedPoints(TPointArrays::Interleaved(xyz), std::uint8_t{9}, TColor{0x1020FF});
      }
    }
  }
  return list;
}

// Items [first, end) of a list as a list of their own.
TDataList Slice(const TDataList& list, std::size_t first, std::size_t end) {
  TDataList piece;
  for (std::size_t k = first; k < end; ++k) {
    const DataItem item = list[k];
    switch (item.Kind) {
      case ikMoveTo: piece.AddMoveTo(item.X, item.Y, item.Z, item.Color); break;
      case ikDrawTo: piece.AddDrawTo(item.X, item.Y, item.Z, item.Color); break;
      case ikLine: piece.AddLine(item.X, item.Y, item.Z, item.End.X2, item.End.Y2, item.End.Z2, item.Color); break;
      default:
        if (item.OwnColor) {
          const std::array<double, 3> xyz = {item.X, item.Y, item.Z};
          piece.AddMarkedPoints(TPointArrays::Interleaved(xyz), item.Mark, item.Color);
        } else {
          piece.AddMarkedPoint(item.X, item.Y, item.Z, item.Color, item.Mark);
        }
    }
  }
  return piece;
}

std::vector<TDataList> Pieces(const TDataList& list, std::size_t size) {
  std::vector<TDataList> pieces;
  for (std::size_t first = 0; first < list.Size(); first += size)
    pieces.push_back(Slice(list, first, std::min(list.Size(), first + size)));
  return pieces;
}

// The picture of the whole list in one chart.
platform::TPixmap WholePicture(const TDataList& list, TAspect aspect) {
  auto chart = Chart();
  chart->SetAspect(aspect);
  chart->SetDataList(Slice(list, 0, list.Size()));
  chart->MakeVisible();
  return chart->DrawPicture().Pixels();
}

TDataExtent ExtentOf(const std::vector<TDataList>& pieces) {
  TDataExtent extent;
  for (const TDataList& piece : pieces) extent.Add(piece);
  if (extent.NeedsMeanPass())
    for (const TDataList& piece : pieces) extent.AddToMeans(piece);
  return extent;
}

// The pieces scaled and drawn one after another into the picture of an empty chart.
platform::TPixmap StreamedPicture(const std::vector<TDataList>& pieces, TAspect aspect) {
  auto chart = Chart();
  chart->SetAspect(aspect);
  const auto maps = ExtentOf(pieces).AxisMaps(aspect);
  chart->MakeVisible(maps);
  TPieceScaler scaler(maps, chart->ColorTable());
  TDataLayer layer;
  TPieceItems items;
  return chart->DrawPicture([&](TBitmap& bitmap) {
    for (const TDataList& piece : pieces) {
      scaler.Scale(piece, items);
      layer.Draw(items.State(chart->DataLayerState(), scaler.ColorTable()), bitmap, false);
    }
  }).Pixels();
}

struct TPieceCase {
  std::size_t Size;
  TAspect Aspect;
};

class PiecesTest : public ::testing::TestWithParam<TPieceCase> {};

// The pixels where two pictures differ.
int Differences(const platform::TPixmap& a, const platform::TPixmap& b) {
  int count = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) count += a.At(x, y) != b.At(x, y);
  return count;
}

TEST(PiecesFixtureTest, ItemsCoverMuchOfThePicture) {
  EXPECT_GT(Differences(WholePicture(MixedItems(), TAspect::asPerAxis), WholePicture(TDataList(), TAspect::asPerAxis)),
            2000);
}

TEST_P(PiecesTest, StreamedPiecesDrawTheWholeListsPicture) {
  const TDataList list = MixedItems();
  const auto pieces = Pieces(list, GetParam().Size);
  EXPECT_TRUE(SamePixels(StreamedPicture(pieces, GetParam().Aspect), WholePicture(list, GetParam().Aspect)));
}

TEST_P(PiecesTest, ExtentOfPiecesIsTheWholeListsAxisMaps) {
  const TDataList list = MixedItems();
  auto chart = Chart();
  chart->SetAspect(GetParam().Aspect);
  chart->SetDataList(Slice(list, 0, list.Size()));
  chart->MakeVisible();
  const auto maps = ExtentOf(Pieces(list, GetParam().Size)).AxisMaps(GetParam().Aspect);
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(maps[axis], chart->AxisMap(axis)) << "axis " << axis;
}

// Layers drawn each from the canvas the pieces before them leave, as one machine after
// another would, and laid over the picture in order.
TEST_P(PiecesTest, LayersLaidInOrderDrawTheWholeListsPicture) {
  const TDataList list = MixedItems();
  const auto pieces = Pieces(list, GetParam().Size);
  auto chart = Chart();
  chart->SetAspect(GetParam().Aspect);
  const auto maps = ExtentOf(pieces).AxisMaps(GetParam().Aspect);
  chart->MakeVisible(maps);
  TPieceScaler scaler(maps, chart->ColorTable());
  TPieceItems items;
  const TBitmap& picture = chart->DrawPicture([&](TBitmap& bitmap) {
    for (const TDataList& piece : pieces) {
      scaler.Scale(piece, items);
      const TItemLayer layer = TItemLayer::Draw(items.State(chart->DataLayerState(), scaler.ColorTable()),
                                                bitmap.Width(), bitmap.Height(), bitmap.Canvas().Save(), false);
      TItemLayer::FromBytes(layer.Bytes()).ComposeOnto(bitmap);
    }
  });
  EXPECT_TRUE(SamePixels(picture.Pixels(), WholePicture(list, GetParam().Aspect)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PiecesTest,
                         ::testing::Values(TPieceCase{1, TAspect::asPerAxis}, TPieceCase{2, TAspect::asPerAxis},
                                           TPieceCase{7, TAspect::asEqual}, TPieceCase{64, TAspect::asPerAxis},
                                           TPieceCase{299, TAspect::asEqual}, TPieceCase{1000, TAspect::asPerAxis}));

// Marks alone draw nothing that depends on the items before them, so pieces drawn at the
// same time from the canvas the data layer starts with compose to the same picture.
TEST(ItemLayerTest, MarksDrawnApartComposeToTheWholePicture) {
  TDataList list;
  std::mt19937 random(3);
  for (int i = 0; i < 500; ++i) {
    const std::array<double, 3> xyz = {std::uniform_real_distribution<double>(0, 1)(random),
                                       std::uniform_real_distribution<double>(0, 1)(random), i * 0.01};
    list.AddMarkedPoints(TPointArrays::Interleaved(xyz), static_cast<std::uint8_t>(i % 40),
                         static_cast<TColor>(0x10101 * (i % 200)));
  }
  const auto pieces = Pieces(list, 37);
  const auto maps = ExtentOf(pieces).AxisMaps(TAspect::asPerAxis);
  auto chart = Chart();
  chart->MakeVisible(maps);
  std::vector<TItemLayer> layers;
  const TBitmap& picture = chart->DrawPicture([&](TBitmap& bitmap) {
    for (const TDataList& piece : pieces) {
      auto part = Chart();
      part->SetDataList(Slice(piece, 0, piece.Size()));
      part->MakeVisible(maps);
      layers.push_back(TItemLayer::Draw(part->DataLayerState(), bitmap.Width(), bitmap.Height(),
                                        bitmap.Canvas().Save(), false));
    }
    for (const TItemLayer& layer : layers) layer.ComposeOnto(bitmap);
  });
  EXPECT_TRUE(SamePixels(picture.Pixels(), WholePicture(list, TAspect::asPerAxis)));
  std::size_t bytes = 0;
  for (const TItemLayer& layer : layers) bytes += layer.Bytes().size();
  EXPECT_LT(bytes, 4u * 200 * 160 * layers.size() / 8) << "a layer's bytes are its painted pixels, not its picture";
}

TEST(ItemLayerTest, RefusesBytesNoLayerGave) {
  auto chart = Chart();
  TDataList list;
  list.AddMarkedPoint(0, 0, 0, 0xFF, 9);
  list.AddMarkedPoint(0.5, 0.5, 0.5, 0xFF, 9);
  list.AddMarkedPoint(1, 1, 1, 0xFF, 9);
  chart->SetDataList(std::move(list));
  chart->MakeVisible();
  const std::vector<std::uint8_t> good =
      TItemLayer::Draw(chart->DataLayerState(), 200, 160, chart->ChartBitmap().Canvas().Save(), false).Bytes();
  ASSERT_EQ(TItemLayer::FromBytes(good).Bytes(), good);

  struct TBad {
    const char* What;
    std::size_t At;  // the byte changed, or the length cut to
    int Value;       // -1: cut
    const char* Message;
  };
  for (const TBad& bad : {TBad{"magic", 0, 'X', "not the bytes of an item layer"},
                          TBad{"version", 4, 9, "version 9, not 1"},
                          TBad{"bounds beyond the width", 6 + 4 * 4 + 1, 1, "bounds outside its picture"},
                          TBad{"cut pixels", good.size() - 1, -1, "bytes, not the"},
                          TBad{"cut mask", 60, -1, "cut short in its mask"},
                          TBad{"cut header", 20, -1, "not the bytes of an item layer"}}) {
    std::vector<std::uint8_t> bytes = good;
    if (bad.Value < 0)
      bytes.resize(bad.At);
    else
      bytes[bad.At] = static_cast<std::uint8_t>(bad.Value);
    try {
      TItemLayer::FromBytes(bytes);
      ADD_FAILURE() << bad.What << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(bad.Message), std::string::npos) << bad.What << ": " << e.what();
    }
  }
  TBitmap other;
  other.SetWidth(10);
  other.SetHeight(10);
  EXPECT_THROW(TItemLayer::FromBytes(good).ComposeOnto(other), std::invalid_argument);
}

// Sums beyond the double range take the means' own pass, piece by piece as over the list.
TEST(DataExtentTest, HugeValuesTakeTheMeansPassAndTravelAsNumbers) {
  TDataList list;
  for (int i = 0; i < 40; ++i) list.AddMarkedPoint((i % 2 ? 1 : -0.5) * 1.5e308, i, (i % 3 - 1) * 1.7e308, 0, 1);
  const auto pieces = Pieces(list, 3);
  const TDataExtent extent = ExtentOf(pieces);
  auto chart = Chart();
  chart->SetDataList(Slice(list, 0, list.Size()));
  chart->MakeVisible();
  const auto maps = TDataExtent::FromValues(extent.Values()).AxisMaps(TAspect::asPerAxis);
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(maps[axis], chart->AxisMap(axis)) << "axis " << axis;
  EXPECT_EQ(extent.Scalable(), 40u);

  std::array<double, TDataExtent::ValueCount> values = extent.Values();
  values[12] = -1;
  EXPECT_THROW(TDataExtent::FromValues(values), std::invalid_argument);
}

}  // namespace
}  // namespace rot3d
