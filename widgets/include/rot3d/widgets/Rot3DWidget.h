#pragma once
// Rot3DWidget: the 3D rotation chart as an ordinary Qt widget. It owns a TRot3D and is
// its surface, so what it shows is the chart's own picture, pixel for pixel.
//
// Size: the chart is as large as the widget in device-independent pixels (at most
// 32767 on each side, the largest chart; the rest of a larger widget shows the window
// colour). On a resize from W x H to W' x H' the model origin keeps its place relative
// to the widget: center().x() becomes f * W' with f = x / W as of the last time the
// origin was set (by a property, a pan drag or Home), rounded to the nearest integer
// with halves to even, and then held to 0..W' as the CentX property holds it; y likewise
// with the height. A new widget is sizeHint() (457 x 345) large, its origin at (228, 172).
//
// High DPI: at a device pixel ratio r, device pixel d (counted from the widget's left or
// top) shows chart pixel floor((d + 1/2) / r), the last chart pixel also covering the
// device pixel that the widget's edge cuts. At a whole ratio k each chart pixel is an
// exact k x k block; at a fractional one, blocks of the two nearest whole sizes. Every
// device pixel of the widget is painted.
//
// Signals: every property has a change signal, which fires once for every change,
// whether it came from a setter, a drag, a key, the wheel, the context menu or a call on
// chart(); a write that changes nothing fires nothing. Changes made through chart() are
// signalled once control is back in the event loop, all others before the call returns.
//
// Everything here belongs to the GUI thread.
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QList>
#include <QString>
#include <QStringList>
#include <QBasicTimer>
#include <QVector3D>
#include <array>
#include <functional>
#include <memory>
#include <span>

#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DPick.h>
#include <rot3d/platform/ColorMap.h>
#include <rot3d/qt/SurfaceWindow.h>

