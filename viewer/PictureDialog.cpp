/*
 * Sets up the export dialog for PNG or BMP pictures and calls Finish once the base class is built.
 */
#include "PictureDialog.h"

namespace rot3d::viewer {

TPictureDialog::TPictureDialog(const QString& path, int scale, QSize chartSize, QWidget* parent)
    : TExportDialog({tr("Export picture"), tr("File (.png or .bmp)"), tr("PNG image (*.png);;BMP image (*.bmp)"),
                     QStringLiteral("png")},
                    path, scale, chartSize, parent) {
  Finish();
}

}  // namespace rot3d::viewer
