#include "ViewerWindow.h"

#include <rot3d/Version.h>
#include <rot3d/animation/Animation.h>
#include <rot3d/data/ClassColors.h>
#include <rot3d/data/Errors.h>
#include <rot3d/data/Reader.h>
#include <rot3d/platform/Text.h>
#include <rot3d/qt/Convert.h>
#include <rot3d/scene/SceneWriter.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

#include "AnimationDialog.h"
#include "AutoRotation.h"
#include "TimedChart.h"
#include "ImportDialog.h"
#include "LoadJob.h"
#include "NativePath.h"
#include "PictureDialog.h"
#include "PointStyle.h"
#include "ViewPanel.h"

namespace rot3d::viewer {
namespace {

const QString Program = QStringLiteral("rot3d-view");
// The colour of every point while they are not coloured by class.
constexpr TColor PointColor = platform::clBlack;
// Progress bar steps.
constexpr int ProgressSteps = 1000;

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

// The shortest text that reads back as the same number.
QString Number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// "1 point", "2 points": the text for one or for any other count, with the count.
QString Counted(std::uint64_t count, const QString& one, const QString& many) {
  return (count == 1 ? one : many).arg(count);
}

QString Milliseconds(double seconds) { return QObject::tr("%1 ms").arg(seconds * 1000, 0, 'f', 1); }

// The names of a text file's x, y and z columns from its header; empty without one, for
// the chart's "x", "y" and "z".
QStringList AxisNames(const data::TLoadReport& report) {
  QStringList names;
  for (const std::size_t column : {report.Columns.X, report.Columns.Y, report.Columns.Z}) {
    const bool named = report.HasHeader && column >= 1 && column <= report.ColumnNames.size();
    names << (named ? QString::fromStdString(report.ColumnNames[column - 1]) : QString());
  }
  return names;
}

}  // namespace

TViewerWindow::TViewerWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(Program);
  setAcceptDrops(true);
  FView = new TTimedChart;
  // A picture that says what it shows: a box around the data with ticks, and the axes named.
  FView->setBoxFitsData(true);
  FView->setShowTicks(true);
  FView->setShowAxisTitles(true);
  FView->setDragPointBudget(FSettings.DragPointBudget());
  FView->installEventFilter(this);
  setCentralWidget(FView);
  FRotation = new TAutoRotation(*FView);
  FPanel = new TViewPanel(*FView, *FRotation);
  auto* scroll = new QScrollArea;
  scroll->setWidget(FPanel);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // As wide as the panel wants, so that it never scrolls sideways.
  FPanel->ensurePolished();
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumWidth(FPanel->sizeHint().width() + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  auto* dock = new QDockWidget(tr("View"), this);
  dock->setObjectName(QStringLiteral("viewPanel"));
  dock->setWidget(scroll);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  BuildMenus();
  BuildStatusBar();
  ShowStatus();

  connect(FPanel, &TViewPanel::markChanged, this, &TViewerWindow::ApplyColors);
  connect(FPanel, &TViewPanel::dragPointBudgetChosen, this,
          [this](int points) { FSettings.SetDragPointBudget(points); });
  connect(&FPanel->Colors(), &TColorPanel::choiceChanged, this, &TViewerWindow::ApplyColors);
  connect(FView, &TTimedChart::pictureShown, this, &TViewerWindow::NotePicture);
  // What was under the pointer has moved away.
  connect(FView, &Rot3DWidget::viewAnglesChanged, FIdentify, &QLabel::clear);
  connect(FView, &Rot3DWidget::magnificationChanged, FIdentify, &QLabel::clear);
  connect(FView, &Rot3DWidget::centerChanged, FIdentify, &QLabel::clear);
  // The chart tells every mouse move before it acts on it: a move without buttons asks
  // what is under the pointer, any drag ends the automatic rotation.
  FView->chart().OnMouseMove = [this](platform::TObject*, platform::TShiftState shift, int x, int y) {
    using platform::TShiftFlag;
    if (shift.Contains(TShiftFlag::ssLeft) || shift.Contains(TShiftFlag::ssRight) ||
        shift.Contains(TShiftFlag::ssMiddle))
      FRotation->SetRunning(false);
    else
      Identify(x, y);
  };
  resize(1100, 720);
  restoreGeometry(FSettings.WindowGeometry());
  restoreState(FSettings.WindowState());
  FView->setFocus();
}

TViewerWindow::~TViewerWindow() {
  // The chart belongs to a child widget, which the QWidget base destroys after this class's
  // members are gone. Clearing the handler keeps a late mouse move from reaching FPicker or FShown
  // then.
  FView->chart().OnMouseMove = nullptr;
  FJob.reset();  // stops a load still running
}

void TViewerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open…"), QKeySequence::Open, this, [this] { ChooseFile(TLoadMode::Replace); });
  file->addAction(tr("&Add to the View…"), QKeySequence(tr("Ctrl+Shift+O")), this,
                  [this] { ChooseFile(TLoadMode::Add); });
  FRecentMenu = file->addMenu(tr("Open &Recent"));
  connect(FRecentMenu, &QMenu::aboutToShow, this, &TViewerWindow::ShowRecentFiles);
  file->addAction(tr("&Import Options…"), this, [this] {
    if (!FShown.Path.isEmpty() && FShown.Report.Format == data::TFormat::Text)
      AskImport(FShown.Path, FSettings.ImportChoice(FShown.Path).value_or(TImportChoice{}));
  });
  file->addSeparator();
  file->addAction(tr("&Export Picture…"), QKeySequence(tr("Ctrl+E")), this, &TViewerWindow::ExportPicture);
  file->addAction(tr("Export &Animation…"), this, &TViewerWindow::ExportAnimation);
  file->addAction(tr("Export View as &Scene…"), this, &TViewerWindow::ExportScene);
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addAction(tr("&Copy"), QKeySequence::Copy, FView, &Rot3DWidget::copyToClipboard);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(tr("&Reset View"), QKeySequence(tr("Ctrl+R")), this, &TViewerWindow::ResetView);
  QAction* turning = view->addAction(tr("&Turn by Itself"));
  turning->setCheckable(true);
  turning->setShortcut(QKeySequence(tr("Ctrl+T")));
  connect(turning, &QAction::toggled, FRotation, &TAutoRotation::SetRunning);
  connect(FRotation, &TAutoRotation::runningChanged, turning, &QAction::setChecked);
  view->addSeparator();
  view->addAction(findChild<QDockWidget*>()->toggleViewAction());

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&About rot3d-view"), this, [this] {
    QMessageBox::about(this, tr("About rot3d-view"),
                       tr("rot3d-view %1\n\nShows 3D points from delimited text and .npy files as a chart "
                          "that turns under the mouse.")
                           .arg(QString::fromLatin1(Version)));
  });
}

