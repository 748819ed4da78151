/*
 * Asks for the file and the whole scale of an exported picture and shows the pixel size that
 * results. The constructor builds the form, Browse writes a chosen name into the path field, and
 * ShowSize follows the scale box. Nothing is saved here: after the dialog is accepted, the caller
 * reads Path and Scale from the widgets.
 */
#include "PictureDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ViewerSettings.h"

namespace rot3d::viewer {

TPictureDialog::TPictureDialog(const QString& path, int scale, QSize chartSize, QWidget* parent)
    : QDialog(parent), FChartSize(chartSize) {
  setWindowTitle(tr("Export picture"));
  FPath = new QLineEdit(path);
  auto* browse = new QPushButton(tr("Browse…"));
  browse->setAutoDefault(false);  // Return saves
  connect(browse, &QPushButton::clicked, this, &TPictureDialog::Browse);
  FScale = new QSpinBox;
  FScale->setRange(1, MaxExportScale);
  // The range is set first because a spin box clamps its value to the range in force; a scale
  // beyond it ends at the nearest limit.
  FScale->setValue(scale);
  FScale->setSuffix(QStringLiteral(" ×"));
  FSize = new QLabel;
  connect(FScale, &QSpinBox::valueChanged, this, &TPictureDialog::ShowSize);
  // The scale was set before the connection, so the first text needs a direct call.
  ShowSize();

  auto* file = new QHBoxLayout;
  file->addWidget(FPath, 1);
  file->addWidget(browse);
  auto* size = new QHBoxLayout;
  size->addWidget(FScale);
  size->addWidget(FSize, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Save)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(tr("File (.png or .bmp)"), file);
  form->addRow(tr("Scale"), size);
  form->addRow(buttons);
  // Only the width is chosen freely; the height stays what the layout asks for.
  resize(520, sizeHint().height());
}

QString TPictureDialog::Path() const { return FPath->text(); }
int TPictureDialog::Scale() const { return FScale->value(); }

void TPictureDialog::Browse() {
  QFileDialog dialog(this, tr("Export picture"), FPath->text(), tr("PNG image (*.png);;BMP image (*.bmp)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added to a name given in the file dialog without an extension.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The file dialog asks before it lets an existing file be chosen.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    FPath->setText(dialog.selectedFiles().constFirst());
}

void TPictureDialog::ShowSize() {
  const int scale = FScale->value();
  // A chart of 800 × 600 at scale 2 reads 1600 × 1200 pixels.
  FSize->setText(tr("%1 × %2 pixels").arg(FChartSize.width() * scale).arg(FChartSize.height() * scale));
}

}  // namespace rot3d::viewer