namespace rot3d {

class Rot3DWidget : public qt::TSurfaceWindow, private platform::TSurface {
  Q_OBJECT
  Q_PROPERTY(double viewAngleX READ viewAngleX WRITE setViewAngleX NOTIFY viewAnglesChanged)
  Q_PROPERTY(double viewAngleY READ viewAngleY WRITE setViewAngleY NOTIFY viewAnglesChanged)
  Q_PROPERTY(double viewAngleZ READ viewAngleZ WRITE setViewAngleZ NOTIFY viewAnglesChanged)
  Q_PROPERTY(double magnification READ magnification WRITE setMagnification NOTIFY magnificationChanged)
  Q_PROPERTY(QPoint center READ center WRITE setCenter NOTIFY centerChanged)
  // The former name of center, kept for form files that still say it.
  Q_PROPERTY(QPoint centre READ center WRITE setCenter NOTIFY centreChanged DESIGNABLE false)
  Q_PROPERTY(MouseActMode mouseAction READ mouseAction WRITE setMouseAction NOTIFY mouseActionChanged)
  Q_PROPERTY(BoundingBox boundBoxStyle READ boundBoxStyle WRITE setBoundBoxStyle NOTIFY boundBoxStyleChanged)
  Q_PROPERTY(int boundBoxSize READ boundBoxSize WRITE setBoundBoxSize NOTIFY boundBoxSizeChanged)
  Q_PROPERTY(int axSize READ axSize WRITE setAxSize NOTIFY axSizeChanged)
  Q_PROPERTY(bool showAxes READ showAxes WRITE setShowAxes NOTIFY showAxesChanged)
  Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle NOTIFY frameStyleChanged)
  Q_PROPERTY(QColor colorChart READ colorChart WRITE setColorChart NOTIFY colorChartChanged)
  Q_PROPERTY(QColor colorFrame READ colorFrame WRITE setColorFrame NOTIFY colorFrameChanged)
  Q_PROPERTY(QColor colorCubeFrame READ colorCubeFrame WRITE setColorCubeFrame NOTIFY colorCubeFrameChanged)
  Q_PROPERTY(QColor colorCubeHidLin READ colorCubeHidLin WRITE setColorCubeHidLin NOTIFY colorCubeHidLinChanged)
  Q_PROPERTY(QColor colorCubeFaceLow READ colorCubeFaceLow WRITE setColorCubeFaceLow NOTIFY colorCubeFaceLowChanged)
  Q_PROPERTY(
      QColor colorCubeFaceHigh READ colorCubeFaceHigh WRITE setColorCubeFaceHigh NOTIFY colorCubeFaceHighChanged)
  Q_PROPERTY(bool standardContextMenu READ standardContextMenu WRITE setStandardContextMenu NOTIFY
                 standardContextMenuChanged)
  Q_PROPERTY(bool fitToWidget READ fitToWidget WRITE setFitToWidget NOTIFY fitToWidgetChanged)
  Q_PROPERTY(bool turntableDrag READ turntableDrag WRITE setTurntableDrag NOTIFY turntableDragChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(bool showAxisTitles READ showAxisTitles WRITE setShowAxisTitles NOTIFY showAxisTitlesChanged)
  Q_PROPERTY(QStringList axisTitles READ axisTitles WRITE setAxisTitles NOTIFY axisTitlesChanged)
  Q_PROPERTY(bool showTicks READ showTicks WRITE setShowTicks NOTIFY showTicksChanged)
  Q_PROPERTY(bool boxFitsData READ boxFitsData WRITE setBoxFitsData NOTIFY boxFitsDataChanged)
  Q_PROPERTY(bool equalAspect READ equalAspect WRITE setEqualAspect NOTIFY equalAspectChanged)
  Q_PROPERTY(bool nearestInFront READ nearestInFront WRITE setNearestInFront NOTIFY nearestInFrontChanged)
  Q_PROPERTY(int dragPointBudget READ dragPointBudget WRITE setDragPointBudget NOTIFY dragPointBudgetChanged)

 public:
  // The chart's enumerations, value for value, for Qt's property system.
  enum MouseActMode { maNone, maRotate, maZoom, maRotAndZoom, maPan };
  Q_ENUM(MouseActMode)
  enum BoundingBox { bbNone, bbFrame, bbFaces };
  Q_ENUM(BoundingBox)
  enum FrameStyle { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
  Q_ENUM(FrameStyle)

  // Invokable, so that the Designer plugin makes an application's own Rot3DWidget.
  Q_INVOKABLE explicit Rot3DWidget(QWidget* parent = nullptr);
  ~Rot3DWidget() override;

  // The chart itself: every property, the data list, export. Data appended to it
  // directly shows after its MakeVisible and update(); the data calls below do both.
  TRot3D& chart() { return *FChart; }
  const TRot3D& chart() const { return *FChart; }

  QSize sizeHint() const override { return {DefaultChartSize.Width, DefaultChartSize.Height}; }

  double viewAngleX() const { return FChart->ViewAngleX(); }
  double viewAngleY() const { return FChart->ViewAngleY(); }
  double viewAngleZ() const { return FChart->ViewAngleZ(); }
  double magnification() const { return FChart->Magnification(); }
  QPoint center() const { return {FChart->CentX(), FChart->CentY()}; }
  [[deprecated("use center()")]] QPoint centre() const { return center(); }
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
  bool fitToWidget() const { return FFit; }
  bool turntableDrag() const { return FTurntable; }
  // The chart's annotations and options, all off in a new widget: the title line above
  // the chart, the names at the ends of the axes (axisTitles: x, y and z; an empty one
  // shows "x", "y" or "z"), ticks with values along the box, a box that spans the data,
  // one scale for the three axes (the data is rescaled), and where marks overlap, the one
  // nearer the viewer in front.
  QString title() const;
  bool showAxisTitles() const { return FChart->ShowAxisTitles(); }
  QStringList axisTitles() const;
  bool showTicks() const { return FChart->ShowTicks(); }
  bool boxFitsData() const { return FChart->BoxFitsData(); }
  bool equalAspect() const { return FChart->Aspect() == TAspect::asEqual; }
  bool nearestInFront() const { return FChart->DrawOrder() == TDrawOrder::doNearestInFront; }
  // The chart's DragPointBudget: 0 (the default) draws every point while the view is
  // dragged; with more points than the budget, a drag shows an evenly spread subset of
  // about that many, and the whole cloud once the button is released or the pointer has
  // rested for RestInterval. Saved and copied pictures always show every point.
  static constexpr int RestInterval = 200;  // ms
  int dragPointBudget() const { return FChart->DragPointBudget(); }

  // Data. A colour is taken as Qt gives it (QColor, or a QRgb such as qRgb(255, 0, 0) or
  // 0xFF0000), its alpha ignored; a mark is the chart's mark code, held to 0..255. Each
  // call ends with the data rescaled into the picture (MakeVisible), one repaint and one
  // dataChanged. A point list of doubles holds x, y, z for each point, one after another
  // (std::invalid_argument, before anything changes, when its length is no multiple of 3).
  void setPoints(const QList<QVector3D>& points, const QColor& color, int mark);
  void setPoints(std::span<const QVector3D> points, const QColor& color, int mark);
  void setPoints(std::span<const double> xyz, const QColor& color, int mark);
  void addPoints(const QList<QVector3D>& points, const QColor& color, int mark);
  void addPoints(std::span<const QVector3D> points, const QColor& color, int mark);
  void addPoints(std::span<const double> xyz, const QColor& color, int mark);
  void addLine(const QVector3D& from, const QVector3D& to, const QColor& color);
  // Points each in a colour of its own, colors[i] for point i, however many colours there
  // are; a count of colours other than the points' (std::invalid_argument) is refused
  // before anything changes.
  void setPoints(const QList<QVector3D>& points, const QList<QColor>& colors, int mark);
  void setPoints(std::span<const double> xyz, std::span<const QRgb> colors, int mark);
  void addPoints(const QList<QVector3D>& points, const QList<QColor>& colors, int mark);
  void addPoints(std::span<const double> xyz, std::span<const QRgb> colors, int mark);
  void clearData();
  // Points coloured by value, as the chart colours them: point i takes the colour of
  // values[i] on a scale of the colour map from the values' least to their greatest
  // (a NaN value the scale's grey). colorMap names one of the chart's maps (viridis,
  // plasma, inferno, magma, cividis, turbo, greys, coolwarm, rdbu; "_r" reverses it). An
  // unknown map (platform::EColorMapName) or values of another count than the points
  // (std::invalid_argument) are refused before anything changes.
  void setPointsByValue(const QList<QVector3D>& points, const QList<double>& values, const QString& colorMap,
                        int mark);
  void setPointsByValue(std::span<const QVector3D> points, std::span<const double> values, const QString& colorMap,
                        int mark);
  void addPointsByValue(const QList<QVector3D>& points, const QList<double>& values, const QString& colorMap,
                        int mark);
  void addPointsByValue(std::span<const QVector3D> points, std::span<const double> values, const QString& colorMap,
                        int mark);
  void setPointsByValue(std::span<const double> xyz, std::span<const double> values, const QString& colorMap, int mark);
  void addPointsByValue(std::span<const double> xyz, std::span<const double> values, const QString& colorMap, int mark);
  // The same over the range low..high (in either order; values beyond it take the map's
  // ends) instead of the values' own, on a logarithmic scale with logarithmic. A range
  // that is not finite, or one not above 0 on a logarithmic scale, is refused
  // (std::invalid_argument) before anything changes.
  void setPointsByValue(std::span<const QVector3D> points, std::span<const double> values, const QString& colorMap,
                        double low, double high, int mark, bool logarithmic = false);
  void setPointsByValue(std::span<const double> xyz, std::span<const double> values, const QString& colorMap,
                        double low, double high, int mark, bool logarithmic = false);
  void addPointsByValue(std::span<const QVector3D> points, std::span<const double> values, const QString& colorMap,
                        double low, double high, int mark, bool logarithmic = false);
  void addPointsByValue(std::span<const double> xyz, std::span<const double> values, const QString& colorMap,
                        double low, double high, int mark, bool logarithmic = false);

  // Writes the current picture to exactly this file, in the format its extension names
  // (either case): PNG and BMP by the chart's own encoders, any other format Qt's image
  // writers know (JPEG, WebP, ...) through them; every pixel enlarged to scale x scale
  // (1..16). The file is written whole or not at all. On failure returns false and,
  // when asked, gives the reason, which names the file.
  bool saveImage(const QString& path, int scale = 1, QString* error = nullptr);

  // Coordinates. The chart is as large as the widget in device-independent pixels, at
  // every device pixel ratio, so center(), pointAt() and the mouse speak of the same
  // pixels as the widget's own coordinates. The chart pixel under a position of the
  // widget is the one the widget shows at the device pixel under it.
  QPoint chartPixelAt(QPointF position) const;
  // The item of chart().DataList() drawn as the mark nearest to a position of the widget
  // within radius pixels (0..16), or -1: nearest on the screen, then nearest the viewer,
  // then the later item.
  qsizetype pointAt(QPointF position, int radius = 4) const;
  // The item under the pointer (as pointHovered last said), or -1.
  qsizetype hoveredPoint() const { return FHovered; }
  // Items chosen by clicks: a click on a mark selects it alone, Ctrl+click adds it or
  // takes it away, a click beside every mark clears the selection. Selected marks are
  // drawn with a ring in the palette's highlight colour, on the screen only (not in
  // saved or copied pictures). Replacing or clearing the data clears the selection.
  QList<qsizetype> selectedPoints() const { return FSelected; }
  void setSelectedPoints(const QList<qsizetype>& items);

 public slots:
  void setViewAngleX(double angle);
  void setViewAngleY(double angle);
  void setViewAngleZ(double angle);
  void setViewAngles(double x, double y, double z);
  void setMagnification(double magnification);
  void setCenter(const QPoint& center);
  [[deprecated("use setCenter()")]] void setCentre(const QPoint& centre) { setCenter(centre); }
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
  void setStandardContextMenu(bool on);
  // On, the view is fitted to the widget (the chart's FitView: magnification and origin)
  // when it is turned on, after each data call and on each resize. Off by default.
  void setFitToWidget(bool on);
  // On, a rotation drag (mouseAction maRotate) turns the view from where it was when the
  // button went down, by as much as the pointer moves (a whole turn across the widget's
  // width or height, as in the absolute drag), instead of the chart's absolute drag,
  // which takes the angles from the pointer's place. The chart sees no MouseMove during
  // such a drag. Off by default.
  void setTurntableDrag(bool on);
  void setTitle(const QString& title);
  void setShowAxisTitles(bool show);
  // Three names, x, y and z; fewer leave the others empty, more are ignored.
  void setAxisTitles(const QStringList& titles);
  void setShowTicks(bool show);
  void setBoxFitsData(bool on);
  void setEqualAspect(bool on);
  void setNearestInFront(bool on);
  void setDragPointBudget(int points);  // negative values are held to 0
  // Fits the view to the widget once, as fitToWidget does on every change.
  void fitView();
  // The view that Home returns to becomes the current one: angles, magnification and
  // the origin's place relative to the widget. Until it is first called, Home returns to
  // the view the widget had when it was first shown.
  void setHomeView();
  // The picture as image/png and image/bmp, replacing what the clipboard held.
  void copyToClipboard();

 signals:
  void viewAnglesChanged(double x, double y, double z);
  void magnificationChanged(double magnification);
  void centerChanged(const QPoint& center);
  void centreChanged(const QPoint& centre);  // deprecated: centerChanged, sent with it
  void mouseActionChanged(Rot3DWidget::MouseActMode action);
  void boundBoxStyleChanged(Rot3DWidget::BoundingBox style);
  void boundBoxSizeChanged(int size);
  void axSizeChanged(int size);
  void showAxesChanged(bool show);
  void frameStyleChanged(Rot3DWidget::FrameStyle style);
  void colorChartChanged(const QColor& color);
  void colorFrameChanged(const QColor& color);
  void colorCubeFrameChanged(const QColor& color);
  void colorCubeHidLinChanged(const QColor& color);
  void colorCubeFaceLowChanged(const QColor& color);
  void colorCubeFaceHighChanged(const QColor& color);
  void standardContextMenuChanged(bool on);
  void fitToWidgetChanged(bool on);
  void turntableDragChanged(bool on);
  void titleChanged(const QString& title);
  void showAxisTitlesChanged(bool show);
  void axisTitlesChanged(const QStringList& titles);
  void showTicksChanged(bool show);
  void boxFitsDataChanged(bool on);
  void equalAspectChanged(bool on);
  void nearestInFrontChanged(bool on);
  void dragPointBudgetChanged(int points);
  // After each of the data calls.
  void dataChanged();
  // The pointer came over another mark (its item), or over none (-1).
  void pointHovered(qsizetype item);
  void selectedPointsChanged(const QList<qsizetype>& items);

 protected:
  // The surface window: the chart draws anew, its picture is shown at the device's
  // resolution, it follows the widget's size and takes the mouse in chart pixels.
  void Redraw(const QRegion& area) override;
  void DrawArea(QPainter& painter, const QRect& area) override;
  void FollowSize() override;
  platform::TGraphicControl* ControlAt(QPoint surfacePoint) const override;
  QPoint ToSurface(QPointF position) const override;
  bool OpenMenu(platform::TGraphicControl& control, QPoint screenPosition) override;
  void Deliver(const std::function<void()>& call) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // The wheel zooms by the chart's rule, a factor of 1.25 a notch (TRot3D::ZoomBySteps).
  void wheelEvent(QWheelEvent* event) override;
  // With focus: arrows turn by 1 degree (Shift: 10), Left and Right ViewAngleX, Up and
  // Down ViewAngleY; + and - zoom as one notch of the wheel; Home returns to the home view.
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A focus frame shows while the widget has the focus that the keyboard gave it.
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // What the widget signals: every property the chart keeps.
  struct TState {
    double AngleX = 0, AngleY = 0, AngleZ = 0, Magnification = 0;
    QPoint Center;
    int MouseAction = 0, BoxStyle = 0, BoxSize = 0, AxSize = 0, FrameStyle = 0;
    bool ShowAxes = false;
    std::array<platform::TColor, 6> Colors{};
    std::string Title;
    std::array<std::string, 3> AxisTitles;
    bool ShowAxisTitles = false, ShowTicks = false, BoxFitsData = false, EqualAspect = false, NearestInFront = false;
    int DragPointBudget = 0;
  };
  struct THomeView {
    double AngleX = 0, AngleY = 0, AngleZ = 0, Magnification = 0;
    QPointF CenterFraction;
  };
  // Where a change came from: a resize keeps the origin's place relative to the widget.
  enum class TSource { Call, Resize };

  // The surface of the chart: Image() holds its pixels.
  platform::TPixelView Pixels() override;
  void Flush(const platform::TRect& area) override;
  void Invalidate(const platform::TRect& area) override;

  // Runs a call into the chart, then signals what it changed.
  void Change(const std::function<void()>& call);
  void NoteChanges(TSource source);
  TState CurrentState() const;

  QSize ChartSize() const;
  void PlaceCenter(QPointF fraction);
  QRect ToWidget(const QRect& chartArea) const;
  void DrawPicture(QPainter& painter, const QRect& area);
  void DrawSelection(QPainter& painter, const QRect& area);

  // Data: the list changed, so rescale, repaint once and say so.
  void ChangeData(const std::function<void()>& call, bool keepSelection);
  void AppendPoints(std::span<const QVector3D> points, const QColor& color, int mark);
  void AppendPoints(std::span<const QVector3D> points, std::span<const TColor> colors, int mark);
  void AppendPointsByValue(std::span<const QVector3D> points, std::span<const double> values,
                           const platform::TColorScale& scale, int mark);
  void Hover(qsizetype item);
  void SelectAt(QPointF position, bool toggle);
  QString PointText(qsizetype item) const;

  void RestartRest();
  void GoHome();
  void ShowStandardMenu(const QPoint& screenPosition);
  void SaveWithDialog();

  std::unique_ptr<TRot3D> FChart;
  mutable TPointPicker FPicker;
  TState FSeen;       // as last signalled
  THomeView FHome;    // where Home returns to
  bool FHomeSet = false;  // by setHomeView or the first show
  QPointF FCenterFraction;
  bool FStandardMenu = false;
  bool FFit = false;
  bool FTurntable = false;
  bool FFocusFrame = false;
  bool FChecking = false;  // a check of chart() changes is queued
  int FFlushes = 0;
  qsizetype FHovered = -1;
  QList<qsizetype> FSelected;
  QPointF FPressedAt;  // where the left button went down, for telling a click from a drag
  std::array<double, 2> FPressedAngles{};  // ViewAngleX and ViewAngleY then
  bool FLeftDown = false;
  QBasicTimer FRest;  // ends a drag whose view has rested, an event of the widget's own
};

}  // namespace rot3d
