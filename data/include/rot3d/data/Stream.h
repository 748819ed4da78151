#pragma once
// Pictures of files larger than memory: the points of data files read in pieces and drawn
// into a chart's picture one piece after another, in file order, with the pixels the chart
// would draw with every point in its list. Memory: a piece of points (about 38 bytes a
// point with its 16-bit items) and the readers' buffers, whatever the files' size.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DPieces.h>
#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

namespace rot3d::data {

// Reads the file as ReadFile does, handing its points on in pieces instead of keeping
// them: `piece` gets a list of pieceItems points (the last one fewer, none for a file
// without points) in file order, and whatever it leaves in the list is dropped. Colours
// of classes and by value are known only once the whole file is read, so options with
// Class set raise std::invalid_argument. An error raised after pieces were handed on
// leaves those pieces handed on.
TLoadReport ReadFileInPieces(const std::string& path, const TReadOptions& options, std::size_t pieceItems,
                             const std::function<void(TDataList&)>& piece);

struct TStreamOptions {
  std::size_t PieceItems = std::size_t{1} << 20;
  // The ranges of x, y and z ({low, high} each) that the chart scales, centred on their
  // middles, in place of a first pass over the files for their extent.
  std::optional<std::array<std::array<double, 2>, 3>> Extent;
  // Told after each piece: the pass (1 the extent, 2 the picture), the bytes of the files
  // read so far in this pass and their total.
  std::function<void(int pass, std::uint64_t done, std::uint64_t total)> Progress;
};

// The files of one picture, read twice: once for the extent (unless given), once to draw.
class TStreamedPicture {
 public:
  TStreamedPicture(std::vector<std::string> files, TReadOptions read, TStreamOptions options);

  // Makes the chart visible with the files' extent (the first pass), as MakeVisible would
  // with all their points in its list, which must be empty (std::invalid_argument otherwise).
  void ScaleChart(TRot3D& chart);
  // Draws the chart's picture with the files' points (the second pass); after ScaleChart.
  const platform::TBitmap& Draw(TRot3D& chart);
  // The load reports of the last pass, one a file.
  const std::vector<TLoadReport>& Reports() const { return FReports; }

 private:
  void ReadAll(int pass, const std::function<void(TDataList&)>& piece);

  std::vector<std::string> FFiles;
  TReadOptions FRead;
  TStreamOptions FOptions;
  std::array<TAxisMap, 3> FMaps{};
  std::vector<TLoadReport> FReports;
};

}  // namespace rot3d::data