void TViewerWindow::BuildStatusBar() {
  FIdentify = new QLabel;
  FPoints = new QLabel;
  FSkipped = new QLabel;
  FLoadTime = new QLabel;
  FPictureTime = new QLabel;
  FProgress = new QProgressBar;
  FProgress->setMaximumWidth(200);
  FCancel = new QPushButton(tr("Cancel"));
  // Named for style sheets and tests.
  const std::pair<QWidget*, const char*> names[] = {
      {FIdentify, "identify"},       {FPoints, "points"},     {FSkipped, "skipped"}, {FLoadTime, "loadTime"},
      {FPictureTime, "pictureTime"}, {FProgress, "progress"}, {FCancel, "cancel"}};
  for (const auto& [part, name] : names) part->setObjectName(QString::fromLatin1(name));
  connect(FCancel, &QPushButton::clicked, this, [this] {
    // This only asks the job to stop. The bar and the button stay until the job's finished signal
    // brings LoadFinished, which hides them and reports the outcome.
    if (FJob) FJob->Cancel();
  });
  // Temporary messages from showMessage cover widgets added with addWidget but not permanent ones,
  // so the counts, times and progress stay readable beside a message.
  statusBar()->addWidget(FIdentify, 1);
  for (QWidget* part : std::initializer_list<QWidget*>{FProgress, FCancel, FPoints, FSkipped, FLoadTime, FPictureTime})
    statusBar()->addPermanentWidget(part);
  FProgress->hide();
  FCancel->hide();
}

// ---- Opening ---------------------------------------------------------------------------

