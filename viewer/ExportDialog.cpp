/*
 * Builds the rows that export dialogs share, in a fixed order of calls. The constructor lays the
 * file row, a derived dialog adds its own with AddRow, and Finish puts the scale and the buttons
 * below them. Path and Scale then read the widgets directly.
 */
#include "ExportDialog.h"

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

TExportDialog::TExportDialog(const TExportFile& file, const QString& path, int scale, QSize chartSize,
                             QWidget* parent)
    : QDialog(parent), FFile(file), FChartSize(chartSize) {
  setWindowTitle(file.Title);
  FPath = new QLineEdit(path);
  auto* browse = new QPushButton(tr("Browse…"));
  browse->setAutoDefault(false);  // Return saves
  connect(browse, &QPushButton::clicked, this, &TExportDialog::Browse);
  FScale = new QSpinBox;
  // The range comes before the value, so that a scale outside 1 to MaxExportScale is held to it.
  FScale->setRange(1, MaxExportScale);
  FScale->setValue(scale);
  FScale->setSuffix(QStringLiteral(" ×"));
  FSize = new QLabel;
  connect(FScale, &QSpinBox::valueChanged, this, &TExportDialog::ShowSize);
  // Called by hand because the value was set before the connection was made.
  ShowSize();
  auto* row = new QHBoxLayout;
  row->addWidget(FPath, 1);
  row->addWidget(browse);
  FForm = new QFormLayout(this);
  FForm->addRow(file.Label, row);
}

void TExportDialog::AddRow(const QString& label, QWidget* field) { FForm->addRow(label, field); }

// Called once and last: FScale and FSize get their place in the dialog only here, and the height
// is taken from the complete form.
void TExportDialog::Finish() {
  auto* size = new QHBoxLayout;
  size->addWidget(FScale);
  size->addWidget(FSize, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Save)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  FForm->addRow(tr("Scale"), size);
  FForm->addRow(buttons);
  resize(520, sizeHint().height());
}

QString TExportDialog::Path() const { return FPath->text(); }
int TExportDialog::Scale() const { return FScale->value(); }

// Starts from the path as typed; on Cancel that path stays.
void TExportDialog::Browse() {
  QFileDialog dialog(this, FFile.Title, FPath->text(), FFile.Filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(FFile.DefaultSuffix);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The file dialog asks before it lets an existing file be chosen.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    FPath->setText(dialog.selectedFiles().constFirst());
}

void TExportDialog::ShowSize() {
  const int scale = FScale->value();
  // A chart of 640 × 480 at scale 3 shows 1920 × 1440.
  FSize->setText(tr("%1 × %2 pixels").arg(FChartSize.width() * scale).arg(FChartSize.height() * scale));
}

}  // namespace rot3d::viewer
