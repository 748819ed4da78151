/*
 * Loads, previews or identifies a point file: OpenContent determines the format, and a switch
 * passes the file to the text, npy or table reader. Loads go through ReadInto, whether the points
 * are kept in a list, put in a chart or handed on in pieces. Previews choose a reader the same way
 * but fill no list.
 */
#include <rot3d/data/Reader.h>
#include <rot3d/data/Stream.h>

#include <algorithm>
#include <stdexcept>

#include <rot3d/components/Rot3D.h>

#include "CloudReaders.h"
#include "Content.h"
#include "FileReader.h"
#include "LoadGate.h"
#include "NpyReader.h"
#include "TextReader.h"

namespace rot3d::data {

namespace {

// Any format but Ply and Off is opened as Las, so callers must deal with Text and Npy first.
TCloudTable OpenCloud(TFileReader& file, TFormat format) {
  if (format == TFormat::Ply) return OpenPly(file);
  if (format == TFormat::Off) return OpenOff(file);
  return OpenLas(file);
}

// Serves load reports and previews alike, as both have Gzip and Member.
template <class Result>
Result Told(Result result, const TContent& content) {
  result.Gzip = content.Gzip;
  result.Member = content.Member;
  return result;
}

TLoadReport ReadInto(const std::string& path, TDataList& list, const TReadOptions& options, const TPieces* pieces) {
  TFileReader file(path);
  file.SetInflateAhead(options.Threads != 1);
  const TLoadGate gate(path, options.Progress, options.Stop, pieces);
  const TContent content = OpenContent(file, options);
  switch (content.Format) {
    case TFormat::Text: return Told(ReadText(file, options, gate, list), content);
    case TFormat::Npy: return Told(ReadNpy(file, options, gate, list), content);
    default: {
      TCloudTable table = OpenCloud(file, content.Format);
      return Told(ReadTable(table.Schema, *table.Rows, file, options, gate, list), content);
    }
  }
}

}  // namespace

TFormat DetectFormat(const std::string& path) {
  TFileReader file(path);
  return OpenContent(file, {}).Format;
}

TLoadReport ReadFile(const std::string& path, TDataList& list, const TReadOptions& options) {
  return ReadInto(path, list, options, nullptr);
}

TLoadReport ReadFileInPieces(const std::string& path, const TReadOptions& options, std::size_t pieceItems,
                             const std::function<void(TDataList&)>& piece) {
  if (options.Class)
    throw std::invalid_argument(path + ": a file read in pieces takes no class column, whose colours are known only "
                                "once the whole file is read");
  // At least 1: with 0 the writer would find the empty list full each time and hand it on without
  // end.
  const TPieces pieces{std::max<std::size_t>(pieceItems, 1), piece};
  TDataList list;
  TLoadReport report = ReadInto(path, list, options, &pieces);
  // The writer hands on only full pieces, so the rest goes here: 25 points in pieces of 10 leave
  // 5. A load that throws skips this, though pieces handed on before stay with the receiver.
  if (!list.Empty()) piece(list);
  return report;
}

TLoadReport ReadFile(const std::string& path, TRot3D& chart, const TReadOptions& options) {
  TDataList list = chart.TakeDataList();
  // Returns the list to the chart on leaving the scope, by exception too; declared after list, it
  // is destroyed while list still exists.
  struct TGiveBack {
    TRot3D& Chart;
    TDataList& List;
    ~TGiveBack() { Chart.SetDataList(std::move(List)); }
  } giveBack{chart, list};
  return ReadFile(path, list, options);
}

TPreview PreviewFile(const std::string& path, const TReadOptions& options, std::size_t rows) {
  TFileReader file(path);
  const TContent content = OpenContent(file, options);
  switch (content.Format) {
    case TFormat::Text: return Told(PreviewText(file, options, rows), content);
    case TFormat::Npy: return Told(PreviewNpy(file, options, rows), content);
    default: {
      TCloudTable table = OpenCloud(file, content.Format);
      return Told(PreviewTable(table.Schema, *table.Rows, file, options, rows), content);
    }
  }
}

std::string_view FormatName(TFormat format) {
  switch (format) {
    case TFormat::Text: return "text";
    case TFormat::Npy: return "npy";
    case TFormat::Ply: return "ply";
    case TFormat::Off: return "off";
    case TFormat::Las: return "las";
  }
  return "text";
}

}  // namespace rot3d::data
