/*
 * Builds the controls that say how points are coloured and turns them into a TColorChoice.
 * ShowLoad takes what a load was coloured by, keeps it in the FLoaded fields and sets the controls
 * to match without a signal. A change by the user goes the other way and ends in choiceChanged;
 * Choice then reads the widgets afresh, since no copy of the choice is kept. Enable runs after a
 * load and after a new source, and shows or greys the controls from Choice and the loaded state.
 */
#include "ColorPanel.h"

#include <rot3d/platform/ColorMap.h>
#include <rot3d/platform/Text.h>
#include <rot3d/qt/Convert.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace rot3d::viewer {
namespace {

// FSource's item data: a column from 1, or one of these.
constexpr int NoneItem = 0;
// Negative, so that it cannot meet a column number; 0 is also what toInt gives for an item without
// data, so an empty FSource reads as one colour.
constexpr int FileItem = -1;
// FAs's items.
constexpr int AsClasses = 0;
constexpr int AsValues = 1;

// ChooseScale cuts this ending off by its length of 2, so the two change together.
constexpr const char* Reversed = "_r";

// The shortest text that reads back as the same number.
QString Number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace

// The signals are connected after FAs has its items, and ShowLoad comes last because it reads and
// sets nearly every widget made here. With no columns it leaves "One colour" as the single source.
TColorPanel::TColorPanel(QWidget* parent) : QGroupBox(tr("Colour"), parent) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FSource = new QComboBox;
  FSource->setObjectName(QStringLiteral("colorBy"));
  FAs = new QComboBox;
  FAs->setObjectName(QStringLiteral("colorAs"));
  FAs->addItems({tr("Classes"), tr("Values")});
  form->addRow(tr("Colour by"), FSource);
  form->addRow(tr("Shown as"), FAs);
  layout->addLayout(form);
  FValueControls = ValueControls();
  layout->addWidget(FValueControls);
  FLegendView = new QTreeWidget;
  FLegendView->setRootIsDecorated(false);
  FLegendView->setHeaderLabels({tr("Class"), tr("Points")});
  FLegendView->header()->setStretchLastSection(false);
  FLegendView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FLegendView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  FLegend = new QCheckBox(tr("Legend in the picture"));
  layout->addWidget(FLegendView, 1);
  layout->addWidget(FLegend);
  connect(FSource, &QComboBox::currentIndexChanged, this, &TColorPanel::ChooseColumn);
  connect(FAs, &QComboBox::currentIndexChanged, this, &TColorPanel::ChooseSource);
  connect(FLegend, &QCheckBox::toggled, this, &TColorPanel::choiceChanged);
  ShowLoad({}, false, TColorSource::None, 0, {}, {});
}

QWidget* TColorPanel::ValueControls() {
  auto* controls = new QWidget;
  auto* form = new QFormLayout(controls);
  form->setContentsMargins(0, 0, 0, 0);
  FMap = new QComboBox;
  FMap->setObjectName(QStringLiteral("colorMap"));
  for (const std::string& name : platform::TColorMap::Names()) FMap->addItem(QString::fromStdString(name));
  FReversed = new QCheckBox(tr("Reversed"));
  auto* map = new QHBoxLayout;
  map->addWidget(FMap, 1);
  map->addWidget(FReversed);
  form->addRow(tr("Colour map"), map);
  FLow = new QLineEdit;
  FLow->setObjectName(QStringLiteral("colorLow"));
  FLow->setToolTip(tr("The value at the map's low end; empty: the lowest value"));
  FHigh = new QLineEdit;
  FHigh->setObjectName(QStringLiteral("colorHigh"));
  FHigh->setToolTip(tr("The value at the map's high end; empty: the highest value"));
  auto* range = new QHBoxLayout;
  range->addWidget(FLow);
  range->addWidget(FHigh);
  form->addRow(tr("Range"), range);
  FLog = new QCheckBox(tr("Logarithmic"));
  FColorBar = new QCheckBox(tr("Colour bar in the picture"));
  // Taken from the struct's default, so that the box and a fresh TColorChoice agree.
  FColorBar->setChecked(TColorChoice{}.ColorBar);
  form->addRow(QString(), FLog);
  form->addRow(QString(), FColorBar);
  connect(FMap, &QComboBox::currentIndexChanged, this, &TColorPanel::choiceChanged);
  for (QCheckBox* box : {FReversed, FLog, FColorBar}) connect(box, &QCheckBox::toggled, this, &TColorPanel::choiceChanged);
  // A range end is read once it has been typed, not at every key.
  for (QLineEdit* box : {FLow, FHigh}) connect(box, &QLineEdit::editingFinished, this, [this, box] {
      // Return and then leaving the box both finish an edit. The flag is dropped before the
      // signal, so a number that was typed once is announced once.
      if (!box->isModified()) return;
      box->setModified(false);
      // An emptied box passes here too and still emits, which is how a typed end is given up for
      // the values' own.
      if (!RangeEnd(box)) box->clear();  // not a number: the values' own end again
      emit choiceChanged();
    });
  return controls;
}

