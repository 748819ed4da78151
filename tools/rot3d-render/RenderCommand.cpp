/*
 * Parses a command line, builds a chart from an optional scene, options and data files, and writes
 * it as a still picture or an animation. One set of option descriptions serves the command itself,
 * the callers that want only the chart, and the question whether an option takes a value. The
 * chart is built in a fixed order in which later writes override earlier ones, and the steps share
 * one chart and one set of phase times. Failures travel as exceptions; the entry points that
 * return an exit status turn them into one line on the error stream.
 */
#include "RenderCommand.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

#include <rot3d/Version.h>
#include <rot3d/components/Rot3D.h>
#include <rot3d/data/Errors.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/Properties.h>
#include <rot3d/platform/SafeSave.h>
#include <rot3d/platform/Text.h>
#include <rot3d/platform/ValueText.h>
#include <rot3d/scene/SceneReader.h>

#include "AnimationOutput.h"
#include "DataInput.h"
#include "PhaseStats.h"
#include "PictureOptions.h"
#include "PropertyText.h"
#include "UsageError.h"

namespace rot3d::render {
namespace {

using platform::TImageFormat;
using namespace rot3d::scene;

// Printed by TFormatter in place of a generated usage line, so an option added in Describe has to
// be added here by hand.
constexpr const char* Usage =
    "rot3d-render [SCENE.json] OUT.{png,bmp} [--data FILE]... [--x COL --y COL --z COL]\n"
    "                    [--class COL | --color-by COL [--colormap NAME] [--color-range LO,HI]\n"
    "                    [--log-color]] [--colorbar] [--legend | --no-legend] [--mark N]\n"
    "                    [--size WxH] [--scale N] [--angles AX,AY,AZ]\n"
    "                    [--set NAME=VALUE]... [--format png|bmp] [--stats] [--threads N]\n"
    "       rot3d-render [SCENE.json] OUT.{gif,webp,mp4}|FOLDER/ [...] [--turn AXIS:DEGREES\n"
    "                    | --path \"AX,AY,AZ,MAG; ...\" | --auto-rotation] [--frames N] [--fps F]\n"
    "                    [--loop N] [--quality Q]\n"
    "       rot3d-render --list-properties | --help | --version";

// The build order told in this text is the one that Build and Configure carry out; a change of
// order there needs a change here. The raw string ends at the first closing parenthesis followed
// directly by a double quote, so the text must not contain that pair.
constexpr const char* Footer = R"(The picture is written to exactly OUT, replacing an existing file; nothing is
written unless every step succeeded. Its format is --format if given, else OUT's
extension: .png or .bmp in any letter case (any other name is refused). OUT "-"
writes the picture to standard output, as PNG unless --format bmp. SCENE "-"
reads the scene from standard input.

An animation is written when OUT ends in .gif, .webp or .mp4 (or --format says
gif, webp or mp4), or in "/" for a folder of PNG frames (frame0001.png, ...;
the folder must be new or empty). Its frames are views of the chart built as
below, each drawn exactly as a still of that view:
  --turn AXIS:DEGREES  a turn about the data's x, y or z axis or the screen's
                       vertical (screen), from the chart's view; a whole number
                       of turns loops seamlessly (the default: --turn screen:360)
  --path "AX,AY,AZ,MAG; ..."  the view angles and magnification interpolated
                       from key view to key view, first key to last
  --auto-rotation      the demo's automatic rotation, from angles 0, 0, 90
--frames N (default 120) frames at --fps F (default 30) frames a second; GIF
and WebP loop --loop N times (0, the default, for ever). A GIF is lossless when
all frames together hold at most 256 colours, else one palette of 256 serves
them all; a WebP is lossless unless --quality Q (0..100) asks for lossy; an MP4
is H.264 of quality --quality (default 75) and needs an even width and height.
For example, a turntable of a data file:
  rot3d-render --data cloud.csv spin.gif --size 800x600 --turn z:360 --frames 120

The chart is built in this order: the scene's items are appended as they are
read; the size is set (--size, else the scene's, else 450x300); with --size the
centre (CentX, CentY) moves to the middle of the picture; the scene's
properties are written in their order, then each --set in its order, then
--angles; the points of the scene's data files, then of each --data file, are
appended, in the order given;
MakeVisible scales the items, after which the data list is dropped (only the
16-bit items are held, about 12 bytes a point instead of 39); the scene's mouse
moves are replayed; the picture is drawn, enlarged by --scale and saved.

A data file is delimited text (comma, semicolon, tab or blanks, told from its
first lines unless --delimiter says; a header row when the first row is not
numeric; # comments, blank lines, quotes, CRLF and a UTF-8 byte order mark are
fine) or a NumPy .npy array of shape (N, k), k >= 3. Every row gives one marked
point with the mark code --mark (default 0, one pixel), from the first three
numeric columns unless --x, --y, --z choose others by number (from 1) or by
header name. Points are black unless --class names a column: then each distinct
value gets a colour of its own, in sorted order (numbers by value, text in
natural order), and a legend shows them; or --color-by names a numeric column:
then each point is coloured by its value through --colormap (viridis unless
told; plasma, inferno, magma, cividis, turbo, greys, coolwarm, rdbu, each
reversed with _r) from the finite minimum to the maximum (--color-range LO,HI
says other ends, values beyond take the ends; --log-color a logarithmic
scale), NaN and values that are no numbers light grey, and a colour bar shows
the scale. Several --data files share their key: their classes take one colour
each in all of them, their values one scale over all of them, as one file of
all their rows would; without --class or --color-by each file has a colour of
its own, which the legend names (a point cloud in its own colours has no
line). --no-legend leaves the key out. A bad row
stops with its place, file:line:column, and nothing is written; with
--skip-bad-rows bad rows are left out and counted on stderr instead.

The scene is one JSON object; only "width" and "height" are required:

  { "width": 457, "height": 345,
    "properties": [["CentX", 240], ["FrameStyle", "fsLowered"],
                   ["ColorChart", 16775392], ["Magnification", 0.8],
                   ["TextFontStyle", ["fsBold"]], ["ShowAxes", false]],
    "items": [ {"kind": "mark", "x": 1.5, "y": 2, "z": 3, "color": 16711680, "mark": 10},
               {"kind": "moveto", "x": 0, "y": 0, "z": 0, "color": "clBlack"},
               {"kind": "drawto", "x": 1, "y": 1, "z": 1, "color": 255},
               {"kind": "line", "x": 0, "y": 0, "z": 0, "x2": 1, "y2": 2, "z2": 3} ],
    "mouse": [ {"buttons": [], "x": 10, "y": 10},
               {"buttons": ["left"], "x": 200, "y": 40} ] }

  width, height  the chart's size in pixels, integers 1..8192.
  properties     published properties of the chart (--list-properties shows
                 them), written in the order given, each as a pair [name,
                 value]: enumeration values by their names ("fsLowered",
                 "bbFrame", "maPan"), colours as colour text ("#ff0000",
                 "0xFF0000", "red", "clRed") or as integers 0x00BBGGRR, the
                 chart's own order (blue first), booleans as true/false, numbers as numbers,
                 sets such as TextFontStyle as lists of names. The size is not a
                 property here; CentX and CentY keep their initial 225 and 150
                 unless written.
  items          data items, appended in order, then made visible: "kind" is
                 "mark", "moveto", "drawto" or "line"; x, y, z (and x2, y2, z2
                 for a line) default to 0; "mark" is a mark code 0..255
                 (default 0, one pixel); "color" sets the data colour for this
                 and the following items (initially black).
  mouse          mouse moves over the chart, replayed after the items: x and y
                 in chart pixels (default 0), "buttons" a list of "left" and
                 "right" held during the move (default none).
  data           data files whose points are appended after the items, each read
                 as --data reads a file, with its own options: "file" (required;
                 a relative name starts in the scene's folder), "x", "y", "z",
                 "class" (a column number from 1 or a header name), "mark" (the
                 mark code of every point), "color" (of every point without a
                 class), "array" (the member of a .npz archive), "delimiter",
                 "header", and true or false for
                 "decimal-comma", "skip-bad-rows" and "allow-empty"; "color-by"
                 instead of "class" colours by value as --color-by does, with
                 "colormap" (a name), "color-range" ([LO, HI]) and "log-color"
                 (true or false). The command line's data options do not apply
                 to them. For example
                 "data": [{"file": "cloud.csv", "x": "east", "y": 3, "class":
                 "species", "mark": 2, "delimiter": "semicolon"}]
  colorbar       a colour bar drawn into the picture: {"color-range": [LO, HI]}
                 (required) with "colormap", "log-color" and the value's "name".
  legend         a legend drawn into the picture, its lines in order:
                 [{"text": "setosa", "color": "#1f77b4"}, ...].
Every key may appear once. Integers up to 18446744073709551615 are numbers too.
A number too small for a double (1e-400) is zero, with its sign, in a scene and
in a --data file alike; one too large (1e400) is refused with its place.

--set takes the value as text: true or false, integers, numbers, names, and
sets as names separated by commas (--set TextFontStyle=fsBold,fsItalic; an
empty value is the empty set).

Colours, wherever a colour is written as text (--set, a scene's strings), are
red first: #RRGGBB or 0xRRGGBB in hexadecimal, a CSS name (steelblue, any
case), a chart colour name (clRed, clBtnFace) or a negative system colour
number (-17); --set ColorChart=0xFF0000 is red.

Exit status: 0 when the picture was saved; 2 for a bad command line, an
unreadable or invalid scene, or a picture that cannot be saved, with one line
on stderr that names the place, for example
  scene.json: properties[2]: property Magnification: a number expected, not fast
  cloud.csv:14:9: expected a number for y (column 2, "y"), found "1.5.2"
  rot3d-render: Cannot create file pictures/chart.png
and 1 for any other failure, running out of memory included.
)";

// Replaces only CLI11's usage line and ignores the program name it is given; the list of options
// is still generated from Describe.
class TFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string) const override { return std::string("usage: ") + Usage + "\n"; }
};

// CLI11 writes the parsed values into these members through references taken in Describe, and
// TRender keeps a reference too. The object must therefore stay in place until both are done with
// it.
struct TOptions {
  std::vector<std::string> Files;  // [SCENE] OUT
  std::string Size;
  int Scale = 1;
  std::string Angles;
  std::vector<std::string> Sets;
  std::string Format;
  bool Stats = false;
  bool ListProperties = false;
  TDataOptions Data;
  TPictureOptions Picture;
  TAnimationArgs Animation;
};

// Binds each option to a member of `o` without reading anything yet. All entry points that parse
// go through here, so they accept the same command line.
void Describe(CLI::App& app, TOptions& o) {
  app.formatter(std::make_shared<TFormatter>());
  app.footer(Footer);
  app.set_version_flag("--version", std::string("rot3d-render ") + Version);
  // The count applies when names are given but does not make them required, so --list-properties
  // works alone. Run checks for a missing OUT itself.
  app.add_option("files", o.Files, "the scene (optional) and the picture to write")->expected(1, 2)->type_name("");
  app.add_option("--size", o.Size, "the chart's size in pixels, each 1..8192")->type_name("WxH");
  // The empty description keeps the check's own wording out of the help, where the type name
  // already stands; the check still applies.
  app.add_option("--scale", o.Scale, "enlarge every pixel to N x N pixels")
      ->check(CLI::Range(1, platform::MaxImageScale).description(""))
      ->type_name("N");
  app.add_option("--angles", o.Angles, "the view angles in degrees, written after the properties")
      ->type_name("AX,AY,AZ");
  // Without allow_extra_args(false) a repeatable option would also take the words after its value,
  // so that "--set A=1 out.png" would swallow the name of the picture.
  app.add_option("--set", o.Sets, "write a published property (repeatable)")
      ->allow_extra_args(false)
      ->type_name("NAME=VALUE");
  app.add_option("--format", o.Format, "the picture's format, whatever OUT's name")
      ->check(CLI::IsMember({"png", "bmp", "gif", "webp", "mp4"}).description(""))
      ->type_name("png|bmp|gif|webp|mp4");
  DescribeDataOptions(app, o.Data);
  DescribePictureOptions(app, o.Picture);
  DescribeAnimationOptions(app, o.Animation);
  app.add_flag("--stats", o.Stats, "print the time and peak memory of each phase to stderr");
  // The check refuses negative numbers, so the initial -1 can only mean that --threads was not
  // given; Build relies on that.
  app.add_option("--threads", o.Data.Threads,
                 "threads a picture may draw with and a file be read with (0 or more than the machine has: all)")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()).description(""))
      ->type_name("N");

  app.add_flag("--list-properties", o.ListProperties, "list every published property with type, range, default");
}

