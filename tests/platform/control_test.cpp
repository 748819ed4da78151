/*
 * Exercises a graphic control on a memory surface of 50 by 40 pixels: its bounds, drawing through
 * its canvas, repaint requests, mouse events and font properties written by name. The surface
 * records the areas given to Flush and to Invalidate, which keeps pixels already drawn apart from
 * areas that still want painting. The fixture gives the control a parent and then empties the list
 * of repaint requests, so a test sees only those its own steps cause.
 */
#include <rot3d/platform/Control.h>

#include <gtest/gtest.h>

#include <climits>

namespace rot3d::platform {
namespace {

// The value a surface pixel is expected to have while nothing has been drawn on it.
constexpr std::uint32_t SurfaceFill = 0xC0C0C0;

// A memory surface that also remembers which areas it was asked to show or repaint.
class TRecordingSurface : public TMemorySurface {
 public:
  using TMemorySurface::TMemorySurface;
  void Flush(const TRect& area) override {
    Flushed.push_back(area);
    TMemorySurface::Flush(area);
  }
  void Invalidate(const TRect& area) override {
    Invalidated.push_back(area);
    TMemorySurface::Invalidate(area);
  }
  std::vector<TRect> Flushed;
  std::vector<TRect> Invalidated;
};

class ControlTest : public ::testing::Test {
 protected:
  TRecordingSurface Surface{50, 40};
  TGraphicControl Control{nullptr};

  void SetUp() override {
    Control.SetBounds(10, 5, 20, 10);
    Control.SetParent(&Surface);
    Surface.Invalidated.clear();
  }
};

TEST_F(ControlTest, BoundsClampTheSize) {
  struct TCase {
    int Left, Top, Width, Height;
    TRect Expected;
  };
  const TCase cases[] = {
      {1, 2, 3, 4, {1, 2, 4, 6}},
      {-5, -6, 0, 0, {-5, -6, -5, -6}},
      {0, 0, -10, -1, {0, 0, 0, 0}},
      {0, 0, 40000, 32768, {0, 0, 32767, 32767}},
      {INT_MAX, INT_MAX, 10, 0, {INT_MAX - 10, INT_MAX, INT_MAX, INT_MAX}},
      {INT_MIN, INT_MIN, 5, 5, {INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5}},
  };
  // Sizes are held between 0 and 32767. Where left plus width would pass INT_MAX, the position
  // gives way and the width stays: left INT_MAX with width 10 becomes INT_MAX - 10, so the right
  // edge still fits an int.
  for (const auto& c : cases) {
    Control.SetBounds(c.Left, c.Top, c.Width, c.Height);
    EXPECT_EQ(Control.BoundsRect(), c.Expected) << c.Left << "," << c.Top << " " << c.Width << "x" << c.Height;
  }
  Control.SetBounds(0, 0, 10, 10);
  Control.SetWidth(-3);
  EXPECT_EQ(Control.Width(), 0);
  Control.SetHeight(99999);
  EXPECT_EQ(Control.Height(), 32767);
}

TEST_F(ControlTest, CanvasDrawsOnlyOnTheControlAndFlushesWhatItDrew) {
  TCanvas& canvas = Control.Canvas();
  canvas.Brush.SetColor(clRed);
  canvas.Pen.Color = clRed;
  // Pen and brush are both red, so outline and filling look alike, and the clip has to cut the
  // shape to surface columns 10 to 29 and rows 5 to 14.
  canvas.Rectangle(-1000, -1000, 1000, 1000);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
      ASSERT_EQ(Surface.Pixmap().At(x, y), inside ? ColorToPixel(clRed) : SurfaceFill) << x << "," << y;
    }
  // One drawing call gives one flush, in surface coordinates, with right and bottom just past the
  // last pixel.
  EXPECT_EQ(Surface.Flushed, (std::vector<TRect>{{10, 5, 30, 15}}));

