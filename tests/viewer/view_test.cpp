// Viewing: the side panel bound to the chart both ways, class colours and their legend,
// marks, the point under the pointer, the automatic rotation, Reset view and the status
// bar.
#include <rot3d/data/ClassColors.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <set>
#include <thread>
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
  template <class T>
  T* Named(const char* name) const {
    T* found = window->Panel().findChild<T*>(QString::fromLatin1(name));
    if (!found) ADD_FAILURE() << "no " << name;
    return found;
  }
  // Chooses what the points are coloured by, by the text the panel lists it with.
  void ColourBy(const QString& text) const {
    auto* box = Named<QComboBox>("colorBy");
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
  }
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
  // Types a range end as a user does, and leaves the box.
  void Type(const char* box, const QString& text) const {
    auto* edit = Named<QLineEdit>(box);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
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
  ColourBy("One colour");
  EXPECT_EQ(ItemColors(), std::vector<TColor>(6, platform::clBlack));
  for (const Row& row : rows) EXPECT_FALSE(Colours(ChartPicture()).contains(Rgb(row.Color))) << row.Value;
  ColourBy("kind");
  EXPECT_FALSE(window->Loading());  // the colours it was read with come back as they were
  EXPECT_EQ(ItemColors(), (std::vector<TColor>{alpha, beta, alpha, gamma, beta, alpha}));
}

// Heights 0 to 40 of five points, and a class of each.
constexpr const char* Heights = "x,y,z,h,kind\n0,0,0,0,a\n1,0,0,10,b\n0,1,0,20,a\n0,0,1,30,c\n1,1,1,40,b\n";
constexpr double HeightValues[] = {0, 10, 20, 30, 40};

// The entry of `map` for the value v on a scale low..high, by the scale's rule: floor(256 t)
// held to 0..255, t = (v - low) / (high - low), of log10 v on a logarithmic scale, where a
// value at or below 0 takes the bad colour.
TColor MapEntry(const char* map, double v, double low, double high, bool log = false) {
  if (log && v <= 0) return platform::TColorScale::DefaultBad;
  const auto at = [&](double x) { return log ? std::log10(x) : x; };
  const double t = (at(v) - at(low)) / (at(high) - at(low));
  return platform::TColorMap(map).Entry(std::clamp(int(std::floor(256 * t)), 0, 255));
}

std::vector<TColor> HeightColors(const char* map, double low, double high, bool log = false) {
  std::vector<TColor> colors;
  for (const double h : HeightValues) colors.push_back(MapEntry(map, h, low, high, log));
  return colors;
}

// A numeric column is read again as values; its map, range and scale then change the
// colours at once, the colour bar with them; what no scale can take is told and changes nothing.
TEST_F(Viewing, ColoursByAColumnsValuesThroughTheMapRangeAndScaleChosen) {
  window->Load(Write("heights.csv", Heights), {});
  ASSERT_TRUE(WaitLoaded());
  ColourBy("h");
  EXPECT_EQ(Named<QComboBox>("colorAs")->currentText(), "Values");  // a column of numbers
  ASSERT_TRUE(window->Loading());
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(ItemColors(), HeightColors("viridis", 0, 40));
  EXPECT_EQ(Named<QLineEdit>("colorLow")->placeholderText(), "0");
  EXPECT_EQ(Named<QLineEdit>("colorHigh")->placeholderText(), "40");
  ASSERT_TRUE(Chart().ColorBar());
  EXPECT_EQ(Chart().ColorBar()->Name, "h");
  // The ramp's row r of H shows entry floor((H - 1 - r) * 256 / H).
  const QImage picture = ChartPicture();
  const platform::TRect ramp = Chart().KeyPlaces().Ramp;
  ASSERT_FALSE(ramp.IsEmpty());
  const int h = ramp.Height(), x = (ramp.Left + ramp.Right) / 2;
  for (const int r : {0, h / 2, h - 1})
    EXPECT_EQ(picture.pixel(x, ramp.Top + r) & 0xFFFFFF, Rgb(platform::TColorMap().Entry((h - 1 - r) * 256 / h))) << r;

  Named<QComboBox>("colorMap")->setCurrentText("magma");
  Check("Reversed")->setChecked(true);
  EXPECT_FALSE(window->Loading());  // at once, from the values kept
  EXPECT_EQ(ItemColors(), HeightColors("magma_r", 0, 40));
  EXPECT_EQ(Chart().ColorBar()->Scale.Map().Name(), "magma_r");
  Type("colorLow", "10");
  Type("colorHigh", "30");
  EXPECT_EQ(ItemColors(), HeightColors("magma_r", 10, 30));  // beyond the range: its ends
  Check("Logarithmic")->setChecked(true);
  EXPECT_EQ(ItemColors(), HeightColors("magma_r", 10, 30, true));  // 0 has no place

  Type("colorLow", "-5");  // no logarithm: told, the colours stay
  EXPECT_TRUE(window->statusBar()->currentMessage().contains("above 0")) << window->statusBar()->currentMessage().toStdString();
  EXPECT_EQ(ItemColors(), HeightColors("magma_r", 10, 30, true));
  Type("colorLow", "low");  // no number: the values' own end above 0
  EXPECT_EQ(Named<QLineEdit>("colorLow")->text(), "");
  EXPECT_EQ(ItemColors(), HeightColors("magma_r", 10, 30, true));

  Check("Colour bar in the picture")->setChecked(false);
  EXPECT_FALSE(Chart().ColorBar());
  ColourBy("One colour");
  EXPECT_EQ(ItemColors(), std::vector<TColor>(5, platform::clBlack));
}

