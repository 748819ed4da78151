// The widget's picture leaving it: files, the clipboard, and the standard context menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "WidgetFixture.h"

namespace widgettest {
namespace {

// Checks the picture as it leaves the widget against ChartPicture, which draws the same scene
// afresh. The fixture gives each test a shown widget with the scene in it and a temporary folder
// of its own. Saving and copying are first called directly, then reached through the context menu.
// A menu test queues Choose before the right press that opens the menu, and then waits in the
// event loop while timers pick the entries.
class WidgetExport : public ShownWidget {
 protected:
  void SetUp() override {
    ShownWidget::SetUp();
    ASSERT_TRUE(dir.isValid());
    Scene(widget->chart());
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(WidgetExport, SavesBmpOrPngByTheExtension) {
  // The names show that only the last extension counts and that its case does not matter:
  // chart.v2.PNG is a PNG file.
  for (const QString name : {"chart.bmp", "chart.v2.PNG", "upper.BMP"}) {
    QString error;
    ASSERT_TRUE(widget->saveImage(Path(name), 1, &error)) << error.toStdString();
    QImage saved(Path(name));
    ASSERT_FALSE(saved.isNull()) << name.toStdString();
    // QImage compares unequal when the formats differ, so what a file loads as is brought to the
    // RGB32 of ChartPicture first.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), ChartPicture(*widget)) << name.toStdString();
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // each under its own name
}

TEST_F(WidgetExport, SavesEnlargedByAWholeScale) {
  ASSERT_TRUE(widget->saveImage(Path("big.png"), 3));
  EXPECT_EQ(QImage(Path("big.png")).convertToFormat(QImage::Format_RGB32), Blocks(ChartPicture(*widget), 3));
  QString error;
  // Scale 0 is refused with a message, and before any file is created.
  EXPECT_FALSE(widget->saveImage(Path("zero.png"), 0, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(Path("zero.png")));
}

TEST_F(WidgetExport, RefusesWhatItCannotWriteNamingTheFile) {
  struct Case {
    QString Name, Says;
  };
  const Case cases[] = {{"chart.xyz", "must end in .png, .bmp or one of ."},
                        {"chart", "must end in .png, .bmp or one of ."},
                        {"missing/chart.bmp", "Cannot create file"},
                        {"missing/chart.png", "Cannot create file"},
                        {"missing/chart.jpg", "Cannot create file"}};
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(widget->saveImage(Path(c.Name), 1, &error)) << c.Name.toStdString();
    EXPECT_TRUE(error.contains(Path(c.Name))) << error.toStdString();
    EXPECT_TRUE(error.contains(c.Says)) << error.toStdString();
  }
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Formats beyond PNG and BMP go through Qt's image writers: the file holds the picture
// (exactly for a lossless format; for JPEG, whose loss is largest at single-pixel marks,
// within a mean difference of a few levels), enlarged as asked.
TEST_F(WidgetExport, SavesTheFormatsOfQtsImageWriters) {
  struct Case {
    QString Name;
    int Scale;
    double MeanTolerance;
  };
  for (const Case& c : {Case{"chart.tiff", 1, 0}, Case{"chart.ppm", 2, 0}, Case{"chart.JPG", 1, 4}}) {
    if (!QImageWriter::supportedImageFormats().contains(QFileInfo(c.Name).suffix().toLower().toLatin1())) continue;
    QString error;
    ASSERT_TRUE(widget->saveImage(Path(c.Name), c.Scale, &error)) << error.toStdString();
    const QImage saved = QImage(Path(c.Name)).convertToFormat(QImage::Format_RGB32);
    const QImage expected = Blocks(ChartPicture(*widget), c.Scale);
    ASSERT_EQ(saved.size(), expected.size()) << c.Name.toStdString();
    double difference = 0;
    for (int y = 0; y < saved.height(); ++y)
      for (int x = 0; x < saved.width(); ++x) {
        const QRgb a = saved.pixel(x, y), b = expected.pixel(x, y);
        difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      }
    EXPECT_LE(difference / (3.0 * saved.width() * saved.height()), c.MeanTolerance) << c.Name.toStdString();
  }
  EXPECT_TRUE(QImageWriter::supportedImageFormats().contains("jpeg"));
}

TEST_F(WidgetExport, CopiesPngAndBmpToTheClipboard) {
  // Text put there first shows that the copy replaces the whole clipboard content instead of
  // adding to it.
  QApplication::clipboard()->setText("earlier text");
  widget->copyToClipboard();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasText());
  for (const char* type : {"image/png", "image/bmp"}) {
    const QImage pasted = QImage::fromData(data->data(type));
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), ChartPicture(*widget)) << type;
  }
}

// Picks an entry of the popup once it is open; sub-menus are opened by their entry first.
void Choose(const QStringList& path, int level = 0) {
  // The path and level are captured by value because Choose returns before the timer fires. Until
  // a popup is open, each firing starts a new timer, so Choose may be called before the menu
  // exists.
  QTimer::singleShot(20, qApp, [path, level] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return Choose(path, level);
    for (QAction* action : menu->actions()) {
      if (action->text() != path[level]) continue;
      if (level + 1 < path.size()) {
        menu->setActiveAction(action);
        // Once open, the sub-menu is the active popup, so the next call looks for its entry there.
        // For {"copy", "To Clipboard"}, level 0 opens "copy" and level 1 triggers "To Clipboard".
        action->menu()->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
        return Choose(path, level + 1);
      }
      // Triggering an action from code does not close the menus as a click does. They are closed
      // here one by one, as the tests wait for the last popup to go.
      action->trigger();
      while (QWidget* open = QApplication::activePopupWidget()) open->close();
      return;
    }
    ADD_FAILURE() << "no entry " << path[level].toStdString();
    menu->close();
  });
}

QStringList Entries(QMenu& menu) {
  QStringList texts;
  for (QAction* action : menu.actions()) texts << action->text();
  return texts;
}

TEST_F(WidgetExport, StandardMenuOffersTheDemosEntries) {
  widget->setStandardContextMenu(true);
  Press({100, 100}, Qt::RightButton);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Entries(*menu), (QStringList{"Rotate", "Zoom", "Pan", "copy"}));
  EXPECT_EQ(Entries(*menu->actions().last()->menu()), (QStringList{"To Clipboard", "To BMP File"}));
  menu->close();
}

TEST_F(WidgetExport, StandardMenuChoosesTheMouseActionAndCopies) {
  widget->setStandardContextMenu(true);
  const double before = widget->magnification();
  Choose({"Zoom"});
  Press({100, 100}, Qt::RightButton);
  // Press returns with the menu already open, as the test above relies on, so this wait cannot end
  // before Choose has acted.
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(widget->mouseAction(), rot3d::Rot3DWidget::maZoom);
  EXPECT_EQ(widget->magnification(), before);  // the right press reached no chart

  // Emptied first, so that the picture found below can only come from the menu entry.
  QApplication::clipboard()->clear();
  Choose({"copy", "To Clipboard"});
  Press({100, 100}, Qt::RightButton);
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  const QImage pasted = QImage::fromData(QApplication::clipboard()->mimeData()->data("image/png"));
  EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), ChartPicture(*widget));
}

