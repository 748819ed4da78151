// The main form's commands: automatic rotation, mouse tracking, Exit and the popup menu
// with its mouse modes and exports.
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <array>
#include <chrono>
#include <ctime>

#include "DemoFixture.h"
#include "../ParamName.h"

namespace demotest {
namespace {

using Angles = std::array<double, 3>;

Angles ViewOf(const rot3d::TRot3D& chart) { return {chart.ViewAngleX(), chart.ViewAngleY(), chart.ViewAngleZ()}; }

// Calls `pass` at the start of each pass of a running automatic rotation (from its
// dispatch of pending events), numbering them from 1, for as long as it returns true.
void OnEachPass(demo::TForm1& form, std::function<bool(int)> pass, int number = 1) {
  QMetaObject::invokeMethod(
      qApp,
      [&form, pass, number] {
        if (!form.SBAutoRot->Down()) return OnEachPass(form, pass, number);  // not started yet
        if (pass(number)) OnEachPass(form, pass, number + 1);
      },
      Qt::QueuedConnection);
}

class AutoRotation : public DemoForm {
 protected:
  void ClickAutoRotation() { QTest::mouseClick(&Button(form->SBAutoRot), Qt::LeftButton); }
};

// Pass by pass: without frame pacing a pass handles only the events that were pending at
// its start, so each call of OnEachPass is the start of one pass.
class UnpacedAutoRotation : public AutoRotation {
 protected:
  void SetUp() override {
    AutoRotation::SetUp();
    rot3d::host::Application().SetFramePacing(false);
  }
  void TearDown() override {
    rot3d::host::Application().SetFramePacing(true);
    AutoRotation::TearDown();
  }
};

TEST_F(UnpacedAutoRotation, StepsFromZeroWithZFixedAndTheSecondClickRestoresTheBarsAngles) {
  std::vector<Angles> seen;
  Angles afterInnerRun{};
  OnEachPass(*form, [&](int pass) {
    seen.push_back(ViewOf(*form->Rot3D1));
    if (pass < 4) return true;
    ClickAutoRotation();  // runs the handler again, nested in this pass
    afterInnerRun = ViewOf(*form->Rot3D1);
    EXPECT_EQ(demo::AutoRotAngleX, 0);
    return false;
  });
  ClickAutoRotation();

  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (Angles{170, -10, 15}));  // before the first step
  EXPECT_EQ(seen[1], (Angles{1.12, 1.33, 90}));
  EXPECT_EQ(seen[2], (Angles{1.12 + 1.12, 1.33 + 1.33, 90}));
  EXPECT_EQ(seen[3], (Angles{1.12 + 1.12 + 1.12, 1.33 + 1.33 + 1.33, 90}));
  EXPECT_EQ(afterInnerRun, (Angles{170, 350, 15}));
  // The outer run finished its pass with one step from 0, then found the button up.
  EXPECT_EQ(demo::AutoRotAngleX, 1.12);
  EXPECT_EQ(demo::AutoRotAngleY, 1.33);
  EXPECT_EQ(ViewOf(*form->Rot3D1), (Angles{170, 350, 15}));
  EXPECT_FALSE(form->SBAutoRot->Down());
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());
}

TEST_F(UnpacedAutoRotation, WrapsEachAngleOncePastTheLimit) {
  double lastX = 0, lastY = 0, wrappedX = 0, wrappedY = 0;
  int wrappedAtX = 0, wrappedAtY = 0;
  OnEachPass(*form, [&](int pass) {
    // At the start of pass n the chart shows the step of pass n - 1.
    const double x = form->Rot3D1->ViewAngleX(), y = form->Rot3D1->ViewAngleY();
    if (pass > 2 && x < lastX && !wrappedAtX) wrappedAtX = pass - 1, wrappedX = x;
    if (pass > 2 && y < lastY && !wrappedAtY) wrappedAtY = pass - 1, wrappedY = y;
    lastX = x;
    lastY = y;
    if (pass < 330) return true;
    ClickAutoRotation();
    return false;
  });
  ClickAutoRotation();
  // 321 steps of 1.12 reach 359.52, the 322nd wraps to 0.64; Y wraps on the 271st to 0.43.
  EXPECT_EQ(wrappedAtX, 322);
  EXPECT_NEAR(wrappedX, 0.64, 1e-9);
  EXPECT_EQ(wrappedAtY, 271);
  EXPECT_NEAR(wrappedY, 0.43, 1e-9);
}

