// The list built anew with another mark or other colours: every point in its place and
// order, and a clear refusal of what it cannot restyle.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "PointStyle.h"

namespace rot3d::viewer {
namespace {

// Each Restyle test builds a source list, restyles it and compares the two: ExpectSamePlaces
// checks coordinates and order, while marks and colours are checked apart, the colours through
// ColorsOf. The three points differ in colour, and one has a NaN coordinate, so a swapped or
// dropped point shows. MarkCodeOf is tested on its own, without a list.
TDataList ThreePoints() {
  TDataList list;
  list.AddMarkedPoint(1, 2, 3, 0x0000FF, 0);
  list.AddMarkedPoint(-4, std::numeric_limits<double>::quiet_NaN(), 6, 0x00FF00, 0);
  list.AddMarkedPoint(7, 8, 9.5, 0xFF0000, 0);
  return list;
}

// The size assertion guards the indexing below, but on failure it leaves only this helper; the
// calling test runs on.
void ExpectSamePlaces(const TDataList& a, const TDataList& b) {
  ASSERT_EQ(a.Size(), b.Size());
  for (std::size_t i = 0; i < a.Size(); ++i) {
    EXPECT_EQ(a[i].X, b[i].X) << i;
    // NaN compares unequal even to itself, so plain equality would fail here; v != v holds only
    // for NaN.
    EXPECT_TRUE(a[i].Y == b[i].Y || (a[i].Y != a[i].Y && b[i].Y != b[i].Y)) << i;  // NaN stays NaN
    EXPECT_EQ(a[i].Z, b[i].Z) << i;
    EXPECT_EQ(b[i].Kind, ikMark) << i;
  }
}

TEST(Restyle, KeepsEveryPointAndSetsTheMarkAndTheColours) {
  const TDataList list = ThreePoints();
  // The source marks are all 0, so a 9 can only come from the restyling.
  const TDataList kept = Restyled(list, 9);
  ExpectSamePlaces(list, kept);
  EXPECT_EQ(ColorsOf(kept), ColorsOf(list));
  for (const DataItem item : kept) EXPECT_EQ(item.Mark, 9);

  const TDataList black = Restyled(list, 2, platform::clBlack);
  ExpectSamePlaces(list, black);
  EXPECT_EQ(ColorsOf(black), std::vector<TColor>(3, platform::clBlack));

  // One colour per point, matched by position in the list.
  const std::vector<TColor> given = {7, 8, 9};
  EXPECT_EQ(ColorsOf(Restyled(list, 0, given)), given);
}

TEST(Restyle, KeepsThePointsAcrossBlocks) {
  TDataList list;
  // The extra 5 end the list part way through a block; neighbouring points differ in place and
  // colour, so a slip at a block's edge shows.
  for (std::size_t i = 0; i < 2 * TDataList::BlockSize + 5; ++i)
    list.AddMarkedPoint(double(i), -double(i), 0.5 * double(i), TColor(i % 7), 0);
  const TDataList kept = Restyled(list, 4);
  ExpectSamePlaces(list, kept);
  EXPECT_EQ(ColorsOf(kept), ColorsOf(list));
}

TEST(Restyle, RefusesOtherItemsAndTheWrongNumberOfColours) {
  TDataList lines = ThreePoints();
  // The three points alone would be accepted; the single line makes the whole list refused.
  lines.AddLine(0, 0, 0, 1, 1, 1, 0);
  EXPECT_THROW(Restyled(lines, 1), std::invalid_argument);
  // Two colours for three points.
  const std::vector<TColor> two = {1, 2};
  EXPECT_THROW(Restyled(ThreePoints(), 1, two), std::invalid_argument);
}

TEST(MarkCodeOf, GivesTheChartsGlyphOfEachShapeAndSize) {
  EXPECT_EQ(MarkCodeOf(TMarkShape::Pixel, TMarkSize::Large), 0);
  EXPECT_EQ(MarkCodeOf(TMarkShape::Plus, TMarkSize::Small), 1);
  EXPECT_EQ(MarkCodeOf(TMarkShape::FilledSquare, TMarkSize::Large), 9);  // 7 x 7 filled
  EXPECT_EQ(MarkCodeOf(TMarkShape::OpenSquare, TMarkSize::Medium), 11);  // 5 x 5 open
  EXPECT_EQ(MarkCodeOf(TMarkShape::Ring, TMarkSize::Small), 16);         // no 3 x 3 ring
  EXPECT_EQ(MarkCodeOf(TMarkShape::Ring, TMarkSize::Large), 17);
}

}  // namespace
}  // namespace rot3d::viewer
