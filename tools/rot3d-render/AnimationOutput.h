#pragma once
// rot3d-render's animations: the options that choose the views (--turn, --path,
// --auto-rotation) and how they play (--frames, --fps, --loop, --quality), and the run
// that draws them into a GIF, WebP, MP4 or a folder of PNG frames.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/animation/Animation.h>
#include <rot3d/components/Rot3D.h>

#include "PhaseStats.h"

namespace CLI {
class App;
}

namespace rot3d::render {

struct TAnimationArgs {
  std::string Turn;  // AXIS:DEGREES
  std::string Path;  // "ax,ay,az,mag; ..."
  bool AutoRotation = false;
  int Frames = 120;
  double Fps = 30;
  int Loop = 0;
  std::optional<int> Quality;

  bool ChoosesViews() const { return !Turn.empty() || !Path.empty() || AutoRotation; }
};

void DescribeAnimationOptions(CLI::App& app, TAnimationArgs& args);

// The views the options ask for, from the chart's view as the command built it (a turn
// about the screen's vertical by 360 degrees when no option chooses). Raises EUsageError.
std::vector<animation::TView> AnimationViews(const TAnimationArgs& args, const TRot3D& chart);

// Draws the views and writes the animation to `path` ("-": its bytes to `out`), telling
// the frames drawn on `err` when it is a terminal. The drawing goes to the phase "paint",
// the encoding to "encode". Raises EUsageError for options the format cannot take.
void WriteAnimationOutput(TRot3D& chart, const TAnimationArgs& args, animation::TAnimationFormat format,
                          int scale, const std::string& path, std::ostream& out, std::ostream& err,
                          TPhaseStats& stats);

}  // namespace rot3d::render
