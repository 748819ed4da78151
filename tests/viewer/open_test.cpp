// Opening files: the command line, File > Open, the import dialog and the choice it
// remembers, recent files, dropping, cancelling a load and files that cannot be read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUrl>
#include <atomic>
#include <iostream>
#include <sstream>
#include <thread>

#include <rot3d/data/ClassColors.h>

#include "CommandLine.h"
#include "ImportDialog.h"
#include "ViewPanel.h"
#include "ViewerFixture.h"

namespace rot3d::viewer::testing {
namespace {

// Four rows, a header, semicolons and decimal commas, and a class column first.
constexpr const char* Semicolons =
    "kind;x;y;z\n"
    "a;1,5;2;3\n"
    "b;2,5;4;5\n"
    "a;3;5,5;6\n"
    "c;4;1;0,25\n";

// Equality is memberwise and exact, with no tolerance. The coordinates expected in this file, such
// as 1.5, 5.5 and 0.25, have exact binary values; one like 0.1 would match only if the reader
// rounds it to the same double.
struct TPoint3D {
  double X, Y, Z;
  friend bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

// Copies the coordinates in list order, so comparing the result checks the order of the points as
// well as their values. Colours are left out and need checks of their own.
std::vector<TPoint3D> Points(const TRot3D& chart) {
  std::vector<TPoint3D> points;
  for (const DataItem item : chart.DataList()) points.push_back({item.X, item.Y, item.Z});
  return points;
}

// What Semicolons must give once its commas are read as decimal points and its first column as the
// class: "a;1,5;2;3" becomes {1.5, 2, 3}. The two constants must be changed together.
const std::vector<TPoint3D> SemicolonPoints = {{1.5, 2, 3}, {2.5, 4, 5}, {3, 5.5, 6}, {4, 1, 0.25}};

// Picks an entry by its stored value, not by its place in the box, so reordering the entries
// breaks no test. findData gives -1 for a value that is not there; the assertion then fails the
// test and leaves this helper, but the calling test runs on.
void Choose(QComboBox* box, int value) {
  const int index = box->findData(value);
  ASSERT_GE(index, 0) << value;
  box->setCurrentIndex(index);
}

class Opening : public ViewerTest {
 protected:
  TImportDialog* ImportDialog() const { return Dialog<TImportDialog>(); }
  // The column is counted from 0 as in the table, while the import choice counts from 1: table
  // column 0 shows file column 1. The column must have a header item, since its text is read
  // without a check.
  QString Header(TImportDialog* dialog, int column) const {
    return dialog->PreviewTable()->horizontalHeaderItem(column)->text();
  }
};

// Semicolons needs the decimal comma and the class column to be told before it gives the expected
// points, so a match shows that the options reached the reader.
TEST_F(Opening, TheCommandLineLoadsAsItsOptionsSayWithoutAsking) {
  const std::string path = (dir / "points.csv");
  WriteText(path, Semicolons);
  const char* argv[] = {"rot3d-view", "--delimiter", "semicolon", "--decimal-comma", "--class", "kind", path.c_str()};
  TCommandLine command;
  // ParseCommandLine gives no value when the program should go on, and an exit status when it
  // should end. The 7 counts the program's name, the five words of the options and the path.
  ASSERT_EQ(ParseCommandLine(7, argv, command), std::nullopt);
  OpenFromCommandLine(command, *window);
  ASSERT_TRUE(WaitLoaded());
  EXPECT_TRUE(NoDialog<TImportDialog>());
  EXPECT_EQ(Points(Chart()), SemicolonPoints);
  EXPECT_EQ(Chart().ItemCount(), 4u);
  EXPECT_EQ(window->ShownFile(), QString::fromStdString(path));
}

TEST_F(Opening, TheCommandLineAsksHowToReadATextFileItHasNotSeen) {
  const std::string path = dir / "points.csv";
  WriteText(path, "1,2,3\n4,5,6\n");
  const char* argv[] = {"rot3d-view", path.c_str()};
  TCommandLine command;
  ASSERT_EQ(ParseCommandLine(2, argv, command), std::nullopt);
  // No option says how to read the text, so Options stays empty, and opening then brings up the
  // import dialog.
  EXPECT_FALSE(command.Options);
  OpenFromCommandLine(command, *window);
  TImportDialog* dialog = ImportDialog();
  ASSERT_NE(dialog, nullptr);
  // Accepted as it stands, so the points below come from what the dialog proposed for a file
  // without a header.
  dialog->accept();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(Points(Chart()), (std::vector<TPoint3D>{{1, 2, 3}, {4, 5, 6}}));
}

// Only parsing is tested, so there is no window and a.csv need not exist.
TEST(CommandLine, EndsWithStatus2OnABadCommandLineAnd0ForHelpAndVersion) {
  struct Case {
    std::vector<const char*> Arguments;
    int Status;
  };
  // Refused are an option value outside its choices, a column number of 0, an unknown option, a
  // budget that is negative or not a number, and a second file.
  const Case cases[] = {
      {{"--x", "0", "a.csv"}, 2},
      {{"--delimiter", "pipe", "a.csv"}, 2},
      {{"--header", "maybe", "a.csv"}, 2},
      {{"--bogus"}, 2},
      {{"--drag-point-budget", "-1"}, 2},
      {{"--drag-point-budget", "many"}, 2},
      {{"a.csv", "b.csv"}, 2},
      {{"--help"}, 0},
      {{"--version"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"rot3d-view"};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    TCommandLine command;
    // The optional is compared with a plain number, so a command line that was taken as good, and
    // so gives no status, fails here too.
    EXPECT_EQ(ParseCommandLine(int(argv.size()), argv.data(), command), c.Status) << c.Arguments.front();
  }
}

// The command line's colour options are the panel's choices, as if the user had made
// them; the keys follow the render command's rule: on with --class or --color-by unless
// --no-legend. The ends of a scale are the published ends of its map.
TEST_F(Opening, TheCommandLineColoursAsThePanelWouldChoose) {
  const std::string path = dir / "heights.csv";
  // The h column runs from 1 to 8 and kind holds three classes, a, b and c. The scale limits and
  // the legend size expected below follow from these rows.
  WriteText(path, "x,y,z,h,kind\n0,0,0,1,a\n1,0,0,2,b\n0,1,0,4,a\n0,0,1,8,c\n");
  // What the panel's choice must be after loading. Low and High stay empty when no range was
  // given; the limits are then taken from the data and show on the chart's scale, not in the
  // choice.
  struct Case {
    std::vector<const char*> Arguments;
    TColorSource Source;
    std::string Map;
    std::optional<double> Low, High;
    bool Log, ColorBar, Legend;
    TColor LowestColor;  // of the point with h = 1
  };
  const TColor black = platform::clBlack;
  // Column 4 is h by its number, and Magma_R must come back as magma_r. The first point has h = 1,
  // which is the low end both of the data's range 1 to 8 and of the given 1,10, so its colour is
  // the first of the map. In the last case --legend switches both keys on, but without a colour
  // source neither is drawn.
  const Case cases[] = {
      {{"--color-by", "h", "--colormap", "plasma"}, TColorSource::Values, "plasma", {}, {}, false, true, false, 0x87080D},
      {{"--color-by", "4", "--colormap", "Magma_R", "--color-range", "1,10", "--log-color"},
       TColorSource::Values, "magma_r", 1.0, 10.0, true, true, false, 0xBFFDFC},
      {{"--color-by", "h", "--no-legend"}, TColorSource::Values, "viridis", {}, {}, false, false, false, 0x540144},
      {{"--class", "kind"}, TColorSource::Classes, "viridis", {}, {}, false, true, true, data::ClassPalette[0]},
      {{"--class", "kind", "--no-legend"}, TColorSource::Classes, "viridis", {}, {}, false, false, false,
       data::ClassPalette[0]},
      {{"--delimiter", "comma", "--legend"}, TColorSource::None, "viridis", {}, {}, false, true, true, black},
  };
  for (const Case& c : cases) {
    // Names the failing case by its first two words and its last one, so a case needs at least two
    // arguments.
    SCOPED_TRACE(c.Arguments.front() + std::string(" ") + c.Arguments[1] + " " + c.Arguments.back());
    // A window for this case alone, apart from the fixture's. The wait and the chart below must
    // therefore be taken from it and not from the fixture's helpers.
    TViewerWindow shown;
    std::vector<const char*> argv = {"rot3d-view"};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    argv.push_back(path.c_str());
    TCommandLine command;
    ASSERT_EQ(ParseCommandLine(int(argv.size()), argv.data(), command), std::nullopt);
    OpenFromCommandLine(command, shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.Loading(); }, 20000));
    const TColorChoice choice = shown.Panel().Colors().Choice();
    EXPECT_EQ(choice.Source, c.Source);
    EXPECT_EQ(choice.Map, c.Map);
    EXPECT_EQ(choice.Low, c.Low);
    EXPECT_EQ(choice.High, c.High);
    EXPECT_EQ(choice.Log, c.Log);
    EXPECT_EQ(choice.ColorBar, c.ColorBar);
    EXPECT_EQ(choice.Legend, c.Legend);
    const TRot3D& chart = shown.View().chart();
    EXPECT_EQ(chart.DataList()[0].Color, c.LowestColor);
    // The choice can have ColorBar on while nothing is drawn: with --class it is true, but a bar
    // needs colours by value. The same holds for the legend, which needs classes.
    const bool bar = c.Source == TColorSource::Values && c.ColorBar;
    ASSERT_EQ(chart.ColorBar().has_value(), bar);
    if (bar) {
      EXPECT_EQ(chart.ColorBar()->Name, "h");
      EXPECT_EQ(chart.ColorBar()->Scale.Map().Name(), c.Map);
      // Without --color-range the limits are the smallest and largest h, 1 and 8; in the second
      // case they are the given 1 and 10.
      EXPECT_EQ(chart.ColorBar()->Scale.Low(), c.Low.value_or(1));
      EXPECT_EQ(chart.ColorBar()->Scale.High(), c.High.value_or(8));
    }
    EXPECT_EQ(chart.Legend().size(), c.Source == TColorSource::Classes && c.Legend ? 3u : 0u);
  }
}

// Bad colour options are refused with the render command's messages, and nothing opens.
TEST(CommandLine, RefusesBadColourOptionsAsTheRenderCommandDoes) {
  // The messages stand here without the program's name, which is added in the comparison. The
  // range 0,5 is refused because of --log-color: its lower end is not above 0.
  const std::pair<std::vector<const char*>, std::string> cases[] = {
      {{"--color-by", "z", "--colormap", "virdis"}, "--colormap: unknown colour map \"virdis\"; did you mean viridis?"},
      {{"--color-by", "z", "--color-range", "5"}, "--color-range: two numbers LO,HI expected, not \"5\""},
      {{"--color-by", "z", "--color-range", "0,5", "--log-color"},
       "--color-range: colour range: a logarithmic scale needs values above 0, not 0..5"},
      {{"--class", "4", "--color-by", "z"}, "--class and --color-by: give one of them, not both"},
      {{"--color-by", "0"}, "--color-by: column numbers start at 1"},
  };
  for (const auto& [arguments, message] : cases) {
    std::vector<const char*> argv = {"rot3d-view"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back("a.csv");
    std::ostringstream err;
    // Messages go to the standard error stream, so its buffer is swapped for a string during the
    // parse. The old one must be put back before err goes out of scope at the end of the pass, or
    // std::cerr would write to a buffer that is gone.
    std::streambuf* const was = std::cerr.rdbuf(err.rdbuf());
    TCommandLine command;
    const std::optional<int> status = ParseCommandLine(int(argv.size()), argv.data(), command);
    std::cerr.rdbuf(was);
    EXPECT_EQ(status, 2) << message;
    EXPECT_EQ(err.str(), "rot3d-view: " + message + "\n");
  }
}

// A drag shows the settings' budget of points, at first the default, or the panel's,
// which is kept for the next run; the command line's for its run only.
TEST_F(Opening, TheDragPointBudgetComesFromTheSettingsThePanelOrTheCommandLine) {
  auto* box = window->findChild<QSpinBox*>(QStringLiteral("dragPointBudget"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Chart().DragPointBudget(), DefaultDragPointBudget);
  EXPECT_EQ(box->value(), DefaultDragPointBudget);
  // Setting the box acts like the user's own change: the chart follows at once and the value is
  // stored. The settings object and the window made afresh below both find the 0.
  box->setValue(0);
  EXPECT_EQ(Chart().DragPointBudget(), 0);
  EXPECT_EQ(TViewerSettings().DragPointBudget(), 0);
  EXPECT_EQ(TViewerWindow().View().chart().DragPointBudget(), 0);

  // No file is named, yet the budget must still be applied. The 0 stored above is what tells the
  // two ways apart: chart and box go to 5000 while the settings keep 0.
  const char* argv[] = {"rot3d-view", "--drag-point-budget", "5000"};
  TCommandLine command;
  ASSERT_EQ(ParseCommandLine(3, argv, command), std::nullopt);
  OpenFromCommandLine(command, *window);
  EXPECT_EQ(Chart().DragPointBudget(), 5000);
  EXPECT_EQ(box->value(), 5000);
  EXPECT_EQ(TViewerSettings().DragPointBudget(), 0);
}

TEST_F(Opening, FileOpenShowsTheDataFilesAndOpensTheChosenOne) {
  const QString npy = Path("cloud.npy");
  // The values are given point after point, so nine numbers make three points.
  WriteNpy(npy.toStdString(), {1, 2, 3, 4, 5, 6, 7, 8, 10});
  Action("Open…")->trigger();
  auto* files = Dialog<QFileDialog>();
  ASSERT_NE(files, nullptr);
  // The front filter is the one a file dialog starts with, so it decides which files the user sees
  // first.
  EXPECT_EQ(files->nameFilters().front(), "Data files (*.csv *.tsv *.txt *.dat *.npy *.npz *.ply *.off *.las *.gz)");
  ChooseFile(files, npy);
  ASSERT_TRUE(WaitLoaded());
  EXPECT_TRUE(NoDialog<TImportDialog>());  // an array needs no choices
  EXPECT_EQ(Points(Chart()), (std::vector<TPoint3D>{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}));
  EXPECT_EQ(Status("points"), "3 points");
}

// File > Add to the View puts another file's points after those shown, in the next colour
// of the class palette (a point cloud in its own), without asking about an array or cloud.
TEST_F(Opening, AddToTheViewShowsSeveralFilesEachInItsColour) {
  const QString npy = Path("cloud.npy");
  WriteNpy(npy.toStdString(), {1, 2, 3, 4, 5, 6});
  const QString ply = Write("mesh.ply",
                            "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
                            "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
                            "end_header\n7 8 9 0 255 0\n");
  const QString other = Path("other.npy");
  WriteNpy(other.toStdString(), {10, 11, 12});
  window->Open(npy);
  ASSERT_TRUE(WaitLoaded());
  // Each load must end before the next file is added, because the order of the points, the title
  // and the colours below depends on the order of the files.
  for (const QString& added : {ply, other}) {
    Action("Add to the View…")->trigger();
    auto* files = Dialog<QFileDialog>();
    ASSERT_NE(files, nullptr);
    ChooseFile(files, added);
    ASSERT_TRUE(WaitLoaded());
  }
  EXPECT_TRUE(NoDialog<TImportDialog>());
  EXPECT_EQ(Points(Chart()), (std::vector<TPoint3D>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
  // Items 0 and 1 are from cloud.npy, 2 from mesh.ply and 3 from other.npy. The first file stays
  // black and the mesh keeps its vertex colour 0 255 0, which is lime. The third file gets the
  // second palette entry, although no file before it shows a palette colour.
  const TDataList& list = Chart().DataList();
  EXPECT_EQ(list[0].Color, platform::clBlack);
  EXPECT_EQ(list[2].Color, platform::clLime);
  EXPECT_EQ(list[3].Color, data::ClassPalette[1]);
  EXPECT_EQ(Status("points"), "4 points from 3 files");
  EXPECT_EQ(window->windowTitle(), "cloud.npy + mesh.ply + other.npy — rot3d-view");

  // Open replaces them all again.
  window->Open(other);
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(Points(Chart()), (std::vector<TPoint3D>{{10, 11, 12}}));
  EXPECT_EQ(Status("points"), "1 point");
}

// The header line below a preamble is chosen in the dialog; a row that breaks the detected
// layout is shown in red with why.
TEST_F(Opening, TheImportDialogTakesAHeaderLineAndShowsWhereTheLayoutBreaks) {
  std::string text = "Logger 7\n\nx,y,z\n";
  for (int r = 0; r < 30; ++r) text += r == 25 ? "1,2,3,4\n" : "1,2,3\n";
  const QString path = Write("logger.csv", text);
  window->Open(path);
  TImportDialog* dialog = ImportDialog();
  ASSERT_NE(dialog, nullptr);
  auto* headerLine = dialog->findChild<QSpinBox*>();
  ASSERT_NE(headerLine, nullptr);
  headerLine->setValue(3);
  EXPECT_EQ(dialog->Preview().ColumnNames, (std::vector<std::string>{"x", "y", "z"}));
  // The preview must end with the row that breaks the layout, although the file goes on. Table
  // rows and Preview().Rows share their index, so one number serves for both.
  const int last = dialog->PreviewTable()->rowCount() - 1;
  ASSERT_EQ(dialog->Preview().Rows.at(std::size_t(last)).Line, 29u);
  EXPECT_EQ(dialog->PreviewTable()->item(last, 0)->foreground().color(), QColor(176, 0, 0));
  EXPECT_TRUE(dialog->PreviewTable()->verticalHeaderItem(last)->toolTip().contains("breaks"));
  EXPECT_EQ(dialog->Choice().HeaderLine, 3u);
}

TEST_F(Opening, TheImportDialogPreviewsEachChoiceAndLoadsWithIt) {
  const QString path = Write("semi.csv", Semicolons);
  window->Open(path);
  TImportDialog* dialog = ImportDialog();
  ASSERT_NE(dialog, nullptr);
  // Detected: semicolons and a header; without decimal commas only z is a numeric column.
  EXPECT_EQ(dialog->findChildren<QComboBox*>().at(0)->itemText(0), "Detect (semicolon)");
  EXPECT_EQ(dialog->Preview().ColumnNames, (std::vector<std::string>{"kind", "x", "y", "z"}));
  EXPECT_EQ(dialog->PreviewTable()->rowCount(), 4);
  // The preview shows the field as it is written in the file, comma included, not as a number.
  EXPECT_EQ(dialog->PreviewTable()->item(1, 1)->text(), "2,5");

  // The boxes are found by their order in the dialog, here and as index 5 in the tests below. A
  // new box placed before the class box would shift these indexes.
  QList<QComboBox*> boxes = dialog->findChildren<QComboBox*>();  // delimiter, header, x, y, z, class
  dialog->findChild<QCheckBox*>()->setChecked(true);             // decimal comma
  Choose(boxes[5], 1);                                           // class: kind
  // Columns are counted from 1: x, y and z come from 2, 3 and 4, and the class from 1. The decimal
  // comma is what makes columns 2 and 3 numeric.
  EXPECT_EQ(dialog->Preview().Columns, (data::TColumnChoice{2, 3, 4, 1, 0}));
  EXPECT_EQ(Header(dialog, 0), "class ← 1: kind");
  EXPECT_EQ(Header(dialog, 1), "x ← 2: x");
  EXPECT_TRUE(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());

  // Split at the decimal commas, the rows have two fields, which cannot give x, y and z;
  // the first row names no columns any more.
  Choose(boxes[0], int(data::TDelimiter::Comma));
  // At commas "a;1,5;2;3" splits into "a;1" and "5;2;3". The old header has no comma and is one
  // field, shown as the first row.
  EXPECT_EQ(dialog->PreviewTable()->columnCount(), 2);
  EXPECT_EQ(dialog->PreviewTable()->item(0, 0)->text(), "kind;x;y;z");
  EXPECT_EQ(dialog->PreviewTable()->item(1, 0)->text(), "a;1");
  EXPECT_FALSE(dialog->Preview().ColumnProblem.empty());
  EXPECT_FALSE(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
  Choose(boxes[0], int(data::TDelimiter::Semicolon));
  // The class is chosen anew after the delimiter has changed twice, so the load below does not
  // depend on whether the dialog kept it.
  Choose(boxes[5], 1);
  EXPECT_EQ(dialog->Preview().Columns.Class, 1u);

  dialog->accept();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(Points(Chart()), SemicolonPoints);
  auto* legend = window->Panel().findChild<QTreeWidget*>();
  ASSERT_EQ(legend->topLevelItemCount(), 3);
  // Class names with their numbers of points: the rows read a, b, a, c.
  const char* classes[][2] = {{"a", "2"}, {"b", "1"}, {"c", "1"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(legend->topLevelItem(i)->text(0), classes[i][0]);
    EXPECT_EQ(legend->topLevelItem(i)->text(1), classes[i][1]);
  }
}

TEST_F(Opening, TheChoiceIsRememberedForThatFileOnly) {
  const QString semi = Write("semi.csv", Semicolons);
  const QString other = Write("other.csv", "1,2,3\n");
  window->Open(semi);
  TImportDialog* dialog = ImportDialog();
  ASSERT_NE(dialog, nullptr);
  // Two choices differ from what was detected, the decimal comma and the class, so the second
  // opening can read the same points only if both were remembered.
  dialog->findChild<QCheckBox*>()->setChecked(true);
  Choose(dialog->findChildren<QComboBox*>()[5], 1);
  dialog->accept();
  ASSERT_TRUE(WaitLoaded());

  window->Open(other);  // another file asks
  dialog = ImportDialog();
  ASSERT_NE(dialog, nullptr);
  // Turned down, so other.csv is not loaded and semi.csv can be opened next.
  dialog->reject();

  window->Open(semi);  // the same file does not, and reads as chosen
  // Checked straight after Open, before waiting, since a dialog here would mean that the choice
  // was not found.
  EXPECT_TRUE(NoDialog<TImportDialog>());
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(Points(Chart()), SemicolonPoints);
  const auto choice = TViewerSettings().ImportChoice(semi);
  ASSERT_TRUE(choice);
  EXPECT_TRUE(choice->DecimalComma);
  EXPECT_EQ(choice->Class, 1u);
}

// A choice that cannot read the file would otherwise be taken again at every open: after
// the message the dialog comes back with it, to be mended.
TEST_F(Opening, AChoiceThatCannotReadTheFileIsOfferedAgainAfterTheMessage) {
  const QString path = Write("semi.csv", Semicolons);
  window->Open(path);
  TImportDialog* dialog = ImportDialog();
  ASSERT_NE(dialog, nullptr);
  Choose(dialog->findChildren<QComboBox*>()[5], 1);  // class: kind, but no decimal comma
  // Without decimal commas "1,5" is no number, so the load fails after the dialog is gone.
  // WaitLoaded still succeeds, since it tells that loading ended and not that it went well.
  dialog->accept();
  ASSERT_TRUE(WaitLoaded());
  auto* box = Dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->informativeText().contains("decimal comma")) << box->informativeText().toStdString();
  EXPECT_TRUE(NoDialog<TImportDialog>());  // one window at a time
  // The message must be closed first; the import dialog comes up after it.
  box->accept();

  dialog = ImportDialog();
  ASSERT_NE(dialog, nullptr);
  // The class chosen before is still there and the decimal comma still off, so one tick mends the
  // choice.
  EXPECT_EQ(dialog->Choice().Class, 1u);
  EXPECT_FALSE(dialog->Choice().DecimalComma);
  dialog->findChild<QCheckBox*>()->setChecked(true);
  dialog->accept();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_TRUE(NoDialog<QMessageBox>());
  EXPECT_EQ(Points(Chart()), SemicolonPoints);
  // The mended choice has taken the place of the failing one in the settings, so the next open
  // will not fail again.
  EXPECT_TRUE(TViewerSettings().ImportChoice(path)->DecimalComma);
}

TEST_F(Opening, RecentFilesComeFirstAndOpenAgain) {
  const QString first = Path("first.npy"), second = Path("second.npy");
  WriteNpy(first.toStdString(), {1, 1, 1});
  WriteNpy(second.toStdString(), {2, 2, 2, 3, 3, 3});
  for (const QString& path : {first, second}) {
    window->Open(path);
    ASSERT_TRUE(WaitLoaded());
  }
  QMenu* recent = Action("Open Recent")->menu();
  // Sent by hand because the menu is not popped up in the test; the entries are read just after
  // it.
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 2);
  EXPECT_EQ(recent->actions()[0]->text(), second);
  EXPECT_EQ(recent->actions()[1]->text(), first);
  recent->actions()[1]->trigger();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(window->ShownFile(), first);
  // Opening a file again moves it to the front and does not list it twice.
  EXPECT_EQ(TViewerSettings().RecentFiles(), (QStringList{first, second}));
}

TEST_F(Opening, AFileDroppedOnTheWindowOpens) {
  const QString path = Path("dropped.npy");
  WriteNpy(path.toStdString(), {1, 2, 3});
  // Both events hold only a pointer to this object, so it must outlive them.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  // In a real drag a drop comes only after the window has accepted the drag. Sending the events
  // directly does not enforce that, so the acceptance is checked by itself.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(window->ShownFile(), path);
  EXPECT_EQ(Chart().DataList().Size(), 1u);
}

// What is shown before a failed or cancelled load.
class Keeping : public Opening {
 protected:
  // The base comes first, since the directory and the window used here are its work. The picture
  // and title are taken after the load has ended, or they would show the state before it.
  void SetUp() override {
    Opening::SetUp();
    shown = Path("shown.npy");
    WriteNpy(shown.toStdString(), {1, 2, 3, 4, 5, 6});
    window->Open(shown);
    ASSERT_TRUE(WaitLoaded());
    picture = ChartPicture();
    title = window->windowTitle();
  }
  // Compares the data, the file, the title and the status text, and also the picture pixel for
  // pixel, so a changed view or colour is noticed even when the points are the same.
  void ExpectUnchanged() const {
    EXPECT_EQ(window->ShownFile(), shown);
    EXPECT_EQ(Points(Chart()), (std::vector<TPoint3D>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(Chart().ItemCount(), 2u);
    EXPECT_EQ(ChartPicture(), picture);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(Status("points"), "2 points");
  }

  QString shown, title;
  QImage picture;
};

TEST_F(Keeping, ABrokenFileTellsItsPlaceInOneMessageAndKeepsTheDataShown) {
  const QString broken = Write("broken.csv", "1,2,3\n4,5,6\n7,x,9\n");
  data::TReadOptions options;
  // Load takes the options directly and so passes by the import dialog, which Open would bring up
  // for this text file.
  window->Load(broken, options);
  ASSERT_TRUE(WaitLoaded());
  auto* box = Dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Cannot load broken.csv");
  EXPECT_TRUE(box->informativeText().startsWith(broken + ":3:3: ")) << box->informativeText().toStdString();
  EXPECT_EQ(window->findChildren<QMessageBox*>().size(), 1);
  // Checked while the message is still open, so the old data must stay in place during it and not
  // be brought back afterwards.
  ExpectUnchanged();
  box->accept();
}

TEST_F(Keeping, AFileWithoutDataRowsIsRefusedAndKeepsTheDataShown) {
  const QString header = Write("header.csv", "x,y,z\n");
  window->Load(header, data::TReadOptions());
  ASSERT_TRUE(WaitLoaded());
  auto* box = Dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  // The header has five characters, so 1:6 is the place just after it, where the line ends.
  EXPECT_EQ(box->informativeText(), header + ":1:6: expected a data row after the header line, found the end of the file");
  ExpectUnchanged();
  box->accept();
}

TEST_F(Keeping, AMissingFileIsToldAndLeavesTheRecentList) {
  const QString missing = Path("missing.csv");
  // Put in the list beforehand, so that its absence after the failed open shows that it was taken
  // out.
  TViewerSettings().AddRecentFile(missing);
  window->Open(missing);
  // There is no wait for a load: the refusal must come from Open itself.
  auto* box = Dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Cannot open missing.csv");
  EXPECT_TRUE(box->informativeText().startsWith(missing)) << box->informativeText().toStdString();
  EXPECT_FALSE(TViewerSettings().RecentFiles().contains(missing));
  ExpectUnchanged();
  box->accept();
}

TEST_F(Keeping, APipeIsRefusedBeforeAnythingIsRead) {
  const std::string fifo = dir / "pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  window->Open(QString::fromStdString(fifo));  // would wait for a writer if it were opened
  auto* box = Dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Cannot open pipe.csv");
  EXPECT_TRUE(box->informativeText().contains("found a pipe")) << box->informativeText().toStdString();
  EXPECT_FALSE(window->Loading());
  ExpectUnchanged();
  box->accept();
}

// A load from a pipe that the test feeds: the reader waits for more in the middle of the
// file until the test lets it go, so that Cancel comes surely during the load.
TEST_F(Keeping, ACancelledLoadShowsNothingOfWhatItRead) {
  const std::string fifo = dir / "feed.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Shared with the feeder thread, hence atomic. The feeder sets written once the pipe has taken
  // all rows, and the test sets release to let it close the pipe.
  std::atomic<bool> release = false, written = false;
  std::thread feeder([&] {
    // Opening a pipe for writing blocks until someone opens it for reading, so the feeder stands
    // still here until the load begins.
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    std::string rows;
    for (int i = 0; i < 200000; ++i) rows += std::to_string(i) + ",1,2\n";  // about 2.4 MB: several blocks
    // One write may take only part of the rows, so the loop goes on from where the last one
    // stopped.
    for (std::size_t done = 0; done < rows.size();)
      done += std::max<ssize_t>(0, ::write(fd, rows.data() + done, rows.size() - done));
    // The pipe stays open after the last row, so the reader finds no end of file and the load
    // cannot finish by itself before Cancel is pressed.
    written = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::close(fd);
  });
  data::TReadOptions options;
  // Load and not Open, which refuses a pipe.
  window->Load(QString::fromStdString(fifo), options);
  auto* cancel = window->statusBar()->findChild<QPushButton*>("cancel");
  // The wait keeps handling the window's events, and it can succeed only if the reader takes the
  // rows at the same time, as a pipe holds far less than all of them.
  EXPECT_TRUE(QTest::qWaitFor([&] { return written.load(); }, 20000));  // the window answered meanwhile
  EXPECT_TRUE(window->Loading());
  EXPECT_TRUE(cancel->isVisible());
  // The click must come before release. The other way round, the end of the file could reach the
  // reader first and the load could finish as a normal one.
  QTest::mouseClick(cancel, Qt::LeftButton);
  release = true;
  ASSERT_TRUE(WaitLoaded());
  // The thread uses fifo, release and written by reference, so it must have ended before they go
  // out of scope.
  feeder.join();
  EXPECT_FALSE(cancel->isVisible());
  EXPECT_TRUE(window->statusBar()->currentMessage().contains("cancelled"));
  EXPECT_TRUE(NoDialog<QMessageBox>());
  ExpectUnchanged();
}

}  // namespace
}  // namespace rot3d::viewer::testing
