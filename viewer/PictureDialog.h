#pragma once
// Where the picture goes and how large: a PNG or BMP file (by its name's extension) and
// a whole scale, each chart pixel a scale x scale block.
#include "ExportDialog.h"

namespace rot3d::viewer {

class TPictureDialog : public TExportDialog {
  Q_OBJECT

 public:
  TPictureDialog(const QString& path, int scale, QSize chartSize, QWidget* parent = nullptr);
};

}  // namespace rot3d::viewer
