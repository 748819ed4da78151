// The chart widget in a plain Qt window: its picture, its size rule, its signals, the
// mouse and the keys.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSlider>
#include <string>
#include <utility>

#include "WidgetFixture.h"
#include "../ParamName.h"

namespace widgettest {
namespace {

struct SizeCase {
  std::string Name;
  QSize Size;
};

class WidgetPicture : public ShownWidget, public ::testing::WithParamInterface<SizeCase> {};

// The resize goes to the window and reaches the widget through it, so the events must run before
// the widget, its chart and the screen agree. Both a grab and what is on the screen are then
// compared with the chart's own picture.
TEST_P(WidgetPicture, EqualsTheChartsOwnPictureAfterAResize) {
  Scene(widget->chart());
  widget->setViewAngles(20, 130, 40);
  window->resize(GetParam().Size);
  QApplication::processEvents();
  ASSERT_EQ(widget->size(), GetParam().Size);
  EXPECT_EQ(QSize(widget->chart().Width(), widget->chart().Height()), GetParam().Size);
  EXPECT_EQ(Grab(*widget), ChartPicture(*widget));
  EXPECT_EQ(OnScreen(), ChartPicture(*widget));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WidgetPicture,
                         ::testing::Values(SizeCase{"Hint", {457, 345}}, SizeCase{"Wide", {800, 200}},
                                           SizeCase{"Tall", {150, 500}}, SizeCase{"Tiny", {3, 2}}),
                         rot3d::testing::CaseName);

// Counts the paint events a widget receives.
struct LargeCase {
  std::string Name;
  QSize Size, Chart;
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.Name; }

class WidgetSizeLimit : public ShownWidget, public ::testing::WithParamInterface<LargeCase> {};

// A chart is at most 32767 pixels on each side: a larger widget shows the largest chart
// at its top left and the window colour beside it, and still repaints once for each write.
TEST_P(WidgetSizeLimit, ShowsTheLargestChartAndRepaintsOncePerWrite) {
  Scene(widget->chart());
  window->resize(GetParam().Size);
  QApplication::processEvents();
  ASSERT_EQ(widget->size(), GetParam().Size);
  const QSize chart = GetParam().Chart;
  EXPECT_EQ(QSize(widget->chart().Width(), widget->chart().Height()), chart);

  PaintCounter counter;
  widget->installEventFilter(&counter);
  widget->setViewAngleX(1);
  widget->setViewAngleY(2);
  // No events run between the writes and this line, so the two paints happened inside the setters;
  // an update that is merely posted would count 0 here.
  EXPECT_EQ(counter.Paints, 2);
  widget->removeEventFilter(&counter);

  const QImage grab = Grab(*widget);
  EXPECT_EQ(grab.copy(QRect(QPoint(0, 0), chart)), ChartPicture(*widget).copy(QRect(QPoint(0, 0), chart)));
  const QRgb background = widget->palette().window().color().rgb();
  // The first pixel right of the chart and the first one below it. At 40000 x 30 the chart is
  // 32767 x 30, so (32767, 0) is checked and (0, 30) lies outside the grab; at the hint's size
  // both lie outside and nothing is checked.
  for (const QPoint beyond : {QPoint(chart.width(), 0), QPoint(0, chart.height())}) {
    if (grab.rect().contains(beyond)) {
      EXPECT_EQ(grab.pixel(beyond), background);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WidgetSizeLimit,
                         ::testing::Values(LargeCase{"Hint", {457, 345}, {457, 345}},
                                           LargeCase{"WiderThanTheLargestChart", {40000, 30}, {32767, 30}},
                                           LargeCase{"TallerThanTheLargestChart", {30, 40000}, {30, 32767}}),
                         rot3d::testing::CaseName);

TEST_F(ShownWidget, StartsAtItsSizeHintWithTheOriginAtTheMiddle) {
  EXPECT_EQ(widget->sizeHint(), QSize(457, 345));
  EXPECT_EQ(widget->size(), QSize(457, 345));
  EXPECT_EQ(widget->center(), QPoint(228, 172));  // 225 / 450 and 150 / 300 of the size, halves to even
}

// The origin keeps its place relative to the widget through any number of resizes.
TEST_F(ShownWidget, OriginScalesWithTheSizeWithoutDrifting) {
  struct Step {
    QSize Size;
    QPoint Centre;
  };
  // Half of each size, halves rounded to even: 50.5 gives 50, 25.5 gives 26, 3.5 gives 4, 1.5
  // gives 2. The last step shows that the rounded origin is not what gets scaled: 4 / 7 of 457
  // would give 261, not 228.
  const Step steps[] = {{{914, 690}, {457, 345}}, {{101, 51}, {50, 26}}, {{7, 3}, {4, 2}}, {{457, 345}, {228, 172}}};
  for (const Step& step : steps) {
    window->resize(step.Size);
    QApplication::processEvents();
    EXPECT_EQ(widget->center(), step.Centre) << step.Size.width() << " x " << step.Size.height();
  }
  // A new centre sets a new relative place. The window then doubles from 457 x 345 to 914 x 690,
  // and (100, 300) becomes (200, 600).
  widget->setCenter({100, 300});
  window->resize(914, 690);
  QApplication::processEvents();
  EXPECT_EQ(widget->center(), QPoint(200, 600));
}

// Panning may take the origin outside the widget, but a resize brings it back to the edge: x =
// 1008 in a width of 457 would scale to about 1323 and is held to the new width of 600.
TEST_F(ShownWidget, OriginPannedOutsideIsHeldToTheNewSize) {
  widget->setMouseAction(rot3d::Rot3DWidget::maPan);
  Move({10, 10});
  Press({10, 10});
  Move({400, 10}, Qt::LeftButton);
  Release({400, 10});
  Move({10, 10});
  Press({10, 10});
  Move({400, 10}, Qt::LeftButton);
  Release({400, 10});
  // Two drags of 390 pixels, both inside the 457-pixel widget, add up: 228 + 780 = 1008.
  ASSERT_EQ(widget->center(), QPoint(228 + 2 * 390, 172));
  window->resize(600, 345);
  QApplication::processEvents();
  EXPECT_EQ(widget->center(), QPoint(600, 172));
}

// Counts of each change signal.
struct Signals {
  int Angles = 0, Magnification = 0, Centre = 0;
  friend bool operator==(const Signals&, const Signals&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Signals& s) {
    return out << "{angles " << s.Angles << ", magnification " << s.Magnification << ", centre " << s.Centre << "}";
  }
};

class Spies {
 public:
  // Counting starts when the spies connect, so a test makes them after its setup writes, or those
  // would be counted too.
  explicit Spies(rot3d::Rot3DWidget& widget)
      : FAngles(&widget, &rot3d::Rot3DWidget::viewAnglesChanged),
        FMagnification(&widget, &rot3d::Rot3DWidget::magnificationChanged),
        FCentre(&widget, &rot3d::Rot3DWidget::centerChanged) {}
  Signals Counts() const {
    return {static_cast<int>(FAngles.count()), static_cast<int>(FMagnification.count()),
            static_cast<int>(FCentre.count())};
  }
  QSignalSpy FAngles, FMagnification, FCentre;
};

struct WriteCase {
  std::string Name;
  // A plain function pointer: the lambdas in the table can capture nothing and get the widget as
  // their argument.
  void (*Write)(rot3d::Rot3DWidget&);
  Signals Expected;
};

class WidgetSetter : public ShownWidget, public ::testing::WithParamInterface<WriteCase> {};

// A new widget: angles 60, 45, 15, magnification 2000 / 3000, origin (228, 172).
TEST_P(WidgetSetter, SignalsEachChangeOnceAndNoOpWritesNever) {
  Spies spies(*widget);
  GetParam().Write(*widget);
  QApplication::processEvents();  // a queued duplicate would arrive here
  EXPECT_EQ(spies.Counts(), GetParam().Expected);
}

using W = rot3d::Rot3DWidget;
// Expected counts are in the order angles, magnification, centre. NewAngle writes 420, which is 60
// plus a full turn, and still counts as a change; a NaN is dropped without a signal.
INSTANTIATE_TEST_SUITE_P(
    Writes, WidgetSetter,
    ::testing::Values(
        WriteCase{"SameAngle", [](W& w) { w.setViewAngleX(60); }, {}},
        WriteCase{"NewAngle", [](W& w) { w.setViewAngleX(420); }, {1, 0, 0}},
        WriteCase{"SameAngles", [](W& w) { w.setViewAngles(60, 45, 15); }, {}},
        WriteCase{"ThreeNewAnglesAtOnce", [](W& w) { w.setViewAngles(1, 2, 3); }, {1, 0, 0}},
        WriteCase{"EachAngleInTurn",
                  [](W& w) {
                    // Three calls, three signals; setViewAngles makes the same change in the case
                    // above with one.
                    w.setViewAngleX(1);
                    w.setViewAngleY(2);
                    w.setViewAngleZ(3);
                  },
                  {3, 0, 0}},
        WriteCase{"NotANumberIgnored", [](W& w) { w.setViewAngleY(std::nan("")); }, {}},
        WriteCase{"SameMagnification", [](W& w) { w.setMagnification(w.magnification()); }, {}},
        WriteCase{"NewMagnification", [](W& w) { w.setMagnification(0.8); }, {0, 1, 0}},
        WriteCase{"MagnificationHeldAtItsLimit",
                  [](W& w) {
                    // 0.05 is held at the limit 0.1, which is the one change; 0.1 and 0, held
                    // there too, then write what the widget already has.
                    w.setMagnification(0.05);
                    w.setMagnification(0.1);
                    w.setMagnification(0);
                  },
                  {0, 1, 0}},
        WriteCase{"SameCentre", [](W& w) { w.setCenter({228, 172}); }, {}},
        WriteCase{"NewCentreBothCoordinates", [](W& w) { w.setCenter({10, 20}); }, {0, 0, 1}},
        WriteCase{"CentreHeldToTheWidth",
                  [](W& w) {
                    // 5000 is held to the width, 457, so the second write changes nothing.
                    w.setCenter({5000, 172});
                    w.setCenter({457, 172});
                  },
                  {0, 0, 1}},
        WriteCase{"LookWritesMoveNothing",
                  [](W& w) {
                    w.setShowAxes(false);
                    w.setBoundBoxStyle(W::bbFrame);
                    w.setColorChart(Qt::yellow);
                    w.setMouseAction(W::maPan);
                  },
                  {}},
        WriteCase{"ThroughTheChart",
                  [](W& w) {
                    // Written past the widget's setters: the widget still finds the three changes
                    // and signals each, at the latest when the test runs the events.
                    w.chart().SetViewAngleZ(99);
                    w.chart().SetMagnification(2);
                    w.chart().SetCentX(7);
                  },
                  {1, 1, 1}}),
    rot3d::testing::CaseName);

TEST_F(ShownWidget, SignalsCarryTheNewValues) {
  Spies spies(*widget);
  widget->setViewAngles(1, 2, 3);
  widget->setMagnification(0.8);
  widget->setCenter({10, 20});
  ASSERT_EQ(spies.Counts(), (Signals{1, 1, 1}));
  EXPECT_EQ(spies.FAngles.at(0), (QVariantList{1.0, 2.0, 3.0}));
  EXPECT_EQ(spies.FMagnification.at(0).at(0).toDouble(), 0.8);
  EXPECT_EQ(spies.FCentre.at(0).at(0).toPoint(), QPoint(10, 20));
}

// One change of angles, magnification and origin at once (calls on chart(), signalled
// together), where a slot of the first signal moves the other two again: each signal
// then carries the value the widget ends with, once.
TEST_F(ShownWidget, ASlotThatChangesTheViewAgainLeavesNoStaleSignal) {
  Spies spies(*widget);
  bool again = true;
  QObject::connect(widget, &rot3d::Rot3DWidget::viewAnglesChanged, widget, [&] {
    // exchange() returns the old flag and clears it, so the slot writes on its first call and
    // returns at once on a later one.
    if (!std::exchange(again, false)) return;
    widget->setMagnification(2);
    widget->setCenter({5, 6});
  });
  // By the time the first signal goes out, 0.8 and x = 100 are already in the chart. The slot
  // replaces them with 2 and (5, 6), so a signal that had stored the earlier values would show
  // them below.
  widget->chart().SetViewAngleX(1);
  widget->chart().SetMagnification(0.8);
  widget->chart().SetCentX(100);
  QApplication::processEvents();
  ASSERT_EQ(spies.Counts(), (Signals{1, 1, 1}));
  EXPECT_EQ(spies.FMagnification.at(0).at(0).toDouble(), 2.0);
  EXPECT_EQ(spies.FCentre.at(0).at(0).toPoint(), QPoint(5, 6));
}

TEST_F(ShownWidget, RotationDragSignalsEachMoveThatTurnsTheView) {
  Scene(widget->chart());
  Spies spies(*widget);
  Move({100, 100});
  Press({100, 100});
  Move({228, 172}, Qt::LeftButton);
  Move({228, 172}, Qt::LeftButton);  // the same angles again: repainted, not changed
  Move({500, 172}, Qt::LeftButton);  // outside: ignored
  Release({500, 172});
  EXPECT_EQ(spies.Counts(), (Signals{1, 0, 0}));
  // The expected angles are given to four decimals, so the tolerance is half a unit of the last
  // one; angle Z has to be exactly 90.
  EXPECT_NEAR(widget->viewAngleX(), -0.3939, 5e-5);
  EXPECT_NEAR(widget->viewAngleY(), 180.5217, 5e-5);
  EXPECT_EQ(widget->viewAngleZ(), 90);
  EXPECT_EQ(OnScreen(), ChartPicture(*widget));
}

TEST_F(ShownWidget, ZoomDragSignalsTheMagnification) {
  // Set before the spies are made, so it is not counted. Magnification 0.8 is a ViewDistance of
  // 2000 / 0.8 = 2500; the drag, 100 pixels up, brings it to 901, a magnification of about 2.22.
  widget->setMagnification(0.8);
  widget->setMouseAction(rot3d::Rot3DWidget::maZoom);
  Spies spies(*widget);
  Move({200, 300});
  Press({200, 300});
  Move({200, 200}, Qt::LeftButton);
  Release({200, 200});
  EXPECT_EQ(spies.Counts(), (Signals{0, 1, 0}));
  EXPECT_EQ(widget->chart().ViewDistance(), 901);
}

TEST_F(ShownWidget, PanDragSignalsTheCentre) {
  widget->setCenter({100, 172});
  widget->setMouseAction(rot3d::Rot3DWidget::maPan);
  Spies spies(*widget);
  Move({50, 100});
  Press({50, 100});
  Move({350, 80}, Qt::LeftButton);
  Release({350, 80});
  EXPECT_EQ(spies.Counts(), (Signals{0, 0, 1}));
  // The origin moves with the pointer: 350 - 50 = 300 in x and 80 - 100 = -20 in y, from (100,
  // 172) to (400, 152). Both coordinates change in one signal.
  EXPECT_EQ(widget->center(), QPoint(400, 152));
}

TEST_F(ShownWidget, RightDragZoomsWithoutTheStandardMenu) {
  widget->setMouseAction(rot3d::Rot3DWidget::maRotAndZoom);
  const double before = widget->magnification();
  Move({200, 300});
  Press({200, 300}, Qt::RightButton);
  Move({200, 100}, Qt::RightButton);
  Release({200, 100}, Qt::RightButton);
  EXPECT_GT(widget->magnification(), before);
}

struct KeyCase {
  std::string Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  double AngleX, AngleY;
  std::int16_t Distance;
};

class WidgetKey : public ShownWidget, public ::testing::WithParamInterface<KeyCase> {};

// From angles 60, 45, 15 and ViewDistance 3000 (magnification 2 / 3).
TEST_P(WidgetKey, TurnsOrZooms) {
  widget->setFocus();
  Spies spies(*widget);
  QTest::keyClick(widget, GetParam().Key, GetParam().Modifiers);
  EXPECT_EQ(widget->viewAngleX(), GetParam().AngleX);
  EXPECT_EQ(widget->viewAngleY(), GetParam().AngleY);
  EXPECT_EQ(widget->viewAngleZ(), 15);
  EXPECT_EQ(widget->chart().ViewDistance(), GetParam().Distance);
  // A key turns or zooms, so one signal of the two kinds is expected, whichever the case is; the
  // sum also fails if a key did both.
  EXPECT_EQ(spies.Counts().Angles + spies.Counts().Magnification, 1);
}

// Left and right change angle X, up and down angle Y, by 1 degree or by 10 with Shift: Shift+Left
// takes 60 to 50, Shift+Up takes 45 to 55. A zoom key changes the magnification by a factor of
// 1.25.
INSTANTIATE_TEST_SUITE_P(Keys, WidgetKey,
                         ::testing::Values(KeyCase{"Left", Qt::Key_Left, {}, 59, 45, 3000},
                                           KeyCase{"Right", Qt::Key_Right, {}, 61, 45, 3000},
                                           KeyCase{"Up", Qt::Key_Up, {}, 60, 46, 3000},
                                           KeyCase{"Down", Qt::Key_Down, {}, 60, 44, 3000},
                                           KeyCase{"ShiftLeft", Qt::Key_Left, Qt::ShiftModifier, 50, 45, 3000},
                                           KeyCase{"ShiftUp", Qt::Key_Up, Qt::ShiftModifier, 60, 55, 3000},
                                           // 2000 / (2/3 x 1.25) and 2000 / (2/3 / 1.25)
                                           KeyCase{"Plus", Qt::Key_Plus, {}, 60, 45, 2400},
                                           KeyCase{"Minus", Qt::Key_Minus, {}, 60, 45, 3750}),
                         rot3d::testing::CaseName);

// The user's changes: a key, a rotation drag and a pan drag.
void UserMovesTheView(ShownWidget& test, rot3d::Rot3DWidget& widget) {
  widget.setFocus();
  QTest::keyClick(&widget, Qt::Key_Right);
  QTest::keyClick(&widget, Qt::Key_Plus);
  const auto drag = [&](QPoint from, QPoint to) {
    test.Move(from);
    test.Press(from);
    test.Move(to, Qt::LeftButton);
    test.Release(to);
  };
  // This drag turns the view because the mouse action is still the starting one, so a test must
  // not change it before the call. The second drag, after maPan, shifts the origin by (20, -20),
  // and the widget is left in maPan.
  drag({300, 300}, {310, 290});
  widget.setMouseAction(rot3d::Rot3DWidget::maPan);
  drag({300, 300}, {320, 280});
}

TEST_F(ShownWidget, HomeReturnsToTheViewTheApplicationMadeHome) {
  widget->setViewAngles(10, 20, 30);
  widget->setMagnification(0.8);
  widget->setCenter({100, 50});
  // Home is the view at this call, so the three writes must come before it.
  widget->setHomeView();
  UserMovesTheView(*this, *widget);
  widget->setViewAngleX(77);  // a program write after setHomeView moves no home
  Spies spies(*widget);
  QTest::keyClick(widget, Qt::Key_Home);
  EXPECT_EQ(spies.Counts(), (Signals{1, 1, 1}));
  EXPECT_EQ(widget->viewAngleX(), 10);
  EXPECT_EQ(widget->viewAngleY(), 20);
  EXPECT_EQ(widget->viewAngleZ(), 30);
  EXPECT_EQ(widget->chart().ViewDistance(), 2500);
  EXPECT_EQ(widget->center(), QPoint(100, 50));
  // The view is home already, so a second press signals nothing and the counts stay.
  QTest::keyClick(widget, Qt::Key_Home);
  EXPECT_EQ(spies.Counts(), (Signals{1, 1, 1}));
}

// The example's binding: a slider shows the magnification in hundredths, and a move of
// the slider that says another value writes it. Home returns to the view of the first
// show, whatever the slider wrote meanwhile.
TEST_F(ShownWidget, HomeIsTheFirstShownViewWhateverABoundControlWritesBack) {
  auto* zoom = new QSlider(Qt::Horizontal, window.get());
  // Hundredths: 10 to 500 stand for magnifications 0.1 to 5.
  zoom->setRange(10, 500);
  // Set before the connections below, so this first value is not written back to the widget.
  zoom->setValue(qRound(widget->magnification() * 100));
  QObject::connect(widget, &rot3d::Rot3DWidget::magnificationChanged, zoom,
                   [zoom](double magnification) { zoom->setValue(qRound(magnification * 100)); });
  QObject::connect(zoom, &QSlider::valueChanged, widget, [this](int value) {
    // The slider holds whole hundredths, so the guard compares in them. Home sets 2 / 3 again, the
    // slider goes to 67, and 67 equals qRound(66.67), so nothing is written; without the guard the
    // widget would end at 0.67 instead of 2 / 3.
    if (value != qRound(widget->magnification() * 100)) widget->setMagnification(value / 100.0);
  });
  const double firstX = widget->viewAngleX(), firstMagnification = widget->magnification();
  const QPoint firstCenter = widget->center();
  UserMovesTheView(*this, *widget);
  zoom->setValue(150);  // the user moves the slider: the program writes the magnification
  ASSERT_NE(widget->magnification(), firstMagnification);
  QTest::keyClick(widget, Qt::Key_Home);
  EXPECT_EQ(widget->viewAngleX(), firstX);
  EXPECT_EQ(widget->magnification(), firstMagnification);
  EXPECT_EQ(widget->center(), firstCenter);
}

TEST_F(ShownWidget, HomeFollowsTheResizedOrigin) {
  // Home is stored at 457 x 345. When the window doubles, its origin (100, 50) has to become (200,
  // 100), as the current one does; the pan by (20, -20) then takes the view to (220, 80), so that
  // Home has something to undo.
  widget->setCenter({100, 50});
  widget->setHomeView();
  window->resize(914, 690);
  QApplication::processEvents();
  widget->setFocus();
  widget->setMouseAction(rot3d::Rot3DWidget::maPan);
  Move({300, 300});
  Press({300, 300});
  Move({320, 280}, Qt::LeftButton);
  Release({320, 280});
  QTest::keyClick(widget, Qt::Key_Home);
  EXPECT_EQ(widget->center(), QPoint(200, 100));
}

// The scene is changed behind the widget's setters. update() merely posts a paint, so the events
// have to run before the screen is read.
TEST_F(ShownWidget, ChangingDataThroughTheChartShowsAfterAnUpdate) {
  Scene(widget->chart());
  widget->update();
  QApplication::processEvents();
  EXPECT_EQ(OnScreen(), ChartPicture(*widget));
}

}  // namespace
}  // namespace widgettest