void TViewerWindow::ChooseFile(TLoadMode mode) {
  auto* dialog = new QFileDialog(this, mode == TLoadMode::Add ? tr("Add data to the view") : tr("Open data"),
                                 QFileInfo(FShown.Path).path(),
                                 tr("Data files (*.csv *.tsv *.txt *.dat *.npy *.npz *.ply *.off *.las *.gz);;"
                                    "All files (*)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  connect(dialog, &QFileDialog::fileSelected, this, [this, mode](const QString& path) { Open(path, mode); });
  dialog->open();
}

// Runs each time the menu is about to open, so it reflects files added or dropped since. The path
// is captured by value because the list it comes from is gone when the action is triggered.
void TViewerWindow::ShowRecentFiles() {
  FRecentMenu->clear();
  for (const QString& path : FSettings.RecentFiles()) FRecentMenu->addAction(path, this, [this, path] { Open(path); });
  if (FRecentMenu->isEmpty()) FRecentMenu->addAction(tr("(none)"))->setEnabled(false);
}

// A regular file whose first bytes can be read, else one message box. A pipe or a
// device is refused: peeking at it would lose what the load then needs, or wait for a
// writer that may never come.
std::optional<data::TFormat> TViewerWindow::Openable(const QString& path) {
  try {
    const QFileInfo file(path);
    if (file.exists() && !file.isDir() && !std::filesystem::is_regular_file(NativePath(path)))
      throw data::EDataError(data::TPlace::InFile(NativePath(path)), "expected a file, found a pipe, socket or device");
    return data::DetectFormat(NativePath(path));
  } catch (const data::EDataError& error) {
    FSettings.RemoveRecentFile(path);
    ShowError(tr("Cannot open %1").arg(FileName(path)), qt::MessageToQString(error.what()));
    return std::nullopt;
  }
}

void TViewerWindow::Open(const QString& path, TLoadMode mode) {
  const auto format = Openable(path);
  if (!format) return;
  // Arrays and point clouds say their own layout; only delimited text asks.
  if (*format != data::TFormat::Text) return Load(path, {}, mode);
  if (const auto choice = FSettings.ImportChoice(path)) return LoadChosen(path, *choice, mode);
  AskImport(path, TImportChoice{}, mode);
}

void TViewerWindow::Open(const QString& path, data::TReadOptions options) {
  // Only whether Openable gave a format counts here, not which one; the options passed in are used
  // even if another choice is remembered for the file.
  if (Openable(path)) Load(path, std::move(options));
}

void TViewerWindow::AskImport(const QString& path, const TImportChoice& initial, TLoadMode mode) {
  TImportDialog* dialog = nullptr;
  try {
    dialog = new TImportDialog(path, initial, this);
  } catch (const data::EDataError& error) {
    ShowError(tr("Cannot open %1").arg(FileName(path)), qt::MessageToQString(error.what()));
    return;
  }
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog, path, mode] {
    const TImportChoice choice = dialog->Choice();
    FSettings.SetImportChoice(path, choice);
    LoadChosen(path, choice, mode);
  });
  dialog->open();
}

// A text file read as the import dialog chose, or as it was chosen before.
void TViewerWindow::LoadChosen(const QString& path, const TImportChoice& choice, TLoadMode mode) {
  Load(path, choice.Options(), mode);
  FJobChoice = choice;
}

void TViewerWindow::Load(const QString& path, data::TReadOptions options, TLoadMode mode) {
  // A file added to the view gets the next class colour after the first file's classes
  // and the files added before, so that no two share one; with nothing shown yet it is
  // opened.
  const bool add = mode == TLoadMode::Add && !FShown.Path.isEmpty();
  options.DefaultMark = FPanel->ChosenMarkCode();
  if (options.ValueColors) options.ValueColors->KeepValues = true;  // for another scale without reading again
  options.DefaultColor = add ? data::ClassColor(FShown.Report.Legend.size() + FShown.Added.size()) : PointColor;
  FJob.reset();  // a load still running ends, and is forgotten
  FJobChoice.reset();
  FJobAdds = add;
  FSinceOpen.start();
  FJob = std::make_unique<TLoadJob>(path, std::move(options));
  // Through the job itself, so that what a job still had queued goes with it.
  TLoadJob* job = FJob.get();
  connect(job, &TLoadJob::progress, job, [this](qulonglong read, qulonglong total) { ShowProgress(read, total); });
  connect(job, &TLoadJob::finished, job, [this] { LoadFinished(); });
  job->Start();
  FProgress->setRange(0, 0);
  FProgress->show();
  FCancel->show();
  FIdentify->setText(tr("Loading %1…").arg(FileName(path)));
}

void TViewerWindow::ShowProgress(qulonglong bytesRead, qulonglong totalBytes) {
  if (totalBytes == 0) return;  // of unknown size: the bar stays busy
  FProgress->setRange(0, ProgressSteps);
  // Scaled to steps because the bar takes int and byte counts can be larger. With 3 MB of 12 MB
  // read, the value is 250 of 1000; the minimum covers a file that grew while it was read.
  FProgress->setValue(int(std::min<qulonglong>(ProgressSteps, bytesRead * ProgressSteps / totalBytes)));
}

