// Viewing: the side panel bound to the chart both ways, class colours and their legend,
// marks, the point under the pointer, the automatic rotation, Reset view and the status
// bar.
#include <rot3d/data/ClassColors.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "AutoRotation.h"
#include "ViewPanel.h"
#include "ViewerFixture.h"

namespace rot3d::viewer::testing {
namespace {

// Three classes of 3, 2 and 1 points.
constexpr const char* Classes =
    "x,y,z,kind\n"
    "0,0,0,alpha\n"
    "1,0,0,beta\n"
    "0,1,0,alpha\n"
    "0,0,1,gamma\n"
    "1,1,0,beta\n"
    "1,1,1,alpha\n";

class Viewing : public ViewerTest {
 protected:
  void LoadWithClasses(const QString& path, std::size_t classColumn = 4) {
    data::TReadOptions options;
    options.Class = data::TColumn::AtIndex(classColumn);
    window->Load(path, options);
    ASSERT_TRUE(WaitLoaded());
  }
  QTreeWidget* Legend() const { return window->Panel().findChild<QTreeWidget*>(); }
  QCheckBox* Check(const QString& text) const {
    for (QCheckBox* box : window->Panel().findChildren<QCheckBox*>())
      if (box->text() == text) return box;
    ADD_FAILURE() << "no check box " << text.toStdString();
    return nullptr;
  }
  std::vector<TColor> ItemColors() const {
    std::vector<TColor> colors;
    for (const DataItem item : Chart().DataList()) colors.push_back(item.Color);
    return colors;
  }
  static std::set<QRgb> Colours(const QImage& picture) {
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y) & 0xFFFFFF);
    return colours;
  }
};

QRgb Rgb(TColor color) { return qt::ToQColor(color).rgb() & 0xFFFFFF; }

TEST_F(Viewing, ColoursByClassWithALegendOfValueColourAndCount) {
  LoadWithClasses(Write("classes.csv", Classes));
  const TColor alpha = data::ClassPalette[0], beta = data::ClassPalette[1], gamma = data::ClassPalette[2];
  EXPECT_EQ(ItemColors(), (std::vector<TColor>{alpha, beta, alpha, gamma, beta, alpha}));
  struct Row {
    const char* Value;
    const char* Count;
    TColor Color;
  };
  const Row rows[] = {{"alpha", "3", alpha}, {"beta", "2", beta}, {"gamma", "1", gamma}};
  ASSERT_EQ(Legend()->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const QTreeWidgetItem* item = Legend()->topLevelItem(i);
    EXPECT_EQ(item->text(0), rows[i].Value);
    EXPECT_EQ(item->text(1), rows[i].Count);
    EXPECT_EQ(item->icon(0).pixmap(12, 12).toImage().pixel(6, 6) & 0xFFFFFF, Rgb(rows[i].Color)) << rows[i].Value;
  }
  EXPECT_TRUE(Colours(ChartPicture()).contains(Rgb(gamma)));

  // Off: every point black, and no class colour left in the picture; on again: as loaded.
  Check("Colour by class")->setChecked(false);
  EXPECT_EQ(ItemColors(), std::vector<TColor>(6, platform::clBlack));
  for (const Row& row : rows) EXPECT_FALSE(Colours(ChartPicture()).contains(Rgb(row.Color))) << row.Value;
  Check("Colour by class")->setChecked(true);
  EXPECT_EQ(ItemColors(), (std::vector<TColor>{alpha, beta, alpha, gamma, beta, alpha}));
}

// In sorted order, each with a line and a colour of its own, past the palette too.
TEST_F(Viewing, EveryClassHasALegendLineInSortedOrder) {
  std::string text = "x,y,z,kind\n";
  for (int i = 17; i >= 0; --i) text += std::to_string(i) + ",0,0,c" + std::to_string(i) + "\n";
  text += "18,0,0,c17\n";
  LoadWithClasses(Write("many.csv", text));
  ASSERT_EQ(Legend()->topLevelItemCount(), 18);
  for (int i = 0; i < 18; ++i) {
    const QTreeWidgetItem* item = Legend()->topLevelItem(i);
    EXPECT_EQ(item->text(0), QString("c%1").arg(i));
    EXPECT_EQ(item->text(1), i == 17 ? "2" : "1");
    EXPECT_EQ(item->icon(0).pixmap(12, 12).toImage().pixel(6, 6) & 0xFFFFFF, Rgb(data::ClassColor(std::size_t(i))));
  }
}

TEST_F(Viewing, TheMarkOfThePanelGoesToEveryPointKeepingItsColour) {
  LoadWithClasses(Write("classes.csv", Classes));
  const std::vector<TColor> colors = ItemColors();
  QList<QComboBox*> boxes = window->Panel().findChildren<QComboBox*>();  // box, shape, size, drag
  boxes[1]->setCurrentIndex(int(TMarkShape::Plus));
  boxes[2]->setCurrentIndex(int(TMarkSize::Large));
  for (const DataItem item : Chart().DataList()) EXPECT_EQ(item.Mark, 3);
  for (std::uint8_t mark : Chart().ItemMark()) EXPECT_EQ(mark, 3);
  EXPECT_EQ(ItemColors(), colors);
  // A later load takes the panel's mark as well.
  LoadWithClasses(Write("again.csv", Classes));
  for (std::uint8_t mark : Chart().ItemMark()) EXPECT_EQ(mark, 3);
}