TEST_F(WidgetExport, StandardMenuSavesToTheFileChosenInTheDialog) {
  widget->setStandardContextMenu(true);
  const QString path = Path("from menu.bmp");
  // Types the name into the dialog's name box, as a user would, and accepts, until the
  // dialog closes; after five seconds it cancels the dialog, so that the test fails
  // instead of waiting for ever. (selectFile leaves the box alone while it has focus.)
  const QDeadlineTimer deadline(5000);
  // seen tells a dialog that has closed from one that has not opened yet: without a dialog,
  // polling goes on until one has been seen or the deadline has passed. Only then is finished set.
  bool seen = false, finished = false;
  std::function<void()> fillDialog = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog && (seen || deadline.hasExpired())) {
      finished = true;
      return;
    }
    if (dialog) {
      seen = true;
      if (deadline.hasExpired()) {
        ADD_FAILURE() << "the dialog did not take " << path.toStdString();
        dialog->reject();
      } else {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name) name->setText(path);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
      }
    }
    // The lambda holds the test's locals by reference, so the test must not return while a timer
    // is pending; finished is set on the one path that starts no new timer.
    QTimer::singleShot(20, qApp, fillDialog);
  };
  // Set before the menu is used, so that the dialog gets filled even if the menu entry does not
  // return until the dialog closes.
  QTimer::singleShot(20, qApp, fillDialog);
  Choose({"copy", "To BMP File"});
  Press({100, 100}, Qt::RightButton);
  // Ten seconds is longer than the five of the deadline, which leaves time for the cancelled
  // dialog to be noticed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), ChartPicture(*widget));
}

// A widget that is not on the screen learns of a new size only when it is shown; what it
// saves or copies must still have the size it was given, not the one it had before.
TEST(HiddenWidgetExport, SavesAndCopiesAtTheSizeItWasGiven) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  rot3d::Rot3DWidget widget;
  Scene(widget.chart());
  widget.resize(321, 123);
  ASSERT_TRUE(widget.saveImage(dir.filePath("hidden.png")));
  const QImage saved = QImage(dir.filePath("hidden.png")).convertToFormat(QImage::Format_RGB32);
  // ChartPicture takes its size from the chart itself, so the comparison below would also hold at
  // an old size; this line pins the size asked for.
  EXPECT_EQ(saved.size(), QSize(321, 123));
  EXPECT_EQ(saved, ChartPicture(widget));
  widget.resize(150, 140);
  widget.copyToClipboard();
  const QImage pasted = QImage::fromData(QApplication::clipboard()->mimeData()->data("image/png"));
  EXPECT_EQ(pasted.size(), QSize(150, 140));
  EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), ChartPicture(widget));
}

}  // namespace
}  // namespace widgettest
