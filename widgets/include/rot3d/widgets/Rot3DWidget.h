#pragma once
// Rot3DWidget: the 3D rotation chart as an ordinary Qt widget. It owns a TRot3D and is
// its surface, so what it shows is the chart's own picture, pixel for pixel.
//
// Size: the chart's Width and Height follow the widget. On a resize from W x H to
// W' x H' the model origin keeps its place relative to the widget: CentX becomes
// f * W' with f = CentX / W as of the last time the origin was set (by a property, a
// pan drag or Home), rounded to the nearest integer with halves to even, and then held
// to 0..W' as the CentX property holds it; CentY likewise with the height. A new
// widget is sizeHint() (457 x 345) large, its origin at (228, 172).
//
// High DPI: at a device pixel ratio r every chart pixel is shown as an exact k x k
// block of device pixels, k being r rounded to the nearest integer (at least 1), and
// the chart is as large as the widget's device pixels divided by k, but at most 32767
// on each side (the largest chart); the rest of a larger widget shows the window colour.
//
// Signals: viewAnglesChanged, magnificationChanged and centreChanged fire once for
// every change, whether it came from a setter, a drag, a key or a call on chart();
// a write that changes nothing fires nothing. Changes made through chart() are
// signalled once control is back in the event loop, all others before the call returns.
//
// Everything here belongs to the GUI thread.
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <functional>
#include <memory>

#include <rot3d/components/Rot3D.h>
#include <rot3d/qt/SurfaceWindow.h>

namespace rot3d {

class Rot3DWidget : public qt::TSurfaceWindow, private platform::TSurface {
  Q_OBJECT
  Q_PROPERTY(double viewAngleX READ viewAngleX WRITE setViewAngleX NOTIFY viewAnglesChanged)
  Q_PROPERTY(double viewAngleY READ viewAngleY WRITE setViewAngleY NOTIFY viewAnglesChanged)
  Q_PROPERTY(double viewAngleZ READ viewAngleZ WRITE setViewAngleZ NOTIFY viewAnglesChanged)
  Q_PROPERTY(double magnification READ magnification WRITE setMagnification NOTIFY magnificationChanged)
  Q_PROPERTY(QPoint centre READ centre WRITE setCentre NOTIFY centreChanged)
  Q_PROPERTY(MouseActMode mouseAction READ mouseAction WRITE setMouseAction)
  Q_PROPERTY(BoundingBox boundBoxStyle READ boundBoxStyle WRITE setBoundBoxStyle)
  Q_PROPERTY(int boundBoxSize READ boundBoxSize WRITE setBoundBoxSize)
  Q_PROPERTY(int axSize READ axSize WRITE setAxSize)
  Q_PROPERTY(bool showAxes READ showAxes WRITE setShowAxes)
  Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle)
  Q_PROPERTY(QColor colorChart READ colorChart WRITE setColorChart)
  Q_PROPERTY(QColor colorFrame READ colorFrame WRITE setColorFrame)
  Q_PROPERTY(QColor colorCubeFrame READ colorCubeFrame WRITE setColorCubeFrame)
  Q_PROPERTY(QColor colorCubeHidLin READ colorCubeHidLin WRITE setColorCubeHidLin)
  Q_PROPERTY(QColor colorCubeFaceLow READ colorCubeFaceLow WRITE setColorCubeFaceLow)
  Q_PROPERTY(QColor colorCubeFaceHigh READ colorCubeFaceHigh WRITE setColorCubeFaceHigh)
  Q_PROPERTY(bool standardContextMenu READ standardContextMenu WRITE setStandardContextMenu)

 public:
  // The chart's enumerations, value for value, for Qt's property system.
  enum MouseActMode { maNone, maRotate, maZoom, maRotAndZoom, maPan };
  Q_ENUM(MouseActMode)
  enum BoundingBox { bbNone, bbFrame, bbFaces };
  Q_ENUM(BoundingBox)
  enum FrameStyle { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
  Q_ENUM(FrameStyle)

  explicit Rot3DWidget(QWidget* parent = nullptr);
  ~Rot3DWidget() override;

  // The chart itself: data, every property, export.
  TRot3D& chart() { return *FChart; }
  const TRot3D& chart() const { return *FChart; }

  QSize sizeHint() const override { return {457, 345}; }

