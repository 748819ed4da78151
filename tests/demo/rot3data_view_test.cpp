// The main form's start state and the view controls: scroll bars, radio buttons and the
// check box, each moving the chart first and then its read-out.
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <set>

#include "DemoFixture.h"

namespace demotest {
namespace {

using rot3d::TBoundingBox;

// Only the low 24 bits are compared, so the alpha byte of pixel() and of color plays no part. Each
// comparison adds 0 or 1 to the count.
int CountPixels(const QImage& image, QRgb color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
  return count;
}

// No control has been touched yet, so the chart and the controls may still disagree. The Y angle
// is -10 on the chart but 350 on its bar and read-out, which is the same turn one full circle on.
// The box size is 700 on the chart and 400 on its bar, and stays so until that bar is first moved.
TEST_F(DemoForm, StartsWithTheChartsOwnStateWhileTheControlsShowOtherValues) {
  const rot3d::TRot3D& chart = *form->Rot3D1;
  EXPECT_EQ(chart.ItemCount(), 150u);
  EXPECT_EQ(chart.ViewAngleX(), 170);
  EXPECT_EQ(chart.ViewAngleY(), -10);
  EXPECT_EQ(chart.ViewAngleZ(), 15);
  EXPECT_DOUBLE_EQ(chart.Magnification(), 0.8);
  EXPECT_EQ(chart.BoundBoxSize(), 700);
  EXPECT_EQ(chart.AxSize(), 700);
  EXPECT_EQ(chart.BoundBoxStyle(), TBoundingBox::bbFaces);
  EXPECT_TRUE(chart.ShowAxes());
  EXPECT_EQ(chart.MouseAction(), rot3d::MouseActMode::maRotate);
  EXPECT_EQ(chart.PopupMenu(), form->PopupMenu1);

  EXPECT_EQ(form->SBAngX->Position(), 170);
  EXPECT_EQ(form->SBAngY->Position(), 350);
  EXPECT_EQ(form->SBAngZ->Position(), 15);
  EXPECT_EQ(form->ScrollBar4->Position(), 20);
  EXPECT_EQ(form->SBBBSize->Position(), 400);
  EXPECT_EQ(form->SBAxSize->Position(), 700);
  EXPECT_EQ(form->NLabAlpha->Value(), 170);
  EXPECT_EQ(form->NLabBeta->Value(), 350);
  EXPECT_EQ(form->NLabGamma->Value(), 15);
  EXPECT_DOUBLE_EQ(form->NumLab4->Value(), 0.8);
  EXPECT_TRUE(form->RadioButton3->Checked());
  EXPECT_FALSE(form->RadioButton1->Checked() || form->RadioButton2->Checked());
  EXPECT_EQ(form->CheckBox1->State(), rot3d::host::TCheckBoxState::cbChecked);
  EXPECT_FALSE(form->SBAutoRot->Down());
}

TEST_F(DemoForm, FirstPictureOnTheScreenHoldsBothGroupsOfPoints) {
  // The screen is read before Paint is called, so the comparison below shows that the first
  // picture was already complete and that painting again gives the same one.
  const QImage first = ChartOnScreen();
  EXPECT_GT(CountPixels(first, qRgb(0, 0, 255)), 100);  // the blue band
  EXPECT_GT(CountPixels(first, qRgb(0, 128, 0)), 50);   // the green block
  form->Rot3D1->Paint();
  EXPECT_EQ(first, ChartBitmap());
}

// The cloud is random within fixed limits, so the test checks ranges for each point instead of
// exact values. The first 100 points form the band and the last 50 the block, and the index
// decides which rules apply.
TEST_F(DemoForm, DemoCloudFollowsItsFormulas) {
  const auto& items = form->Rot3D1->DataList();
  ASSERT_EQ(items.Size(), 150u);
  for (std::size_t i = 0; i < 100; ++i) {
    const auto& p = items[i];
    EXPECT_EQ(p.Color, rot3d::platform::clBlue);
    EXPECT_EQ(p.Mark, 10);
    EXPECT_TRUE(p.X >= 0 && p.X < 300) << i;
    EXPECT_TRUE(p.Y >= p.X && p.Y < p.X + 50) << i;
    // Z lies on a parabola over X + Y plus a random part from 0 up to 30. For X = 100 and Y = 120
    // the curve gives 220 * 220 / 1400, about 34.57, so Z must lie between 34.57 and 64.57.
    const double rise = p.Z - (p.X + p.Y) * (p.X + p.Y) / 1400;
    EXPECT_TRUE(rise >= 0 && rise < 30) << i;
  }
  for (std::size_t i = 100; i < 150; ++i) {
    const auto& p = items[i];
    EXPECT_EQ(p.Color, rot3d::platform::clGreen);
    EXPECT_EQ(p.Mark, 12);
    EXPECT_TRUE(p.X >= 200 && p.X < 270 && p.Y >= 100 && p.Y < 130 && p.Z >= 200 && p.Z < 230) << i;
  }
}

TEST_F(DemoForm, EveryStartShowsTheSameCloud) {
  std::vector<double> first;
  for (const auto& p : form->Rot3D1->DataList()) first.insert(first.end(), {p.X, p.Y, p.Z});
  form.reset();
  // The seed has to be put back before the new form is activated, because activation draws the
  // random points. Without this line the number sequence would go on from the first form and the
  // clouds would differ.
  demo::RandSeed = demo::InitialRandSeed;
  form = std::make_unique<demo::TForm1>(nullptr);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  std::vector<double> second;
  for (const auto& p : form->Rot3D1->DataList()) second.insert(second.end(), {p.X, p.Y, p.Z});
  EXPECT_EQ(first, second);
}

TEST_F(DemoForm, SwitchingToAnotherWindowAndBackKeepsTheCloud) {
  QWidget other;
  other.setGeometry(0, 0, 100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form->Handle()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
  // Each run of FormActivate appends another 150 points, so a count that stays at 150 shows that
  // coming back to the window did not run it again.
  EXPECT_EQ(form->Rot3D1->ItemCount(), 150u);
}

// Calls the handler directly to show what a repeated run does: it appends to the list without
// clearing it, and it draws new random numbers because the seed is not reset in between. Item 150
// is the first point of the second batch, the counterpart of item 0.
TEST_F(DemoForm, ASecondActivationWouldAppendADifferentCloud) {
  form->FormActivate(nullptr);
  const auto& items = form->Rot3D1->DataList();
  ASSERT_EQ(items.Size(), 300u);
  EXPECT_EQ(form->Rot3D1->ItemCount(), 300u);
  EXPECT_NE(items[0].X, items[150].X);
}

TEST_F(DemoForm, WindowHasItsDescribedPlaceSizeAndCaption) {
  const QWidget& window = *form->Handle();
  EXPECT_EQ(window.frameGeometry(), QRect(281, 167, 674, 507));
  EXPECT_EQ(window.windowTitle(), "3D Rotation of Data");
  // With a ratio of 1, one widget pixel is one image pixel. The tests that read screen pixels at
  // widget coordinates depend on this.
  EXPECT_EQ(window.devicePixelRatio(), 1);
  EXPECT_EQ(Screen().size(), window.size());
  // This point lies left of the controls that start at x = 8 and below the buttons, which end at
  // 438 + 33 = 471, so only the form's background can show there.
  EXPECT_EQ(Screen().pixel(3, 500) & 0xFFFFFF, 0xC0C0C0u);  // silver
}

// Name is the key for FindComponent, and Bounds holds left, top, width and height, unlike TRect,
// which holds the four edges.
struct TPlace {
  const char* Name;
  QRect Bounds;
};

TEST_F(DemoForm, StandardControlsLieWhereDescribed) {
  const TPlace places[] = {
      {"SBAutoRot", {416, 438, 113, 33}},  {"Label1", {8, 8, 457, 16}},         {"Label2", {8, 24, 457, 16}},
      {"SBAngX", {8, 400, 257, 16}},       {"SBAngY", {8, 424, 257, 16}},       {"ScrollBar4", {472, 48, 14, 345}},
      {"BButExit", {544, 438, 113, 33}},   {"RadioGroup1", {504, 88, 153, 113}}, {"RadioButton1", {512, 112, 137, 17}},
      {"RadioButton2", {512, 128, 137, 17}}, {"RadioButton3", {512, 144, 137, 17}}, {"CheckBox1", {512, 224, 97, 17}},
      {"SBBBSize", {520, 176, 129, 13}},   {"SBAxSize", {504, 248, 153, 13}},   {"SBAngZ", {8, 448, 257, 16}},
  };
  for (const TPlace& place : places) {
    // The cast gives null for a component that is not a TWinControl as well as for a null result,
    // so the assertion below covers both before the handle is used.
    auto* control = dynamic_cast<rot3d::host::TWinControl*>(form->FindComponent(place.Name));
    ASSERT_NE(control, nullptr) << place.Name;
    // geometry() is relative to the parent widget, and the table holds form coordinates
    // throughout. If RadioButton1 were a child of RadioGroup1, it would report (8, 24), its offset
    // from (504, 88), instead of (512, 112).
    EXPECT_EQ(control->Handle()->geometry(), place.Bounds) << place.Name;
    EXPECT_TRUE(control->Handle()->isVisible()) << place.Name;
  }
  // TRect takes edges: 465 - 8 gives a width of 457, the same as the two labels above the chart,
  // and 393 - 48 gives a height of 345, the same as ScrollBar4 beside it.
  EXPECT_EQ(form->Rot3D1->BoundsRect(), (rot3d::platform::TRect{8, 48, 465, 393}));
  EXPECT_EQ(form->NumLab4->Left(), 512);
}

TEST_F(DemoForm, ScrollBarsStepByOneAndHaveTheirRanges) {
  struct TRange {
    rot3d::host::TScrollBar* Bar;
    int Max;
    Qt::Orientation Orientation;
  };
  for (const TRange& r : {TRange{form->SBAngX, 360, Qt::Horizontal}, TRange{form->SBAngY, 360, Qt::Horizontal},
                          TRange{form->SBAngZ, 360, Qt::Horizontal}, TRange{form->ScrollBar4, 100, Qt::Vertical},
                          TRange{form->SBBBSize, 1000, Qt::Horizontal}, TRange{form->SBAxSize, 1000, Qt::Horizontal}}) {
    const QScrollBar& bar = Bar(r.Bar);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), r.Max);
    EXPECT_EQ(bar.singleStep(), 1);
    // A page step of 1 is what makes a click in the trough or a Page key move the bar by one, just
    // like an arrow.
    EXPECT_EQ(bar.pageStep(), 1);
    EXPECT_EQ(bar.orientation(), r.Orientation);
    // With tracking on, the value changes while the thumb is being dragged and not only on
    // release. The dragging test relies on it.
    EXPECT_TRUE(bar.hasTracking());
  }
}

// The order is not the order on the screen: SBAngZ comes last although it lies right below SBAngY.
// Only RadioButton3 stands for the three radio buttons, since Tab stops at the checked one and
// then leaves the group.
TEST_F(DemoForm, TabKeyFollowsTheDescribedOrder) {
  std::vector<QWidget*> expected = {&Bar(form->SBAngX),       &Bar(form->SBAngY),    &Bar(form->ScrollBar4),
                                    form->BButExit->Handle(), form->RadioButton3->Handle(),
                                    form->CheckBox1->Handle(), &Bar(form->SBBBSize), &Bar(form->SBAxSize),
                                    &Bar(form->SBAngZ)};
  Bar(form->SBAngX).setFocus();
  for (std::size_t i = 1; i < expected.size(); ++i) {
    // The key goes to whichever widget has the focus now, not to the expected one, so the test
    // follows the real chain from one stop to the next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "step " << i;
  }
}

TEST_F(DemoForm, TabEntersTheRadioButtonsAtTheCheckedOne) {
  QAbstractButton& first = Button(form->RadioButton1);
  // A point 6 pixels from the left edge falls on the button's indicator. The middle of the widget
  // could lie beyond a short caption.
  QTest::mouseClick(&first, Qt::LeftButton, {}, QPoint(6, first.height() / 2));
  ASSERT_TRUE(form->RadioButton1->Checked());
  form->BButExit->Handle()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &first);
  // The second Tab must go straight to the check box, without stopping at the two unchecked
  // buttons.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->CheckBox1->Handle());
}