TEST_F(UnpacedAutoRotation, ReleaseRestoresTheBarsAfterTheBarsAndTheMouseMovedTheView) {
  OnEachPass(*form, [&](int pass) {
    if (pass == 2) {
      Bar(form->SBAngX).setFocus();
      QTest::keyClick(&Bar(form->SBAngX), Qt::Key_Right);
      EXPECT_EQ(form->NLabAlpha->Value(), 171);
    } else if (pass == 3) {
      DragOnChart({100, 100}, {300, 200});
    } else if (pass == 4) {
      ClickAutoRotation();
      return false;
    }
    return true;
  });
  ClickAutoRotation();
  EXPECT_EQ(ViewOf(*form->Rot3D1), (Angles{171, 350, 15}));
  EXPECT_EQ(form->SBAngX->Position(), 171);
  EXPECT_EQ(form->SBAngY->Position(), 350);
  EXPECT_EQ(form->NLabBeta->Value(), 350);
}

// The processor time of this process, and the paints of one window.
double ProcessorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget& window) { window.installEventFilter(this); }
  int Paints() const { return FPaints; }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++FPaints;
    return false;
  }

 private:
  int FPaints = 0;
};

struct TRotationSample {
  std::chrono::steady_clock::time_point Time;
  double Processor;
  int Paints;
};

// Each pass draws the chart once, which paints the window once: the paints count the
// passes. Timing bands are wide, for a loaded machine; what they must catch is a loop
// that spins (thousands of passes a second, a whole core busy).
TEST_F(AutoRotation, PassesComeAtTheScreensRefreshRateAndLeaveTheProcessorMostlyIdle) {
  const double rate = form->Handle()->screen()->refreshRate();
  ASSERT_GE(rate, 1);
  TPaintCounter counter(*form->Handle());
  const auto sample = [&] { return TRotationSample{std::chrono::steady_clock::now(), ProcessorSeconds(), counter.Paints()}; };
  TRotationSample start{}, end{};
  QTimer::singleShot(300, qApp, [&] { start = sample(); });  // once it runs
  QTimer::singleShot(1300, qApp, [&] {
    end = sample();
    ClickAutoRotation();
  });
  ClickAutoRotation();  // returns once the rotation has ended
  const double seconds = std::chrono::duration<double>(end.Time - start.Time).count();
  ASSERT_GT(seconds, 0.5);
  const double passesPerSecond = (end.Paints - start.Paints) / seconds;
  EXPECT_GT(passesPerSecond, rate / 3);
  EXPECT_LT(passesPerSecond, rate * 1.5);
  EXPECT_LT((end.Processor - start.Processor) / seconds, 0.5) << "of a core";
  EXPECT_FALSE(form->SBAutoRot->Down());
}

TEST_F(AutoRotation, ExitDuringTheRotationEndsItAndClosesTheForm) {
  OnEachPass(*form, [&](int pass) {
    if (pass < 3) return true;
    QTest::mouseClick(&Button(form->BButExit), Qt::LeftButton);
    return false;
  });
  ClickAutoRotation();  // returns only once the rotation has ended
  EXPECT_FALSE(form->SBAutoRot->Down());
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(rot3d::host::Application().Terminated());
}

TEST_F(AutoRotation, ClosingTheWindowAnotherWayAlsoEndsIt) {
  OnEachPass(*form, [&](int pass) {
    if (pass < 3) return true;
    form->Handle()->close();  // as the window's close box does
    return false;
  });
  ClickAutoRotation();  // returns only once the rotation has ended
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(rot3d::host::Application().Terminated());
  EXPECT_EQ(ViewOf(*form->Rot3D1), (Angles{170, 350, 15}));
}

TEST_F(DemoForm, ExitClosesTheForm) {
  QTest::mouseClick(&Button(form->BButExit), Qt::LeftButton);
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(rot3d::host::Application().Terminated());
}

