/*
 * Asks how a text file is to be read while it shows the first rows read that way. The widgets hold
 * the state: Choice gathers them, Refresh previews the file with that choice, and the preview in
 * turn fills the column boxes, the table and the messages. A change of the layout or of a column
 * runs this circle again. Widgets that Refresh rewrites are blocked meanwhile, or it would call
 * itself.
 */
#include "ImportDialog.h"

#include <rot3d/data/Errors.h>
#include <rot3d/data/Reader.h>
#include <rot3d/qt/Convert.h>

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "NativePath.h"

namespace rot3d::viewer {
namespace {

using data::TDelimiter;
using data::THeader;

struct TRole {
  const char* Name;
  QColor Tint;  // of the role's column in the preview
};
// x, y, z, class
const std::array<TRole, 4> Roles = {{{"x", QColor(255, 226, 226)},
                                     {"y", QColor(222, 245, 222)},
                                     {"z", QColor(224, 232, 255)},
                                     {"class", QColor(255, 240, 200)}}};

// The text of a row that breaks the detected layout.
const QColor BreakColor(176, 0, 0);

// Each entry carries its value as item data, so the order shown can change without changing what
// is read back. The first entry is selected at once and is the fallback of Select.
QComboBox* Choices(const std::initializer_list<std::pair<QString, int>>& entries) {
  auto* box = new QComboBox;
  for (const auto& [text, value] : entries) box->addItem(text, value);
  return box;
}

// A box without a current item gives 0, which for a column box means automatic or none.
int Selected(const QComboBox* box) { return box->currentData().toInt(); }

void Select(QComboBox* box, int value) {
  const int index = box->findData(value);
  box->setCurrentIndex(index < 0 ? 0 : index);
}

// Columns count from 1. A second column named "time" gives "2: time", one with an empty or missing
// name "column 2".
QString ColumnName(const data::TPreview& preview, std::size_t column) {
  if (column >= 1 && column <= preview.ColumnNames.size() && !preview.ColumnNames[column - 1].empty())
    return QObject::tr("%1: %2").arg(column).arg(QString::fromStdString(preview.ColumnNames[column - 1]));
  return QObject::tr("column %1").arg(column);
}

}  // namespace

TImportDialog::TImportDialog(const QString& path, const TImportChoice& initial, QWidget* parent)
    : QDialog(parent), FPath(path) {
  setWindowTitle(tr("Import %1").arg(QFileInfo(path).fileName()));
  // A file that cannot be read at all gets no dialog; later failures show in it.
  FPreview = data::PreviewFile(NativePath(path), initial.Options());
  BuildForm(initial);
  Refresh();
}

// Makes the widgets, gives them the initial choice and connects them last. Refresh may run only
// after this, since it reads and writes nearly all of them.
void TImportDialog::BuildForm(const TImportChoice& initial) {
  FDelimiter = Choices({{tr("Detect"), int(TDelimiter::Auto)},
                        {tr("Comma"), int(TDelimiter::Comma)},
                        {tr("Semicolon"), int(TDelimiter::Semicolon)},
                        {tr("Tab"), int(TDelimiter::Tab)},
                        {tr("Blanks"), int(TDelimiter::Blanks)}});
  FHeader = Choices({{tr("Detect"), int(THeader::Auto)},
                     {tr("The first row names the columns"), int(THeader::Present)},
                     {tr("No header row"), int(THeader::Absent)}});
  FHeaderLine = new QSpinBox;
  // 0 is the minimum, so it shows the special text and stands for no line given. The top still
  // fits a 32-bit int.
  FHeaderLine->setRange(0, 1'000'000'000);
  FHeaderLine->setSpecialValueText(tr("The first row"));
  FHeaderLine->setToolTip(tr("The line that names the columns; the lines above it are not read"));
  FDecimalComma = new QCheckBox(tr("Decimal comma (1,5 is one and a half)"));
  FSkipBadRows = new QCheckBox(tr("Skip rows that cannot be read, and count them"));
  FX = new QComboBox;
  FY = new QComboBox;
  FZ = new QComboBox;
  FClass = new QComboBox;
  Select(FDelimiter, int(initial.Delimiter));
  Select(FHeader, int(initial.Header));
  FHeaderLine->setValue(int(std::min<std::uint64_t>(initial.HeaderLine, 1'000'000'000)));
  FDecimalComma->setChecked(initial.DecimalComma);
  FSkipBadRows->setChecked(initial.SkipBadRows);
  const std::array<std::pair<QComboBox*, std::size_t>, 4> columns = {
      {{FX, initial.X}, {FY, initial.Y}, {FZ, initial.Z}, {FClass, initial.Class}}};
  // The single blank item carries the initial column, so that the first Refresh can read it
  // through Choice before the preview has told which columns there are.
  for (const auto& [box, column] : columns) box->addItem(QString(), int(column));  // filled in by Refresh

  FTable = new QTableWidget;
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionMode(QAbstractItemView::NoSelection);
  FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 4);
  FNote = new QLabel;
  FNote->setWordWrap(true);
  FProblem = new QLabel;
  FProblem->setWordWrap(true);
  FProblem->setStyleSheet(QStringLiteral("color: #b00000"));
  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  FButtons->button(QDialogButtonBox::Ok)->setText(tr("Load"));
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(tr("Delimiter"), FDelimiter);
  form->addRow(tr("Header"), FHeader);
  form->addRow(tr("Header line"), FHeaderLine);
  form->addRow(QString(), FDecimalComma);
  form->addRow(tr("x"), FX);
  form->addRow(tr("y"), FY);
  form->addRow(tr("z"), FZ);
  form->addRow(tr("Class"), FClass);
  form->addRow(QString(), FSkipBadRows);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(new QLabel(tr("The first rows as they are read:")));
  layout->addWidget(FTable, 1);
  layout->addWidget(FNote);
  layout->addWidget(FProblem);
  layout->addWidget(FButtons);
  resize(640, 520);

  // Connected only now, when the initial values are in; earlier, setting each of them would have
  // read the file again.
  for (QComboBox* box : {FDelimiter, FHeader, FX, FY, FZ, FClass})
    connect(box, &QComboBox::currentIndexChanged, this, &TImportDialog::Refresh);
  connect(FDecimalComma, &QCheckBox::toggled, this, &TImportDialog::Refresh);
  connect(FHeaderLine, &QSpinBox::valueChanged, this, &TImportDialog::Refresh);
}

// The casts undo the int conversions of BuildForm, so each item's data has to be a value of the
// enum it is cast to.
TImportChoice TImportDialog::Choice() const {
  TImportChoice choice;
  choice.Delimiter = static_cast<TDelimiter>(Selected(FDelimiter));
  choice.Header = static_cast<THeader>(Selected(FHeader));
  choice.HeaderLine = static_cast<std::uint64_t>(FHeaderLine->value());
  choice.DecimalComma = FDecimalComma->isChecked();
  choice.SkipBadRows = FSkipBadRows->isChecked();
  choice.X = static_cast<std::size_t>(Selected(FX));
  choice.Y = static_cast<std::size_t>(Selected(FY));
  choice.Z = static_cast<std::size_t>(Selected(FZ));
  choice.Class = static_cast<std::size_t>(Selected(FClass));
  return choice;
}

// Reads the preview again from the file at every change, then updates the labels, the column
// boxes, the table and the messages in that order, all from FPreview.
void TImportDialog::Refresh() {
  QString failure;
  try {
    FPreview = data::PreviewFile(NativePath(FPath), Choice().Options());
  } catch (const data::EDataError& error) {
    failure = qt::MessageToQString(error.what());
    // Replaces the former preview, so that rows of an earlier choice do not stand beside the
    // failure of this one.
    FPreview = data::TPreview();
  }
  {
    // Only the label of item 0, "Detect", is rewritten to tell what was found; its value and the
    // selection stay.
    const QSignalBlocker blockDelimiter(FDelimiter), blockHeader(FHeader);
    FDelimiter->setItemText(0, tr("Detect (%1)").arg(QString::fromUtf8(data::DelimiterName(FPreview.Delimiter))));
    FHeader->setItemText(0, FPreview.HasHeader ? tr("Detect (a header row)") : tr("Detect (no header row)"));
  }
  FillColumnChoices();
  FillTable();
  // A failed read outranks a problem with the columns, since it leaves no columns to judge.
  QString problem = failure.isEmpty() ? QString::fromStdString(FPreview.ColumnProblem) : failure;
  if (problem.isEmpty() && FPreview.Break.Line)
    FNote->setText(tr("Line %1 splits into %2 fields where the rows above have %3: choose the delimiter, "
                      "or skip rows that cannot be read.")
                       .arg(FPreview.Break.Line)
                       .arg(FPreview.Break.Fields)
                       .arg(FPreview.Break.Expected));
  else
    FNote->clear();
  FNote->setVisible(!FNote->text().isEmpty());
  FProblem->setText(problem);
  FProblem->setVisible(!problem.isEmpty());
  // Only a problem bars loading; a break in the layout is a hint and leaves the button enabled.
  FButtons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

// Each column box offers every column of the preview; a choice beyond them falls back to
// automatic (or none).
void TImportDialog::FillColumnChoices() {
  const data::TColumnChoice& found = FPreview.Columns;
  const std::array<std::pair<QComboBox*, QString>, 4> boxes = {
      {{FX, found.X ? tr("Automatic (%1)").arg(ColumnName(FPreview, found.X)) : tr("Automatic")},
       {FY, found.Y ? tr("Automatic (%1)").arg(ColumnName(FPreview, found.Y)) : tr("Automatic")},
       {FZ, found.Z ? tr("Automatic (%1)").arg(ColumnName(FPreview, found.Z)) : tr("Automatic")},
       {FClass, tr("None")}}};
  for (const auto& [box, first] : boxes) {
    // Clearing and refilling change the current index several times, and each change would start a
    // Refresh inside this one.
    const QSignalBlocker block(box);
    // Taken before the clear, which drops the item that holds it.
    const int chosen = Selected(box);
    box->clear();
    box->addItem(first, 0);
    for (std::size_t column = 1; column <= FPreview.ColumnCount; ++column)
      box->addItem(ColumnName(FPreview, column), int(column));
    // A choice of 3 stays selected in a preview of 4 columns; a choice of 5 is not found there and
    // goes back to item 0.
    Select(box, chosen);
  }
}

void TImportDialog::FillTable() {
  const data::TColumnChoice& chosen = FPreview.Columns;
  // In the order of Roles, as both are walked with one index. These are the columns the preview
  // settled on, so automatic ones are marked too; a role at 0 matches nothing, because columns
  // count from 1.
  const std::array<std::size_t, 4> roleColumns = {chosen.X, chosen.Y, chosen.Z, chosen.Class};
  FTable->clear();
  FTable->setColumnCount(int(FPreview.ColumnCount));
  FTable->setRowCount(int(FPreview.Rows.size()));
  for (std::size_t column = 1; column <= FPreview.ColumnCount; ++column) {
    QString title = ColumnName(FPreview, column);
    for (std::size_t role = 0; role < Roles.size(); ++role)
      if (roleColumns[role] == column) title = QString::fromLatin1(Roles[role].Name) + QStringLiteral(" ← ") + title;
    FTable->setHorizontalHeaderItem(int(column - 1), new QTableWidgetItem(title));
  }
  for (std::size_t row = 0; row < FPreview.Rows.size(); ++row) {
    const data::TPreviewRow& fields = FPreview.Rows[row];
    // The row's label is its line in the file, which differs from its place in the table once
    // lines above are left out.
    auto* line = new QTableWidgetItem(QString::number(fields.Line));
    // The row where the detected layout breaks: another number of fields than the rows have.
    const bool breaks = FPreview.Break.Line == fields.Line;
    if (breaks) {
      line->setForeground(BreakColor);
      line->setToolTip(tr("Line %1 has %2 fields, the rows above have %3: the detected layout breaks here")
                           .arg(fields.Line)
                           .arg(FPreview.Break.Fields)
                           .arg(FPreview.Break.Expected));
    }
    FTable->setVerticalHeaderItem(int(row), line);
    // Goes by the row's own number of fields, so a row shorter than the others leaves its last
    // cells empty.
    for (std::size_t column = 0; column < fields.Fields.size(); ++column) {
      auto* cell = new QTableWidgetItem(QString::fromStdString(fields.Fields[column]));
      for (std::size_t role = 0; role < Roles.size(); ++role)
        if (roleColumns[role] == column + 1) cell->setBackground(Roles[role].Tint);
      // Only the text colour marks the break, so the tint of a role stays visible under it.
      if (breaks) cell->setForeground(BreakColor);
      FTable->setItem(int(row), int(column), cell);
    }
  }
  FTable->resizeColumnsToContents();
}

}  // namespace rot3d::viewer
