// The application object: the nested dispatch and the guard around calls into our code.
#include <rot3d/host/Application.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <functional>

#include <rot3d/platform/Errors.h>

namespace {

TEST(Application, ProcessMessagesHandlesEveryPendingEventAndReturns) {
  int handled = 0;
  for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(qApp, [&] { ++handled; }, Qt::QueuedConnection);
  QPointer<QObject> doomed = new QObject;
  doomed->deleteLater();
  rot3d::host::Application().ProcessMessages();
  EXPECT_EQ(handled, 3);
  EXPECT_TRUE(doomed.isNull());
  rot3d::host::Application().ProcessMessages();  // nothing pending: returns at once
  EXPECT_EQ(handled, 3);
}

// ---- Waiting for frames ----------------------------------------------------------------------

double FramesPerSecond() {
  const double rate = QGuiApplication::primaryScreen()->refreshRate();
  return rate >= 1 && rate <= 1000 ? rate : 60;
}

double SecondsFor(int waits) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < waits; ++i) rot3d::host::Application().WaitForNextFrame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(FramePacing, EachWaitLastsUntilTheScreensNextFrame) {
  ASSERT_TRUE(rot3d::host::Application().FramePacing());
  SecondsFor(1);  // onto the frames' grid
  const double frames = SecondsFor(30) * FramesPerSecond();
  EXPECT_GT(frames, 29);
  EXPECT_LT(frames, 90);  // a loaded machine may miss frames, but not most of them
}

TEST(FramePacing, WaitHandlesEventsAsTheyCome) {
  // A chain of calls, each posted by the one before: a wait that only slept and then
  // handled what was pending would run the first alone.
  int handled = 0;
  std::function<void()> next = [&] {
    if (++handled < 3) QMetaObject::invokeMethod(qApp, next, Qt::QueuedConnection);
  };
  QTimer::singleShot(1, qApp, next);
  SecondsFor(2);  // the timer is due within the first of the two frames
  EXPECT_EQ(handled, 3);
}

TEST(FramePacing, OffMeansNoWaiting) {
  rot3d::host::Application().SetFramePacing(false);
  const double frames = SecondsFor(30) * FramesPerSecond();
  rot3d::host::Application().SetFramePacing(true);
  EXPECT_LT(frames, 10);
}

// ---- Errors ------------------------------------------------------------------------------------

TEST(Application, ErrorsOfCallsGoToTheReportAndNoFurther) {
  std::vector<std::string> reported;
  rot3d::host::Application().OnException = [&](const std::exception& e) { reported.push_back(e.what()); };
  rot3d::host::Application().HandleCall([] { throw rot3d::platform::EFCreateError("/nowhere/x.bmp"); });
  rot3d::host::Application().HandleCall([] { throw 42; });
  rot3d::host::Application().HandleCall([] {});
  rot3d::host::Application().OnException = nullptr;
  EXPECT_EQ(reported, (std::vector<std::string>{"Cannot create file /nowhere/x.bmp", "An unknown error occurred"}));
}

TEST(Application, AFailingReportStillStopsTheError) {
  rot3d::host::Application().OnException = [](const std::exception&) { throw std::runtime_error("report failed"); };
  EXPECT_NO_THROW(rot3d::host::Application().HandleCall([] { throw std::runtime_error("first"); }));
  rot3d::host::Application().OnException = nullptr;
}

}  // namespace
