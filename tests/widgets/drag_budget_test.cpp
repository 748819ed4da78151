// The widget's point budget: a drag over more points than the budget shows a thinned
// picture, the release and a rest of the pointer show the full one, and saved pictures
// are always full.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <random>
#include <vector>

#include "WidgetFixture.h"
#include "../TempDir.h"

namespace widgettest {
namespace {

// Drags a cloud ten times larger than the widget's point budget and compares the screen with a
// reference picture of the same cloud. The fixture loads the cloud and sets the budget, then each
// test presses, moves and releases the pointer and checks the picture between steps. The reference
// comes from a second chart that copies the widget's view at the time of the call, so it follows
// the drag.
constexpr int Points = 60000;
constexpr int Budget = 6000;

// Single-pixel marks over the whole chart.
void Cloud(rot3d::TRot3D& chart) {
  // The fixed seed gives the widget and the reference chart the same points; with different ones
  // the pixel comparisons would mean nothing.
  std::mt19937 engine(9);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<double> xyz(3 * Points);
  for (double& v : xyz) v = uniform(engine);
  chart.SetDataColor(rot3d::platform::clBlue);
  chart.AddMarkedPoints(rot3d::TPointArrays::Interleaved(xyz), std::uint8_t{0});
  chart.MakeVisible();
}

// The chart's picture of the cloud in the widget's view, every point drawn, headless.
QImage FullPicture(const rot3d::Rot3DWidget& widget) {
  rot3d::TRot3D chart(nullptr);
  chart.SetBounds(0, 0, widget.chart().Width(), widget.chart().Height());
  chart.SetCentX(static_cast<std::int16_t>(widget.center().x()));
  chart.SetCentY(static_cast<std::int16_t>(widget.center().y()));
  chart.SetViewAngles(widget.viewAngleX(), widget.viewAngleY(), widget.viewAngleZ());
  chart.SetMagnification(widget.magnification());
  Cloud(chart);
  return rot3d::testing::ToImage(chart.DrawPicture().Pixels());
}

class DragBudget : public ShownWidget {
 protected:
  void SetUp() override {
    ShownWidget::SetUp();
    Cloud(widget->chart());
    QSignalSpy changed(widget, &rot3d::Rot3DWidget::dragPointBudgetChanged);
    widget->setDragPointBudget(Budget);
    // Setting the same value again must not signal, so the count below stays at 1.
    widget->setDragPointBudget(Budget);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(widget->chart().DragPointBudget(), Budget);
  }
  void DragTo(QPointF at) { Move(at, Qt::LeftButton); }
  // The flag alone does not prove that points are missing from the screen, so the pixels must
  // differ from the reference as well.
  bool ShowsThinned() { return widget->chart().Thinned() && OnScreen() != FullPicture(*widget); }
  bool ShowsFull() { return !widget->chart().Thinned() && OnScreen() == FullPicture(*widget); }
};

TEST_F(DragBudget, TheReleaseShowsEveryPoint) {
  Press({100, 100});
  DragTo({140, 120});
  EXPECT_TRUE(ShowsThinned());
  Release({140, 120});
  EXPECT_TRUE(ShowsFull());
}

TEST_F(DragBudget, ThePointerAtRestShowsEveryPointAndTheNextMoveThinsAgain) {
  Press({100, 100});
  DragTo({140, 120});
  ASSERT_TRUE(ShowsThinned());
  // The button stays down and the pointer still; the wait ends once the flag clears and gives up
  // after 20 rest intervals.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !widget->chart().Thinned(); }, 20 * rot3d::Rot3DWidget::RestInterval));
  EXPECT_TRUE(ShowsFull());
  DragTo({150, 120});
  EXPECT_TRUE(ShowsThinned());
  Release({150, 120});
}

TEST_F(DragBudget, TurntableDragsThinToo) {
  widget->setTurntableDrag(true);
  Press({100, 100});
  DragTo({160, 90});
  EXPECT_TRUE(ShowsThinned());
  Release({160, 90});
  EXPECT_TRUE(ShowsFull());
}

TEST_F(DragBudget, PicturesSavedDuringADragHaveEveryPoint) {
  const rot3d::testing::TempDir folder;
  Press({100, 100});
  DragTo({140, 120});
  // Unless the screen is thinned at this point, a full file would prove nothing about saving
  // during a drag.
  ASSERT_TRUE(ShowsThinned());
  QString error;
  ASSERT_TRUE(widget->saveImage(QString::fromStdString(folder / "drag.png"), 1, &error)) << error.toStdString();
  EXPECT_EQ(QImage(QString::fromStdString(folder / "drag.png")).convertToFormat(QImage::Format_RGB32),
            FullPicture(*widget));
  Release({140, 120});
  EXPECT_TRUE(ShowsFull());
}

}  // namespace
}  // namespace widgettest