void TViewerWindow::LoadFinished() {
  if (FWritingAnimation) {
    FLoadWaits = true;
    return;
  }
  // The job is deleted once control is back in the event loop: this runs in its event.
  const std::unique_ptr<TLoadJob, void (*)(TLoadJob*)> done(FJob.release(), [](TLoadJob* job) { job->deleteLater(); });
  const std::optional<TImportChoice> choice = std::exchange(FJobChoice, std::nullopt);
  const TLoadMode mode = std::exchange(FJobAdds, false) ? TLoadMode::Add : TLoadMode::Replace;
  FProgress->hide();
  FCancel->hide();
  FIdentify->clear();
  switch (done->Outcome()) {
    case TLoadJob::TOutcome::Loaded:
      if (mode == TLoadMode::Add)
        ShowAdded(*done);
      else
        ShowLoaded(*done);
      break;
    case TLoadJob::TOutcome::Cancelled:
      statusBar()->showMessage(tr("Loading %1 cancelled").arg(FileName(done->Path())), 5000);
      ShowColorsOfLoad();  // a colour choice that read the file again is undone
      break;
    default: {
      ShowColorsOfLoad();
      QMessageBox* box = ShowError(tr("Cannot load %1").arg(FileName(done->Path())), done->Error());
      // Another choice may read it: once the message has been read, the import dialog
      // comes again, starting from the choice that failed.
      if (choice)
        connect(box, &QMessageBox::finished, this,
                [this, path = done->Path(), c = *choice, mode] { AskImport(path, c, mode); });
      break;
    }
  }
}

void TViewerWindow::ShowLoaded(TLoadJob& job) {
  const bool otherFile = job.Path() != FShown.Path;
  // A range typed for the file shown is not another's; one chosen before anything was
  // shown (on the command line) is the first file's.
  const bool otherRange = otherFile && !FShown.Path.isEmpty();
  FShown = {job.Path(), job.Report(), {}, job.Seconds(), job.Options(), job.Stamp(), {}, {}, {}};
  FShown.Columns = ColumnsOfShown();
  TRot3D& chart = FView->chart();
  chart.SetDataList(job.TakeList());
  if (otherRange) FPanel->Colors().ClearRange();
  ShowColorsOfLoad();
  Recolor(FPanel->Colors().Choice());
  FView->setAxisTitles(AxisNames(FShown.Report));
  if (otherFile) {
    Rescale();
    ResetView();  // which draws
  } else {
    Redraw();
  }
  const double firstPicture = double(FSinceOpen.nsecsElapsed()) / 1e9;
  FSettings.AddRecentFile(job.Path());
  setWindowTitle(tr("%1 — %2").arg(FileName(job.Path()), Program));
  ShowStatus();
  if (!FShown.Report.Warnings.empty())
    statusBar()->showMessage(QString::fromStdString(FShown.Report.Warnings.front()), 10000);
  if (FTimingLog)
    std::fprintf(stderr, "%s: loaded %s: %zu points, read in %.1f ms, first picture %.1f ms after the open\n",
                 qPrintable(Program), qPrintable(job.Path()), chart.DataList().Size(), job.Seconds() * 1000,
                 firstPicture * 1000);
}

// Another file's points after those shown, in the colour its load gave them (or their own
// colours); hidden class colours stay hidden, and come back with theirs.
void TViewerWindow::ShowAdded(TLoadJob& job) {
  TDataList added = job.TakeList();
  if (!FShown.HiddenColors.empty()) {
    const std::vector<TColor> own = ColorsOf(added);
    FShown.HiddenColors.insert(FShown.HiddenColors.end(), own.begin(), own.end());
    added = Restyled(added, FPanel->ChosenMarkCode(), PointColor);
  }
  TRot3D& chart = FView->chart();
  const std::size_t first = chart.DataList().Size();
  for (std::size_t b = 0; b < added.BlockCount(); ++b) {
    const TDataList::TBlockView block = added.Block(b);
    chart.AddMarkedPoints(TPointArrays::Columns(block.X, block.Y, block.Z), TPointValues<std::uint8_t>(block.Mark),
                          TPointValues<TColor>(block.Color));
  }
  const std::optional<TColor> color =
      job.Report().HasColors ? std::nullopt : std::optional(job.Options().DefaultColor);
  FShown.Added.push_back({job.Path(), job.Report(), first, color});
  FShown.Stamp.reset();  // the view is no longer one file's: a scene lists its points
  FPanel->Colors().SetSeveralFiles(true);
  ShowKeys(FPanel->Colors().Choice());
  Rescale();
  Redraw();
  QStringList names = {FileName(FShown.Path)};
  for (const TAddedFile& file : FShown.Added) names << FileName(file.Path);
  setWindowTitle(tr("%1 — %2").arg(names.join(QStringLiteral(" + ")), Program));
  ShowStatus();
  statusBar()->showMessage(tr("Added %1: %2").arg(FileName(job.Path()),
                                                  Counted(job.Report().RowsRead, tr("%L1 point"), tr("%L1 points"))),
                           10000);
}

// ---- Showing ---------------------------------------------------------------------------

// The panel's colour choice on the points shown. Another column, or another way of
// showing one, reads the file again; one colour, and another scale of the values read,
// are given to the points as they are. A scale that cannot be, or a reading of what
// cannot be read again (a pipe, several files), is told and changes nothing.
void TViewerWindow::ApplyColors() {
  if (FShown.Path.isEmpty()) return;
  const TColorChoice choice = FPanel->Colors().Choice();
  if (const auto options = RereadOptions(choice)) {
    if (FShown.Stamp) return Load(FShown.Path, *options);
    statusBar()->showMessage(tr("The points shown cannot be read again to colour them so"), 10000);
    return ShowColorsOfLoad();
  }
  Recolor(choice);
  Redraw();
}