// A key press on a focused scroll bar, as a user gives it.
void Press(QScrollBar& bar, Qt::Key key, int times = 1) {
  bar.setFocus();
  for (int i = 0; i < times; ++i) QTest::keyClick(&bar, key);
}

// The cases hold pointers to members, so one loop can drive three bars, three getters and three
// read-outs. For Y the chart starts at -10 and the bar at 350, and one step right gives 351: the
// chart takes over the bar's position and does not add one to its own angle.
TEST_F(DemoForm, AngleBarsTurnTheChartThenShowTheAngle) {
  struct TCase {
    rot3d::host::TScrollBar* demo::TForm1::*Bar;
    double (rot3d::TRot3D::*Angle)() const;
    rot3d::numlab::TNumLab* demo::TForm1::*Label;
    int Expected;
  };
  for (const TCase& c : {TCase{&demo::TForm1::SBAngX, &rot3d::TRot3D::ViewAngleX, &demo::TForm1::NLabAlpha, 171},
                         TCase{&demo::TForm1::SBAngY, &rot3d::TRot3D::ViewAngleY, &demo::TForm1::NLabBeta, 351},
                         TCase{&demo::TForm1::SBAngZ, &rot3d::TRot3D::ViewAngleZ, &demo::TForm1::NLabGamma, 16}}) {
    // Taken anew for each case, because the case before has already changed the picture.
    const QImage before = ChartOnScreen();
    Press(Bar(form.get()->*c.Bar), Qt::Key_Right);
    EXPECT_EQ((form->Rot3D1->*c.Angle)(), c.Expected);
    EXPECT_EQ((form.get()->*c.Label)->Value(), c.Expected);
    EXPECT_NE(ChartOnScreen(), before);
    EXPECT_EQ(ChartOnScreen(), ChartBitmap());
  }
}