// Emits nothing, as both boxes are blocked while they are filled. The fields are set before
// FillSources, which reads them, and Enable comes last because it asks Choice for the new
// selection. A load by column 3 as values selects the item with data 3 and "Values"; an item that
// is not listed falls back to the first, one colour.
void TColorPanel::ShowLoad(const std::vector<TColorColumn>& columns, bool fileColors, TColorSource source, std::size_t column,
                           const QString& columnName, const std::vector<data::TClassEntry>& legend) {
  const QSignalBlocker sourceBlock(FSource), asBlock(FAs);
  FColumns = columns;
  FFileColors = fileColors;
  FLoadedSource = source;
  FLoadedColumn = column;
  FLoadedName = columnName;
  FillSources();
  const bool byColumn = source == TColorSource::Classes || source == TColorSource::Values;
  const int item = byColumn ? int(column) : source == TColorSource::File ? FileItem : NoneItem;
  FSource->setCurrentIndex(std::max(0, FSource->findData(item)));
  FAs->setCurrentIndex(source == TColorSource::Values ? AsValues : AsClasses);
  ShowLegend(legend);
  Enable();
}

// Placeholders are not text: RangeEnd still finds an empty box, and the choice keeps no end of its
// own.
void TColorPanel::ShowRange(double low, double high) {
  FLow->setPlaceholderText(Number(low));
  FHigh->setPlaceholderText(Number(high));
}

void TColorPanel::ClearRange() {
  FLow->clear();
  FHigh->clear();
}

void TColorPanel::SetSeveralFiles(bool on) {
  FSeveralFiles = on;
  Enable();
}

// Sets the controls without choiceChanged. The line edits need no blocker, since setText does not
// finish an edit. "viridis_r" is split into the map "viridis" and a ticked Reversed box, and
// Choice joins them again; a name that is not in the list selects the first map.
void TColorPanel::ChooseScale(const data::TValueColors& colors) {
  const QSignalBlocker mapBlock(FMap), reversedBlock(FReversed), logBlock(FLog);
  const bool reversed = colors.Map.ends_with(Reversed);
  const std::string map = reversed ? colors.Map.substr(0, colors.Map.size() - 2) : colors.Map;
  FMap->setCurrentIndex(std::max(0, FMap->findText(QString::fromStdString(map))));
  FReversed->setChecked(reversed);
  FLow->setText(colors.Range ? Number((*colors.Range)[0]) : QString());
  FHigh->setText(colors.Range ? Number((*colors.Range)[1]) : QString());
  FLog->setChecked(colors.Log);
}

void TColorPanel::ChooseKeys(std::optional<bool> colorBar, std::optional<bool> legend) {
  const QSignalBlocker barBlock(FColorBar), legendBlock(FLegend);
  if (colorBar) FColorBar->setChecked(*colorBar);
  if (legend) FLegend->setChecked(*legend);
}

// One colour, the file's colours, then every column; where the file cannot be read again,
// only the column it was read with.
void TColorPanel::FillSources() {
  // Clearing and filling move the current index, so the caller has to hold FSource's signals.
  FSource->clear();
  FSource->addItem(tr("One colour"), NoneItem);
  if (FFileColors) FSource->addItem(tr("The file's colours"), FileItem);
  for (std::size_t c = 1; c <= FColumns.size(); ++c) FSource->addItem(FColumns[c - 1].Name, int(c));
  // With no columns listed and a load by column 3, findData(3) is -1 and the column is added under
  // its loaded name. Column 0 means the load used none.
  if (FLoadedColumn && FSource->findData(int(FLoadedColumn)) < 0)
    FSource->addItem(FLoadedName, int(FLoadedColumn));
}