// The options that read the colour choice from the file, none when the points shown
// already have it.
std::optional<data::TReadOptions> TViewerWindow::RereadOptions(const TColorChoice& choice) const {
  const TColorSource loaded = LoadedSource();
  const bool byColumn = choice.Source == TColorSource::Classes || choice.Source == TColorSource::Values;
  const bool shown = choice.Source == TColorSource::None || (choice.Source == TColorSource::File && loaded == TColorSource::File) ||
                     (byColumn && choice.Source == loaded && choice.Column == FShown.Report.Columns.Class);
  if (shown) return std::nullopt;
  data::TReadOptions options = FShown.Options;
  options.Class = byColumn ? std::optional(data::TColumn::AtIndex(choice.Column)) : std::nullopt;
  options.ValueColors = choice.Source == TColorSource::Values ? std::optional(data::TValueColors{}) : std::nullopt;
  return options;
}

// The points with the panel's mark in the colours of the choice, which their load gave
// them unless the choice is one colour or another scale of their values.
void TViewerWindow::Recolor(const TColorChoice& choice) {
  TRot3D& chart = FView->chart();
  const std::uint8_t mark = FPanel->ChosenMarkCode();
  const std::vector<double>& values = FShown.Report.Values;
  std::optional<platform::TColorScale> scale;
  if (choice.Source == TColorSource::Values) try {
      const auto own = platform::TColorScale::RangeOf(values.data(), 1, values.size(), choice.Log);
      FPanel->Colors().ShowRange(own[0], own[1]);
      scale = platform::TColorScale(platform::TColorMap(choice.Map), choice.Low.value_or(own[0]),
                                    choice.High.value_or(own[1]), choice.Log);
    } catch (const std::invalid_argument& error) {
      statusBar()->showMessage(tr("Cannot colour by value: %1").arg(qt::MessageToQString(error.what())), 10000);
      return;
    }
  FShown.Scale = scale;
  if (choice.Source == TColorSource::None && LoadedSource() == TColorSource::None) {
    chart.SetDataList(Restyled(chart.DataList(), mark));  // read in one colour: nothing to hide
  } else if (choice.Source == TColorSource::None) {
    if (FShown.HiddenColors.empty()) FShown.HiddenColors = ColorsOf(chart.DataList());
    chart.SetDataList(Restyled(chart.DataList(), mark, PointColor));
  } else {
    std::vector<TColor> colors = FShown.HiddenColors.empty() ? ColorsOf(chart.DataList()) : std::move(FShown.HiddenColors);
    FShown.HiddenColors.clear();
    for (std::size_t i = 0; scale && i < values.size(); ++i) colors[i] = (*scale)(values[i]);
    chart.SetDataList(Restyled(chart.DataList(), mark, colors));
  }
  ShowKeys(choice);
}

// The colour bar of the values, or the legend, as the panel asks: the classes, and with
// files added to the view a line for each file in a colour of its own, the first file's
// too while it is shown in one colour.
void TViewerWindow::ShowKeys(const TColorChoice& choice) {
  TRot3D& chart = FView->chart();
  const bool bar = choice.Source == TColorSource::Values && choice.ColorBar && FShown.Scale;
  chart.SetColorBar(bar ? std::optional(TColorBar{*FShown.Scale, ColumnName(choice.Column).toStdString()}) : std::nullopt);
  std::vector<TLegendEntry> legend;
  if (choice.Legend && choice.Source != TColorSource::Values) {
    if (choice.Source == TColorSource::Classes)
      for (const data::TClassEntry& entry : FShown.Report.Legend) legend.push_back({entry.Value, entry.Color});
    // Hidden colours are every file's: then all is drawn in one colour.
    const bool fileColours = FShown.HiddenColors.empty();
    const bool firstInOne = choice.Source == TColorSource::None || !FShown.Report.HasColors;
    if (!FShown.Added.empty() && fileColours && firstInOne && choice.Source != TColorSource::Classes)
      legend.push_back({FileName(FShown.Path).toStdString(), PointColor});
    for (const TAddedFile& added : FShown.Added)
      if (added.Color && fileColours) legend.push_back({FileName(added.Path).toStdString(), *added.Color});
  }
  chart.SetLegend(std::move(legend));
}

// The panel shows how the points shown were read.
void TViewerWindow::ShowColorsOfLoad() {
  const std::size_t column = FShown.Report.Columns.Class;
  FPanel->Colors().ShowLoad(FShown.Columns, FShown.Report.HasColors, LoadedSource(), column, ColumnName(column),
                            FShown.Report.Legend);
  FPanel->Colors().SetSeveralFiles(!FShown.Added.empty());
}

