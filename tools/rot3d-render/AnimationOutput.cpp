/*
 * Turns the command line's animation options into a list of views and a finished animation. The
 * options are bound to a TAnimationArgs that must outlive the parse; AnimationViews then picks one
 * source of views, a path, the automatic rotation or a turn, and WriteAnimationOutput draws them
 * with the chart and writes the result. Bad option text and animation errors both come out as
 * EUsageError, and the drawing and encoding times go to the run's statistics.
 */
#include "AnimationOutput.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include <rot3d/platform/SafeSave.h>
#include <rot3d/platform/Text.h>

#include "UsageError.h"

namespace rot3d::render {
namespace {

using animation::TView;

// Takes off spaces at both ends, so " 90 " reads as 90, and refuses what is no number, NaN and
// infinity; the error quotes the text without those spaces.
double FiniteNumber(std::string_view text, const std::string& option, const std::string& expected) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto value = platform::NumberOfText<double>(text);
  if (!value || !std::isfinite(*value))
    throw EUsageError(option + ": " + expected + ", not \"" + std::string(text) + "\"");
  return *value;
}

std::vector<TView> TurnViews(const TAnimationArgs& args, const TView& start) {
  const std::string expected = "AXIS:DEGREES expected, AXIS one of x, y, z, screen";
  const auto colon = args.Turn.find(':');
  animation::TTurnAxis axis{};
  if (colon == std::string::npos || !animation::TurnAxisOfName(args.Turn.substr(0, colon), axis))
    throw EUsageError("--turn: " + expected + ", not \"" + args.Turn + "\"");
  // What follows the colon: "y:90" gives axis y and 90 degrees.
  const double degrees = FiniteNumber(std::string_view(args.Turn).substr(colon + 1), "--turn", expected);
  return animation::Turntable(start, axis, degrees, args.Frames);
}

std::vector<TView> PathViews(const TAnimationArgs& args) {
  const std::string expected = "key views \"ax,ay,az,mag; ...\" expected";
  std::vector<TView> keys;
  std::stringstream views(args.Path);
  for (std::string key; std::getline(views, key, ';');) {
    std::vector<double> v;
    std::stringstream numbers(key);
    for (std::string n; std::getline(numbers, n, ',');) v.push_back(FiniteNumber(n, "--path", expected));
    // Exactly four numbers to a key, so "0,0,0" and an empty key, as between two semicolons, are
    // refused.
    if (v.size() != 4) throw EUsageError("--path: " + expected + ", not \"" + key + "\"");
    keys.push_back({v[0], v[1], v[2], v[3]});
  }
  if (keys.empty()) throw EUsageError("--path: " + expected);
  if (keys.size() > 1 && args.Frames < 2) throw EUsageError("--frames: a path of two key views or more needs 2 frames");
  return animation::KeyViewPath(keys, args.Frames);
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& out) {
  if (path != "-") return platform::SaveFileSafely(path, bytes);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushed before the test, since a full disk or a closed pipe may show up when the buffered
  // bytes go out.
  out.flush();
  if (!out) throw EUsageError("-: cannot write the animation to standard output");
}

}  // namespace

void DescribeAnimationOptions(CLI::App& app, TAnimationArgs& a) {
  auto* turn = app.add_option("--turn", a.Turn, "animation: a turn about x, y, z or the screen's vertical")
                   ->type_name("AXIS:DEGREES");
  auto* path = app.add_option("--path", a.Path, "animation: a path through key views")
                   ->type_name("\"AX,AY,AZ,MAG; ...\"");
  auto* automatic = app.add_flag("--auto-rotation", a.AutoRotation, "animation: the demo's automatic rotation");
  // The three options exclude one another in pairs, so a parsed command line sets at most one
  // source of views and the order of the tests in AnimationViews does not matter.
  turn->excludes(path)->excludes(automatic);
  path->excludes(automatic);
  app.add_option("--frames", a.Frames, "animation: the number of frames (default 120)")
      ->check(CLI::Range(1, 100000).description(""))
      ->type_name("N");
  app.add_option("--fps", a.Fps, "animation: frames a second (default 30; GIF at most 50)")
      ->check(CLI::Range(0.001, 120.0).description(""))
      ->type_name("F");
  app.add_option("--loop", a.Loop, "GIF, WebP: times to play, 0 for ever (the default)")
      ->check(CLI::Range(0, 65536).description(""))
      ->type_name("N");
  // Optional, so a quality that was asked for can be told from none.
  app.add_option("--quality", a.Quality, "MP4: 0..100 (default 75); WebP: lossy at this quality")
      ->check(CLI::Range(0, 100).description(""))
      ->type_name("Q");
}

std::vector<TView> AnimationViews(const TAnimationArgs& args, const TRot3D& chart) {
  const TView start = animation::ViewOf(chart);
  if (!args.Path.empty()) return PathViews(args);
  if (args.AutoRotation) return animation::AutoRotationSteps(start.Magnification, args.Frames);
  if (args.Turn.empty()) return animation::Turntable(start, animation::TTurnAxis::ScreenVertical, 360, args.Frames);
  return TurnViews(args, start);
}

void WriteAnimationOutput(TRot3D& chart, const TAnimationArgs& args, animation::TAnimationFormat format, int scale,
                          const std::string& path, std::ostream& out, std::ostream& err, TPhaseStats& stats) {
  const std::vector<TView> views = AnimationViews(args, chart);
  const animation::TAnimationOptions options{args.Fps, args.Loop, scale, args.Quality};
  // isatty() asks about the process's own standard error, so the answer counts only when `err` is
  // that stream; a string stream gets no progress lines.
  const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO);
  const animation::TProgress progress = [&](int drawn, int total) {
    if (terminal) err << "\rframe " << drawn << " of " << total << std::flush;
    return true;
  };
  animation::TAnimationStats drawn;
  try {
    if (format == animation::TAnimationFormat::PngFrames) {
      drawn = animation::WriteAnimation(chart, views, path, format, options, progress);
    } else {
      // The whole animation is encoded in memory before the write, so an encoding error leaves an
      // existing file at `path` as it was. PNG frames take the other branch and have no "write"
      // phase.
      const auto bytes = animation::EncodeAnimation(chart, views, format, options, progress, &drawn);
      stats.Time("write", [&] { Write(path, bytes, out); });
    }
  } catch (const animation::EAnimationError& e) {
    // Ends the progress line, which is rewritten in place, so the error message starts on a line
    // of its own.
    if (terminal) err << "\n";
    throw EUsageError(path + ": " + e.Message());
  }
  if (terminal) err << "\n";
  stats.Add("paint", drawn.Drawing);
  stats.Add("encode", drawn.Encoding);
}

}  // namespace rot3d::render