TEST_F(DemoForm, ArrowAndTroughClicksMoveByOne) {
  QScrollBar& bar = Bar(form->SBAngX);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 4, bar.height() / 2));  // right arrow
  EXPECT_EQ(bar.value(), 171);
  // With the bar 257 pixels wide this is x = 227, to the right of a thumb that stands near the
  // middle (171 of 360) and still short of the arrow at the end.
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 30, bar.height() / 2));  // trough
  EXPECT_EQ(bar.value(), 172);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(3, bar.height() / 2));  // left arrow
  EXPECT_EQ(bar.value(), 171);
  EXPECT_EQ(form->Rot3D1->ViewAngleX(), 171);
  EXPECT_EQ(form->NLabAlpha->Value(), 171);
}

TEST_F(DemoForm, RightClickOnAScrollBarOpensNoMenu) {
  bool menuOpened = false;
  // The timer is started before the click because an open menu may run its own event loop and hold
  // up the test. The timer still fires inside that loop, notes the popup and closes it.
  QTimer::singleShot(300, qApp, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menuOpened = true;
      popup->close();
    }
  });
  // The click is given to the window, so the bar's own point (60, 8) has to be turned into form
  // coordinates.
  const QPoint at = Bar(form->SBAngX).mapTo(form->Handle(), QPoint(60, 8));
  QTest::mouseClick(Window(), Qt::RightButton, {}, at);
  // Waits longer than the 300 ms of the timer, so the lambda has run before menuOpened is read and
  // before it goes out of scope.
  QTest::qWait(400);
  EXPECT_FALSE(menuOpened);
  EXPECT_EQ(form->SBAngX->Position(), 170);
}

