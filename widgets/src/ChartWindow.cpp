#include <rot3d/widgets/ChartWindow.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <stdexcept>

#include <rot3d/qt/DestroyedWindows.h>
#include <rot3d/qt/PlatformStart.h>
#include <rot3d/widgets/Rot3DWidget.h>

namespace rot3d {
namespace {

// The application of every window: the running one, or one made for the first window and
// kept, as Qt allows one application a process. Where Qt's platform would not start,
// this says so instead of letting Qt end the process.
void NeedApplication() {
  if (!QCoreApplication::instance()) {
    if (const auto reason = qt::NoDisplayReason()) throw std::runtime_error(qt::NoDisplayMessage(*reason));
    static int argc = 1;
    static char name[] = "rot3d";
    static char* argv[] = {name, nullptr};
    qt::TPlatformStart start(name);
    new QApplication(argc, argv);
    start.Done();
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw std::runtime_error("the running Qt application has no widgets (a QCoreApplication or QGuiApplication)");
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    throw std::runtime_error("a window must be shown on the thread of the Qt application");
}

// On X, a window that another client destroys is closed as by its close box, which ends
// its Run. One filter serves every window of the application it was installed in.
void WatchDestroyedWindows() {
  static auto* const filter = new qt::TDestroyedWindows;  // kept, like the application
  static QPointer<QCoreApplication> watched;
  if (watched == QCoreApplication::instance() || !qt::TDestroyedWindows::Applies()) return;
  watched = QCoreApplication::instance();
  watched->installNativeEventFilter(filter);
}

// Ends the window's event loop when the window closes.
class CloseWatch : public QObject {
 public:
  explicit CloseWatch(QEventLoop& loop) : FLoop(loop) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) FLoop.quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& FLoop;
};

}  // namespace

struct ChartWindow::Parts {
  ChartWindowOptions Options;
  std::unique_ptr<Rot3DWidget> Widget;
};

ChartWindow::ChartWindow(const ChartWindowOptions& options) : FParts(std::make_unique<Parts>()) {
  NeedApplication();
  WatchDestroyedWindows();
  FParts->Options = options;
  FParts->Widget = std::make_unique<Rot3DWidget>();
  Rot3DWidget& widget = *FParts->Widget;
  widget.setWindowTitle(QString::fromStdString(options.Title));
  widget.resize(options.Width, options.Height);
  // Through the widget, so that its chart takes the new size before anything is written.
  widget.setCenter({options.Width / 2, options.Height / 2});
}

ChartWindow::~ChartWindow() = default;

TRot3D& ChartWindow::Chart() { return FParts->Widget->chart(); }

ChartView ChartWindow::Run() {
  Rot3DWidget& widget = *FParts->Widget;
  QEventLoop loop;
  CloseWatch watch(loop);
  widget.installEventFilter(&watch);
  if (FParts->Options.CloseAfterMs > 0) QTimer::singleShot(FParts->Options.CloseAfterMs, &widget, &QWidget::close);
  QTimer poll;
  if (FParts->Options.KeepOpen) {
    QObject::connect(&poll, &QTimer::timeout, &widget, [this, &widget] {
      if (!FParts->Options.KeepOpen()) widget.close();
    });
    poll.start(ChartWindowOptions::KeepOpenMs);
  }
  widget.show();
  widget.raise();
  widget.activateWindow();
  loop.exec();
  widget.removeEventFilter(&watch);
  return {widget.viewAngleX(), widget.viewAngleY(), widget.viewAngleZ(), widget.magnification()};
}

}  // namespace rot3d
