// Export: the picture file at a whole scale read back by PIL, the clipboard, and the view
// as a scene that rot3d-render redraws to the same pixels.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include "AnimationDialog.h"
#include "PictureDialog.h"
#include "ViewPanel.h"
#include "ViewerFixture.h"

namespace rot3d::viewer::testing {
namespace {

// A cloud with classes and a point that is never drawn; marks come from the panel.
std::string Cloud() {
  // The nan row comes on top of the 400 rows of the loop, hence the 401 points that SetUp expects.
  std::string text = "a,b,c,group\nnan,1,2,g1\n";
  // The first row is -50,-44.25,0.000000,g0. Column c runs from 0 to 9.6, and i % 5 gives five
  // groups, the number the legend case counts on.
  for (int i = 0; i < 400; ++i)
    text += std::to_string((i * 37) % 101 - 50) + "," + std::to_string((i * 53) % 89 - 44) + ".25," +
            std::to_string((i * 71) % 97 * 0.1) + ",g" + std::to_string(i % 5) + "\n";
  return text;
}

// Chooses what the points are coloured by, by the text the panel lists it with.
void ColourBy(TViewerWindow& w, const QString& text) {
  auto* box = w.Panel().findChild<QComboBox*>("colorBy");
  // findText gives -1 for a missing entry, and setting that index would clear the selection
  // instead of failing.
  ASSERT_GE(box->findText(text), 0) << text.toStdString();
  // Choosing a column can start a load, so the callers that pick one wait until the window is no
  // longer loading.
  box->setCurrentIndex(box->findText(text));
}

// Starts each test with the classed cloud loaded and adds the two outside programs that judge an
// export: Python for pictures and the render command for scenes.
class Exporting : public ViewerTest {
 protected:
  void SetUp() override {
    // Has to come first: it clears the settings and makes the window that the load below uses.
    ViewerTest::SetUp();
    data::TReadOptions options;
    options.Class = data::TColumn::Named("group");
    window->Load(Write("cloud.csv", Cloud()), options);
    ASSERT_TRUE(WaitLoaded());
    ASSERT_EQ(Chart().DataList().Size(), 401u);
  }
  // Runs the Python with PIL on a script; true when it ends with status 0.
  static bool Python(const QString& script, const QStringList& arguments, QString* output) {
    QProcess python;
    // What follows the script becomes sys.argv[1] and onwards inside it.
    python.start(QStringLiteral(ROT3D_TEST_PYTHON), QStringList{"-c", script} + arguments);
    python.waitForFinished(60000);
    *output = QString::fromUtf8(python.readAllStandardError() + python.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash is ruled out first. A
    // failed assert or sys.exit with a message in the script ends with status 1.
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
  }
  void ExportScene(const QString& path) {
    Action("Export View as Scene…")->trigger();
    auto* files = Dialog<QFileDialog>();
    ASSERT_NE(files, nullptr);
    ChooseFile(files, path);
    // The file is expected as soon as the dialog is accepted, so the scene has to be written
    // before accept returns.
    ASSERT_TRUE(QFile::exists(path));
  }
  // rot3d-render's picture of the scene.
  static QImage Rendered(const QString& scene, const QString& picture) {
    QProcess render;
    render.start(QStringLiteral(ROT3D_RENDER), {scene, picture});
    render.waitForFinished(60000);
    // Not fatal, because gtest's fatal checks can only be used in functions that return void.
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    // A loaded PNG may come in another pixel format; converting it gives the comparison with the
    // chart's picture a fixed one.
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
  }
  // The scene's text.
  static QString SceneText(const QString& scene) {
    QFile file(scene);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  }
};

TEST_F(Exporting, APictureAtScale2IsTheScreenInExact2By2BlocksForPIL) {
  const QString shown = Path("shown.png"), exported = Path("big.png");
  // Grabbed before the dialog opens, as the reference for every exported pixel.
  ASSERT_TRUE(window->View().grab().toImage().save(shown));  // what the window shows, saved by Qt
  Action("Export Picture…")->trigger();
  auto* dialog = Dialog<TPictureDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>()->setText(exported);
  dialog->findChild<QSpinBox*>()->setValue(2);
  dialog->accept();
  ASSERT_TRUE(QFile::exists(exported));
  // Screen pixel (3, 5) must fill (6, 10), (7, 10), (6, 11) and (7, 11) with its exact colour, so
  // any smoothing in the enlargement fails.
  const QString script = QStringLiteral(R"(
import sys
from PIL import Image
shown = Image.open(sys.argv[1]).convert("RGB")
big = Image.open(sys.argv[2])
assert big.format == "PNG" and big.mode == "RGB", (big.format, big.mode)
w, h = shown.size
assert big.size == (2 * w, 2 * h), (big.size, shown.size)
s, b = shown.load(), big.load()
for y in range(h):
    for x in range(w):
        for dy in (0, 1):
            for dx in (0, 1):
                if b[2 * x + dx, 2 * y + dy] != s[x, y]:
                    sys.exit(f"pixel ({2 * x + dx}, {2 * y + dy}) is {b[2 * x + dx, 2 * y + dy]}, not {s[x, y]}")
)");
  QString output;
  EXPECT_TRUE(Python(script, {shown, exported}, &output)) << output.toStdString();
  // The settings were cleared in SetUp, so the 2 can only have been stored by this export.
  EXPECT_EQ(TViewerSettings().ExportScale(), 2);
}

// A turntable of the view: its first frame is the picture on screen, its frames and size
// as PIL reads them, and the view comes back when it is written.
TEST_F(Exporting, AnAnimationStartsFromTheViewShownAndPutsItBack) {
  const QString shown = Path("shown.png"), exported = Path("spin.gif");
  ASSERT_TRUE(window->View().grab().toImage().save(shown));
  // Taken before the export, which turns the view to make its frames.
  const double angleY = Chart().ViewAngleY();
  Action("Export Animation…")->trigger();
  auto* dialog = Dialog<TAnimationDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>()->setText(exported);
  // Found by name, where the picture dialog's spin box is found by type alone.
  dialog->findChild<QSpinBox*>(QStringLiteral("frames"))->setValue(6);
  dialog->accept();
  // The animation is finished some time after accept, so the test keeps events running until the
  // file is there. The angle is checked right after, so the view must be back by then.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(exported); }, 10000));
  EXPECT_EQ(Chart().ViewAngleY(), angleY);
  const QString script = QStringLiteral(R"(
import sys
from PIL import Image, ImageSequence
shown = Image.open(sys.argv[1]).convert("RGB")
spin = Image.open(sys.argv[2])
assert spin.n_frames == 6 and spin.size == shown.size, (spin.n_frames, spin.size, shown.size)
assert spin.convert("RGB").tobytes() == shown.tobytes(), "the first frame is not the view shown"
)");
  QString output;
  EXPECT_TRUE(Python(script, {shown, exported}, &output)) << output.toStdString();
}

TEST_F(Exporting, APictureThatCannotBeWrittenIsToldAndLeavesNoFile) {
  Action("Export Picture…")->trigger();
  auto* dialog = Dialog<TPictureDialog>();
  ASSERT_NE(dialog, nullptr);
  // The folder missing is never created, so the path cannot be opened for writing.
  const QString path = Path("missing/chart.png");
  dialog->findChild<QLineEdit*>()->setText(path);
  dialog->accept();
  auto* box = Dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->informativeText().contains(path)) << box->informativeText().toStdString();
  box->accept();
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Exporting, CopyPutsWhatTheWindowShowsOnTheClipboard) {
  const QImage shown = window->View().grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Text left from before shows that Copy replaces the clipboard's content and does not add to it.
  QApplication::clipboard()->setText("earlier");
  Action("Copy")->trigger();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasText());
  // PNG keeps pixels exactly, so the image can be compared for equality after the round trip.
  EXPECT_EQ(QImage::fromData(data->data("image/png")).convertToFormat(QImage::Format_RGB32), shown);
}

// Each view is exported and drawn by the render command: the same pixels as the chart's.
TEST_F(Exporting, TheSceneOfTheViewIsRedrawnByRot3dRenderToTheSamePixels) {
  struct Case {
    const char* Name;
    void (*Apply)(TViewerWindow&);
  };
  // The cases run in order on one window and each builds on the state the last one left; the
  // magnification of 1.37, for instance, stays in force. A new case has to undo what would disturb
  // it.
  const Case cases[] = {
      {"as loaded", [](TViewerWindow&) {}},
      {"dragged, glyph marks, wire frame",
       [](TViewerWindow& w) {
         QTest::mouseMove(&w.View(), QPoint(30, 40));
         QTest::mousePress(&w.View(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
         QTest::mouseMove(&w.View(), QPoint(123, 77));
         QTest::mouseRelease(&w.View(), Qt::LeftButton, Qt::NoModifier, QPoint(123, 77));
         // The shape's enum value serves as the index, so the panel must list the shapes in the
         // order of the enum.
         w.Panel().findChild<QComboBox*>("markShape")->setCurrentIndex(int(TMarkShape::Ring));
         w.View().setBoundBoxStyle(Rot3DWidget::bbFrame);
         w.View().setMagnification(1.37);
       }},
      {"one colour, axes off",
       [](TViewerWindow& w) {
         for (QCheckBox* box : w.Panel().findChildren<QCheckBox*>())
           if (box->text() == "Box around the data") box->setChecked(false);
         ColourBy(w, "One colour");
         w.View().setShowAxes(false);
         w.View().setFrameStyle(Rot3DWidget::fsEngraved);
       }},
      {"panned beyond the chart",
       [](TViewerWindow& w) {
         TRot3D& c = w.View().chart();
         c.SetMouseAction(MouseActMode::maPan);
         for (int drag = 0; drag < 3; ++drag) {
           c.MouseMove({}, 0, c.Height());
           c.MouseMove({platform::TShiftFlag::ssLeft}, c.Width() - 5, 0);
         }
         c.MouseMove({}, 0, 0);
         // Makes sure the drags took the origin past the right and top edges, since the case has
         // no point otherwise.
         ASSERT_GT(c.CentX(), c.Width());
         ASSERT_LT(c.CentY(), 0);
       }},
      {"coloured by values on a logarithmic scale of another map, with the colour bar",
       [](TViewerWindow& w) {
         // Undoes the panning case: the mouse rotates again and the origin returns inside the
         // chart, where the colouring can be seen.
         w.View().chart().SetMouseAction(MouseActMode::maRotate);
         w.View().setCenter({200, 150});
         ColourBy(w, "c");
         // The map and range are set only after the load has ended, so they apply to the new
         // colouring.
         ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Loading(); }, 20000));
         w.Panel().findChild<QComboBox*>("colorMap")->setCurrentText("cividis");
         w.Panel().findChild<QLineEdit*>("colorHigh")->setText("6.5");
         // setText clears the modified flag that typing would set, so the test sets it and then
         // emits editingFinished itself to stand for a user's edit. The new end of 6.5 lies below
         // the largest value, 9.6.
         w.Panel().findChild<QLineEdit*>("colorHigh")->setModified(true);
         emit w.Panel().findChild<QLineEdit*>("colorHigh")->editingFinished();
         for (QCheckBox* box : w.Panel().findChildren<QCheckBox*>())
           if (box->text() == "Logarithmic") box->setChecked(true);
         ASSERT_TRUE(w.View().chart().ColorBar());
       }},
      {"classes with their legend",
       [](TViewerWindow& w) {
         ColourBy(w, "group");
         ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Loading(); }, 20000));
         for (QCheckBox* box : w.Panel().findChildren<QCheckBox*>())
           if (box->text() == "Legend in the picture") box->setChecked(true);
         // One line for each of g0 to g4.
         ASSERT_EQ(w.View().chart().Legend().size(), 5u);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    c.Apply(*window);
    const QString scene = Path("view" + std::to_string(n) + ".json");
    // The counter goes up only here, after the scene's name has used it, so view0.json belongs to
    // view0.png.
    const QString picture = Path("view" + std::to_string(n++) + ".png");
    ExportScene(scene);
    EXPECT_EQ(Rendered(scene, picture), ChartPicture()) << c.Name;
  }
}