TColorSource TViewerWindow::LoadedSource() const {
  if (FShown.Report.Columns.Class) return FShown.Options.ValueColors ? TColorSource::Values : TColorSource::Classes;
  return FShown.Report.HasColors ? TColorSource::File : TColorSource::None;
}

// The shown file's columns by name, or by number where it names none; none where the file
// cannot be read again as it was (a pipe, a file changed since).
std::vector<TColorColumn> TViewerWindow::ColumnsOfShown() const {
  if (!FShown.Stamp || TFileStamp::Of(NativePath(FShown.Path)) != FShown.Stamp) return {};
  try {
    const data::TPreview preview = data::PreviewFile(NativePath(FShown.Path), FShown.Options, 1);
    std::vector<TColorColumn> columns;
    for (std::size_t c = 1; c <= std::max(preview.ColumnCount, preview.ColumnNames.size()); ++c) {
      const std::string name = c <= preview.ColumnNames.size() ? preview.ColumnNames[c - 1] : std::string();
      const auto& first = preview.Rows.empty() ? std::vector<std::string>() : preview.Rows.front().Fields;
      const bool numeric = c <= first.size() && platform::NumberOfText<double>(first[c - 1]);
      columns.push_back({name.empty() ? tr("Column %1").arg(c) : QString::fromStdString(name), numeric});
    }
    return columns;
  } catch (const data::EDataError&) {
    return {};
  }
}

// The column's name, as the panel lists it.
QString TViewerWindow::ColumnName(std::size_t column) const {
  const std::vector<std::string>& names = FShown.Report.ColumnNames;
  if (column >= 1 && column <= names.size()) return QString::fromStdString(names[column - 1]);
  return column >= 1 && column <= FShown.Columns.size() ? FShown.Columns[column - 1].Name : tr("column %1").arg(column);
}

void TViewerWindow::Rescale() {
  FView->chart().MakeVisible();
  // Pick returns an index into the chart's current data list, so the picker must not keep anything
  // it prepared from the old points.
  FPicker.Reset();
}

void TViewerWindow::Redraw() {
  Rescale();
  // repaint draws at once, where update would only queue the drawing and leave Timed with nothing
  // to measure.
  FView->Timed([this] { FView->repaint(); });
}

// A new chart's angles, and the view fitted to the chart.
void TViewerWindow::ResetView() {
  const TRot3D fresh(nullptr);
  FView->Timed([&] {
    FView->setViewAngles(fresh.ViewAngleX(), fresh.ViewAngleY(), fresh.ViewAngleZ());
    FView->fitView();
  });
}

void TViewerWindow::Identify(int x, int y) {
  const TRot3D& chart = FView->chart();
  const auto item = FPicker.Pick(chart, x, y, IdentifyRadius);
  if (!item) {
    FIdentify->clear();
    return;
  }
  const DataItem point = chart.DataList()[*item];
  // Where the user finds the point: the line of a text file (a table, ascii PLY, OFF),
  // counting every line as an editor does, or the row of an array or binary cloud; in an
  // added file, with its name.
  const data::TLoadReport* report = &FShown.Report;
  std::size_t index = *item;
  QString file;
  for (const TAddedFile& added : FShown.Added)
    if (*item >= added.First) {
      report = &added.Report;
      index = *item - added.First;
      file = FileName(added.Path) + QStringLiteral(", ");
    }
  const QString place = file + (!report->Lines.empty() ? tr("Line %L1").arg(report->LineOf(index))
                                                       : tr("Row %L1").arg(index + 1));
  QString text = tr("%1: x %2, y %3, z %4").arg(place, Number(point.X), Number(point.Y), Number(point.Z));
  const TColor classColor = FShown.HiddenColors.empty() ? point.Color : FShown.HiddenColors[*item];
  for (const data::TClassEntry& entry : report->Legend)
    if (entry.Color == classColor)
      text += tr(", class %1").arg(QString::fromStdString(entry.Value));
  if (report == &FShown.Report && index < report->Values.size())
    text += QStringLiteral(", %1 %2").arg(ColumnName(report->Columns.Class), Number(report->Values[index]));
  FIdentify->setText(text);
}

// ---- Export ----------------------------------------------------------------------------

// The name an export starts from: the shown file's, in the folder of the last export or
// else beside the file.
QString TViewerWindow::ExportName(const QString& extension) const {
  const QFileInfo shown(FShown.Path);
  const QString base = FShown.Path.isEmpty() ? QStringLiteral("chart") : shown.completeBaseName();
  const QString folder = FSettings.ExportFolder().isEmpty() ? shown.absolutePath() : FSettings.ExportFolder();
  return QDir(folder).filePath(base + extension);
}

