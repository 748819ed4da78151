// Dragging over the chart: origin capture, rotation, zoom and pan by MouseAction and
// button, the bounds test, and what the OnMouseMove handler sees.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "CountingChart.h"
#include "../ParamName.h"
#include <rot3d/components/Rot3D.h>

namespace rot3d {
namespace {

using platform::TShiftFlag;
using testing::CountingChart;

// Feeds pointer positions and button sets straight into MouseMove and checks the view that
// results. A move without buttons records an origin: the pointer, the centre and the magnification
// at that moment. Later moves with a button pan or zoom relative to that origin, while rotation
// takes its angles from the pointer position alone. Most tests therefore call Move before Drag,
// and use the counts kept by CountingChart to see how often the matrix was computed and the chart
// painted.
const TShiftState NoButton{};
const TShiftState Left{TShiftFlag::ssLeft};
const TShiftState Right{TShiftFlag::ssRight};
const TShiftState Both{TShiftFlag::ssLeft, TShiftFlag::ssRight};

// The demo's chart: 457 x 345 pixels.
class MouseTest : public ::testing::Test {
 protected:
  MouseTest() {
    chart.SetBounds(0, 0, 457, 345);
    // Clears what SetBounds may have counted, so tests see the work of their own moves.
    chart.ResetCounts();
  }
  void Move(int x, int y) { chart.MouseMove(NoButton, x, y); }
  void Drag(int x, int y, TShiftState buttons = Left) { chart.MouseMove(buttons, x, y); }