// Any column's values as classes, a colour each in sorted order, and their legend drawn
// into the picture when asked for: swatches of the colours the points have.
TEST_F(Viewing, ColoursByAnyColumnsClassesWithTheirLegendInThePicture) {
  window->Load(Write("heights.csv", Heights), {});
  ASSERT_TRUE(WaitLoaded());
  ColourBy("kind");
  EXPECT_EQ(Named<QComboBox>("colorAs")->currentText(), "Classes");  // not numbers
  ASSERT_TRUE(WaitLoaded());
  const TColor a = data::ClassColor(0), b = data::ClassColor(1), c = data::ClassColor(2);
  EXPECT_EQ(ItemColors(), (std::vector<TColor>{a, b, a, c, b}));
  EXPECT_EQ(Legend()->topLevelItemCount(), 3);
  EXPECT_TRUE(Chart().Legend().empty());  // in the panel only, as ever, unless asked
  Check("Legend in the picture")->setChecked(true);
  EXPECT_EQ(Chart().Legend(), (std::vector<TLegendEntry>{{"a", a}, {"b", b}, {"c", c}}));
  const QImage picture = ChartPicture();
  const std::vector<platform::TRect> swatches = Chart().KeyPlaces().Swatches;
  ASSERT_EQ(swatches.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const platform::TRect& s = swatches[i];
    EXPECT_EQ(picture.pixel((s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2) & 0xFFFFFF, Rgb(data::ClassColor(i))) << i;
  }

  // Numbers as classes: by value.
  ColourBy("h");
  Named<QComboBox>("colorAs")->setCurrentText("Classes");
  ASSERT_TRUE(WaitLoaded());
  ASSERT_EQ(Legend()->topLevelItemCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Legend()->topLevelItem(i)->text(0), QString::number(i * 10));
  EXPECT_EQ(ItemColors()[4], data::ClassColor(4));
}

// Every column of the file is offered; with files added to the view, which cannot all be
// read again by it, only one colour and what the points were read with.
TEST_F(Viewing, OnlyWhatCanBeReadAgainIsOfferedToColourBy) {
  window->Load(Write("heights.csv", Heights), {});
  ASSERT_TRUE(WaitLoaded());
  auto* colorBy = Named<QComboBox>("colorBy");
  QStringList offered;
  for (int i = 0; i < colorBy->count(); ++i) offered << colorBy->itemText(i);
  EXPECT_EQ(offered, (QStringList{"One colour", "x", "y", "z", "h", "kind"}));

  const QString array = Path("more.npy");
  WriteNpy(array.toStdString(), {5, 5, 5});
  window->Load(array, {}, TViewerWindow::TLoadMode::Add);
  ASSERT_TRUE(WaitLoaded());
  const auto* items = qobject_cast<const QStandardItemModel*>(colorBy->model());
  EXPECT_TRUE(items->item(0)->isEnabled());
  for (int i = 1; i < colorBy->count(); ++i) EXPECT_FALSE(items->item(i)->isEnabled()) << i;
}

// A pipe cannot be read again: only what it was read with, or one colour, is offered,
// and a choice that would read it again is refused, keeping what is shown.
TEST_F(Viewing, APipeOffersOnlyWhatItWasReadWith) {
  const std::string fifo = dir / "feed.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread feeder([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    const std::string rows = Classes;
    for (std::size_t done = 0; done < rows.size();)
      done += std::max<ssize_t>(0, ::write(fd, rows.data() + done, rows.size() - done));
    ::close(fd);
  });
  LoadWithClasses(QString::fromStdString(fifo));
  feeder.join();
  const std::vector<TColor> classes = ItemColors();
  auto* colorBy = Named<QComboBox>("colorBy");
  QStringList offered;
  for (int i = 0; i < colorBy->count(); ++i) offered << colorBy->itemText(i);
  EXPECT_EQ(offered, (QStringList{"One colour", "kind"}));
  EXPECT_FALSE(Named<QComboBox>("colorAs")->isEnabled());
  Named<QComboBox>("colorAs")->setCurrentText("Values");
  EXPECT_FALSE(window->Loading());
  EXPECT_EQ(Named<QComboBox>("colorAs")->currentText(), "Classes");
  EXPECT_EQ(ItemColors(), classes);
}

