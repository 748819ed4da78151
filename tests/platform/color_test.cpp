/*
 * Pins colour numbers and the conversions between colours, pixels and names.
 */
#include <rot3d/platform/Color.h>

#include <gtest/gtest.h>

namespace rot3d::platform {
namespace {

TEST(Color, SystemColoursResolveOnlyWhenDrawn) {
  EXPECT_EQ(clBtnShadow, -17);
  EXPECT_EQ(clBtnHighlight, -21);
  EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080);
  EXPECT_EQ(ColorToRGB(clBtnHighlight), 0xFFFFFF);
}

TEST(Color, PixelsAreRedGreenBlueFromTheTop) {
  // 16775392 is 0xFFF8E0: a colour keeps red in its low byte, a pixel in its high one.
  EXPECT_EQ(ColorToPixel(16775392), 0xE0F8FFu);  // red 224, green 248, blue 255
  EXPECT_EQ(PixelToColor(0xE0F8FF), 16775392);
}

TEST(Color, NamesRoundTrip) {
  EXPECT_EQ(IdentToColor("clOlive"), clOlive);
  EXPECT_EQ(ColorToString(clNavy), "clNavy");
  // A colour without a name comes out as its decimal number.
  EXPECT_EQ(ColorToString(14342874), "14342874");
  EXPECT_FALSE(IdentToColor("clNoSuchColour").has_value());
}

}  // namespace
}  // namespace rot3d::platform