// The scene of a loaded file names the file instead of listing its points, however many.
TEST_F(Exporting, TheSceneOfALoadedFileNamesItAndIsRedrawnToTheSamePixels) {
  std::vector<double> values;
  // The values lie row by row, x, y, z, as WriteNpy expects. The remainders repeat after 1009
  // rows, and the small term keeps the repeated points apart.
  for (int i = 0; i < 40000; ++i)
    for (int axis : {37, 53, 71}) values.push_back(((i * axis) % 1009 - 504) / 7.0 + i * 1e-6);
  const QString array = Path("many.npy");
  WriteNpy(array.toStdString(), values);
  window->Open(array);
  ASSERT_TRUE(WaitLoaded());
  ASSERT_EQ(Chart().DataList().Size(), 40000u);
  const QString scene = Path("many.json");
  ExportScene(scene);
  // 40000 listed points could not fit in 4096 bytes, so the size alone shows that they were left
  // out.
  EXPECT_LT(QFileInfo(scene).size(), 4096);
  const QString text = SceneText(scene);
  EXPECT_TRUE(text.contains("\"data\": [") && text.contains(array) && !text.contains("\"items\"")) << text.toStdString();
  // The render command reads many.npy again, so the array must still be in place here.
  EXPECT_EQ(Rendered(scene, Path("many.png")), ChartPicture());
}

