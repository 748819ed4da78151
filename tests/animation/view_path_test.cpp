// The views of turntables, key paths and the automatic rotation, checked against the
// chart's own integer matrix and against rotations composed here by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <rot3d/animation/ViewPath.h>
#include <rot3d/components/Rot3D.h>

namespace rot3d::animation {
namespace {

using TM = std::array<double, 9>;

TM Mul(const TM& a, const TM& b) {
  TM m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
  return m;
}

// Right-handed rotations, written out as the chart's view transform defines them.
TM Rot(char axis, double degrees) {
  const double a = degrees * std::numbers::pi / 180, s = std::sin(a), c = std::cos(a);
  if (axis == 'x') return {1, 0, 0, 0, c, -s, 0, s, c};
  if (axis == 'y') return {c, 0, s, 0, 1, 0, -s, 0, c};
  return {c, -s, 0, s, c, 0, 0, 0, 1};
}

TM ViewMatrix(const TView& v) { return Mul(Mul(Rot('z', v.AngleZ), Rot('y', v.AngleY)), Rot('x', v.AngleX)); }

// The chart's RotMatrix for the view: 500 times the rotation, rounded.
std::array<std::int32_t, 9> ChartMatrix(const TView& v) {
  TRot3D chart(nullptr);
  chart.SetViewAngles(v.AngleX, v.AngleY, v.AngleZ);
  return chart.RotMatrix();
}

const TView Start{60, 45, 15, 0.8};

struct TTurnCase {
  const char* Name;
  TTurnAxis Axis;
  char AxisName;
  bool Screen;  // turned in front of the viewer (left factor) instead of about the data's axis (right factor)
};

class TurntableTest : public ::testing::TestWithParam<TTurnCase> {};

TEST_P(TurntableTest, EachFrameIsTheStartTurnedAboutTheAxisByItsShareOfTheTurn) {
  const TTurnCase& c = GetParam();
  const auto views = Turntable(Start, c.Axis, 360, 24);
  ASSERT_EQ(views.size(), 24u);
  EXPECT_EQ(views.front(), Start);
  for (int i = 0; i < 24; ++i) {
    const TM turn = Rot(c.AxisName, 15.0 * i);
    const TM expected = c.Screen ? Mul(turn, ViewMatrix(Start)) : Mul(ViewMatrix(Start), turn);
    const auto chart = ChartMatrix(views[static_cast<std::size_t>(i)]);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(chart[static_cast<std::size_t>(k)], 500 * expected[static_cast<std::size_t>(k)], 0.5 + 1e-6) << "frame " << i << " entry " << k;
    EXPECT_EQ(views[static_cast<std::size_t>(i)].Magnification, Start.Magnification);
  }
}

TEST_P(TurntableTest, AnglesMoveWithoutJumps) {
  const auto views = Turntable(Start, GetParam().Axis, 720, 96);
  for (std::size_t i = 1; i < views.size(); ++i) {
    const double step = std::abs(views[i].AngleX - views[i - 1].AngleX) + std::abs(views[i].AngleY - views[i - 1].AngleY) +
                        std::abs(views[i].AngleZ - views[i - 1].AngleZ);
    EXPECT_LT(step, 90) << "frame " << i;  // steps of 7.5 degrees; a jump by a whole turn would be 360
  }
}

INSTANTIATE_TEST_SUITE_P(Axes, TurntableTest,
                         ::testing::Values(TTurnCase{"X", TTurnAxis::X, 'x', false}, TTurnCase{"Y", TTurnAxis::Y, 'y', false},
                                           TTurnCase{"Z", TTurnAxis::Z, 'z', false},
                                           TTurnCase{"Screen", TTurnAxis::ScreenVertical, 'y', true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Turntable, AFullTurnStopsOneStepShortAndAPartialTurnEndsAtItsEnd) {
  const auto full = Turntable(Start, TTurnAxis::X, 360, 4);
  EXPECT_EQ(full.back().AngleX, Start.AngleX + 270);
  const auto partial = Turntable(Start, TTurnAxis::X, 90, 4);
  EXPECT_EQ(partial.back().AngleX, Start.AngleX + 90);
  EXPECT_EQ(partial[1].AngleX, Start.AngleX + 30);
  EXPECT_EQ(Turntable(Start, TTurnAxis::Z, 45, 1), std::vector<TView>{Start});
}

TEST(Turntable, RefusesNoFramesAndAnAngleThatIsNoNumber) {
  EXPECT_THROW(Turntable(Start, TTurnAxis::Y, 360, 0), std::invalid_argument);
  EXPECT_THROW(Turntable(Start, TTurnAxis::Y, std::nan(""), 10), std::invalid_argument);
}

TEST(Turntable, AboutTheScreensVerticalPassesThroughTheStraightUpView) {
  // From angles 0, 0, 0 a quarter turn about the screen's vertical is a view with Y at 90,
  // where only the difference of X and Z is fixed: the matrix still matches.
  const TView flat{0, 0, 0, 1};
  const auto views = Turntable(flat, TTurnAxis::ScreenVertical, 180, 3);
  const auto chart = ChartMatrix(views[1]);
  const TM expected = Rot('y', 90);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(chart[static_cast<std::size_t>(k)], 500 * expected[static_cast<std::size_t>(k)], 0.5);
}

TEST(KeyViewPath, InterpolatesAnglesAndMagnificationFromKeyToKey) {
  const std::vector<TView> keys{{0, 0, 0, 1}, {90, 0, 0, 2}, {90, 30, 60, 1}};
  const auto views = KeyViewPath(keys, 5);
  ASSERT_EQ(views.size(), 5u);
  EXPECT_EQ(views[0], keys[0]);
  EXPECT_EQ(views[1], (TView{45, 0, 0, 1.5}));
  EXPECT_EQ(views[2], keys[1]);
  EXPECT_EQ(views[3], (TView{90, 15, 30, 1.5}));
  EXPECT_EQ(views[4], keys[2]);
  EXPECT_EQ(KeyViewPath({keys[1]}, 3), std::vector<TView>(3, keys[1]));
  EXPECT_THROW(KeyViewPath(keys, 1), std::invalid_argument);
  EXPECT_THROW(KeyViewPath({}, 10), std::invalid_argument);
}

TEST(AutoRotationSteps, StepAsTheDemosRotationDoes) {
  const auto views = AutoRotationSteps(0.8, 330);
  EXPECT_EQ(views[0], (TView{1.12, 1.33, 90, 0.8}));
  // 1.12 added 322 times passes 360 once, then comes back by 360; 1.33 x 271 likewise.
  double x = 0, y = 0;
  for (int k = 0; k < 330; ++k) {
    x += 1.12;
    y += 1.33;
  }
  EXPECT_NEAR(views.back().AngleX, x - 360, 1e-9);
  EXPECT_NEAR(views.back().AngleY, y - 360, 1e-9);
  EXPECT_LT(views[321].AngleX, 1.12);  // frame 322 went past 360 and came back
  EXPECT_GT(views[320].AngleX, 358);
}

}  // namespace
}  // namespace rot3d::animation