  CountingChart chart;
};

struct RotationCase {
  int X, Y;
  double AngleX, AngleY;
};

void PrintTo(const RotationCase& c, std::ostream* os) { *os << "(" << c.X << ", " << c.Y << ")"; }

class RotationTest : public MouseTest, public ::testing::WithParamInterface<RotationCase> {};

// The x position maps to 360 * X / 457 - 180 and the y position to 360 * (345 - Y) / 345; Z is set
// to 90 wherever the pointer is. The Move before the Drag uses the same point, so there is no
// distance between them and the angles can come from the position alone.
TEST_P(RotationTest, PointerPositionGivesTheAngles) {
  const auto c = GetParam();
  Move(c.X, c.Y);
  Drag(c.X, c.Y);
  EXPECT_NEAR(chart.ViewAngleX(), c.AngleX, 5e-5);
  EXPECT_NEAR(chart.ViewAngleY(), c.AngleY, 5e-5);
  EXPECT_EQ(chart.ViewAngleZ(), 90);
  EXPECT_EQ(chart.MatrixComputations, 1);
  EXPECT_EQ(chart.Paints, 1);
}

// For (228, 172): 360 * 228 / 457 - 180 = -0.3939 and 360 * 173 / 345 = 180.5217. The other two
// cases are opposite corners, where both angles reach the ends of their ranges.
INSTANTIATE_TEST_SUITE_P(DemoChart, RotationTest,
                         ::testing::Values(RotationCase{0, 0, -180, 360}, RotationCase{457, 345, 180, 0},
                                           RotationCase{228, 172, -0.3939, 180.5217}),
                         [](const auto& test) { return "At" + std::to_string(test.param.X) + "_" + std::to_string(test.param.Y); });

TEST_F(MouseTest, FirstLeftMoveJumpsToThePointerAngles) {
  Move(100, 100);
  Drag(101, 100);
  // Absolute: the angles come from (101, 100) alone, not from the earlier 60, 45, 15.
  EXPECT_DOUBLE_EQ(chart.ViewAngleX(), 360.0 * 101 / 457 - 180);
  // The y axis is flipped: 345 - 100 = 245 pixels remain below the pointer, which gives about
  // 255.65 degrees.
  EXPECT_DOUBLE_EQ(chart.ViewAngleY(), 360.0 * 245 / 345);
  EXPECT_EQ(chart.ViewAngleZ(), 90);
}

// The second Drag yields the angles already set, yet it must count as a full rotation; skipping
// unchanged angles would leave both counts at 1.
TEST_F(MouseTest, RotationRecomputesAndRepaintsEvenWhenTheAnglesStay) {
  Move(50, 60);
  Drag(50, 60);
  Drag(50, 60);
  EXPECT_EQ(chart.MatrixComputations, 2);
  EXPECT_EQ(chart.Paints, 2);
}

TEST_F(MouseTest, RotationWritesTheMatrixOfTheNewAngles) {
  Move(0, 0);
  Drag(0, 345);  // angles (-180, 0, 90)
  CountingChart reference;
  reference.SetViewAngles(-180, 0, 90);
  // Compared exactly, so a drag must build the same matrix as SetViewAngles does for these angles.
  EXPECT_EQ(chart.RotMatrix(), reference.RotMatrix());
}

// The new magnification is StartMagnification + 4.9 * (StartY - EndY) / 345, held between 0.1 and
// 5.0. ViewDistance is 2000 divided by it, rounded: dragging up enlarges the picture and shortens
// the distance.
struct ZoomCase {
  const char* Name;
  double StartMagnification;
  int StartY, EndY;
  std::int16_t ViewDistance;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.Name; }

class ZoomTest : public MouseTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomTest, VerticalDragChangesViewDistance) {
  const auto c = GetParam();
  chart.SetMouseAction(MouseActMode::maZoom);
  chart.SetMagnification(c.StartMagnification);
  // SetMagnification may have painted; the counts below are for the drag alone.
  chart.ResetCounts();
  Move(30, c.StartY);
  Drag(30, c.EndY);
  EXPECT_EQ(chart.ViewDistance(), c.ViewDistance);
  EXPECT_EQ(chart.Paints, 1);
  EXPECT_EQ(chart.MatrixComputations, 0);
}

// Up100 gives 2000 / 2.22029 = 900.8, so 901. The two limits give 2000 / 0.1 = 20000 and 2000 /
// 5.0 = 400, and the unmoved pointer 2000 / 0.8 = 2500.
INSTANTIATE_TEST_SUITE_P(DemoChart, ZoomTest,
                         ::testing::Values(ZoomCase{"Up100", 0.8, 200, 100, 901},         // 0.8 + 490/345 = 2.22029
                                           ZoomCase{"Down300", 0.8, 20, 320, 20000},      // below 0.1: held there
                                           ZoomCase{"UpFullHeight", 0.8, 345, 0, 400},    // 5.7, held at 5.0
                                           ZoomCase{"NoDistance", 0.8, 100, 100, 2500}),  // unchanged, still repainted
                         rot3d::testing::CaseName);

TEST_F(MouseTest, ZoomReadsBackTheRoundedMagnification) {
  chart.SetMouseAction(MouseActMode::maZoom);
  chart.SetMagnification(0.8);
  Move(30, 200);
  Drag(30, 100);
  // The magnification is read back from the whole-number distance: 2000 / 901 = 2.21976, not the
  // 2.22029 that the drag computed.
  EXPECT_NEAR(chart.Magnification(), 2.21976, 5e-6);
}

TEST_F(MouseTest, ZoomBeforeAnyButtonlessMoveStartsFromMagnificationZero) {
  // A new chart has MagnStart 0 and MouseStartY 0: the sum is held at 0.1.
  chart.SetMouseAction(MouseActMode::maZoom);
  Drag(30, 0);
  EXPECT_EQ(chart.ViewDistance(), 20000);
  // Here the sum is 0 - 4.9 = -4.9, again held at 0.1.
  Drag(30, 345);
  EXPECT_EQ(chart.ViewDistance(), 20000);
}

TEST_F(MouseTest, PanFollowsThePointerWithoutClamping) {
  chart.SetMouseAction(MouseActMode::maPan);
  Move(100, 100);
  Drag(400, 80);  // by (+300, -20)
  // 525 already lies beyond the width of 457, so the centre may leave the control.
  EXPECT_EQ(chart.CentX(), 225 + 300);
  EXPECT_EQ(chart.CentY(), 150 - 20);
  EXPECT_EQ(chart.Paints, 1);

  Move(400, 80);  // button released: a new origin
  // Replaces the origin of the move before. The centre captured with it is 525, so the next drag
  // ends at 525 + 300 = 825.
  Move(50, 80);
  Drag(350, 80);  // a second +300, beyond the width of 457
  EXPECT_EQ(chart.CentX(), 225 + 600);
  EXPECT_EQ(chart.CentY(), 130);
}

// The centre is a 16-bit value that wraps instead of stopping at its limit. The control is made
// 32767 pixels wide so that so long a drag stays inside its bounds.
TEST_F(MouseTest, PanWrapsIn16Bits) {
  chart.SetBounds(0, 0, 32767, 10);
  chart.SetMouseAction(MouseActMode::maPan);
  Move(0, 0);
  Drag(32767, 0);
  // 32992 does not fit in 16 bits and becomes -32544.
  EXPECT_EQ(chart.CentX(), 225 + 32767 - 65536);
  Move(32767, 0);
  Move(0, 0);
  Drag(32767, 0);
  // The second drag starts from the wrapped centre: -32544 + 32767 = 223, back in range.
  EXPECT_EQ(chart.CentX(), 225 + 2 * 32767 - 65536);
}

TEST_F(MouseTest, MovesOutsideTheControlChangeNothingAndTheDragGoesOnWhenBack) {
  chart.SetMouseAction(MouseActMode::maPan);
  Move(100, 100);
  Drag(150, 100);
  ASSERT_EQ(chart.CentX(), 275);
  chart.ResetCounts();
  // The first four points miss the control by one pixel on one side each; the last one is far
  // outside in both directions.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {458, 0}, {0, -1}, {0, 346}, {-500, 900}}) Drag(x, y);
  EXPECT_EQ(chart.CentX(), 275);
  EXPECT_EQ(chart.CentY(), 150);
  EXPECT_EQ(chart.Paints, 0);

  // Pan adds the whole distance from the origin to the start centre, 225 + 20 and 150 + 10, and
  // not the step since the last move. Ignored moves therefore leave no error behind.
  Drag(120, 110);  // back inside: same origin (100, 100), same start (225, 150)
  EXPECT_EQ(chart.CentX(), 245);
  EXPECT_EQ(chart.CentY(), 160);
  Drag(457, 345);  // both far edges belong to the control
  EXPECT_EQ(chart.CentX(), 225 + 357);
  EXPECT_EQ(chart.CentY(), 150 + 245);
  Drag(0, 0);
  EXPECT_EQ(chart.CentX(), 125);
  EXPECT_EQ(chart.CentY(), 50);
  // One paint for each of the three drags inside; the five outside added none.
  EXPECT_EQ(chart.Paints, 3);
}

TEST_F(MouseTest, EveryButtonlessMoveCapturesTheOrigin) {
  // Differs from a new chart's 2000 / 3000, so MagnStart can be seen to take the current value.
  chart.SetMagnification(0.8);
  Move(10, 20);
  Move(30, 40);
  EXPECT_EQ(chart.MouseStartX(), 30);
  EXPECT_EQ(chart.MouseStartY(), 40);
  EXPECT_EQ(chart.CentStartX(), 225);
  EXPECT_EQ(chart.CentStartY(), 150);
  EXPECT_DOUBLE_EQ(chart.MagnStart(), 0.8);

  chart.SetMouseAction(MouseActMode::maPan);
  Drag(35, 45);
  Drag(60, 70);  // moves with a button leave the origin alone
  EXPECT_EQ(chart.MouseStartX(), 30);
  EXPECT_EQ(chart.MouseStartY(), 40);
  EXPECT_EQ(chart.CentStartX(), 225);
  EXPECT_EQ(chart.CentStartY(), 150);
}

TEST_F(MouseTest, ZoomStartsFromTheMagnificationAtTheLastButtonlessMove) {
  chart.SetMouseAction(MouseActMode::maZoom);
  chart.SetMagnification(0.8);
  Move(30, 200);
  chart.SetMagnification(2.0);  // by other means, the pointer resting
  Drag(30, 100);
  // Starting from 2.0 would give 2000 / 3.42029, which is 585.
  EXPECT_EQ(chart.ViewDistance(), 901);  // as from 0.8, not from 2.0
}

// Which actions one move from (100, 200) to (300, 100) runs, by MouseAction and buttons.
struct ActionCase {
  MouseActMode Action;
  TShiftState Buttons;
  // The actions expected to run; each one that runs repaints once, so Paints is 2 when the move
  // both rotates and zooms.
  bool Rotates, Zooms, Pans;
  int Paints;
};

// maRotAndZoom_LeftRight: the action and the buttons held.
std::string ActionCaseName(const ::testing::TestParamInfo<ActionCase>& info) {
  const ActionCase& c = info.param;
  return std::string(platform::EnumName(c.Action)) + "_" + (c.Buttons.Contains(TShiftFlag::ssLeft) ? "Left" : "") +
         (c.Buttons.Contains(TShiftFlag::ssRight) ? "Right" : "");
}

// ActionCaseName reads the parameter and not the index, so 0 will do here.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << ActionCaseName({c, 0}); }

class ActionTest : public MouseTest, public ::testing::WithParamInterface<ActionCase> {};

// Each action is recognised by a value it must change. Rotation sets the z angle to 90 from 15,
// zoom moves the distance from 3000 to 958 (2000 / 2.08696), and pan shifts the centre by 200 from
// 225. The move covers both directions, so an action that wrongly ran would show.
TEST_P(ActionTest, MouseActionAndButtonChooseWhatADragDoes) {
  const auto c = GetParam();
  chart.SetMouseAction(c.Action);
  Move(100, 200);
  chart.ResetCounts();
  Drag(300, 100, c.Buttons);
  EXPECT_EQ(chart.ViewAngleZ() == 90, c.Rotates);
  EXPECT_EQ(chart.MatrixComputations, c.Rotates ? 1 : 0);
  EXPECT_EQ(chart.ViewDistance() != 3000, c.Zooms);
  EXPECT_EQ(chart.CentX() != 225, c.Pans);
  EXPECT_EQ(chart.Paints, c.Paints);
}

using MA = MouseActMode;
// With one action set, the left button runs it and the right alone does nothing. maRotAndZoom
// splits them: left rotates, right zooms, and both together do both.
INSTANTIATE_TEST_SUITE_P(AllModes, ActionTest,
                         ::testing::Values(ActionCase{MA::maNone, Left, false, false, false, 0},
                                           ActionCase{MA::maNone, Right, false, false, false, 0},
                                           ActionCase{MA::maNone, Both, false, false, false, 0},
                                           ActionCase{MA::maRotate, Left, true, false, false, 1},
                                           ActionCase{MA::maRotate, Right, false, false, false, 0},
                                           ActionCase{MA::maRotate, Both, true, false, false, 1},
                                           ActionCase{MA::maZoom, Left, false, true, false, 1},
                                           ActionCase{MA::maZoom, Right, false, false, false, 0},
                                           ActionCase{MA::maPan, Left, false, false, true, 1},
                                           ActionCase{MA::maPan, Right, false, false, false, 0},
                                           ActionCase{MA::maRotAndZoom, Left, true, false, false, 1},
                                           ActionCase{MA::maRotAndZoom, Right, false, true, false, 1},
                                           ActionCase{MA::maRotAndZoom, Both, true, true, false, 2}),
                         ActionCaseName);

// Records the view at each paint, to see the order of the two actions of one move.
struct RecordingChart : CountingChart {
  // Calls the base first so that paints are still counted, then stores the view as this paint
  // found it.
  void Paint() override {
    CountingChart::Paint();
    Seen.emplace_back(ViewAngleZ(), ViewDistance());
  }
  std::vector<std::pair<double, std::int16_t>> Seen;  // (ViewAngleZ, ViewDistance)
};

TEST(RotAndZoomTest, BothButtonsRotateThenZoomWithARepaintEach) {
  RecordingChart chart;
  chart.SetBounds(0, 0, 457, 345);
  chart.SetMouseAction(MouseActMode::maRotAndZoom);
  chart.MouseMove(NoButton, 100, 200);
  chart.MouseMove(Both, 228, 172);
  // The list is not cleared after the setup, so a size of 2 also means that SetBounds and
  // SetMouseAction painted nothing. It must hold before the entries are indexed.
  ASSERT_EQ(chart.Seen.size(), 2u);
  EXPECT_EQ(chart.Seen[0], std::make_pair(90.0, std::int16_t{3000}));  // rotated, not yet zoomed
  // 2/3 + 4.9 * 28 / 345 = 1.06435; 2000 / 1.06435 = 1879.08
  EXPECT_EQ(chart.Seen[1], std::make_pair(90.0, std::int16_t{1879}));
  EXPECT_NEAR(chart.ViewAngleX(), -0.3939, 5e-5);
  EXPECT_NEAR(chart.ViewAngleY(), 180.5217, 5e-5);
}

// The handler runs before the move takes effect, so it reads the previous angles and the previous
// origin. The values are stored during the call because they have changed by the time MouseMove
// returns.
TEST_F(MouseTest, OnMouseMoveSeesTheStateFromBeforeTheMove) {
  struct Seen {
    double AngleX;
    std::int16_t StartX;
    int X;
  };
  std::vector<Seen> seen;
  chart.OnMouseMove = [&](platform::TObject* sender, TShiftState, int x, int) {
    EXPECT_EQ(sender, &chart);
    seen.push_back({chart.ViewAngleX(), chart.MouseStartX(), x});
  };
  Move(10, 10);
  Drag(0, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].AngleX, 60);
  EXPECT_EQ(seen[0].StartX, 0);  // the origin of the move before: the constructor's
  EXPECT_EQ(seen[0].X, 10);
  EXPECT_EQ(seen[1].AngleX, 60);  // not yet rotated to -180
  EXPECT_EQ(seen[1].StartX, 10);
  EXPECT_EQ(chart.ViewAngleX(), -180);
}