struct TSize {
  int Width = 0, Height = 0;
};

// "640x480", each side 1..MaxSceneSize.
TSize ParseSize(const std::string& text) {
  // Worded once up front, because a missing "x" and a bad side raise the same message.
  const std::string expected =
      "--size: WxH with each side " + platform::RangeText(1, MaxSceneSize) + " expected, not " + platform::Abridged(text);
  // For "640x480" the "x" is at 3: the width is read from the three characters before it and the
  // height from position 4 on. Only a small "x" separates the sides.
  const auto x = text.find('x');
  if (x == std::string::npos) throw EUsageError(expected);
  const auto side = [&](std::string_view digits) {
    const auto n = platform::NumberOfText<int>(digits);
    if (!n || *n < 1 || *n > MaxSceneSize) throw EUsageError(expected);
    return *n;
  };
  const std::string_view whole = text;
  return {side(whole.substr(0, x)), side(whole.substr(x + 1))};
}

struct TAngles {
  double X = 0, Y = 0, Z = 0;
};

// Three finite numbers: the chart would ignore a view angle that is not a number or infinite.
TAngles ParseAngles(const std::string& text) {
  TAngles a;
  const char* p = text.data();
  const char* end = p + text.size();
  for (double* angle : {&a.X, &a.Y, &a.Z}) {
    const auto r = std::from_chars(p, end, *angle);
    const bool last = angle == &a.Z;
    // from_chars accepts "inf" and "nan" as numbers, hence the separate test for a finite value.
    // The test against the end comes before the character is looked at.
    if (r.ec != std::errc() || !std::isfinite(*angle) || (last ? r.ptr != end : r.ptr == end || *r.ptr != ','))
      throw EUsageError("--angles: three finite numbers AX,AY,AZ expected, not " + platform::Abridged(text));
    p = r.ptr + 1;
  }
  return a;
}