  Surface.Flushed.clear();
  canvas.SetPixel(0, 0, clBlue);
  canvas.SetPixel(20, 0, clBlue);  // just right of the control
  EXPECT_EQ(Surface.Pixmap().At(10, 5), ColorToPixel(clBlue));
  EXPECT_EQ(Surface.Pixmap().At(30, 5), SurfaceFill);
  // The control's point (0, 0) is surface pixel (10, 5), hence this one-pixel area. The pixel that
  // was clipped away adds no flush.
  EXPECT_EQ(Surface.Flushed, (std::vector<TRect>{{10, 5, 11, 6}}));
  EXPECT_TRUE(Surface.Invalidated.empty());
}

TEST_F(ControlTest, CanvasFollowsTheControlAndTheSurfaceEdge) {
  Control.SetBounds(40, 35, 20, 10);  // half off the surface
  TCanvas& canvas = Control.Canvas();
  canvas.Brush.SetColor(clLime);
  canvas.FillRect({0, 0, 20, 10});
  EXPECT_EQ(Surface.Pixmap().At(40, 35), ColorToPixel(clLime));
  EXPECT_EQ(Surface.Pixmap().At(49, 39), ColorToPixel(clLime));
  EXPECT_EQ(Surface.Pixmap().At(39, 35), SurfaceFill);
  // The control reaches to (60, 45) but the surface ends at (50, 40), so the flushed area is cut
  // there.
  EXPECT_EQ(Surface.Flushed.back(), (TRect{40, 35, 50, 40}));
}

TEST_F(ControlTest, WithoutAParentTheCanvasDrawsNowhere) {
  TGraphicControl orphan(nullptr);
  orphan.SetBounds(0, 0, 10, 10);
  TCanvas& canvas = orphan.Canvas();
  canvas.Rectangle(0, 0, 10, 10);
  canvas.SetPixel(1, 1, clRed);
  // Without a surface there is nothing to read back, so the pixel just set still reads as black.
  EXPECT_EQ(canvas.Pixel(1, 1), clBlack);
  orphan.Invalidate();
}

TEST_F(ControlTest, BoundsChangesAskForRepaintOfOldAndNewArea) {
  Control.SetBounds(10, 5, 20, 10);  // unchanged
  EXPECT_TRUE(Surface.Invalidated.empty());
  Control.SetWidth(25);
  // The old area comes first and then the new one, here with the right edge going from 30 to 35.
  // Without the old area, a control that moves or shrinks would leave its former picture behind.
  EXPECT_EQ(Surface.Invalidated, (std::vector<TRect>{{10, 5, 30, 15}, {10, 5, 35, 15}}));
  EXPECT_TRUE(Surface.Flushed.empty());  // a change never paints by itself
  Surface.Invalidated.clear();
  Control.SetLeft(0);
  EXPECT_EQ(Surface.Invalidated, (std::vector<TRect>{{10, 5, 35, 15}, {0, 5, 25, 15}}));
  Surface.Invalidated.clear();
  Control.SetVisible(false);
  Control.SetVisible(false);
  // The second call changes nothing, so only the first one asks for a repaint.
  EXPECT_EQ(Surface.Invalidated.size(), 1u);
}

TEST_F(ControlTest, MouseNotificationsRaiseTheEvents) {
  std::vector<std::string> calls;
  Control.OnMouseMove = [&](TObject* sender, TShiftState shift, int x, int y) {
    EXPECT_EQ(sender, &Control);
    calls.push_back("move " + std::to_string(x) + "," + std::to_string(y) +
                    (shift.Contains(TShiftFlag::ssLeft) ? " left" : ""));
  };
  Control.OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
    calls.push_back("down " + std::to_string(static_cast<int>(button)) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  Control.OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, &Control);
    calls.push_back("click");
  };
  // The point lies above the control, and its coordinates reach the handler unchanged.
  Control.MouseMove({TShiftFlag::ssLeft}, 3, -4);
  Control.MouseDown(TMouseButton::mbRight, {}, 1, 2);
  Control.MouseUp(TMouseButton::mbRight, {}, 1, 2);  // no handler: nothing
  Control.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"move 3,-4 left", "down 1 1,2", "click"}));
}

TEST_F(ControlTest, FontPartsAreWrittenByName) {
  SetPropertyByName(Control, "Font.Name", std::string("Arial"));
  SetPropertyByName(Control, "Font.Size", std::int64_t{12});
  SetPropertyByName(Control, "Font.Color", std::string("clRed"));
  SetPropertyByName(Control, "Font.Style", std::vector<std::string>{"fsItalic", "fsBold"});
  EXPECT_EQ(Control.Font().Name(), "Arial");
  EXPECT_EQ(Control.Font().Height(), -16);  // 12 points at 96 pixels per inch
  EXPECT_EQ(Control.Font().Size(), 12);
  EXPECT_EQ(Control.Font().Color(), clRed);
  EXPECT_EQ(Control.Font().Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  // The styles come back in a fixed order, not in the order they were written.
  EXPECT_EQ(GetPropertyByName(Control, "Font.Style"), (TPropValue{std::vector<std::string>{"fsBold", "fsItalic"}}));
  EXPECT_EQ(Surface.Invalidated.size(), 4u);  // each change asks for a repaint

  SetPropertyByName(Control, "Font.Height", std::int64_t{-11});
  // 11 * 72 / 96 = 8.25, which rounds to 8.
  EXPECT_EQ(Control.Font().Size(), 8);
  // An unknown style name and a size that is too large are both refused with EPropertyError.
  EXPECT_THROW(SetPropertyByName(Control, "Font.Style", std::vector<std::string>{"fsWide"}), EPropertyError);
  EXPECT_THROW(SetPropertyByName(Control, "Font.Size", std::int64_t{40000}), EPropertyError);
}

}  // namespace
}  // namespace rot3d::platform