void TColorPanel::ShowLegend(const std::vector<data::TClassEntry>& legend) {
  FLegendView->clear();
  for (const data::TClassEntry& entry : legend) {
    // The item adds itself to the tree, which owns it and deletes it at the next clear.
    auto* item = new QTreeWidgetItem(FLegendView);
    QPixmap swatch(12, 12);
    swatch.fill(qt::ToQColor(entry.Color));
    item->setIcon(0, QIcon(swatch));
    item->setText(0, QString::fromStdString(entry.Value));
    item->setText(1, QString::number(entry.Count));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
}

// Each control where it means something; with several files, or a file that cannot be
// read again, only the choices that need no reading of the file again.
void TColorPanel::Enable() {
  const TColorChoice choice = Choice();
  const bool fixed = FSeveralFiles || FColumns.empty();
  const bool byColumn = choice.Source == TColorSource::Classes || choice.Source == TColorSource::Values;
  // A combo box has no call to grey a single item; its default model is a standard item model,
  // which can.
  auto* items = qobject_cast<QStandardItemModel*>(FSource->model());
  for (int i = 0; i < FSource->count(); ++i) {
    const int item = FSource->itemData(i).toInt();
    // When the choice is fixed after a load by column 3, items 0 and 3 stay open and the others
    // are greyed.
    const bool loaded = item == NoneItem || (item == FileItem && FLoadedSource == TColorSource::File) ||
                        (item > 0 && std::size_t(item) == FLoadedColumn);
    items->item(i)->setEnabled(!fixed || loaded);
  }
  FAs->setEnabled(byColumn && !fixed);
  FValueControls->setVisible(choice.Source == TColorSource::Values);
  const bool classes = choice.Source == TColorSource::Classes;
  FLegendView->setVisible(classes);
  // Several files have a legend of their own under any source but values, which have the colour
  // bar.
  FLegend->setVisible(classes || (FSeveralFiles && choice.Source != TColorSource::Values));
}

// A column is shown as it was read, else as values when it holds numbers, as classes when not.
void TColorPanel::ChooseColumn() {
  const int item = FSource->currentData().toInt();
  if (item > 0) {
    // Without this a change of FAs would run ChooseSource as well, and one pick would emit
    // choiceChanged twice.
    const QSignalBlocker block(FAs);
    const bool loaded = std::size_t(item) == FLoadedColumn;
    const bool numeric = std::size_t(item) <= FColumns.size() && FColumns[std::size_t(item) - 1].Numeric;
    // If column 3 was read as classes, picking it again gives classes even when it holds numbers,
    // while a numeric column 2 that was not loaded starts as values. The size test above guards a
    // loaded column that FillSources added from outside FColumns.
    FAs->setCurrentIndex((loaded ? FLoadedSource == TColorSource::Values : numeric) ? AsValues : AsClasses);
  }
  ChooseSource();
}

void TColorPanel::ChooseSource() {
  // Before the signal, so that its receivers find the controls already arranged for the new
  // source.
  Enable();
  emit choiceChanged();
}

// A finite number, else none.
std::optional<double> TColorPanel::RangeEnd(QLineEdit* box) const {
  // Blanks around the number are allowed; the finite test turns away an infinity or a NaN, which
  // cannot end a range.
  const auto number = platform::NumberOfText<double>(box->text().trimmed().toStdString());
  return number && std::isfinite(*number) ? number : std::nullopt;
}

// The map, range and keys are filled in whatever the source is, even while their controls are
// hidden. Column stays 0 unless a column is chosen.
TColorChoice TColorPanel::Choice() const {
  TColorChoice choice;
  const int item = FSource->currentData().toInt();
  if (item > 0) {
    choice.Source = FAs->currentIndex() == AsValues ? TColorSource::Values : TColorSource::Classes;
    choice.Column = std::size_t(item);
  } else {
    choice.Source = item == FileItem ? TColorSource::File : TColorSource::None;
  }
  choice.Map = FMap->currentText().toStdString() + (FReversed->isChecked() ? Reversed : "");
  choice.Low = RangeEnd(FLow);
  choice.High = RangeEnd(FHigh);
  choice.Log = FLog->isChecked();
  choice.ColorBar = FColorBar->isChecked();
  choice.Legend = FLegend->isChecked();
  return choice;
}

}  // namespace rot3d::viewer