TEST_F(DemoForm, DraggingTheThumbReportsEveryStep) {
  QScrollBar& bar = Bar(form->SBAngX);
  std::set<int> seen;
  const rot3d::platform::TNotifyEvent handler = form->SBAngX->OnChange;
  // Wraps the form's own handler. That one runs first, so the checks after it see the chart and
  // the read-out as each single step leaves them.
  form->SBAngX->OnChange = [&](rot3d::platform::TObject* sender) {
    handler(sender);
    seen.insert(form->SBAngX->Position());
    EXPECT_EQ(form->Rot3D1->ViewAngleX(), form->SBAngX->Position());
    EXPECT_EQ(form->NLabAlpha->Value(), form->SBAngX->Position());
  };
  // The style works out the thumb's rectangle from these values, so range, position and steps must
  // match the bar. The option is filled by hand because the scroll bar's own method for it is
  // protected.
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  const QRect thumb = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
  QPoint at = thumb.center();
  // The press must land on the thumb, since a press beside it would count as a trough click and
  // start no drag.
  QTest::mousePress(&bar, Qt::LeftButton, {}, at);
  // The bar has 360 positions on fewer than 257 pixels, so each pixel is worth more than one
  // position and 20 moves can give up to 20 different values. The limit of 10 below leaves room
  // for moves that are merged.
  for (int i = 0; i < 20; ++i) {
    at += QPoint(1, 0);
    QTest::mouseMove(&bar, at);
  }
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, at);
  EXPECT_GT(bar.value(), 170);
  EXPECT_GE(seen.size(), 10u);  // the handler ran while the thumb moved, not just at the end
  EXPECT_EQ(form->Rot3D1->ViewAngleX(), bar.value());
}