TEST_F(Viewing, ThePanelFollowsADragAndDrivesTheChart) {
  TTimedChart& view = window->View();
  QList<QDoubleSpinBox*> spins = window->Panel().findChildren<QDoubleSpinBox*>();  // X, Y, Z, magnification
  // A left drag: the chart's rotation rule sets the angles from the pointer's place.
  const QPoint to(view.width() / 4, view.height() / 3);
  QTest::mouseMove(&view, QPoint(10, 10));
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseMove(&view, to);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
  const double ax = 360.0 * to.x() / view.width() - 180, ay = 360.0 * (view.height() - to.y()) / view.height();
  EXPECT_DOUBLE_EQ(view.viewAngleX(), ax);
  EXPECT_NEAR(spins[0]->value(), ax, 0.005);
  EXPECT_NEAR(spins[1]->value(), ay, 0.005);
  EXPECT_EQ(spins[2]->value(), 90);

  spins[0]->setValue(33.5);
  EXPECT_EQ(view.viewAngleX(), 33.5);
  spins[3]->setValue(2.5);
  EXPECT_EQ(view.chart().ViewDistance(), 800);
  window->Panel().findChildren<QComboBox*>()[0]->setCurrentIndex(0);
  EXPECT_EQ(view.chart().BoundBoxStyle(), TBoundingBox::bbNone);
  Check("Show the axes")->setChecked(false);
  EXPECT_FALSE(view.chart().ShowAxes());
  window->Panel().findChildren<QComboBox*>()[3]->setCurrentIndex(int(MouseActMode::maPan));
  EXPECT_EQ(view.chart().MouseAction(), MouseActMode::maPan);
}

// A cloud spread evenly over its box: after Reset View it lies wholly inside the chart,
// in every direction it may be turned, and still fills a good part of it.
TEST_F(Viewing, ResetViewTurnsBackAndFillsTheChartWithTheCloud) {
  std::string corners = "x,y,z\n";
  for (int i = 0; i < 8; ++i) corners += std::to_string(i & 4 ? 1 : -1) + "," + std::to_string(i & 2 ? 1 : -1) + "," +
                                         std::to_string(i & 1 ? 1 : -1) + "\n";
  window->Load(Write("corners.csv", corners), {});
  ASSERT_TRUE(WaitLoaded());
  TTimedChart& view = window->View();
  view.setViewAngles(1, 2, 3);
  view.setCenter({10, 20});
  view.setMagnification(5);
  Action("Reset View")->trigger();
  EXPECT_EQ(view.viewAngleX(), 60);
  EXPECT_EQ(view.viewAngleY(), 45);
  EXPECT_EQ(view.viewAngleZ(), 15);
  const TRot3D& chart = view.chart();
  EXPECT_EQ(view.center(), QPoint(chart.Width() / 2, chart.Height() / 2));
  const int half = std::min(chart.Width(), chart.Height()) / 2;
  for (const auto& [ax, ay, az] : {std::tuple{60.0, 45.0, 15.0}, {0.0, 0.0, 0.0}, {35.26, 45.0, 0.0}, {90.0, 30.0, 70.0}}) {
    view.setViewAngles(ax, ay, az);
    int reach = 0;
    for (std::size_t i = 0; i < chart.ItemCount(); ++i) {
      const TPoint p = chart.ProjectPoint(chart.ItemX()[i], chart.ItemY()[i], chart.ItemZ()[i]);
      reach = std::max({reach, std::abs(p.X - chart.CentX()), std::abs(p.Y - chart.CentY())});
    }
    EXPECT_LT(reach, half) << ax << ", " << ay << ", " << az;
    EXPECT_GT(reach, half / 3) << ax << ", " << ay << ", " << az;
  }
}

// Rows whose scaled places are plain: the points lie symmetric about the origin and the
// first two span -1000..1000 on every axis, so each coordinate is halved. From angles
// (0, 0, 0) at ViewDistance 3000 with the origin at (200, 150), a point at (x, y) lands
// on (200 + x / 12, 150 + y / 12), truncated, and its depth is 250 z.
constexpr const char* Placed =
    "x,y,z,kind\n"
    "-1000,-1000,-1000,corner\n"
    "1000,1000,1000,corner\n"
    "120,0,0,right\n"
    "-120,0,0,left\n"
    "0,0,360,behind\n"
    "0,0,-360,in front\n";