void TViewerWindow::Exported(const QString& path) {
  FSettings.SetExportFolder(QFileInfo(path).absolutePath());
  statusBar()->showMessage(tr("Saved %1").arg(path), 5000);
}

void TViewerWindow::ExportPicture() {
  const QSize size(FView->chart().Width(), FView->chart().Height());
  auto* dialog = new TPictureDialog(ExportName(QStringLiteral(".png")), FSettings.ExportScale(), size, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    const QString path = dialog->Path();
    QString error;
    if (!FView->saveImage(path, dialog->Scale(), &error)) {
      ShowError(tr("Cannot export the picture"), error);
      return;
    }
    FSettings.SetExportScale(dialog->Scale());
    Exported(path);
  });
  dialog->open();
}

void TViewerWindow::ExportAnimation() {
  const QSize size(FView->chart().Width(), FView->chart().Height());
  auto* dialog = new TAnimationDialog(ExportName(QStringLiteral(".gif")), FSettings.ExportScale(), size, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    const QString path = dialog->Path();
    const auto format = animation::AnimationFormatOfName(NativePath(path));
    if (!format || *format == animation::TAnimationFormat::PngFrames) {
      ShowError(tr("Cannot export the animation"), tr("The file's name ends in none of .gif, .webp and .mp4."));
      return;
    }
    const auto views = animation::Turntable(animation::ViewOf(FView->chart()), dialog->Axis(), dialog->Degrees(),
                                            dialog->Frames());
    const animation::TAnimationOptions options{dialog->FramesPerSecond(), 0, dialog->Scale(), {}};
    // Once the dialog has closed: drawing the frames dispatches events, which would end it
    // in the middle of its own signal.
    QTimer::singleShot(0, this, [=, this] { WriteAnimation(path, *format, views, options); });
  });
  dialog->open();
}

// The frames are drawn from the chart's items while the progress dialog lets events run: a
// load that finishes meanwhile replaces them only once the animation is written.
void TViewerWindow::WriteAnimation(const QString& path, animation::TAnimationFormat format,
                                   const std::vector<animation::TView>& views, const animation::TAnimationOptions& options) {
  FWritingAnimation = true;
  WriteFrames(path, format, views, options);
  FWritingAnimation = false;
  if (std::exchange(FLoadWaits, false)) LoadFinished();
}

void TViewerWindow::WriteFrames(const QString& path, animation::TAnimationFormat format,
                                const std::vector<animation::TView>& views, const animation::TAnimationOptions& options) {
  QProgressDialog progress(tr("Drawing the frames…"), tr("Cancel"), 0, static_cast<int>(views.size()), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  try {
    animation::WriteAnimation(FView->chart(), views, NativePath(path), format, options, [&](int drawn, int total) {
      progress.setMaximum(total);
      progress.setValue(drawn);
      return !progress.wasCanceled();
    });
  } catch (const animation::ECancelled&) {
    statusBar()->showMessage(tr("The animation was not saved"), 5000);
    return;
  } catch (const std::exception& error) {
    ShowError(tr("Cannot export the animation"), qt::MessageToQString(error.what()));
    return;
  }
  FSettings.SetExportScale(options.Scale);
  Exported(path);
}

void TViewerWindow::ExportScene() {
  auto* dialog = new QFileDialog(this, tr("Export view as scene"), ExportName(QStringLiteral(".json")),
                                 tr("rot3d-render scene (*.json)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("json"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    try {
      const std::optional<scene::TSceneData> data = ShownData();
      scene::SaveScene(FView->chart(), NativePath(path),
                       data ? std::span(&*data, 1) : std::span<const scene::TSceneData>());
    } catch (const std::exception& error) {
      ShowError(tr("Cannot export the scene"), qt::MessageToQString(error.what()));
      return;
    }
    Exported(path);
  });
  dialog->open();
}

