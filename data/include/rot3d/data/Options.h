#pragma once
// What a data file is read with: which columns give x, y, z, the class and the mark, how
// delimited text is split, what happens to a bad row, and how a long load is watched and
// stopped. The names follow the render command's options (--x, --class, --delimiter, ...).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/platform/Color.h>

namespace rot3d::data {

using platform::TColor;

// A column chosen by its 1-based position or by its name in the header row.
class TColumn {
 public:
  static TColumn AtIndex(std::size_t index);  // 1-based; 0 raises std::invalid_argument
  static TColumn Named(std::string name);
  // Digits only give a position ("3"), anything else a name ("height").
  static TColumn Parse(std::string_view text);

  bool IsIndex() const { return FIndex != 0; }
  std::size_t Index() const { return FIndex; }
  const std::string& Name() const { return FName; }
  // As a message shows it: `3` or `"height"`.
  std::string Describe() const;

 private:
  std::size_t FIndex = 0;
  std::string FName;
};

// The most columns a row of text or an array may have: more would make one row larger
// than the reader's buffers should grow.
inline constexpr std::size_t MaxColumns = std::size_t{1} << 20;

enum class TDelimiter : std::uint8_t { Auto, Comma, Semicolon, Tab, Blanks };
enum class THeader : std::uint8_t { Auto, Present, Absent };

// The names a command line gives them: "auto", "comma", "semicolon", "tab", "blanks" and
// "auto", "yes", "no"; and back (std::nullopt for any other text).
std::string_view DelimiterName(TDelimiter delimiter);
std::optional<TDelimiter> ParseDelimiter(std::string_view name);
std::string_view HeaderName(THeader header);
std::optional<THeader> ParseHeader(std::string_view name);
// Every name, in that order, for a command line's list of choices.
std::vector<std::string> DelimiterNames();
std::vector<std::string> HeaderNames();

// Called after each block with the bytes read so far and the file's size (0 when unknown).
using TProgress = std::function<void(std::uint64_t bytesRead, std::uint64_t totalBytes)>;

// Colouring by value: the colour map by name (platform::TColorMap), the range (by default
// the finite minimum and maximum of the values; for a logarithmic scale of those above 0),
// whether the scale is logarithmic. A value that is no number, or NaN, or with Log at or
// below 0, takes the scale's bad colour.
struct TValueColors {
  std::string Map = "viridis";
  std::optional<std::array<double, 2>> Range;
  bool Log = false;
  // The values go to the report as well (TLoadReport::Values), for a front end that
  // colours them anew through another scale without reading the file again.
  bool KeepValues = false;
};

struct TReadOptions {
  // Unset axes take the first numeric columns not chosen otherwise, in file order.
  std::optional<TColumn> X, Y, Z;
  // Each distinct value of this column gets its own colour (see ClassColors.h), unless
  // ValueColors is set: then its values are numbers, each point coloured by its value.
  std::optional<TColumn> Class;
  std::optional<TValueColors> ValueColors;
  // Mark codes 0..255 per row, as AddMarkedPoint takes them; any other value is a bad row.
  std::optional<TColumn> Mark;
  std::uint8_t DefaultMark = 0;              // the mark of every point without a mark column
  TColor DefaultColor = platform::clBlack;  // the colour of every point without a class column

  // A .npz archive's member to read, by its name with or without ".npy"; empty: the first
  // member that is an array of three or more columns.
  std::string Array;

  // Delimited text only.
  TDelimiter Delimiter = TDelimiter::Auto;
  THeader Header = THeader::Auto;
  // The 1-based line of the header; the lines before it are not read. 0: the first record
  // (a header or not, as Header says).
  std::uint64_t HeaderLine = 0;
  // A first column without a name over the row numbers 0, 1, 2, ... (as pandas writes its
  // index) is passed over by the default columns; with this set it is not.
  bool KeepIndexColumn = false;
  bool DecimalComma = false;  // "1,5" is one and a half; comma is then no delimiter candidate

  // A bad row stops the load and leaves the list as it was; with this set, bad rows are
  // skipped and counted instead. A broken file structure (an unclosed quote, an overlong
  // line, a truncated array) stops the load either way.
  bool SkipBadRows = false;

  // A file without a single data row (empty, only a header, only blank and comment lines,
  // an array of no rows) is an error, since an empty picture is seldom what was meant;
  // with this set it loads nothing and warns "the file holds no data rows" instead.
  bool AllowEmpty = false;

  // Threads of the shared pool that may read a file: split and convert delimited text,
  // decode a binary file's records (.npy, binary PLY, LAS) and fill the list. 0, the
  // default, or more than the machine has: as many as it has; 1 the caller's alone, which
  // also inflates a compressed file on the caller's thread instead of ahead on one of its
  // own. The points, the report and the first error are the same at every count.
  int Threads = 0;
  int ReadThreads() const;

  TProgress Progress;
  // A stop requested while the file is read cancels the load: ELoadCancelled, nothing appended.
  std::stop_token Stop;
};

// The reading options as a command line gives them, in text: what every front end with
// the options --x, --y, --z, --class, --delimiter, --header, --header-line, --keep-index,
// --array, --decimal-comma, --skip-bad-rows, --allow-empty, --color-by, --colormap,
// --color-range and --log-color reads into TReadOptions the same way.
struct TReadOptionTexts {
  std::string X, Y, Z, Class;  // a 1-based column number or a header name; empty: the reader's choice
  // A numeric column in place of Class, coloured by value; the map, the range "LO,HI"
  // (empty: the values' own) and the scale are read only with it.
  std::string ColorBy;
  std::string ColorMap = "viridis";
  std::string ColorRange;
  bool LogColor = false;
  std::string Delimiter = "auto";
  std::string Header = "auto";
  std::uint64_t HeaderLine = 0;
  bool KeepIndexColumn = false;
  std::string Array;
  bool DecimalComma = false;
  bool SkipBadRows = false;
  bool AllowEmpty = false;

  // Raises std::invalid_argument naming the option: "--x: column numbers start at 1",
  // "--delimiter: auto, comma, semicolon, tab or blanks expected, not pipe",
  // "--class and --color-by: give one of them, not both".
  TReadOptions Options() const;
};

// What the command lines' help says of the colour options, the same in every front end.
namespace color_help {
inline constexpr const char* ColorBy = "a numeric column that colours each point through the colour map";
inline constexpr const char* ColorMap =
    "the colour map of --color-by: viridis (default), plasma, inferno, magma, cividis, turbo, greys, coolwarm, rdbu, "
    "each reversed with _r";
inline constexpr const char* ColorRange = "the values at the map's ends (default: the finite minimum and maximum)";
inline constexpr const char* LogColor = "colour by the logarithm of the values";
inline constexpr const char* ColorBar = "draw the colour bar of --color-by (on by default with it)";
inline constexpr const char* Legend = "draw the legend of --class or of several files (on by default with them)";
inline constexpr const char* NoLegend = "draw neither legend nor colour bar";
}  // namespace color_help

}  // namespace rot3d::data
