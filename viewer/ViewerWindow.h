#pragma once
// The viewer's main window: the chart in the centre, the side panel in a dock, the menus,
// and the status bar with the point count, skipped rows, load time, the time of the last
// picture and what lies under the pointer.
//
// The road of one file: Open finds the format; a text file without a remembered choice
// first goes through the import dialog; Load starts a TLoadJob, which reads the file on
// its own thread into its own data list while the progress bar and Cancel show; when it
// has finished, the GUI thread moves the list into the chart, rescales it and draws.
// A cancelled or failed load changes nothing of what is shown.
#include <rot3d/animation/Animation.h>
#include <rot3d/components/Rot3DPick.h>
#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>
#include <rot3d/platform/ColorMap.h>
#include <rot3d/scene/SceneData.h>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "ColorPanel.h"
#include "FileStamp.h"
#include "ViewerSettings.h"

class QLabel;
class QMenu;
class QMessageBox;
class QProgressBar;
class QPushButton;

namespace rot3d::viewer {

class TAutoRotation;
class TTimedChart;
class TLoadJob;
class TViewPanel;

class TViewerWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Pointer positions this close to a mark identify it.
  static constexpr int IdentifyRadius = 5;

  explicit TViewerWindow(QWidget* parent = nullptr);
  ~TViewerWindow() override;

  // Whether a load replaces what is shown (File > Open) or adds its points to it, in a
  // colour of their own (File > Add to the View).
  enum class TLoadMode { Replace, Add };

  // Opens a file as File > Open does: a text file the user has not imported before shows
  // the import dialog first.
  void Open(const QString& path, TLoadMode mode = TLoadMode::Replace);
  // Opens it with these options, without asking.
  void Open(const QString& path, data::TReadOptions options);
  // Loads whatever the reader can read from this name, a pipe included, with these
  // options. (A pipe with no writer keeps the load, and the window's end, waiting.)
  void Load(const QString& path, data::TReadOptions options, TLoadMode mode = TLoadMode::Replace);
  // Writes a line for each load and, when the window closes, the spread of the picture
  // times to standard error.
  void SetTimingLog(bool on) { FTimingLog = on; }

  TTimedChart& View() { return *FView; }
  TViewPanel& Panel() { return *FPanel; }
  TAutoRotation& Rotation() { return *FRotation; }
  bool Loading() const { return FJob != nullptr; }
  const QString& ShownFile() const { return FShown.Path; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A file added to the view: its points start at item First, in Color unless they have
  // colours of their own.
  struct TAddedFile {
    QString Path;
    data::TLoadReport Report;
    std::size_t First = 0;
    std::optional<TColor> Color;
  };
  // What is shown: the file, its load report and, while the points are shown in one
  // colour, the colours they had; the options it was read with and how it was then; its
  // columns, and the scale its values are coloured by now.
  struct TShown {
    QString Path;
    data::TLoadReport Report;
    std::vector<TColor> HiddenColors;
    double LoadSeconds = 0;
    data::TReadOptions Options;
    std::optional<TFileStamp> Stamp;  // none once files were added: the view is no one file's
    std::vector<TAddedFile> Added;
    std::vector<TColorColumn> Columns;  // none for a file that cannot be read again
    std::optional<platform::TColorScale> Scale;
  };

  void BuildMenus();
  void BuildStatusBar();
  void ChooseFile(TLoadMode mode);
  void ShowRecentFiles();
  std::optional<data::TFormat> Openable(const QString& path);
  void AskImport(const QString& path, const TImportChoice& initial, TLoadMode mode = TLoadMode::Replace);
  void LoadChosen(const QString& path, const TImportChoice& choice, TLoadMode mode = TLoadMode::Replace);
  void ShowProgress(qulonglong bytesRead, qulonglong totalBytes);
  void LoadFinished();
  void ShowLoaded(TLoadJob& job);
  void ShowAdded(TLoadJob& job);
  void ApplyColors();
  std::optional<data::TReadOptions> RereadOptions(const TColorChoice& choice) const;
  void Recolor(const TColorChoice& choice);
  void ShowKeys(const TColorChoice& choice);
  void ShowColorsOfLoad();
  TColorSource LoadedSource() const;
  std::vector<TColorColumn> ColumnsOfShown() const;
  QString ColumnName(std::size_t column) const;
  // After the data list changed: the item arrays anew, and a picture of them.
  void Rescale();
  void Redraw();
  void Identify(int x, int y);
  void ResetView();
  QString ExportName(const QString& extension) const;
  void Exported(const QString& path);
  void ExportPicture();
  void ExportAnimation();
  void WriteAnimation(const QString& path, animation::TAnimationFormat format,
                      const std::vector<animation::TView>& views, const animation::TAnimationOptions& options);
  void WriteFrames(const QString& path, animation::TAnimationFormat format, const std::vector<animation::TView>& views,
                   const animation::TAnimationOptions& options);
  void ExportScene();
  std::optional<scene::TSceneData> ShownData() const;
  QMessageBox* ShowError(const QString& what, const QString& why);
  void ShowStatus();
  void NotePicture(double seconds);

  TViewerSettings FSettings;
  TTimedChart* FView = nullptr;
  TAutoRotation* FRotation = nullptr;
  TViewPanel* FPanel = nullptr;
  QMenu* FRecentMenu = nullptr;
  QLabel* FIdentify = nullptr;
  QLabel* FPoints = nullptr;
  QLabel* FSkipped = nullptr;
  QLabel* FLoadTime = nullptr;
  QLabel* FPictureTime = nullptr;
  QProgressBar* FProgress = nullptr;
  QPushButton* FCancel = nullptr;

  std::unique_ptr<TLoadJob> FJob;
  std::optional<TImportChoice> FJobChoice;  // when the load in progress reads as imported
  bool FJobAdds = false;  // the load in progress adds to the view
  // While an animation is drawn from the chart's items, a load that finishes waits for it.
  bool FWritingAnimation = false;
  bool FLoadWaits = false;
  QElapsedTimer FSinceOpen;  // of the load in progress
  TShown FShown;
  TPointPicker FPicker;
  bool FTimingLog = false;
  std::vector<double> FPictureSeconds;  // with the timing log
};

}  // namespace rot3d::viewer