// The shown file as a scene names it instead of listing its points: the columns the load
// took, the delimiter and header it found, the panel's mark and the colours the points
// have now. None where the scene must list the points: nothing shown, a pipe, or a file
// that has changed since it was read.
std::optional<scene::TSceneData> TViewerWindow::ShownData() const {
  if (FShown.Path.isEmpty() || !FShown.Stamp) return std::nullopt;
  const std::string path = NativePath(FShown.Path);
  if (TFileStamp::Of(path) != FShown.Stamp) return std::nullopt;
  const data::TLoadReport& report = FShown.Report;
  // Points shown in one colour instead of their classes' would read back in the colours
  // that a point cloud's file may give its points.
  const bool ownColours = report.Format != data::TFormat::Text && report.Format != data::TFormat::Npy;
  if (!FShown.HiddenColors.empty() && ownColours) return std::nullopt;
  const auto column = [](std::size_t index) {
    return index ? std::optional(data::TColumn::AtIndex(index)) : std::nullopt;
  };
  scene::TSceneData shown{std::filesystem::absolute(path).string(), {}};
  data::TReadOptions& o = shown.Options;
  o.X = column(report.Columns.X);
  o.Y = column(report.Columns.Y);
  o.Z = column(report.Columns.Z);
  if (FShown.HiddenColors.empty()) o.Class = column(report.Columns.Class);  // coloured by it, if at all
  if (o.Class && FShown.Scale)
    o.ValueColors = data::TValueColors{FShown.Scale->Map().Name(), std::array{FShown.Scale->Low(), FShown.Scale->High()},
                                       FShown.Scale->Log()};
  o.DefaultMark = FPanel->ChosenMarkCode();
  o.DefaultColor = PointColor;
  if (report.Format == data::TFormat::Text) {
    o.Delimiter = report.Delimiter;
    o.Header = report.HasHeader ? data::THeader::Present : data::THeader::Absent;
    o.DecimalComma = FShown.Options.DecimalComma;
  }
  o.Array = FShown.Options.Array;
  o.SkipBadRows = FShown.Options.SkipBadRows;
  o.AllowEmpty = FShown.Options.AllowEmpty;
  return shown;
}

// ---- Status and messages ---------------------------------------------------------------

QMessageBox* TViewerWindow::ShowError(const QString& what, const QString& why) {
  auto* box = new QMessageBox(QMessageBox::Critical, Program, what, QMessageBox::Ok, this);
  box->setInformativeText(why);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return box;
}

void TViewerWindow::ShowStatus() {
  const data::TLoadReport& report = FShown.Report;
  QString points = Counted(FView->chart().DataList().Size(), tr("%L1 point"), tr("%L1 points"));
  if (!FShown.Added.empty()) points += tr(" from %1 files").arg(FShown.Added.size() + 1);
  if (report.NonFinite) points += tr(", %L1 of them not finite and not drawn").arg(report.NonFinite);
  FPoints->setText(points);
  FSkipped->setVisible(report.RowsSkipped > 0);
  FSkipped->setText(Counted(report.RowsSkipped, tr("%L1 row skipped"), tr("%L1 rows skipped")));
  QStringList skips;
  for (const std::string& skip : report.FirstSkipped) skips << QString::fromStdString(skip);
  FSkipped->setToolTip(skips.join('\n'));
  FLoadTime->setVisible(!FShown.Path.isEmpty());
  FLoadTime->setText(tr("loaded in %1").arg(Milliseconds(FShown.LoadSeconds)));
}

void TViewerWindow::NotePicture(double seconds) {
  FPictureTime->setText(tr("picture %1").arg(Milliseconds(seconds)));
  // Times are collected only with the timing log on, as the list grows by one for every picture
  // until the window closes.
  if (FTimingLog) FPictureSeconds.push_back(seconds);
}

// ---- Events ----------------------------------------------------------------------------

void TViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Qt delivers a drop only if the drag was accepted here. The first URL alone decides, and it is
  // also the one dropEvent opens when several files are dropped.
  if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TViewerWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  Open(urls.front().toLocalFile());
}

bool TViewerWindow::eventFilter(QObject* watched, QEvent* event) {
  // Once the pointer has left the chart no mouse move comes to clear the text, so the last point
  // would stay named. The event itself is passed on as usual.
  if (watched == FView && event->type() == QEvent::Leave) FIdentify->clear();
  return QMainWindow::eventFilter(watched, event);
}

// The rotation and any running load are stopped before the timing summary is written, and the
// window's place is saved while its layout is still as the user sees it.
void TViewerWindow::closeEvent(QCloseEvent* event) {
  FSettings.SetWindowGeometry(saveGeometry());
  FSettings.SetWindowState(saveState());
  FRotation->SetRunning(false);
  FJob.reset();
  if (FTimingLog && !FPictureSeconds.empty()) {
    std::vector<double> sorted = FPictureSeconds;
    std::sort(sorted.begin(), sorted.end());
    // Takes the sample at the index rounded down, without interpolating. With four pictures the
    // median is sorted[1] (0.5 * 3 = 1.5) and the 90th percentile sorted[2] (0.9 * 3 = 2.7). The
    // list must not be empty, or size() - 1 would wrap round; the test above sees to that.
    const auto at = [&](double share) { return sorted[std::size_t(share * double(sorted.size() - 1))] * 1000; };
    std::fprintf(stderr, "%s: %zu pictures: median %.1f ms, 90th percentile %.1f ms, slowest %.1f ms\n",
                 qPrintable(Program), sorted.size(), at(0.5), at(0.9), sorted.back() * 1000);
  }
  QMainWindow::closeEvent(event);
}

}  // namespace rot3d::viewer
