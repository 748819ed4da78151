/*
 * Draws files on a chart without holding all their points: ReadAll reads the files in order and
 * passes on piece after piece. ScaleChart must run before Draw, since it sets the axis maps that
 * Draw scales each piece with.
 */
#include <rot3d/data/Reader.h>
#include <rot3d/data/Stream.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace rot3d::data {

TStreamedPicture::TStreamedPicture(std::vector<std::string> files, TReadOptions read, TStreamOptions options)
    : FFiles(std::move(files)), FRead(std::move(read)), FOptions(std::move(options)) {}

void TStreamedPicture::ScaleChart(TRot3D& chart) {
  if (!chart.DataList().Empty())
    throw std::invalid_argument("a streamed picture is drawn on a chart without data items of its own");
  TDataExtent extent;
  if (FOptions.Extent) {
    extent = TDataExtent::OfRanges(*FOptions.Extent);
  } else {
    ReadAll(1, [&](TDataList& piece) { extent.Add(piece); });
    // The means need a further reading of all files, still reported as pass 1.
    if (extent.NeedsMeanPass()) ReadAll(1, [&](TDataList& piece) { extent.AddToMeans(piece); });
  }
  FMaps = extent.AxisMaps(chart.Aspect());
  chart.MakeVisible(FMaps);
}

const platform::TBitmap& TStreamedPicture::Draw(TRot3D& chart) {
  if (chart.DrawOrder() != TDrawOrder::doList)
    throw std::invalid_argument("a streamed picture is drawn in list order, not nearest in front");
  TPieceScaler scaler(FMaps, chart.ColorTable());
  TDataLayer layer;
  layer.SetThreadCount(chart.ThreadCount());
  TPieceItems items;
  return chart.DrawPicture([&](platform::TBitmap& bitmap) {
    ReadAll(2, [&](TDataList& piece) {
      scaler.Scale(piece, items);
      layer.Draw(items.State(chart.DataLayerState(), scaler.ColorTable()), bitmap, false);
    });
  });
}

void TStreamedPicture::ReadAll(int pass, const std::function<void(TDataList&)>& piece) {
  std::uint64_t total = 0;
  for (const std::string& file : FFiles) {
    std::error_code unknown;
    const auto size = std::filesystem::file_size(file, unknown);
    // A file whose size is unknown adds nothing to the total, though its bytes still count as
    // done.
    if (!unknown) total += size;
  }
  // Each pass starts anew, so the reports kept are those of the last one.
  FReports.clear();
  std::uint64_t before = 0;
  for (const std::string& file : FFiles) {
    TReadOptions read = FRead;
    std::uint64_t fileBytes = 0;
    // Replaces any Progress in FRead; with 100 bytes last reported for the first file, 20 done in
    // the second give 120.
    read.Progress = [&](std::uint64_t done, std::uint64_t) {
      fileBytes = done;
      if (FOptions.Progress) FOptions.Progress(pass, before + done, total);
    };
    FReports.push_back(ReadFileInPieces(file, read, FOptions.PieceItems, piece));
    before += fileBytes;
  }
}

}  // namespace rot3d::data
