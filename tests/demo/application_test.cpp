// The application object: the nested dispatch and the guard around calls into our code.
#include "host/Application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/Errors.h"

namespace {

TEST(Application, ProcessMessagesHandlesEveryPendingEventAndReturns) {
  int handled = 0;
  // A queued call waits for the event loop; a direct one would run at once and prove nothing.
  for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(qApp, [&] { ++handled; }, Qt::QueuedConnection);
  // deleteLater only posts the deletion, and QPointer turns null once it has happened.
  QPointer<QObject> doomed = new QObject;
  doomed->deleteLater();
  host::Application().ProcessMessages();
  EXPECT_EQ(handled, 3);
  EXPECT_TRUE(doomed.isNull());
  host::Application().ProcessMessages();  // nothing pending: returns at once
  EXPECT_EQ(handled, 3);
}

TEST(Application, ErrorsOfCallsGoToTheReportAndNoFurther) {
  std::vector<std::string> reported;
  host::Application().OnException = [&](const std::exception& e) { reported.push_back(e.what()); };
  host::Application().HandleCall([] { throw platform::EFCreateError("/nowhere/x.bmp"); });
  // An int has no what(), so a fixed text is reported. The call after it throws nothing and adds
  // no entry: three calls, two reports.
  host::Application().HandleCall([] { throw 42; });
  host::Application().HandleCall([] {});
  // The application object outlives this test, while the handler refers to its local vector.
  host::Application().OnException = nullptr;
  EXPECT_EQ(reported, (std::vector<std::string>{"Cannot create file /nowhere/x.bmp", "An unknown error occurred"}));
}

TEST(Application, AFailingReportStillStopsTheError) {
  // HandleCall must also stop what the handler throws.
  host::Application().OnException = [](const std::exception&) { throw std::runtime_error("report failed"); };
  EXPECT_NO_THROW(host::Application().HandleCall([] { throw std::runtime_error("first"); }));
  host::Application().OnException = nullptr;
}

}  // namespace
