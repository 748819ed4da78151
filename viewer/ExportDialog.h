#pragma once
// What every export dialog asks: the file it writes (typed, or chosen with Browse) and a
// whole scale, each chart pixel a scale x scale block, with the size that gives. Dialogs
// for a kind of export add their own rows between the two.
#include <QDialog>
#include <QSize>
#include <QString>

class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace rot3d::viewer {

struct TExportFile {
  QString Title;          // the window title, also of the file dialog
  QString Label;          // names the file row, with the extensions it takes
  QString Filters;        // of the file dialog
  QString DefaultSuffix;  // added by the file dialog to a name without one
};

class TExportDialog : public QDialog {
  Q_OBJECT

 public:
  QString Path() const;
  int Scale() const;

 protected:
  TExportDialog(const TExportFile& file, const QString& path, int scale, QSize chartSize, QWidget* parent);
  // A row of the dialog's own, below the file.
  void AddRow(const QString& label, QWidget* field);
  // The scale and the buttons, once every row of the dialog's own is in.
  void Finish();

 private:
  void Browse();
  void ShowSize();

  TExportFile FFile;
  QSize FChartSize;
  QFormLayout* FForm = nullptr;
  QLineEdit* FPath = nullptr;
  QSpinBox* FScale = nullptr;
  QLabel* FSize = nullptr;
};

}  // namespace rot3d::viewer