TEST_F(MouseTest, NoneOnlyRaisesTheEventAndCapturesTheOrigin) {
  int events = 0;
  chart.OnMouseMove = [&](platform::TObject*, TShiftState, int, int) { ++events; };
  chart.SetMouseAction(MouseActMode::maNone);
  Move(40, 50);
  Drag(300, 10, Left);
  Drag(200, 300, Right);
  Drag(100, 100, Both);
  // The event is raised for the buttonless move and for the three drags, although maNone gives the
  // drags nothing to do.
  EXPECT_EQ(events, 4);
  EXPECT_EQ(chart.MouseStartX(), 40);
  EXPECT_EQ(chart.MouseStartY(), 50);
  EXPECT_EQ(chart.ViewAngleX(), 60);
  EXPECT_EQ(chart.ViewAngleY(), 45);
  EXPECT_EQ(chart.ViewAngleZ(), 15);
  EXPECT_EQ(chart.ViewDistance(), 3000);
  EXPECT_EQ(chart.CentX(), 225);
  EXPECT_EQ(chart.CentY(), 150);
  EXPECT_EQ(chart.Paints, 0);
  EXPECT_EQ(chart.MatrixComputations, 0);
}

// Rotation and zoom divide by the control's size; a control without area must keep its
// view (no NaN angles or matrix) while pan still works.
struct ZeroSizeCase {
  int Width, Height;
};