// Animation, when it holds a value, decides how OUT is written, and Format is then not used.
struct TOutput {
  std::string Path;  // "-" for standard output
  TImageFormat Format = TImageFormat::ifPng;
  std::optional<animation::TAnimationFormat> Animation;
};

// Holds no value for a still picture. The last of Files is OUT, so the list must not be empty.
std::optional<animation::TAnimationFormat> AnimationFormatOf(const TOptions& o) {
  if (o.Format.empty()) return animation::AnimationFormatOfName(o.Files.back());
  // --format png is the still picture; a folder of frames is asked for by OUT's "/".
  const auto format = animation::AnimationFormatOfText(o.Format);
  if (format == animation::TAnimationFormat::PngFrames) return std::nullopt;
  return format;
}

// Settles the kind of output from names and options alone, so that Run can refuse a bad OUT before
// it reads a scene or a data file.
TOutput OutputOf(const TOptions& o) {
  TOutput out{o.Files.back(), TImageFormat::ifPng, AnimationFormatOf(o)};
  if (out.Animation) {
    if (out.Path == "-" && out.Animation == animation::TAnimationFormat::PngFrames)
      throw EUsageError("-: a folder of frames cannot go to standard output");
    return out;
  }
  // Reached only for a still picture, where options that choose views would have no effect; they
  // are refused instead of being ignored.
  if (o.Animation.ChoosesViews())
    throw EUsageError("--turn, --path and --auto-rotation make an animation: OUT ends in .gif, .webp, .mp4 or /");
  // A given --format wins over the name's extension. "-" without --format matches neither branch
  // and keeps the PNG set above.
  if (!o.Format.empty()) {
    out.Format = o.Format == "bmp" ? TImageFormat::ifBmp : TImageFormat::ifPng;
  } else if (out.Path != "-") {
    const auto format = platform::ImageFormatOfName(out.Path);
    if (!format) throw EUsageError(out.Path + ": the picture's name ends in neither .png nor .bmp; give --format");
    out.Format = *format;
  }
  return out;
}

