#pragma once
// rot3d-render's options for what the picture says about itself: the title, the axis
// titles and ticks, the aspect, the draw order and the fit, and the defaults that a
// picture of --data files takes (a box around the data, ticks, the columns' names, fitted).
#include <array>
#include <string>

#include <rot3d/components/Rot3D.h>

namespace CLI {
class App;
}

namespace rot3d::render {

struct TPictureOptions {
  std::string Title;
  std::string AxisTitles;  // "X,Y,Z"
  bool NoAxisTitles = false;
  bool Ticks = false, NoTicks = false;
  std::string Aspect;  // "per-axis" or "equal"
  bool DepthOrder = false;
  bool NoFit = false;
};

void DescribePictureOptions(CLI::App& app, TPictureOptions& options);

// The defaults of a picture of data files, written before the scene's properties, so that
// the scene, the options and --set all come after them.
void WriteDataDefaults(TRot3D& chart);

// The options given, written after the scene's properties and before --set.
void WritePictureOptions(TRot3D& chart, const TPictureOptions& options);

// After the data is read: the names of the columns become the axis titles where the chart
// shows them and none was given; then, with data files and without --no-fit, the view is
// fitted to the chart.
void FinishPicture(TRot3D& chart, const TPictureOptions& options, bool withData,
                   const std::array<std::string, 3>& columnNames);

}  // namespace rot3d::render
