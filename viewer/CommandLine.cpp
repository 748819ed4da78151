/*
 * Turns argv into a TCommandLine with CLI11, then hands its file to the window. File and Timings
 * are bound straight to the result, while the reading options land as text and flags in a local
 * TReading. CLI11 runs the checks during the parse, and after a parse without errors TReading is
 * converted to reader options if any of them was given. Whether Options is set then picks the
 * overload of Open that OpenFromCommandLine calls.
 */
#include "CommandLine.h"

#include <rot3d/Version.h>

#include <CLI/CLI.hpp>
#include <QString>
#include <array>
#include <stdexcept>
#include <vector>

#include "ViewerWindow.h"

namespace rot3d::viewer {
namespace {

using data::TColumn;
using data::TDelimiter;
using data::THeader;

constexpr const char* Description =
    "Shows the points of a data file as a 3D chart that turns under the mouse or by itself: "
    "delimited text (comma, semicolon, tab or blank separated, with or without a header row) "
    "or a NumPy .npy array of N rows of at least 3 columns.\n"
    "A text file opened for the first time shows an import dialog, unless one of the options "
    "below says how to read it.\n"
    "The window needs a display: on a machine without one, run it under xvfb-run, or with "
    "QT_QPA_PLATFORM=offscreen to run it unseen.";

// How to read the file, as the command line gives it.
struct TReading {
  // Empty text stands for an option that was not given.
  std::string X, Y, Z, Class, Delimiter, Header;
  bool DecimalComma = false, SkipBadRows = false;

  bool Given() const {
    return !X.empty() || !Y.empty() || !Z.empty() || !Class.empty() || !Delimiter.empty() || !Header.empty() ||
           DecimalComma || SkipBadRows;
  }
  // Needs text that has passed the checks set in ParseCommandLine: the parsed delimiter and header
  // are dereferenced without a test. A delimiter or header not given keeps the default of
  // TReadOptions; a column not given becomes nullopt.
  data::TReadOptions Options() const {
    const auto column = [](const std::string& text) {
      return text.empty() ? std::nullopt : std::optional<TColumn>(TColumn::Parse(text));
    };
    data::TReadOptions options;
    options.X = column(X);
    options.Y = column(Y);
    options.Z = column(Z);
    options.Class = column(Class);
    if (!Delimiter.empty()) options.Delimiter = *data::ParseDelimiter(Delimiter);
    if (!Header.empty()) options.Header = *data::ParseHeader(Header);
    options.DecimalComma = DecimalComma;
    options.SkipBadRows = SkipBadRows;
    return options;
  }
};

// A column as TColumn::Parse takes it: a position from 1 on, or a name.
const CLI::Validator ColumnCheck(
    [](std::string& text) -> std::string {
      // CLI11 takes an empty string as accepted and other text as the error message, so the
      // exception is turned into text here.
      try {
        TColumn::Parse(text);
        return {};
      } catch (const std::invalid_argument&) {
        return "a column number from 1 on or a header name expected, not " + text;
      }
    },
    "", "column");

// The accepted words come from the function that names the values, so a renamed value needs no
// change here; a new one must be added to the array at the call.
template <class E, std::size_t N>
std::vector<std::string> Names(const std::array<E, N>& values, std::string_view (*name)(E)) {
  std::vector<std::string> names;
  for (E value : values) names.emplace_back(name(value));
  return names;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, TCommandLine& result) {
  CLI::App cli(Description, "rot3d-view");
  cli.set_version_flag("--version", std::string("rot3d-view ") + Version);
  TReading reading;
  cli.add_option("FILE", result.File, "the data file to open")->type_name("");
  cli.add_option("--x", reading.X, "the column of x: a 1-based number or a header name")
      ->check(ColumnCheck)
      ->type_name("COL");
  cli.add_option("--y", reading.Y, "the column of y")->check(ColumnCheck)->type_name("COL");
  cli.add_option("--z", reading.Z, "the column of z")->check(ColumnCheck)->type_name("COL");
  cli.add_option("--class", reading.Class, "a column whose values colour the points")
      ->check(ColumnCheck)
      ->type_name("COL");
  cli.add_option("--delimiter", reading.Delimiter, "how fields are separated")
      ->check(CLI::IsMember(Names(
          std::array{TDelimiter::Auto, TDelimiter::Comma, TDelimiter::Semicolon, TDelimiter::Tab, TDelimiter::Blanks},
          data::DelimiterName)))
      ->type_name("NAME");
  cli.add_option("--header", reading.Header, "whether the first row names the columns")
      ->check(CLI::IsMember(Names(std::array{THeader::Auto, THeader::Present, THeader::Absent}, data::HeaderName)))
      ->type_name("NAME");
  cli.add_flag("--decimal-comma", reading.DecimalComma, "numbers are written with a decimal comma (1,5)");
  cli.add_flag("--skip-bad-rows", reading.SkipBadRows, "leave out rows that cannot be read, and count them");
  cli.add_flag("--timings", result.Timings, "write the time of each load and, at the end, of the pictures to stderr");
  try {
    // A request for help or version also leaves parse as a ParseError, one for which exit returns
    // 0.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version end well; any fault of the command line with status 2.
    return cli.exit(error) == 0 ? 0 : 2;
  }
  // With `--x 2` Options is set and holds X; with `--timings` alone it stays empty and the file is
  // opened by its path only.
  if (reading.Given()) result.Options = reading.Options();
  return std::nullopt;
}

void OpenFromCommandLine(const TCommandLine& command, TViewerWindow& window) {
  // FILE is not marked as required, so a start without it is valid and opens nothing.
  if (command.File.empty()) return;
  // The bytes of argv are in the system's local encoding, not necessarily UTF-8.
  const QString path = QString::fromLocal8Bit(command.File.c_str());
  if (command.Options)
    window.Open(path, *command.Options);
  else
    window.Open(path);
}

}  // namespace rot3d::viewer