  double viewAngleX() const { return FChart->ViewAngleX(); }
  double viewAngleY() const { return FChart->ViewAngleY(); }
  double viewAngleZ() const { return FChart->ViewAngleZ(); }
  double magnification() const { return FChart->Magnification(); }
  QPoint centre() const { return {FChart->CentX(), FChart->CentY()}; }
  MouseActMode mouseAction() const { return static_cast<MouseActMode>(FChart->MouseAction()); }
  BoundingBox boundBoxStyle() const { return static_cast<BoundingBox>(FChart->BoundBoxStyle()); }
  int boundBoxSize() const { return FChart->BoundBoxSize(); }
  int axSize() const { return FChart->AxSize(); }
  bool showAxes() const { return FChart->ShowAxes(); }
  FrameStyle frameStyle() const { return static_cast<FrameStyle>(FChart->FrameStyle()); }
  QColor colorChart() const;
  QColor colorFrame() const;
  QColor colorCubeFrame() const;
  QColor colorCubeHidLin() const;
  QColor colorCubeFaceLow() const;
  QColor colorCubeFaceHigh() const;
  bool standardContextMenu() const { return FStandardMenu; }

  // Writes the current picture to exactly this file, BMP or PNG by the name's extension
  // (either case), every pixel enlarged to scale x scale (1..16). On failure returns
  // false and, when asked, gives the reason, which names the file.
  bool saveImage(const QString& path, int scale = 1, QString* error = nullptr);

 public slots:
  void setViewAngleX(double angle);
  void setViewAngleY(double angle);
  void setViewAngleZ(double angle);
  void setViewAngles(double x, double y, double z);
  void setMagnification(double magnification);
  void setCentre(const QPoint& centre);
  void setMouseAction(MouseActMode action);
  void setBoundBoxStyle(BoundingBox style);
  void setBoundBoxSize(int size);
  void setAxSize(int size);
  void setShowAxes(bool show);
  void setFrameStyle(FrameStyle style);
  void setColorChart(const QColor& color);
  void setColorFrame(const QColor& color);
  void setColorCubeFrame(const QColor& color);
  void setColorCubeHidLin(const QColor& color);
  void setColorCubeFaceLow(const QColor& color);
  void setColorCubeFaceHigh(const QColor& color);
  // A right press opens a menu with the demo's entries (Rotate, Zoom, Pan, copy to the
  // clipboard or to a file) instead of reaching the chart. Off by default.
  void setStandardContextMenu(bool on) { FStandardMenu = on; }
  // The picture as image/png and image/bmp, replacing what the clipboard held.
  void copyToClipboard();

 signals:
  void viewAnglesChanged(double x, double y, double z);
  void magnificationChanged(double magnification);
  void centreChanged(const QPoint& centre);

 protected:
  // The surface window: the chart draws anew, shows its picture in blocks of device
  // pixels, follows the widget's size and takes the mouse in chart pixels.
  void Redraw(const QRegion& area) override;
  void DrawArea(QPainter& painter, const QRect& area) override;
  void FollowSize() override;
  platform::TGraphicControl* ControlAt(QPoint surfacePoint) const override;
  QPoint ToSurface(QPointF position) const override;
  bool OpenMenu(platform::TGraphicControl& control, QPoint screenPosition) override;
  void Deliver(const std::function<void()>& call) override;
  // With focus: arrows turn by 1 degree (Shift: 10), Left and Right ViewAngleX, Up and
  // Down ViewAngleY; + and - zoom by a factor of 1.25; Home returns to the view the
  // application last set (angles, magnification and origin).
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Where a change came from: the user's changes do not move the Home view, and a
  // resize keeps the origin's place relative to the widget.
  enum class Source { Application, User, Resize };
  struct View {
    double AngleX = 0, AngleY = 0, AngleZ = 0;
    double Magnification = 0;
    QPoint Centre;
  };
  struct HomeView {
    double AngleX = 0, AngleY = 0, AngleZ = 0;
    double Magnification = 0;
    QPointF CentreFraction;
  };

  // The surface of the chart: Image() holds its pixels.
  platform::TPixelView Pixels() override;
  void Flush(const platform::TRect& area) override;
  void Invalidate(const platform::TRect& area) override;

  // Runs a call into the chart, then signals what it changed.
  void Change(Source source, const std::function<void()>& call);
  void NoteChanges(Source source);
  View CurrentView() const;

  int BlockSize() const;
  QSize ChartSize() const;
  void PlaceCentre(QPointF fraction);
  QRect ToWidget(const QRect& chartArea) const;

  void GoHome();
  void ShowStandardMenu(const QPoint& screenPosition);
  void SaveWithDialog();

  std::unique_ptr<TRot3D> FChart;
  View FSeen;          // as last signalled
  HomeView FHome;      // as the application last set it
  QPointF FCentreFraction;
  bool FStandardMenu = false;
  bool FChecking = false;  // a check of chart() changes is queued
  int FFlushes = 0;
};

}  // namespace rot3d
