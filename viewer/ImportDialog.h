#pragma once
// How a delimited text file is read, chosen before its first load: the delimiter, the
// header row and its line, decimal commas, bad rows, and which columns are x, y, z and the
// class, with the first rows of the file as the reader splits them under the current
// choice, and the first row where the detected layout breaks marked in red.
#include <rot3d/data/Report.h>

#include <QDialog>
#include <QString>

#include "ViewerSettings.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace rot3d::viewer {

class TImportDialog : public QDialog {
  Q_OBJECT

 public:
  // Reads the first rows at once: raises data::EDataError when the file cannot be read.
  TImportDialog(const QString& path, const TImportChoice& initial, QWidget* parent = nullptr);

  TImportChoice Choice() const;
  // The preview of the current choice.
  const data::TPreview& Preview() const { return FPreview; }
  QTableWidget* PreviewTable() const { return FTable; }

 private:
  void BuildForm(const TImportChoice& initial);
  // Reads the preview again for the current choice and shows it.
  void Refresh();
  void FillColumnChoices();
  void FillTable();

  const QString FPath;
  data::TPreview FPreview;
  QComboBox* FDelimiter = nullptr;
  QComboBox* FHeader = nullptr;
  QSpinBox* FHeaderLine = nullptr;
  QCheckBox* FDecimalComma = nullptr;
  QCheckBox* FSkipBadRows = nullptr;
  QComboBox* FX = nullptr;
  QComboBox* FY = nullptr;
  QComboBox* FZ = nullptr;
  QComboBox* FClass = nullptr;
  QTableWidget* FTable = nullptr;
  QLabel* FNote = nullptr;  // where the detected layout breaks
  QLabel* FProblem = nullptr;
  QDialogButtonBox* FButtons = nullptr;
};

}  // namespace rot3d::viewer