TEST_F(DemoForm, KeysAndTheWheelMoveEveryBarTheWayOfTheDesktopsScrollBars) {
  // Left, Up and Page Up go towards Min, Right, Down and Page Down towards Max, on
  // horizontal and vertical bars alike; turning the wheel towards the user goes to Max.
  struct TCase {
    Qt::Key Key;
    int Delta;
  };
  const TCase cases[] = {{Qt::Key_Left, -1},    {Qt::Key_Up, -1},        {Qt::Key_PageUp, -1},
                         {Qt::Key_Right, +1},   {Qt::Key_Down, +1},      {Qt::Key_PageDown, +1}};
  // One horizontal and one vertical bar. They start at 170 and 20, far enough from both ends that
  // no step is cut off.
  for (rot3d::host::TScrollBar* control : {form->SBAngX, form->ScrollBar4}) {
    QScrollBar& bar = Bar(control);
    for (const TCase& c : cases) {
      const int before = bar.value();
      Press(bar, c.Key);
      EXPECT_EQ(bar.value(), before + c.Delta) << control->Name() << " key " << c.Key;
    }
    const int before = bar.value();
    // An angle delta of -120 is one notch towards the user. It must move the bar by one position
    // only.
    QWheelEvent towardsUser(QPointF(5, 5), bar.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &towardsUser);
    EXPECT_EQ(bar.value(), before + 1) << control->Name() << " wheel";
  }
}

TEST_F(DemoForm, MagnificationBarSetsTheChartAndShowsWhatTheChartKept) {
  struct TCase {
    Qt::Key Key;
    int Times;
    int Position;
    int ViewDistance;
    double Magnification;
  };
  // The position is a percentage taken off the scale, turned into a whole view distance. At 30
  // that is 2000 / 0.7 = 2857.14, kept as 2857, and the chart reports 2000 / 2857. At 100 the same
  // rule would leave a scale of 0, but the chart stops at 0.1, a distance of 20000. The order
  // counts: the 30 steps down start from the 0 that Home has set.
  for (const TCase& c : {TCase{Qt::Key_Home, 1, 0, 2000, 1.0}, TCase{Qt::Key_Down, 30, 30, 2857, 2000.0 / 2857},
                         TCase{Qt::Key_End, 1, 100, 20000, 0.1}}) {
    Press(Bar(form->ScrollBar4), c.Key, c.Times);
    EXPECT_EQ(form->ScrollBar4->Position(), c.Position);
    EXPECT_EQ(form->Rot3D1->ViewDistance(), c.ViewDistance);
    EXPECT_DOUBLE_EQ(form->Rot3D1->Magnification(), c.Magnification);
    EXPECT_DOUBLE_EQ(form->NumLab4->Value(), c.Magnification);
  }
  Press(Bar(form->ScrollBar4), Qt::Key_Home);
  Press(Bar(form->ScrollBar4), Qt::Key_Down, 30);
  // A plain 0.7 would be off by 0.00004, eight times the tolerance, so this shows that the
  // read-out takes its value from the chart and not from the bar.
  EXPECT_NEAR(form->NumLab4->Value(), 0.70004, 5e-6);
}