// A JSON integer beyond the 64-bit range arrives as a number; an integer property cannot
// hold it either way.
const platform::TPropValue& Checked(const platform::TPropInfo& p, const platform::TPropValue& value) {
  // Example: 18446744073709551615 arrives as a double of about 1.8e19, which is not below 2^63
  // (about 9.2e18), and is refused with the property's range. Smaller or negative doubles, and
  // values of other types, pass through unchanged.
  const bool integral = p.Type == platform::TPropType::Integer || p.Type == platform::TPropType::Color;
  if (integral && std::holds_alternative<double>(value) && std::get<double>(value) >= 0x1p63)
    throw platform::EPropertyError("the integer is outside " + platform::RangeText(p.Min, p.Max));
  return value;
}

// Adds the place in the scene to the property's own message. Configure then puts the scene's name
// in front, which gives a line such as "scene.json: properties[2]: property Magnification: ...".
void WriteSceneProperty(TRot3D& chart, const TSceneProperty& p) {
  try {
    platform::SetPropertyByName(chart, p.Name, [&](const platform::TPropInfo& info) { return Checked(info, p.Value); });
  } catch (const platform::EPropertyError& e) {
    throw ESceneError(p.Place, e.Message());
  }
}

void WriteSetting(TRot3D& chart, const std::string& setting) {
  // Split at the first "=", so the value may hold more of them: "A=b=c" writes "b=c" to A. "A="
  // gives an empty text, which for a set property means the empty set.
  const auto equals = setting.find('=');
  if (equals == std::string::npos) throw EUsageError("--set: NAME=VALUE expected, not " + platform::Abridged(setting));
  const std::string name = setting.substr(0, equals);
  const std::string text = setting.substr(equals + 1);
  try {
    // Configure has already checked the size against --scale and placed the centre by it; a size
    // written here would come after both.
    if (name == "Width" || name == "Height")
      throw platform::EPropertyError("property " + name + ": the size is given by --size");
    // Text that does not read as the property's type stays text, so that the property's own
    // write names what it expected.
    platform::SetPropertyByName(chart, name, [&](const platform::TPropInfo& info) {
      return platform::PropValueFromText(info, text).value_or(platform::TPropValue{text});
    });
  } catch (const platform::EPropertyError& e) {
    throw EUsageError("--set: " + e.Message());
  }
}