void PrintTo(const ZeroSizeCase& c, std::ostream* os) { *os << c.Width << " x " << c.Height; }

class ZeroSizeTest : public MouseTest, public ::testing::WithParamInterface<ZeroSizeCase> {};

TEST_P(ZeroSizeTest, NeitherRotatesNorZoomsButPans) {
  const auto c = GetParam();
  chart.SetBounds(0, 0, c.Width, c.Height);
  const auto matrix = chart.RotMatrix();
  for (MouseActMode action : {MouseActMode::maRotate, MouseActMode::maZoom, MouseActMode::maRotAndZoom}) {
    chart.SetMouseAction(action);
    Move(0, 0);
    // The far corner counts as inside even at size 0, so the bounds test lets this move through
    // and the zero size itself has to stop rotation and zoom. Holding both buttons lets
    // maRotAndZoom attempt both actions.
    Drag(c.Width, c.Height, Both);
  }
  EXPECT_EQ(chart.ViewAngleX(), 60);
  EXPECT_EQ(chart.ViewAngleY(), 45);
  EXPECT_EQ(chart.ViewAngleZ(), 15);
  EXPECT_EQ(chart.RotMatrix(), matrix);
  EXPECT_EQ(chart.ViewDistance(), 3000);
  EXPECT_EQ(chart.Paints, 0);

  chart.SetMouseAction(MouseActMode::maPan);
  Move(0, 0);
  Drag(c.Width, c.Height);
  // Pan adds pixel distances without dividing, so it works at any size: 457 x 0 gives 682 and 150.
  // At 0 x 0 the centre stays put, but the chart still repaints.
  EXPECT_EQ(chart.CentX(), 225 + c.Width);
  EXPECT_EQ(chart.CentY(), 150 + c.Height);
  EXPECT_EQ(chart.Paints, 1);
}

// Zero width and zero height are tried separately because each divides a different angle. Zoom
// divides by the height, yet it must also do nothing at 0 x 345.
INSTANTIATE_TEST_SUITE_P(NoArea, ZeroSizeTest,
                         ::testing::Values(ZeroSizeCase{0, 345}, ZeroSizeCase{457, 0}, ZeroSizeCase{0, 0}),
                         [](const auto& test) {
                           return "Width" + std::to_string(test.param.Width) + "_Height" + std::to_string(test.param.Height);
                         });

TEST_F(MouseTest, EveryMoveSetsTheCanvasFontFromTheControlFont) {
  platform::TFont font = chart.Font();
  font.SetName("Liberation Serif");
  font.SetSize(14);
  chart.SetFont(font);
  // SetFont alone must leave the canvas font different; otherwise the final check would pass
  // without any move.
  ASSERT_NE(chart.Canvas().Font, chart.Font());
  // With no action to run, the font change below comes from the move itself and not from a
  // rotation, zoom or pan.
  chart.SetMouseAction(MouseActMode::maNone);
  Move(5, 5);
  EXPECT_EQ(chart.Canvas().Font, chart.Font());
}

}  // namespace
}  // namespace rot3d