// The main form, noting which areas reach the screen, in order.
class TFlushProbe : public demo::TForm1 {
 public:
  using demo::TForm1::TForm1;
  void Flush(const rot3d::platform::TRect& area) override {
    Flushed.push_back(area);
    // The base class still has to do the flush, so that the window gets its picture as usual while
    // the probe only takes notes.
    demo::TForm1::Flush(area);
  }
  std::vector<rot3d::platform::TRect> Flushed;
};

TEST_F(DemoForm, EachBarUpdatesTheChartBeforeItsReadOut) {
  // The fixture's own form goes first, so that the probe is the only main form and gets the focus
  // and the keys.
  form.reset();
  auto probe = std::make_unique<TFlushProbe>(nullptr);
  probe->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(probe->Handle()));
  struct TCase {
    rot3d::host::TScrollBar* Bar;
    rot3d::numlab::TNumLab* Label;
    Qt::Key Key;
  };
  for (const TCase& c : {TCase{probe->SBAngX, probe->NLabAlpha, Qt::Key_Right},
                         TCase{probe->SBAngY, probe->NLabBeta, Qt::Key_Left},
                         TCase{probe->SBAngZ, probe->NLabGamma, Qt::Key_Right},
                         TCase{probe->ScrollBar4, probe->NumLab4, Qt::Key_Down}}) {
    Bar(c.Bar).setFocus();
    // Cleared after setFocus, since a change of focus may itself draw something, and only the
    // areas flushed by the key press should count.
    probe->Flushed.clear();
    QTest::keyClick(&Bar(c.Bar), c.Key);
    // A flushed area need not match a control's bounds exactly, so any overlap counts.
    auto touches = [](const rot3d::platform::TRect& a, const rot3d::platform::TRect& b) { return !rot3d::platform::Intersect(a, b).IsEmpty(); };
    const auto& flushed = probe->Flushed;
    const auto chart = std::find_if(flushed.begin(), flushed.end(),
                                    [&](const auto& a) { return touches(a, probe->Rot3D1->BoundsRect()); });
    const auto label = std::find_if(flushed.begin(), flushed.end(),
                                    [&](const auto& a) { return touches(a, c.Label->BoundsRect()); });
    ASSERT_NE(chart, flushed.end()) << c.Bar->Name();
    ASSERT_NE(label, flushed.end()) << c.Bar->Name();
    // Both iterators point at the first flush that touches their control, so the smaller one came
    // earlier. One flush covering both would give equal iterators and fail.
    EXPECT_LT(chart, label) << c.Bar->Name();
  }
}

// The size jumps from 700 to the bar's value instead of growing by one. The chart keeps half the
// size as a whole number: 401 / 2 gives 200, so the full size reads 400.
TEST_F(DemoForm, BoxSizeBarReplacesTheDescribedSizeAtTheFirstStep) {
  Press(Bar(form->SBBBSize), Qt::Key_Right);
  EXPECT_EQ(form->SBBBSize->Position(), 401);
  EXPECT_EQ(form->Rot3D1->BoundBoxSize(), 400);
  EXPECT_EQ(form->Rot3D1->HalfBoxSize(), 200);
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());
}

TEST_F(DemoForm, AxisSizeBarSetsTheAxisLength) {
  Press(Bar(form->SBAxSize), Qt::Key_Left, 2);
  EXPECT_EQ(form->Rot3D1->AxSize(), 698);
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());
}

