#pragma once
// A window of its own holding one Rot3DWidget, for programs that are no Qt application
// themselves (the Python module's show()): fill its chart, then Run until the user closes
// it, or Show it and run its events now and then. This header names no Qt type, so that code which includes no Qt can use it.
#include <functional>
#include <memory>
#include <string>

#include <rot3d/components/Rot3D.h>

namespace rot3d {

struct ChartWindowOptions {
  std::string Title = "rot3d";
  int Width = DefaultChartSize.Width;  // the chart's size, in pixels of the widget
  int Height = DefaultChartSize.Height;
  int CloseAfterMs = 0;  // the window closes by itself this long after Run starts; 0: never
  // Asked every KeepOpenMs while Run waits; the window closes when it answers false (a
  // caller's interrupt, say). None: the window stays until it is closed.
  std::function<bool()> KeepOpen{};
  static constexpr int KeepOpenMs = 100;
};

// What the chart showed when its window closed.
struct ChartView {
  double ViewAngleX = 0, ViewAngleY = 0, ViewAngleZ = 0, Magnification = 0;
};

class ChartWindow {
 public:
  // Creates the QApplication when there is none (and keeps it for later windows). Raises
  // std::runtime_error when there is no display to show a window on, or when the running
  // Qt application has no widgets or runs on another thread.
  explicit ChartWindow(const ChartWindowOptions& options = {});
  ~ChartWindow();
  ChartWindow(const ChartWindow&) = delete;
  ChartWindow& operator=(const ChartWindow&) = delete;

  // The widget's chart, at the window's size and with its origin in the middle: give it
  // data and properties before Run.
  TRot3D& Chart();

  // Shows the window (unless Show did) and returns once it is closed, with the view it
  // had then.
  ChartView Run();

  // Shows the window and returns at once: the window answers the user while the caller
  // runs the events (ProcessEvents) from time to time, until it is closed.
  void Show();
  bool Closed() const;  // by the user, by Close, by its timer or by another X client
  void Close();
  ChartView View() const;
  void SetView(const ChartView& view);  // angles and magnification, with their write rules

  // Runs the application's waiting events, for at most ms milliseconds.
  static void ProcessEvents(int ms);

 private:
  struct Parts;
  std::unique_ptr<Parts> FParts;
};

}  // namespace rot3d
