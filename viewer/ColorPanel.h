#pragma once
// The panel's colour group: what the points are coloured by (one colour, the file's own
// colours, or a column of the file as classes or as values), the colour map, range and
// scale of values, the class legend, and which key the picture draws.
#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

#include <QGroupBox>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace rot3d::viewer {

enum class TColorSource : std::uint8_t {
  None,     // every point in one colour
  File,     // the colours a load gives without a colour column: a point cloud's own
  Classes,  // a colour for each distinct value of Column
  Values,   // Column's numbers through the colour map
};

// A column of the file as the colour choice lists it: numbers are shown as values at first.
struct TColorColumn {
  QString Name;
  bool Numeric = false;
};

struct TColorChoice {
  TColorSource Source = TColorSource::None;
  std::size_t Column = 0;  // 1-based, for Classes and Values
  std::string Map = "viridis";  // ending in "_r" when reversed
  // The ends of the range as typed; the values' finite minimum or maximum where not.
  std::optional<double> Low, High;
  bool Log = false;
  // The keys in the picture: the colour bar of values, the legend of classes or of several
  // files. The legend is off unless asked for, so that a picture coloured by class stays
  // as the viewer has always drawn it.
  bool ColorBar = true;
  bool Legend = false;
};

class TColorPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit TColorPanel(QWidget* parent = nullptr);

  // What a load shows: the file's columns (empty where the file cannot be read again, a
  // pipe: then only what was read can be chosen), whether it has colours of its own, how
  // it was coloured (by which column, of which name), and its classes.
  void ShowLoad(const std::vector<TColorColumn>& columns, bool fileColors, TColorSource source, std::size_t column,
                const QString& columnName, const std::vector<data::TClassEntry>& legend);
  // The values' own range, shown in the range's empty boxes; and the boxes emptied.
  void ShowRange(double low, double high);
  void ClearRange();
  // Whether the view holds several files: then no other column can be chosen, since it
  // would be read from the first file alone, and the legend names the files.
  void SetSeveralFiles(bool on);

  // The choices of a scale and of the keys, made before a load (the command line's); the
  // keys left unset stay as they are.
  void ChooseScale(const data::TValueColors& colors);
  void ChooseKeys(std::optional<bool> colorBar, std::optional<bool> legend);

  TColorChoice Choice() const;

 signals:
  void choiceChanged();

 private:
  QWidget* ValueControls();
  void FillSources();
  void ShowLegend(const std::vector<data::TClassEntry>& legend);
  void Enable();
  void ChooseColumn();
  void ChooseSource();
  std::optional<double> RangeEnd(QLineEdit* box) const;

  QComboBox* FSource = nullptr;  // item data: the TColorSource, or the column from 1 with FAs
  QComboBox* FAs = nullptr;      // classes or values
  QWidget* FValueControls = nullptr;
  QComboBox* FMap = nullptr;
  QCheckBox* FReversed = nullptr;
  QLineEdit* FLow = nullptr;
  QLineEdit* FHigh = nullptr;
  QCheckBox* FLog = nullptr;
  QCheckBox* FColorBar = nullptr;
  QTreeWidget* FLegendView = nullptr;
  QCheckBox* FLegend = nullptr;
  std::vector<TColorColumn> FColumns;
  bool FFileColors = false;
  TColorSource FLoadedSource = TColorSource::None;
  std::size_t FLoadedColumn = 0;
  QString FLoadedName;
  bool FSeveralFiles = false;
};

}  // namespace rot3d::viewer