// A scene that cannot be used: the message starts with the scene's name.
class EBadScene : public platform::EInputError {
 public:
  // The flag says that the message names its file, so that Reported does not put the program's
  // name in front.
  explicit EBadScene(const std::string& message) : EInputError(message, true) {}
};

// Carries one command line from options to chart or encoded picture. It is meant for a single
// Build, since reading appends to the one chart made with the object. The options and both streams
// are held by reference and must outlive it.
class TRender {
 public:
  TRender(const TOptions& options, std::istream& in, std::ostream& err) : FOptions(options), FIn(in), FErr(err) {}

  // The chart of the scene and the options, made visible, its mouse moves replayed. A
  // chart that is only drawn holds its items only, without the data list.
  TRot3D& Build(bool itemsOnly = false) {
    // Two names mean a scene followed by OUT; a single name is OUT.
    const bool withScene = FOptions.Files.size() == 2;
    TSceneSettings scene;
    // Without a scene the chart's own initial size stands in, so that Configure sets bounds the
    // same way in both cases.
    scene.Width = FChart->Width();
    scene.Height = FChart->Height();
    // The scene's items go into the chart during this call, before any property is written.
    if (withScene) scene = ReadSceneInto(FOptions.Files.front());
    Configure(scene);
    AppendSceneData(scene.Data);
    FChart->SetColorBar(scene.ColorBar);
    FChart->SetLegend(scene.Legend);
    // The --data files come after the scene's own data files, so points are appended in the order
    // scene items, scene data, --data.
    const TAxisNames names = FOptions.Data.Stream ? StreamData(withScene)
                                                  : AppendDataFiles(*FChart, FOptions.Data, FStats, FErr);
    // Left alone when --threads was not given, so that the chart keeps its own choice; 0 is passed
    // on as a value.
    if (FOptions.Data.Threads >= 0) FChart->SetThreadCount(FOptions.Data.Threads);
    // In the streamed case StreamDataFile has already made the chart visible from the file's
    // extent, and the chart holds no points to scale.
    if (!FStreamed)
      FStats.Time("MakeVisible", [&] { itemsOnly ? FChart->MakeItemsOnly() : FChart->MakeVisible(); });
    // Comes after the items are scaled and before the mouse moves, so that replayed moves start
    // from the fitted view.
    FinishPicture(*FChart, FOptions.Picture, WithData(), names);
    // Adds to the same phase as the drawing in Picture, so "paint" in the statistics is the sum of
    // both.
    FStats.Time("paint", [&] {
      for (const auto& move : scene.Mouse) FChart->MouseMove(move.Shift, move.X, move.Y);
    });
    return *FChart;
  }