// With files added to the view, the legend in the picture names each file drawn in a
// colour of its own, after the classes of the first; none that keeps its own colours.
TEST_F(Viewing, TheLegendOfSeveralFilesNamesEachInItsColour) {
  const QString ply = Write("cloud.ply",
                            "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
                            "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
                            "end_header\n7 8 9 0 255 0\n");
  const QString more = Path("more.npy");
  WriteNpy(more.toStdString(), {5, 5, 5});
  const auto addBoth = [&] {
    for (const QString& added : {ply, more}) {
      window->Load(added, {}, TViewerWindow::TLoadMode::Add);
      ASSERT_TRUE(WaitLoaded());
    }
  };
  window->Load(Write("heights.csv", Heights), {});
  ASSERT_TRUE(WaitLoaded());
  addBoth();
  Check("Legend in the picture")->setChecked(true);
  EXPECT_EQ(Chart().Legend(), (std::vector<TLegendEntry>{{"heights.csv", platform::clBlack},
                                                         {"more.npy", data::ClassPalette[1]}}));
  EXPECT_EQ(Chart().DataList()[6].Color, data::ClassPalette[1]);

  LoadWithClasses(Write("classes.csv", Classes));
  addBoth();
  const std::vector<TLegendEntry> classes = {
      {"alpha", data::ClassColor(0)}, {"beta", data::ClassColor(1)}, {"gamma", data::ClassColor(2)}};
  std::vector<TLegendEntry> expected = classes;
  expected.push_back({"more.npy", data::ClassColor(4)});  // after the three classes and the cloud
  EXPECT_EQ(Chart().Legend(), expected);
  ColourBy("One colour");  // every file's colours hidden: nothing to tell apart
  EXPECT_TRUE(Chart().Legend().empty());
  ColourBy("kind");
  EXPECT_EQ(Chart().Legend(), expected);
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
  Named<QComboBox>("markShape")->setCurrentIndex(int(TMarkShape::Plus));
  Named<QComboBox>("markSize")->setCurrentIndex(int(TMarkSize::Large));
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
  Named<QComboBox>("boundingBox")->setCurrentIndex(0);
  EXPECT_EQ(view.chart().BoundBoxStyle(), TBoundingBox::bbNone);
  Check("Show the axes")->setChecked(false);
  EXPECT_FALSE(view.chart().ShowAxes());
  Named<QComboBox>("dragAction")->setCurrentIndex(int(MouseActMode::maPan));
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
  // Coloured by a column's values, it shows the value too.
  ColourBy("x");
  ASSERT_TRUE(WaitLoaded());
  QTest::mouseMove(&view, QPoint(200, 161));
  EXPECT_EQ(Status("identify"), "Line 4: x 120, y 0, z 0, x 120");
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
  // The panel is hidden because a new window shows it by default, which makes the restored state
  // distinguishable.
  window->findChild<QDockWidget*>()->hide();
  window->close();
  // The new window is built before the assignment destroys the old one, so whatever its
  // constructor reads must have been stored by close() and not by the destructor.
  window = std::make_unique<TViewerWindow>();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(window->size(), QSize(900, 610));
  // A dock in a window that is not shown is invisible anyway, so this says something only after
  // the wait above.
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