TEST_F(DemoForm, LeftDragRotatesAbsolutelyAndTracksTheAnglesBeforeEachMove) {
  DragOnChart({100, 100}, {200, 100});
  // The pointer's last position sets the view; the handler copied the one before it (x 175).
  EXPECT_DOUBLE_EQ(form->Rot3D1->ViewAngleX(), 360.0 * 200 / 457 - 180);
  EXPECT_DOUBLE_EQ(form->Rot3D1->ViewAngleY(), 360.0 * (345 - 100) / 345);
  EXPECT_EQ(form->Rot3D1->ViewAngleZ(), 90);
  EXPECT_DOUBLE_EQ(demo::AutoRotAngleX, 360.0 * 175 / 457 - 180);
  EXPECT_DOUBLE_EQ(demo::AutoRotAngleY, 360.0 * (345 - 100) / 345);
  // Neither the bars nor the read-outs follow the chart.
  EXPECT_EQ(form->SBAngX->Position(), 170);
  EXPECT_EQ(form->NLabAlpha->Value(), 170);
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());
}

TEST_F(DemoForm, MovesWithoutTheButtonLeaveTheAnglesAlone) {
  demo::AutoRotAngleX = 5;
  MoveOnChart(100, 100);
  MoveOnChart(120, 110);
  EXPECT_EQ(demo::AutoRotAngleX, 5);
  EXPECT_EQ(form->Rot3D1->ViewAngleX(), 170);
}

TEST_F(DemoForm, DragLeavingTheChartStillReachesItAndGoesOnWhenBack) {
  MoveOnChart(100, 100);
  PressOnChart(100, 100);
  MoveOnChart(150, 100);
  const Angles inside = ViewOf(*form->Rot3D1);
  demo::AutoRotAngleX = -1;
  MoveOnChart(600, 100);  // beyond the chart, over other controls: out of bounds
  EXPECT_EQ(ViewOf(*form->Rot3D1), inside);
  EXPECT_EQ(demo::AutoRotAngleX, inside[0]);  // the move reached the chart's handler
  demo::AutoRotAngleX = -1;
  MoveOnChart(-40, 100);  // outside the window
  EXPECT_EQ(demo::AutoRotAngleX, inside[0]);
  MoveOnChart(228, 172);
  ReleaseOnChart(228, 172);
  EXPECT_NEAR(form->Rot3D1->ViewAngleX(), -0.3939, 5e-5);
  EXPECT_NEAR(form->Rot3D1->ViewAngleY(), 180.5217, 5e-5);
}

TEST_F(DemoForm, ZoomFromTheMenuThenADragZooms) {
  ChooseFromPopup({"Zoom"});
  EXPECT_EQ(form->Rot3D1->MouseAction(), rot3d::MouseActMode::maZoom);
  const QImage unchanged = ChartOnScreen();
  EXPECT_EQ(unchanged, ChartBitmap());  // the choice alone changes nothing visible
  DragOnChart({200, 200}, {200, 100});  // 100 pixels upwards from 0.8
  EXPECT_EQ(form->Rot3D1->ViewDistance(), 901);
  EXPECT_EQ(ViewOf(*form->Rot3D1), (Angles{170, -10, 15}));
  EXPECT_EQ(ChartOnScreen(), ChartBitmap());

  ChooseFromPopup({"Rotate"});
  EXPECT_EQ(form->Rot3D1->MouseAction(), rot3d::MouseActMode::maRotate);
  DragOnChart({100, 100}, {228, 172});
  EXPECT_NEAR(form->Rot3D1->ViewAngleX(), -0.3939, 5e-5);
  EXPECT_EQ(form->Rot3D1->ViewDistance(), 901);
  EXPECT_EQ(form->Rot3D1->ItemCount(), 150u);  // closing the menu did not activate the form again
}

TEST_F(DemoForm, PanFromTheMenuThenADragMovesTheOrigin) {
  ChooseFromPopup({"Pan"});
  EXPECT_EQ(form->Rot3D1->MouseAction(), rot3d::MouseActMode::maPan);
  DragOnChart({100, 100}, {130, 80});
  EXPECT_EQ(form->Rot3D1->CentX(), 270);
  EXPECT_EQ(form->Rot3D1->CentY(), 150);
}