  // Builds and draws the chart and returns its picture encoded.
  std::vector<std::uint8_t> Picture(TImageFormat format) {
    // The data list can be dropped here, because the chart is drawn once and not handed out
    // afterwards.
    Build(true);
    // The written return type keeps this a reference through Time; a lambda without it would
    // return a copy of the whole bitmap.
    const platform::TBitmap& picture = FStats.Time("paint", [&]() -> const platform::TBitmap& {
      return FStreamed ? FStreamed->Draw(*FChart) : FChart->DrawPicture();
    });
    // The file's points are read again while the picture is drawn, so its warnings and skipped
    // rows are told after Draw.
    if (FStreamed) TellStreamed(FOptions.Data, *FStreamed, FErr);
    // The enlargement happens in encoding; the chart itself is drawn at its unscaled size.
    return FStats.Time("encode", [&] { return platform::EncodeImage(picture.Pixels(), format, FOptions.Scale); });
  }

  // Hands over ownership and leaves FChart null, so it has to be the last use of the chart through
  // this object.
  std::unique_ptr<TRot3D> TakeChart() { return std::move(FChart); }
  TPhaseStats& Stats() { return FStats; }

 private:
  // Appends the items batch by batch as the reader delivers them, and returns the remaining
  // settings for Configure to write. Scene errors leave with the scene's name in front.
  TSceneSettings ReadSceneInto(const std::string& path) {
    const std::string name = path == "-" ? "standard input" : path;
    try {
      // Declared beside `in`, because Open returns a reference to this stream and it must stay
      // alive while the scene is read.
      std::ifstream file;
      std::istream& in = path == "-" ? FIn : Open(path, file);
      // Items are appended inside the reading, so their time is summed apart and taken off the
      // total: of 100 ms in all with 30 ms of appending, 70 go to "read" and 30 to "append".
      TPhaseStats::Clock::duration appending{};
      const auto start = TPhaseStats::Clock::now();
      TSceneSettings scene = ReadScene(in, [&](std::span<const TSceneItem> items) {
        const auto batchStart = TPhaseStats::Clock::now();
        for (const TSceneItem& item : items) AppendSceneItem(*FChart, item);
        appending += TPhaseStats::Clock::now() - batchStart;
      });
      // A device that fails midway can look like the end of the file; bad() tells the two apart,
      // even when what was read made a valid scene.
      if (in.bad()) throw ESceneError("", std::string("cannot read the file: ") + std::strerror(errno));
      FStats.Add("read", TPhaseStats::Clock::now() - start - appending);
      FStats.Add("append", appending);
      // Kept for Configure, which writes the properties after this function has returned and needs
      // the name for its messages.
      FSceneName = name;
      return scene;
    } catch (const ESceneError& e) {
      throw EBadScene(name + ": " + e.what());
    }
  }

  // --stream: the chart scaled by the file's extent; its points are read again to draw.
  TAxisNames StreamData(bool withScene) {
    // A streamed chart is scaled by the extent of its one file, so a scene is refused before the
    // file is opened.
    if (withScene) throw EUsageError("--stream: the --data file alone is drawn in pieces, without a scene");
    TStreamedData streamed = StreamDataFile(*FChart, FOptions.Data, FStats, FErr);
    // From here on FStreamed is not null, which is how Build and Picture recognise the streamed
    // case.
    FStreamed = std::move(streamed.Picture);
    return streamed.Names;
  }

  // The scene's data files, whose relative names start in the scene file's folder.
  void AppendSceneData(const std::vector<TSceneData>& files) {
    // Standard input has no folder for relative names to start in, so an empty path is passed for
    // it.
    const std::string scenePath = FOptions.Files.front() == "-" ? std::string() : FOptions.Files.front();
    for (const TSceneData& d : files) AppendDataFile(*FChart, DataPath(d.File, scenePath), d.Options, FStats, FErr);
  }

  // --data files: their picture takes the defaults of a picture of data.
  bool WithData() const { return !FOptions.Data.Files.empty(); }

  static std::istream& Open(const std::string& path, std::ifstream& file) {
    // A directory opens like a file and reads as empty.
    std::error_code ignored;
    // The form with an error code does not throw. If the question itself fails the answer is
    // false, and opening the file below reports the reason.
    if (std::filesystem::is_directory(path, ignored))
      throw ESceneError("", std::string("cannot read the file: ") + std::strerror(EISDIR));
    // Binary mode hands the bytes to the reader unchanged, without a translation of line ends on
    // platforms that have one.
    file.open(path, std::ios::binary);
    if (!file) throw ESceneError("", std::string("cannot read the file: ") + std::strerror(errno));
    return file;
  }

