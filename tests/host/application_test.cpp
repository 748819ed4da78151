// The application object: the nested dispatch and the guard around calls into our code.
#include <rot3d/host/Application.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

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
