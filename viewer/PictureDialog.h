#pragma once
// Where the picture goes and how large: a PNG or BMP file (by its name's extension) and
// a whole scale, each chart pixel a scale x scale block.
#include <QDialog>
#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace rot3d::viewer {

class TPictureDialog : public QDialog {
  Q_OBJECT

 public:
  TPictureDialog(const QString& path, int scale, QSize chartSize, QWidget* parent = nullptr);

  QString Path() const;
  int Scale() const;

 private:
  void Browse();
  void ShowSize();

  QSize FChartSize;
  QLineEdit* FPath = nullptr;
  QSpinBox* FScale = nullptr;
  QLabel* FSize = nullptr;
};

}  // namespace rot3d::viewer