TEST_F(Viewing, HoveringShowsTheRowAndValuesOfTheMarkUnderThePointer) {
  LoadWithClasses(Write("placed.csv", Placed));
  TTimedChart& view = window->View();
  view.setViewAngles(0, 0, 0);
  view.setMagnification(2000.0 / 3000);
  view.setCenter({200, 150});
  struct Case {
    QPoint At;
    QString Shows;
  };
  // The lines of the file, the header being line 1.
  const Case cases[] = {
      {{210, 150}, "Line 4: x 120, y 0, z 0, class right"},
      {{213, 154}, "Line 4: x 120, y 0, z 0, class right"},  // 5 pixels away
      {{216, 150}, ""},                                      // 6
      {{190, 150}, "Line 5: x -120, y 0, z 0, class left"},
      {{200, 150}, "Line 7: x 0, y 0, z -360, class in front"},  // two on one pixel: the nearer
  };
  for (const Case& c : cases) {
    QTest::mouseMove(&view, c.At);
    EXPECT_EQ(Status("identify"), c.Shows) << c.At.x() << ", " << c.At.y();
  }
  // Turned by a quarter about z, the right point is below the origin.
  view.setViewAngles(0, 0, 90);
  QTest::mouseMove(&view, QPoint(200, 160));
  EXPECT_EQ(Status("identify"), "Line 4: x 120, y 0, z 0, class right");
}

// A comment, blank lines and a skipped row lie between the points: the status bar gives
// the line a text editor shows, and an array's row from 1.
TEST_F(Viewing, TheHoveredPointsPlaceIsItsLineInTheFileOrItsRowInTheArray) {
  data::TReadOptions options;
  options.SkipBadRows = true;
  window->Load(Write("gaps.csv", "# logger\nx,y,z\n-1000,0,0\n\nbad,0,0\n\n1000,0,0\n"), options);
  ASSERT_TRUE(WaitLoaded());
  TTimedChart& view = window->View();
  const auto show = [&] {  // x -1000 and 1000 at 200 -+ 83, truncated
    view.setViewAngles(0, 0, 0);
    view.setMagnification(2000.0 / 3000);
    view.setCenter({200, 150});
  };
  show();
  QTest::mouseMove(&view, QPoint(117, 150));
  EXPECT_EQ(Status("identify"), "Line 3: x -1000, y 0, z 0");
  QTest::mouseMove(&view, QPoint(283, 150));
  EXPECT_EQ(Status("identify"), "Line 7: x 1000, y 0, z 0");

  const QString array = Path("two.npy");
  WriteNpy(array.toStdString(), {-1000, 0, 0, 1000, 0, 0});
  window->Open(array);
  ASSERT_TRUE(WaitLoaded());
  show();
  QTest::mouseMove(&view, QPoint(283, 151));
  EXPECT_EQ(Status("identify"), "Row 2: x 1000, y 0, z 0");
}

TEST_F(Viewing, TheAutomaticRotationTurnsOnATimerUntilADrag) {
  TTimedChart& view = window->View();
  TAutoRotation& rotation = window->Rotation();
  const double start = view.viewAngleY();
  rotation.SetSpeed(90);
  Check("Turn by itself")->setChecked(true);
  ASSERT_TRUE(rotation.Running());
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.viewAngleY() != start; }, 2000));
  const auto turning = window->findChildren<QTimer*>();
  EXPECT_TRUE(std::any_of(turning.begin(), turning.end(), [](QTimer* t) { return t->isActive(); }));
  EXPECT_GE(view.viewAngleY(), 0);
  EXPECT_LT(view.viewAngleY(), 360);

  QTest::mouseMove(&view, QPoint(50, 50));
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  QTest::mouseMove(&view, QPoint(60, 55));
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 55));
  EXPECT_FALSE(rotation.Running());
  EXPECT_FALSE(Check("Turn by itself")->isChecked());
  // Idle, nothing is left to run.
  for (QTimer* timer : window->findChildren<QTimer*>())
    EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
  const double stopped = view.viewAngleY();
  QTest::qWait(100);
  EXPECT_EQ(view.viewAngleY(), stopped);
}

TEST_F(Viewing, TheWindowComesBackWithTheSizeAndPanelItWasLeftWith) {
  window->resize(900, 610);
  window->findChild<QDockWidget*>()->hide();
  window->close();
  window = std::make_unique<TViewerWindow>();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(window->size(), QSize(900, 610));
  EXPECT_FALSE(window->findChild<QDockWidget*>()->isVisible());
}

TEST_F(Viewing, TheStatusBarTellsPointsSkippedRowsAndTimes) {
  data::TReadOptions options;
  options.SkipBadRows = true;
  const QString path = Write("skips.csv", "1,2,3\n4,5,6\n7,x,9\n10,11,12\n");
  window->Load(path, options);
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(Status("points"), "3 points");
  EXPECT_EQ(Status("skipped"), "1 row skipped");
  auto* skipped = window->statusBar()->findChild<QLabel*>("skipped");
  EXPECT_TRUE(skipped->isVisible());
  EXPECT_TRUE(skipped->toolTip().startsWith(path + ":3:3: ")) << skipped->toolTip().toStdString();
  EXPECT_TRUE(Status("loadTime").startsWith("loaded in ")) << Status("loadTime").toStdString();
  EXPECT_TRUE(Status("pictureTime").startsWith("picture ")) << Status("pictureTime").toStdString();
  EXPECT_TRUE(Status("pictureTime").endsWith(" ms"));
}

}  // namespace
}  // namespace rot3d::viewer::testing
