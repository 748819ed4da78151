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

// Tells its window's parts when the window closes.
class CloseWatch : public QObject {
 public:
  explicit CloseWatch(std::function<void()> closed) : FClosed(std::move(closed)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) FClosed();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FClosed;
};

}  // namespace

struct ChartWindow::Parts {
  ChartWindowOptions Options;
  std::unique_ptr<Rot3DWidget> Widget;
  bool Closed = false;
  QEventLoop* Loop = nullptr;  // Run's, while it runs
  CloseWatch Watch{[this] {
    Closed = true;
    if (Loop) Loop->quit();
  }};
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
  widget.installEventFilter(&FParts->Watch);
}

ChartWindow::~ChartWindow() { FParts->Widget->removeEventFilter(&FParts->Watch); }

TRot3D& ChartWindow::Chart() { return FParts->Widget->chart(); }

void ChartWindow::Show() {
  Rot3DWidget& widget = *FParts->Widget;
  if (FParts->Options.CloseAfterMs > 0) QTimer::singleShot(FParts->Options.CloseAfterMs, &widget, &QWidget::close);
  widget.show();
  widget.raise();
  widget.activateWindow();
}

ChartView ChartWindow::Run() {
  Rot3DWidget& widget = *FParts->Widget;
  QTimer poll;
  if (FParts->Options.KeepOpen) {
    QObject::connect(&poll, &QTimer::timeout, &widget, [this, &widget] {
      if (!FParts->Options.KeepOpen()) widget.close();
    });
    poll.start(ChartWindowOptions::KeepOpenMs);
  }
  if (!widget.isVisible() && !FParts->Closed) Show();
  if (!FParts->Closed) {
    QEventLoop loop;
    FParts->Loop = &loop;
    loop.exec();
    FParts->Loop = nullptr;
  }
  return View();
}

bool ChartWindow::Closed() const { return FParts->Closed; }

void ChartWindow::Close() { FParts->Widget->close(); }

ChartView ChartWindow::View() const {
  const Rot3DWidget& widget = *FParts->Widget;
  return {widget.viewAngleX(), widget.viewAngleY(), widget.viewAngleZ(), widget.magnification()};
}

void ChartWindow::SetView(const ChartView& view) {
  FParts->Widget->setViewAngles(view.ViewAngleX, view.ViewAngleY, view.ViewAngleZ);
  FParts->Widget->setMagnification(view.Magnification);
}

void ChartWindow::ProcessEvents(int ms) { QCoreApplication::processEvents(QEventLoop::AllEvents, ms); }

}  // namespace rot3d
