#pragma once
// The application object: the message loop, the dispatch of pending events, the main
// form and the default error report. One instance per process, created before any form.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rot3d::host {

class TForm;

class TApplication {
 public:
  // Has Qt scale by whole factors only, creates the Qt application and
  // installs the system clipboard.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Creates a form of class T, owned by the application. Any error
  // of the form's construction (a broken form description) propagates to the caller.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>(nullptr);
    reference = form.get();
    AdoptForm(std::move(form));
  }

  // Shows the main form and dispatches events until it closes.
  int Run();
  // Handles every pending event and returns without waiting when none is left.
  void ProcessMessages();
  // Handles events as they come until the screen's next frame is due, sleeping while
  // there are none, then every pending one: a loop that draws once a pass turns at the
  // screen's rate instead of spinning. Frames come at the refresh rate of the main
  // form's screen, 60 a second where Qt reports none. Without frame pacing this is
  // ProcessMessages.
  void WaitForNextFrame();
  // On by default; off, a drawing loop runs as fast as it can draw (to measure drawing).
  bool FramePacing() const { return FFramePacing; }
  void SetFramePacing(bool pacing) { FFramePacing = pacing; }
  // Ends the message loop once control is back in it.
  void Terminate();
  bool Terminated() const { return FTerminated; }

  TForm* MainForm() const { return FMainForm; }
  TForm* ActiveForm() const { return FActiveForm; }
  void SetActiveForm(TForm* form) { FActiveForm = form; }
  // Every form reports its life; the first one created becomes the main form.
  void FormCreated(TForm* form);
  void FormDestroyed(TForm* form);

  // Runs a call into the program's code from an event of the window system: whatever it
  // throws is reported here and never reaches Qt's event loop.
  void HandleCall(const std::function<void()>& call) noexcept;
  // The default error report: a message box with the error's message. When OnException
  // is set, it is called instead.
  void HandleException(const std::exception& error);
  void ShowException(const std::exception& error);
  std::function<void(const std::exception&)> OnException;

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title) { FTitle = title; }

 private:
  void AdoptForm(std::unique_ptr<TForm> form);

  struct TQtState;
  std::unique_ptr<TQtState> FQt;
  std::vector<std::unique_ptr<TForm>> FForms;
  TForm* FMainForm = nullptr;
  TForm* FActiveForm = nullptr;
  std::string FTitle;
  bool FRunning = false;
  bool FTerminated = false;
  bool FFramePacing = true;
};

// The one application object; raises platform::Exception when there is none.
TApplication& Application();
TApplication* ApplicationOrNull() noexcept;

}  // namespace rot3d::host