  // Each group of writes may override the one before it: size and centre, data defaults, scene
  // properties, picture options, --set, --angles. Moving a step changes which source wins.
  void Configure(const TSceneSettings& scene) {
    const TSize size = FOptions.Size.empty() ? TSize{scene.Width, scene.Height} : ParseSize(FOptions.Size);
    // The limit holds for the enlarged picture, not just for the chart: with a limit of 8192,
    // 2000x1000 passes at --scale 4 (8000x4000) and is refused at --scale 5 (10000x5000).
    if (size.Width * FOptions.Scale > MaxSceneSize || size.Height * FOptions.Scale > MaxSceneSize)
      throw EUsageError("--scale " + std::to_string(FOptions.Scale) + ": a picture of " + std::to_string(size.Width) +
                       "x" + std::to_string(size.Height) + " would be larger than " + std::to_string(MaxSceneSize) +
                       " pixels a side");
    FChart->SetBounds(0, 0, size.Width, size.Height);
    // A size from the scene leaves the centre at its initial place. With --size 457x345 the centre
    // becomes 228, 172, halves rounded down; CentX and CentY in the scene or in --set still win,
    // being written later.
    if (!FOptions.Size.empty()) {
      FChart->SetCentX(static_cast<std::int16_t>(size.Width / 2));
      FChart->SetCentY(static_cast<std::int16_t>(size.Height / 2));
    }
    if (WithData()) WriteDataDefaults(*FChart);
    // Only the scene's properties are wrapped here; errors from the options and --set below speak
    // of the command line and carry no scene name.
    try {
      for (const auto& p : scene.Properties) WriteSceneProperty(*FChart, p);
    } catch (const ESceneError& e) {
      throw EBadScene(FSceneName + ": " + e.what());
    }
    WritePictureOptions(*FChart, FOptions.Picture);
    for (const auto& setting : FOptions.Sets) WriteSetting(*FChart, setting);
    // Written last, so that --angles beats view angles from the scene or from --set.
    if (!FOptions.Angles.empty()) {
      const TAngles a = ParseAngles(FOptions.Angles);
      FChart->SetViewAngles(a.X, a.Y, a.Z);
    }
  }

  const TOptions& FOptions;
  std::istream& FIn;
  std::ostream& FErr;
  // Made together with the object, since items are appended to it while the scene is still being
  // read.
  std::unique_ptr<TRot3D> FChart = std::make_unique<TRot3D>(nullptr);
  // Null unless --stream is used.
  std::unique_ptr<data::TStreamedPicture> FStreamed;
  // Fixes the order of the printed lines. "write" is timed by Run, through Stats(), and not in
  // this class.
  TPhaseStats FStats{{"read", "append", "MakeVisible", "paint", "encode", "write"}};
  std::string FSceneName;
};

// Takes the finished bytes, so nothing touches OUT while the chart is being built or drawn.
void Write(const TOutput& output, const std::vector<std::uint8_t>& bytes, std::ostream& out) {
  if (output.Path != "-") {
    platform::SaveFileSafely(output.Path, bytes);
    return;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may fail only when they are pushed out, so the state is tested after the flush;
  // otherwise a full disk or closed pipe could end with a success status.
  out.flush();
  if (!out) throw EUsageError("-: cannot write the picture to standard output");
}

// Carries out a parsed command line. Errors are raised, not printed, and become an exit status in
// Reported.
int Run(const TOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  // Comes before the check for OUT, because the listing needs no file. The chart is newly made, so
  // the values shown are the defaults.
  if (options.ListProperties) {
    ListProperties(TRot3D(nullptr), out);
    return ExitOk;
  }
  if (options.Files.empty()) throw EUsageError("the picture to write is missing (rot3d-render --help)");
  // Done before the render object exists, so a bad name for OUT costs no reading.
  const TOutput output = OutputOf(options);
  TRender render(options, in, err);
  // An animation draws many views from the items the chart holds, while a streamed chart does not
  // hold its points.
  if (output.Animation && options.Data.Stream)
    throw EUsageError("--stream: a still picture is drawn in pieces, not an animation");
  if (output.Animation) {
    TRot3D& chart = render.Build(true);
    WriteAnimationOutput(chart, options.Animation, *output.Animation, options.Scale, output.Path, out, err,
                         render.Stats());
    // Printed after the output is written, so that the time of writing is included.
    if (options.Stats) render.Stats().Print(err);
    return ExitOk;
  }
  // The whole picture is encoded in memory first; a failure up to here leaves an existing OUT as
  // it was.
  const std::vector<std::uint8_t> picture = render.Picture(output.Format);
  render.Stats().Time("write", [&] { Write(output, picture, out); });
  if (options.Stats) render.Stats().Print(err);
  return ExitOk;
}

// The error line as printed: control characters from names, values or paths are
// escaped, so that the message stays one line.
std::string OneLine(std::string_view text) { return platform::EscapeControls(text) + "\n"; }

}  // namespace

