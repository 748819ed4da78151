/*
 * Keeps what the viewer remembers between runs: recent files, export and window settings, the drag
 * budget, and one import choice per file. Values are checked as they are read, because the store
 * may hold anything; a missing or unusable one becomes a default. File entries go by absolute
 * path, so a relative and an absolute name of one file meet. A new field of TImportChoice has to
 * be added to Options, ImportChoice and SetImportChoice alike.
 */
#include "ViewerSettings.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <string>

namespace rot3d::viewer {
namespace {

const QString RecentKey = QStringLiteral("recentFiles");
const QString ExportScaleKey = QStringLiteral("export/scale");
const QString ExportFolderKey = QStringLiteral("export/folder");
const QString DragPointBudgetKey = QStringLiteral("view/dragPointBudget");
const QString GeometryKey = QStringLiteral("window/geometry");
const QString StateKey = QStringLiteral("window/state");

// Symbolic links are not resolved: a link and its target count as two files.
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// A group per file, named by its absolute path with every slash escaped.
QString ImportGroup(const QString& path) {
  // The escaping keeps the path one group deep: /data/a.csv gives import/%2Fdata%2Fa.csv.
  return QStringLiteral("import/") + QString::fromLatin1(QUrl::toPercentEncoding(Absolute(path)));
}

std::optional<data::TColumn> Column(std::size_t index) {
  // Index 0 means that no column was chosen, so the option stays unset; real columns count from 1.
  if (index == 0) return std::nullopt;
  return data::TColumn::AtIndex(index);
}

}  // namespace

data::TReadOptions TImportChoice::Options() const {
  data::TReadOptions options;
  options.Delimiter = Delimiter;
  options.Header = Header;
  options.HeaderLine = HeaderLine;
  options.DecimalComma = DecimalComma;
  options.SkipBadRows = SkipBadRows;
  options.X = Column(X);
  options.Y = Column(Y);
  options.Z = Column(Z);
  options.Class = Column(Class);
  return options;
}

QStringList TViewerSettings::RecentFiles() const { return FSettings.value(RecentKey).toStringList(); }

void TViewerSettings::AddRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  // Removed before it is put in front, so a file opened again moves up instead of appearing twice:
  // a, b, c with c added becomes c, a, b.
  files.removeAll(Absolute(path));
  files.prepend(Absolute(path));
  while (files.size() > MaxRecentFiles) files.removeLast();
  FSettings.setValue(RecentKey, files);
}

void TViewerSettings::RemoveRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  files.removeAll(Absolute(path));
  FSettings.setValue(RecentKey, files);
}

std::optional<TImportChoice> TViewerSettings::ImportChoice(const QString& path) const {
  const QString group = ImportGroup(path);
  // SetImportChoice always writes the delimiter, so this key tells whether the file has a stored
  // choice.
  if (!FSettings.contains(group + "/delimiter")) return std::nullopt;
  TImportChoice choice;
  const auto text = [&](const char* key) { return FSettings.value(group + "/" + key).toString().toStdString(); };
  const auto column = [&](const char* key) {
    // Missing or non-numeric text reads as 0, no column. A negative number is raised to 0 before
    // the cast, which would turn -1 into a huge index.
    return static_cast<std::size_t>(std::max<qlonglong>(0, FSettings.value(group + "/" + key).toLongLong()));
  };
  // A setting the reader does not know (edited by hand, or from another version) falls back to detection.
  choice.Delimiter = data::ParseDelimiter(text("delimiter")).value_or(data::TDelimiter::Auto);
  choice.Header = data::ParseHeader(text("header")).value_or(data::THeader::Auto);
  choice.HeaderLine = static_cast<std::uint64_t>(std::max<qlonglong>(0, FSettings.value(group + "/headerLine").toLongLong()));
  choice.DecimalComma = FSettings.value(group + "/decimalComma").toBool();
  choice.SkipBadRows = FSettings.value(group + "/skipBadRows").toBool();
  choice.X = column("x");
  choice.Y = column("y");
  choice.Z = column("z");
  choice.Class = column("class");
  return choice;
}

void TViewerSettings::SetImportChoice(const QString& path, const TImportChoice& choice) {
  const QString group = ImportGroup(path);
  // The keys must match those ImportChoice reads.
  const auto set = [&](const char* key, const QVariant& value) { FSettings.setValue(group + "/" + key, value); };
  set("delimiter", QString::fromUtf8(data::DelimiterName(choice.Delimiter)));
  set("header", QString::fromUtf8(data::HeaderName(choice.Header)));
  set("headerLine", qulonglong(choice.HeaderLine));
  set("decimalComma", choice.DecimalComma);
  set("skipBadRows", choice.SkipBadRows);
  set("x", qulonglong(choice.X));
  set("y", qulonglong(choice.Y));
  set("z", qulonglong(choice.Z));
  set("class", qulonglong(choice.Class));
}

int TViewerSettings::ExportScale() const {
  // A missing scale gives 1, and so does text that is no number, since its 0 is clamped; the
  // setter stores its value unclamped.
  return std::clamp(FSettings.value(ExportScaleKey, 1).toInt(), 1, MaxExportScale);
}
void TViewerSettings::SetExportScale(int scale) { FSettings.setValue(ExportScaleKey, scale); }
QString TViewerSettings::ExportFolder() const { return FSettings.value(ExportFolderKey).toString(); }
void TViewerSettings::SetExportFolder(const QString& folder) { FSettings.setValue(ExportFolderKey, folder); }

int TViewerSettings::DragPointBudget() const {
  // A negative entry becomes 0, which the side panel shows as "all".
  return std::max(0, FSettings.value(DragPointBudgetKey, DefaultDragPointBudget).toInt());
}
void TViewerSettings::SetDragPointBudget(int points) { FSettings.setValue(DragPointBudgetKey, std::max(0, points)); }

QByteArray TViewerSettings::WindowGeometry() const { return FSettings.value(GeometryKey).toByteArray(); }
void TViewerSettings::SetWindowGeometry(const QByteArray& geometry) { FSettings.setValue(GeometryKey, geometry); }
QByteArray TViewerSettings::WindowState() const { return FSettings.value(StateKey).toByteArray(); }
void TViewerSettings::SetWindowState(const QByteArray& state) { FSettings.setValue(StateKey, state); }

}  // namespace rot3d::viewer