// A file that has changed since it was read no longer holds what the chart shows: the
// scene lists the points.
TEST_F(Exporting, TheSceneOfAFileChangedSinceItsLoadListsThePointsShown) {
  // The chart keeps its 401 points while the file now has one row. A scene that named the file
  // would be redrawn with that single point.
  Write("cloud.csv", "a,b,c,group\n1,2,3,g1\n");
  const QString scene = Path("changed.json");
  ExportScene(scene);
  const QString text = SceneText(scene);
  // Only the start of the text is printed on failure, as the scene holds hundreds of points.
  EXPECT_TRUE(text.contains("\"items\": [") && !text.contains("\"data\"")) << text.left(400).toStdString();
  EXPECT_EQ(Rendered(scene, Path("changed.png")), ChartPicture());
}

// A pipe cannot be read again: the scene lists the points it gave.
TEST_F(Exporting, TheSceneOfAPipeListsItsPoints) {
  const std::string fifo = dir / "feed.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing blocks until a reader opens it, so this needs its own thread while
  // the main one starts the load and runs events.
  std::thread feeder([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    std::string rows = "x,y,z\n";
    for (int i = 0; i < 300; ++i) rows += std::to_string(i % 17) + "," + std::to_string(i % 11) + ".5," + std::to_string(i) + "\n";
    // A write to a pipe may take only part of the rows, so done moves on by what was accepted and
    // the rest follows.
    for (std::size_t done = 0; done < rows.size();)
      done += std::max<ssize_t>(0, ::write(fd, rows.data() + done, rows.size() - done));
    ::close(fd);
  });
  window->Load(QString::fromStdString(fifo), {});
  // The result is kept and checked only after the join: a fatal check that returned earlier would
  // destroy a running std::thread, which ends the whole program.
  const bool loaded = WaitLoaded();
  feeder.join();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(Chart().DataList().Size(), 300u);
  const QString scene = Path("pipe.json");
  ExportScene(scene);
  const QString text = SceneText(scene);
  EXPECT_TRUE(text.contains("\"items\": [") && !text.contains("\"data\"")) << text.left(400).toStdString();
  // The pipe has no writer any more, so the picture can match only if the scene itself carries the
  // points.
  EXPECT_EQ(Rendered(scene, Path("pipe.png")), ChartPicture());
}

}  // namespace
}  // namespace rot3d::viewer::testing
