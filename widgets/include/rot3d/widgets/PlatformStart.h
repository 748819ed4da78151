#pragma once
// The start of Qt's window-system platform. Without a display Qt would abort with a hint
// to reinstall the program; during the start its messages are held back, and a failed
// start ends the program with one line that says what is missing and how to run it.
// Made just before the QApplication; Done once the application is constructed.
namespace rot3d::widgets {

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

}  // namespace rot3d::widgets