TEST_F(DemoForm, MenuOffersTheDescribedItems) {
  QStringList top, sub;
  WhenReady<QMenu>(OpenPopup, [&](QMenu& menu) {
    for (QAction* a : menu.actions()) {
      top << a->text();
      EXPECT_FALSE(a->isCheckable());
      EXPECT_TRUE(a->shortcut().isEmpty());
      if (a->menu())
        for (QAction* s : a->menu()->actions()) sub << s->text();
    }
    menu.close();
  });
  PressOnChart(200, 150, Qt::RightButton);
  ReleaseOnChart(200, 150, Qt::RightButton);
  EXPECT_EQ(top, (QStringList{"Rotate", "Zoom", "Pan", "copy"}));
  EXPECT_EQ(sub, (QStringList{"To Clipboard", "To BMP File"}));
}

QImage ClipboardImage(const char* format) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(format)) return {};
  return QImage::fromData(data->data(format)).convertToFormat(QImage::Format_RGB32);
}

TEST_F(DemoForm, ToClipboardPutsThePictureThereAndASecondCopyReplacesIt) {
  QGuiApplication::clipboard()->setText("earlier text");
  ChooseFromPopup({"copy", "To Clipboard"});
  const QImage first = ClipboardImage("image/png");
  EXPECT_EQ(first.size(), QSize(457, 345));
  EXPECT_EQ(first, ChartOnScreen());
  EXPECT_EQ(ClipboardImage("image/bmp"), first);
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText());

  Bar(form->SBAngX).setFocus();
  QTest::keyClick(&Bar(form->SBAngX), Qt::Key_Right);
  ChooseFromPopup({"copy", "To Clipboard"});
  const QImage second = ClipboardImage("image/png");
  EXPECT_NE(second, first);
  EXPECT_EQ(second, ChartOnScreen());
}

class SaveToBmp : public DemoForm {
 protected:
  // Chooses "To BMP File" and acts on the dialog once it is up.
  void Save(std::function<void(QFileDialog&, QLineEdit&)> act) {
    WhenReady<QFileDialog>([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                           [act](QFileDialog& dialog) {
                             QLineEdit* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
                             if (!edit) {
                               ADD_FAILURE() << "no file name field";
                               dialog.reject();
                               return;
                             }
                             act(dialog, *edit);
                           });
    ChooseFromPopup({"copy", "To BMP File"});
  }
  // Types a name and presses Return; a name completion's list that pops up and takes the
  // key is dismissed and Return pressed again, as a user would.
  static void Type(QLineEdit& edit, const QString& text, bool closes = true) {
    edit.selectAll();
    for (const QChar c : text) {
      if (c.unicode() < 128)
        QTest::keyClick(&edit, c.toLatin1());
      else  // a key of a national layout: it brings its character and no key code
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    for (int tries = 0; tries < 10; ++tries) {
      if (QWidget* completions = QApplication::activePopupWidget()) completions->hide();
      QTest::keyClick(&edit, Qt::Key_Return);
      if (!closes || !edit.window()->isVisible()) return;
      QTest::qWait(20);
    }
  }
  QString InDir(const QString& name) const { return QDir(FDir.path()).filePath(name); }
  // Saves under a name that cannot be created and returns what the error report showed.
  QString ReportedSaveError(const QString& target) {
    QString reported;
    WhenReady<QMessageBox>([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                           [&](QMessageBox& box) {
                             reported = box.text();
                             QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
                           });
    Save([&](QFileDialog&, QLineEdit& edit) { Type(edit, target); });
    return reported;
  }
};

struct TNameCase {
  const char* Name;
  const char* Typed;
  const char* Written;
};

void PrintTo(const TNameCase& c, std::ostream* os) { *os << '"' << c.Typed << '"'; }

class SaveNames : public SaveToBmp, public ::testing::WithParamInterface<TNameCase> {};

TEST_P(SaveNames, WritesTheChosenNameWithTheBmpExtension) {
  QString shownName;
  Save([&](QFileDialog&, QLineEdit& edit) {
    shownName = edit.text();
    Type(edit, GetParam().Typed);
  });
  EXPECT_EQ(shownName, "*.bmp");
  QImage written(InDir(GetParam().Written), "BMP");
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), ChartOnScreen());
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{GetParam().Written});
  EXPECT_EQ(form->Rot3D1->ItemCount(), 150u);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveNames,
                         ::testing::Values(TNameCase{"NoExtension", "chart", "chart.bmp"},
                                           TNameCase{"PngExtension", "chart.png", "chart.bmp"},
                                           TNameCase{"UpperCaseBmp", "CHART.BMP", "CHART.bmp"},
                                           TNameCase{"SeveralDots", "my.chart.v2", "my.bmp"},
                                           TNameCase{"NonAsciiLetters", "Übersicht.png", "Übersicht.bmp"}),
                         rot3d::testing::CaseName);