// Unlike the entry points below it lets every exception through, the parser's for --help and bad
// options included, so the caller must handle them. OUT is not written, and the chart keeps its
// data list because Build is called without itemsOnly.
std::unique_ptr<TRot3D> BuildChart(const std::vector<std::string>& args, std::istream& in, std::ostream& err) {
  TOptions options;
  CLI::App app;
  Describe(app, options);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  app.parse(reversed);
  TRender render(options, in, err);
  render.Build();
  return render.TakeChart();
}

namespace {

// Runs the command's body and reports what it raises in one line on `err`, with the
// exit status for it.
template <class F>
int Reported(const std::string& program, std::ostream& err, F&& body) {
  const std::string prefix = program + ": ";
  try {
    return body();
  } catch (const platform::EInputError& e) {
    // A message that names its file stands alone, as in "cloud.csv:14:9: ..."; others get the
    // program's name in front.
    err << OneLine(e.NamesItsFile() ? e.Message() : prefix + e.Message());
    return ExitBadInput;
  } catch (const std::bad_alloc&) {
    err << OneLine(prefix + "out of memory");
    return ExitFailure;
  } catch (const std::exception& e) {
    err << OneLine(prefix + e.what());
    return ExitFailure;
  }
}

// Parses the command line into what `app` describes: false when it was --help or
// --version (told on `out`, `status` ExitOk) or is bad (told on `err`, ExitBadInput).
bool Parsed(CLI::App& app, const std::vector<std::string>& args, const std::string& program, std::ostream& out,
            std::ostream& err, int& status) {
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    app.parse(reversed);
    return true;
  } catch (const CLI::ParseError& e) {
    status = ExitOk;
    // CLI11 raises --help and --version as parse errors too, with exit code 0; app.exit then
    // prints the requested text.
    if (e.get_exit_code() == 0) {  // --help or --version
      app.exit(e, out, err);
      return false;
    }
    err << OneLine(program + ": " + e.what() + " (" + program + " --help)");
    status = ExitBadInput;
    return false;
  }
}

}  // namespace

// The options are declared before the parser that refers to them, so they are destroyed after it.
// When Parsed returns false it has already printed its text, and its status is returned as it is.
int RunRender(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return Reported("rot3d-render", err, [&] {
    TOptions options;
    CLI::App app("Draws a 3D rotation chart from a JSON scene and data files, and saves its picture as PNG or BMP.",
                 "rot3d-render");
    Describe(app, options);
    int status = ExitOk;
    return Parsed(app, args, "rot3d-render", out, err, status) ? Run(options, in, out, err) : status;
  });
}

// Calls `use` with the built chart and returns what it returns. The chart belongs to the render
// object, so the reference must not be kept after the call. What `use` raises is reported like an
// error of the build.
int RunWithChart(const std::string& program, const std::vector<std::string>& args, std::istream& in,
                 std::ostream& out, std::ostream& err, const std::function<int(TRot3D&)>& use) {
  return Reported(program, err, [&] {
    TOptions options;
    CLI::App app;
    Describe(app, options);
    int status = ExitOk;
    if (!Parsed(app, args, program, out, err, status)) return status;
    TRender render(options, in, err);
    return use(render.Build());
  });
}

// Asks a throwaway parser with the same descriptions, so the answer follows Describe. CLI11 gives
// flags a type size of 0: "--size" is true, "--stats" is false, and an unknown name, for which the
// lookup returns null, is false too.
bool TakesValue(const std::string& option) {
  TOptions options;
  CLI::App app;
  Describe(app, options);
  const CLI::Option* o = app.get_option_no_throw(option);
  return o && o->get_type_size() != 0;
}

}  // namespace rot3d::render