TEST_F(DemoForm, RadioButtonsChooseTheBoxStyle) {
  struct TCase {
    rot3d::host::TRadioButton* demo::TForm1::*Button;
    TBoundingBox Style;
  };
  // RadioButton3 is checked at the start and comes last here, so each case but the repeated one is
  // a real change.
  for (const TCase& c : {TCase{&demo::TForm1::RadioButton1, TBoundingBox::bbNone},
                         TCase{&demo::TForm1::RadioButton2, TBoundingBox::bbFrame},
                         TCase{&demo::TForm1::RadioButton2, TBoundingBox::bbFrame},  // already chosen
                         TCase{&demo::TForm1::RadioButton3, TBoundingBox::bbFaces}}) {
    QAbstractButton& button = Button(form.get()->*c.Button);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
    EXPECT_TRUE((form.get()->*c.Button)->Checked());
    EXPECT_EQ(form->Rot3D1->BoundBoxStyle(), c.Style);
    EXPECT_EQ(ChartOnScreen(), ChartBitmap());
  }
}

TEST_F(DemoForm, ClickingTheChosenRadioButtonChangesNothing) {
  const QImage before = ChartOnScreen();
  QAbstractButton& button = Button(form->RadioButton3);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
  EXPECT_TRUE(form->RadioButton3->Checked());
  EXPECT_EQ(form->Rot3D1->BoundBoxStyle(), TBoundingBox::bbFaces);
  // Compared with the picture from before the click, because a match with the chart's bitmap would
  // not reveal that both had changed.
  EXPECT_EQ(ChartOnScreen(), before);
}

TEST_F(DemoForm, CheckBoxShowsAndHidesTheAxes) {
  QAbstractButton& box = Button(form->CheckBox1);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
  EXPECT_FALSE(form->Rot3D1->ShowAxes());
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());
  // The space bar toggles the same box back, so mouse and keyboard are both shown to reach the
  // chart.
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_TRUE(form->Rot3D1->ShowAxes());
}

TEST_F(DemoForm, ChartWritesAreOnTheScreenWhenTheyReturn) {
  // No event is processed in between: the write itself puts the picture on the screen.
  form->Rot3D1->SetViewAngleX(100);
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());
  form->Rot3D1->SetBoundBoxStyle(TBoundingBox::bbFrame);
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());
}

TEST_F(DemoForm, WindowSystemRepaintsRedrawTheControls) {
  // Appending and rescaling do not repaint; the window system's next paint request shows them.
  const QImage before = ChartOnScreen();
  form->Rot3D1->SetDataColor(rot3d::platform::clRed);
  form->Rot3D1->AddMarkedPoint(150, 150, 150, 12);
  form->Rot3D1->MakeVisible();
  EXPECT_EQ(ChartOnScreen(), before);
  // update() only queues a paint request. It is carried out while qWait runs the event loop.
  form->Handle()->update();
  QTest::qWait(50);
  const QImage after = ChartOnScreen();
  EXPECT_NE(after, before);
  EXPECT_GT(CountPixels(after, qRgb(255, 0, 0)), 10);
  EXPECT_EQ(after, ChartBitmap());
}

TEST_F(DemoForm, HiddenControlLeavesTheFormColourEvenWhenAnotherDrawsAtOnce) {
  form->NLabAlpha->SetVisible(false);
  form->Rot3D1->SetViewAngleX(100);  // shown at once, while the hidden area waits for its paint
  QTest::qWait(50);
  const QImage screen = Screen();
  const rot3d::platform::TRect place = form->NLabAlpha->BoundsRect();
  // Right and Bottom are exclusive, so the loops stop one short of them and do not read the pixels
  // next to the hidden label.
  for (int y = place.Top; y < place.Bottom; ++y)
    for (int x = place.Left; x < place.Right; ++x)
      ASSERT_EQ(screen.pixel(x, y) & 0xFFFFFF, 0xC0C0C0u) << x << "," << y;
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());
}

}  // namespace
}  // namespace demotest
