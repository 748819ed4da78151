#pragma once
// The start of Qt's window-system platform. Without a display Qt would abort with a hint
// to reinstall the program; during the start its messages are held back, and a failed
// start ends the program with one line that says what is missing and how to run it.
// Made just before the QApplication; Done once the application is constructed.
#include <optional>
#include <string>

namespace rot3d::qt {

class TPlatformStart {
 public:
  // From now until Done, Qt's messages are held back.
  explicit TPlatformStart(const char* programPath);
  ~TPlatformStart();
  TPlatformStart(const TPlatformStart&) = delete;
  TPlatformStart& operator=(const TPlatformStart&) = delete;

  // The platform is up: the messages held back, then all later ones, go where they went
  // before.
  void Done();
};

// Why Qt's platform would not start in this process, as far as that can be told before
// trying, for a caller that must go on when it would not: no display named at all, or
// an X display that does not answer ("could not connect to display :5"). None when it
// may start; a TPlatformStart still catches what cannot be told beforehand.
std::optional<std::string> NoDisplayReason();

// "no display to show the window on (<reason>); run it on a desktop, ...": the line a
// failed start prints, after the program's name.
std::string NoDisplayMessage(const std::string& reason);

}  // namespace rot3d::qt
