/*
 * Opens a data file, tells its format from its first bytes and passes it to the matching reader,
 * for a full load or a preview. Loaded points reach the data list through a sink that remembers
 * the list's size at the start, so a failed load can be cut off again. Loading into a chart
 * borrows the chart's list for the time of the read.
 */
#include <rot3d/data/Reader.h>

#include <rot3d/components/Rot3D.h>

#include "FileReader.h"
#include "LoadGate.h"
#include "NpyHeader.h"
#include "NpyReader.h"
#include "PointWriter.h"
#include "TextReader.h"

namespace rot3d::data {

namespace {

// Appends batches to a data list, and takes them back by cutting the list to its old size.
class TListSink : public TPointSink {
 public:
  // The size is taken before the first Append; points already in the list lie below it and survive
  // Discard.
  explicit TListSink(TDataList& list) : FList(list), FStart(list.Size()) {}

  void Append(const TPointBatch& batch) override {
    TPointArrays points;
    points.Count = batch.Count;
    points.X = {batch.X, batch.Stride};
    points.Y = {batch.Y, batch.Stride};
    points.Z = {batch.Z, batch.Stride};
    const TPointValues<std::uint8_t> marks = batch.Marks.empty() ? TPointValues<std::uint8_t>(batch.Mark)
                                                                 : TPointValues<std::uint8_t>(batch.Marks);
    const TPointValues<TColor> colors = batch.Colors.empty() ? TPointValues<TColor>(batch.Color)
                                                             : TPointValues<TColor>(batch.Colors);
    FList.AddMarkedPoints(points, marks, colors);
  }
  void Discard() override { FList.Truncate(FStart); }

 private:
  TDataList& FList;
  std::size_t FStart;
};

// The same file object goes on to the reader afterwards, so this peeks at the magic instead of
// reading past it. Whatever doesn't match counts as text.
TFormat FormatOf(TFileReader& file) {
  return file.Peek(NpyMagic.size()) == NpyMagic ? TFormat::Npy : TFormat::Text;
}

}  // namespace

TFormat DetectFormat(const std::string& path) {
  TFileReader file(path);
  return FormatOf(file);
}

TLoadReport ReadFile(const std::string& path, TDataList& list, const TReadOptions& options) {
  TFileReader file(path);
  const TLoadGate gate(path, options.Progress, options.Stop);
  TListSink sink(list);
  return FormatOf(file) == TFormat::Npy ? ReadNpy(file, options, gate, sink) : ReadText(file, options, gate, sink);
}

TLoadReport ReadFile(const std::string& path, TRot3D& chart, const TReadOptions& options) {
  TDataList list = chart.TakeDataList();
  // Gives the list back on return and on an exception alike, so a failed load doesn't cost the
  // chart its earlier points. Declared after list, it is destroyed first, while list is still
  // alive to be moved from.
  struct TGiveBack {
    TRot3D& Chart;
    TDataList& List;
    ~TGiveBack() { Chart.SetDataList(std::move(List)); }
  } giveBack{chart, list};
  return ReadFile(path, list, options);
}

TPreview PreviewFile(const std::string& path, const TReadOptions& options, std::size_t rows) {
  TFileReader file(path);
  return FormatOf(file) == TFormat::Npy ? PreviewNpy(file, options, rows) : PreviewText(file, options, rows);
}

}  // namespace rot3d::data
