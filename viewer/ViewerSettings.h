#pragma once
// What the viewer keeps between runs, in the user's settings (QSettings, organisation
// "rot3d", application "rot3d-view"): the recently opened files, the import choice made
// for each text file, where and how large the last picture was exported, how many points
// a drag shows, and the window's place and its dock.
#include <rot3d/data/Options.h>

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace rot3d::viewer {

// Pictures are exported at 1 to this many times the chart's size.
inline constexpr int MaxExportScale = 4;

// The points a drag shows of a larger cloud unless the settings say otherwise: a drag
// over a hundred million points stays at 30 pictures a second or more.
inline constexpr int DefaultDragPointBudget = 2'000'000;

// How a delimited text file is read, as the import dialog chooses it.
struct TImportChoice {
  data::TDelimiter Delimiter = data::TDelimiter::Auto;
  data::THeader Header = data::THeader::Auto;
  std::uint64_t HeaderLine = 0;  // the header's line below a preamble; 0: the first record
  bool DecimalComma = false;
  bool SkipBadRows = false;
  // 1-based columns; 0 lets the reader take the first numeric columns no other names
  // for x, y and z, and means no class column.
  std::size_t X = 0, Y = 0, Z = 0, Class = 0;

  // The reader's options for this choice (nothing else of them set).
  data::TReadOptions Options() const;
  friend bool operator==(const TImportChoice&, const TImportChoice&) = default;
};

class TViewerSettings {
 public:
  static constexpr int MaxRecentFiles = 10;

  // Most recent first, as absolute paths.
  QStringList RecentFiles() const;
  void AddRecentFile(const QString& path);
  void RemoveRecentFile(const QString& path);

  std::optional<TImportChoice> ImportChoice(const QString& path) const;
  void SetImportChoice(const QString& path, const TImportChoice& choice);

  int ExportScale() const;  // 1..MaxExportScale
  void SetExportScale(int scale);
  QString ExportFolder() const;
  void SetExportFolder(const QString& folder);

  // The chart's DragPointBudget (0: every point in every picture of a drag), at least 0.
  int DragPointBudget() const;
  void SetDragPointBudget(int points);

  // As QMainWindow saves and restores them; empty the first time.
  QByteArray WindowGeometry() const;
  void SetWindowGeometry(const QByteArray& geometry);
  QByteArray WindowState() const;
  void SetWindowState(const QByteArray& state);

 private:
  QSettings FSettings;
};

}  // namespace rot3d::viewer