TEST_F(SaveToBmp, ListsTheBmpFilesAndAsksNothingAboutAnExistingOne) {
  QFile(InDir("old.bmp")).open(QIODevice::WriteOnly);
  QFile(InDir("notes.txt")).open(QIODevice::WriteOnly);
  QStringList filters;
  Save([&](QFileDialog& dialog, QLineEdit& edit) {
    filters = dialog.nameFilters();
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(FDir.path()).absolutePath());
    Type(edit, "old");
  });
  EXPECT_EQ(filters, QStringList{"*.bmp"});
  EXPECT_FALSE(QImage(InDir("old.bmp"), "BMP").isNull());  // overwritten with the picture
}

TEST_F(SaveToBmp, CancelWritesNothing) {
  Save([](QFileDialog&, QLineEdit& edit) { QTest::keyClick(&edit, Qt::Key_Escape); });
  EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(form->Visible());
}

TEST_F(SaveToBmp, WildcardNameFiltersAndIsNotAccepted) {
  bool stillOpen = false;
  QStringList filters;
  Save([&](QFileDialog& dialog, QLineEdit& edit) {
    Type(edit, "*.txt", false);
    stillOpen = dialog.isVisible();
    filters = dialog.nameFilters();
    QTest::keyClick(&edit, Qt::Key_Escape);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(filters, QStringList{"*.txt"});
  EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SaveToBmp, DialogKeepsNothingForTheNextRun) {
  const QDir config(qEnvironmentVariable("XDG_CONFIG_HOME"));
  ASSERT_TRUE(config.exists());
  Save([&](QFileDialog&, QLineEdit& edit) { Type(edit, "first"); });
  const QStringList written = config.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
}

TEST_F(SaveToBmp, DialogForgetsTheLastName) {
  Save([&](QFileDialog&, QLineEdit& edit) { Type(edit, "first"); });
  QString shownName;
  Save([&](QFileDialog&, QLineEdit& edit) {
    shownName = edit.text();
    QTest::keyClick(&edit, Qt::Key_Escape);
  });
  EXPECT_EQ(shownName, "*.bmp");
}

TEST_F(SaveToBmp, FailedSaveIsReportedInAMessageBoxAndTheProgramGoesOn) {
  EXPECT_EQ(ReportedSaveError(InDir("missing/chart")), "Cannot create file " + InDir("missing/chart.bmp"));
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(QFile::exists(InDir("missing/chart.bmp")));
  // The form still works.
  Bar(form->SBAngX).setFocus();
  QTest::keyClick(&Bar(form->SBAngX), Qt::Key_Right);
  EXPECT_EQ(form->Rot3D1->ViewAngleX(), 171);
}

TEST_F(SaveToBmp, ErrorReportShowsANonAsciiNameAsTyped) {
  EXPECT_EQ(ReportedSaveError(InDir("fehlt/Größe")).toStdString(),
            ("Cannot create file " + InDir("fehlt/Größe.bmp")).toStdString());
}

TEST_F(SaveToBmp, ErrorReportCanBeReplaced) {
  std::string reported;
  rot3d::host::Application().OnException = [&](const std::exception& e) { reported = e.what(); };
  Save([&](QFileDialog&, QLineEdit& edit) { Type(edit, InDir("missing/chart")); });
  EXPECT_EQ(reported, "Cannot create file " + InDir("missing/chart.bmp").toStdString());
}

}  // namespace
}  // namespace demotest
