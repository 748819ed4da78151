/*
 * Turns argv into a TCommandLine and then applies that to a window. ParseCommandLine binds each
 * option to a variable, lets CLI11 fill them, and works out the keys and the reading options from
 * what was given. An empty return means the program goes on, and a number is the status to end
 * with. OpenFromCommandLine needs a result that was parsed without a status; it sets the view and
 * the colour panel before it opens the file.
 */
#include "CommandLine.h"

#include <rot3d/Version.h>

#include <CLI/CLI.hpp>
#include <QString>
#include <algorithm>
#include <iostream>
#include <string>
#include <stdexcept>
#include <vector>

#include "ColorPanel.h"
#include "TimedChart.h"
#include "ViewPanel.h"
#include "ViewerSettings.h"
#include "ViewerWindow.h"

namespace rot3d::viewer {
namespace {

constexpr const char* Description =
    "Shows the points of a data file as a 3D chart that turns under the mouse or by itself: "
    "delimited text (comma, semicolon, tab or blank separated, with or without a header row), "
    "a NumPy .npy array of N rows of at least 3 columns or a .npz archive of them, or a PLY, OFF or "
    "LAS point cloud; any of them may be gzip-compressed.\n"
    "A text file opened for the first time shows an import dialog, unless one of the options "
    "below says how to read it.\n"
    "The window needs a display: on a machine without one, run it under xvfb-run, or with "
    "QT_QPA_PLATFORM=offscreen to run it unseen.";

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, TCommandLine& result) {
  CLI::App cli(Description, "rot3d-view");
  cli.set_version_flag("--version", std::string("rot3d-view ") + Version);
  // CLI11 writes into these texts while it parses, so they are turned into options only after the
  // parse.
  data::TReadOptionTexts reading;
  cli.add_option("FILE", result.File, "the data file to open")->type_name("");
  // Kept as a list because giving any one of these decides that result.Options is set. The colour
  // map, range and log options below are left out of it: on their own they do not say how a file
  // is read.
  const std::vector<CLI::Option*> readingOptions = {
      cli.add_option("--x", reading.X, "the column of x: a 1-based number or a header name")
          ->type_name("COL"),
      cli.add_option("--y", reading.Y, "the column of y")->type_name("COL"),
      cli.add_option("--z", reading.Z, "the column of z")->type_name("COL"),
      cli.add_option("--class", reading.Class, "a column whose values colour the points")
          ->type_name("COL"),
      cli.add_option("--color-by", reading.ColorBy, data::color_help::ColorBy)->type_name("COL"),
      cli.add_option("--delimiter", reading.Delimiter, "how fields are separated")
          ->check(CLI::IsMember(data::DelimiterNames()))
          ->type_name("NAME"),
      cli.add_option("--header", reading.Header, "whether the first row names the columns")
          ->check(CLI::IsMember(data::HeaderNames()))
          ->type_name("NAME"),
      cli.add_option("--header-line", reading.HeaderLine, "the line of the header row; the lines above it are not read")
          ->check(CLI::PositiveNumber)
          ->type_name("N"),
      cli.add_flag("--keep-index", reading.KeepIndexColumn,
                   "a first column without a name over the row numbers is data, not the rows' index"),
      cli.add_option("--array", reading.Array, "the array of a .npz archive to read")->type_name("NAME"),
      cli.add_flag("--decimal-comma", reading.DecimalComma, "numbers are written with a decimal comma (1,5)"),
      cli.add_flag("--skip-bad-rows", reading.SkipBadRows, "leave out rows that cannot be read, and count them"),
  };
  cli.add_option("--colormap", reading.ColorMap, data::color_help::ColorMap)->type_name("NAME");
  cli.add_option("--color-range", reading.ColorRange, data::color_help::ColorRange)->type_name("LO,HI");
  cli.add_flag("--log-color", reading.LogColor, data::color_help::LogColor);
  bool colorBar = false, legend = false, noLegend = false;
  cli.add_flag("--colorbar", colorBar, data::color_help::ColorBar);
  cli.add_flag("--legend", legend, data::color_help::Legend);
  cli.add_flag("--no-legend", noLegend, data::color_help::NoLegend);
  cli.add_flag("--timings", result.Timings, "write the time of each load and, at the end, of the pictures to stderr");
  // Stays unset when not given, which is told apart from a given 0.
  cli.add_option("--drag-point-budget", result.DragPointBudget,
                 "show at most about N points of a larger cloud while it is dragged, every point once the "
                 "button is released or the pointer rests (0: every point always; default: the settings', "
                 "at first " + std::to_string(DefaultDragPointBudget) + ")")
      ->check(CLI::NonNegativeNumber)
      ->type_name("N");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version end well; any fault of the command line with status 2.
    return cli.exit(error) == 0 ? 0 : 2;
  }
  // Set only when an option speaks of it. "--color-by t" gives true, with "--no-legend" added
  // false, and "--colorbar" wins over "--no-legend". "--class k" alone leaves it unset, so the
  // panel keeps its state.
  if (colorBar || noLegend || !reading.ColorBy.empty()) result.ColorBar = colorBar || (!noLegend && !reading.ColorBy.empty());
  // The same rule with --legend and --class: "--class k" gives true, "--no-legend" alone gives
  // false for both keys.
  if (legend || noLegend || !reading.Class.empty()) result.Legend = legend || (!noLegend && !reading.Class.empty());
  if (std::none_of(readingOptions.begin(), readingOptions.end(), [](const CLI::Option* o) { return o->count() > 0; }))
    return std::nullopt;
  // The texts are checked only here, after the parse; one that Options refuses is reported on
  // stderr and ends with 2 like any other bad command line.
  try {
    result.Options = reading.Options();
  } catch (const std::invalid_argument& error) {
    std::cerr << "rot3d-view: " << error.what() << "\n";
    return 2;
  }
  return std::nullopt;
}

// The panel's Choose calls emit no signal, so they start no work of their own. They come before
// Open, and they hold even when no file is named.
void OpenFromCommandLine(const TCommandLine& command, TViewerWindow& window) {
  // Tests whether a budget was given, not its value, so a 0 is passed on as "every point always".
  if (command.DragPointBudget) window.View().setDragPointBudget(*command.DragPointBudget);
  TColorPanel& colors = window.Panel().Colors();
  if (command.Options && command.Options->ValueColors) colors.ChooseScale(*command.Options->ValueColors);
  colors.ChooseKeys(command.ColorBar, command.Legend);
  if (command.File.empty()) return;
  // The argument is in the locale's encoding, not necessarily UTF-8.
  const QString path = QString::fromLocal8Bit(command.File.c_str());
  if (command.Options)
    window.Open(path, *command.Options);
  else
    window.Open(path);
}

}  // namespace rot3d::viewer
