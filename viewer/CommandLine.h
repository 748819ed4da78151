#pragma once
// The viewer's command line: the file to open and, when the command line says how to
// read it, the reader's options (then no import dialog is shown).
#include <rot3d/data/Options.h>

#include <optional>
#include <string>

namespace rot3d::viewer {

class TViewerWindow;

struct TCommandLine {
  std::string File;
  std::optional<data::TReadOptions> Options;  // set by any of the reading options
  // The keys in the picture, where the command line says something of them: as the render
  // command draws them, on with --class or --color-by unless --no-legend.
  std::optional<bool> ColorBar, Legend;
  bool Timings = false;
  std::optional<int> DragPointBudget;  // for this run, instead of the settings' one
};

// Parses argv. On --help or --version (status 0), and on a bad command line (status 2),
// prints what CLI11 prints and returns the status to end the program with.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, TCommandLine& result);

// Sets the window up as the command line asks (the colour panel's choices as if the user
// had made them) and opens its file, as File > Open does unless the options are given.
void OpenFromCommandLine(const TCommandLine& command, TViewerWindow& window);

}  // namespace rot3d::viewer
