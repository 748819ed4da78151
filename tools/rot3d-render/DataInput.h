#pragma once
// rot3d-render --data: people's data files (delimited text, NumPy arrays) read by
// rot3d::data and appended to the chart as marked points, after the scene's items.
#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>
#include <rot3d/data/Stream.h>

#include "PhaseStats.h"

namespace CLI {
class App;
}

namespace rot3d::render {

struct TDataOptions {
  std::vector<std::string> Files;
  data::TReadOptionTexts Reading;
  int Mark = 0;
  // The keys drawn into the picture.
  bool ColorBar = false;
  bool Legend = false, NoLegend = false;
  // --stream: the file drawn in pieces of StreamPoints points, in bounded memory; Extent
  // "XLO,XHI,YLO,YHI,ZLO,ZHI" in place of a first pass over the file.
  bool Stream = false;
  std::size_t StreamPoints = std::size_t{1} << 20;
  std::string Extent;
  int Threads = -1;  // --threads; unset: the machine's for reading, the chart's own choice for the picture
};

void DescribeDataOptions(CLI::App& app, TDataOptions& options);

using TAxisNames = std::array<std::string, 3>;

// Reads every file in turn and appends its points to the chart: the time spent reading
// goes to the phase "read", the time spent moving the points into the chart to "append".
// Warnings and skipped rows are told on `err`, one line each. Raises data::EDataError for
// a file that cannot be read or holds a bad row, EUsageError for a column that cannot be.
// Returns the names of the x, y and z columns of the first file ("" where it has none).
// With --class or --color-by the chart gets its key too (a legend of the classes of every
// file, a colour bar of the first file's scale), unless --no-legend.
// Several files without a class column are drawn each in a colour of its own, in the class
// palette's order (a point cloud with colours of its own keeps them), told on `err` too.
TAxisNames AppendDataFiles(TRot3D& chart, const TDataOptions& options, TPhaseStats& stats, std::ostream& err);
// The same for one file read with these options (a scene's data file).
TAxisNames AppendDataFile(TRot3D& chart, const std::string& file, const data::TReadOptions& read, TPhaseStats& stats,
                          std::ostream& err);

// --stream: the one --data file read for its extent (unless --extent gives it) and the
// chart made visible by it, without its points; the returned picture draws them. Progress
// goes to `err` when it is a terminal. Raises EUsageError for options a streamed picture
// cannot take (a class column, colour by value, several files).
struct TStreamedData {
  std::unique_ptr<data::TStreamedPicture> Picture;
  TAxisNames Names;
};
TStreamedData StreamDataFile(TRot3D& chart, const TDataOptions& options, TPhaseStats& stats, std::ostream& err);
// After the picture is drawn: the warnings and skipped rows of the file, as for a file read whole.
void TellStreamed(const TDataOptions& options, const data::TStreamedPicture& picture, std::ostream& err);

}  // namespace rot3d::render
