#pragma once
// A Qt widget that is the surface of graphic controls: it keeps their pixels in a backing
// image, shows them on paint requests and hands Qt's mouse input to the control under
// the pointer. The chart widget and the host's form window are both one.
//
// Painting: a control that draws flushes its pixels with ShowNow, which puts them on the
// screen before returning. Inside a resize they wait for the paint that follows; inside
// a paint, pixels drawn outside its area reach the screen once it is done. A paint
// request of the window system has the controls draw its area anew (Redraw), except for
// pixels that a ShowNow or a resize has drawn already and that are only to be shown.
//
// Mouse: a press goes to the control under the pointer, and while the left button is
// down every move and the release go to that control; a left release over it is a click.
// Positions reach the control in its own pixels (ToSurface, less the control's place).
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRegion>
#include <QWidget>
#include <functional>

#include <rot3d/platform/Control.h>

namespace rot3d::qt {

class TSurfaceWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TSurfaceWindow(QWidget* parent = nullptr);

  // The surface's pixels, Format_RGB32.
  QImage& Image() { return FImage; }
  const QImage& Image() const { return FImage; }
  // Puts these pixels (widget coordinates) on the screen, without any control's Paint.
  void ShowNow(const QRect& area);

 protected:
  // Has the controls draw this area of the image anew.
  virtual void Redraw(const QRegion& area) = 0;
  // Puts this area of the widget on the screen from the image (by default one for one).
  virtual void DrawArea(QPainter& painter, const QRect& area);
  // Brings the image and the controls to the widget's size; called on each resize and
  // before each paint.
  virtual void FollowSize() {}

  // The control at this point of the surface, if any.
  virtual platform::TGraphicControl* ControlAt(QPoint surfacePoint) const = 0;
  // A position in the widget as a pixel of the surface.
  virtual QPoint ToSurface(QPointF position) const { return position.toPoint(); }
  // A right press: true when it opened a menu instead of reaching the control.
  virtual bool OpenMenu(platform::TGraphicControl& control, QPoint screenPosition);
  // Runs a call of mouse input into a control.
  virtual void Deliver(const std::function<void()>& call) = 0;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Where a paint stands, so that the paths into it do not redo each other's work.
  enum class TPaintState {
    Idle,
    Resizing,    // inside resizeEvent: what is drawn waits for the paint that follows
    ShowingNow,  // inside ShowNow: the pixels of FNowArea are drawn already, only shown
    Painting     // inside paintEvent, the controls drawing: their flushes wait for its blit
  };
  platform::TGraphicControl* Target(QPoint surfacePoint) const;

  QImage FImage;
  TPaintState FPaintState = TPaintState::Idle;
  QRect FNowArea;
  QRegion FUnshown;  // drawn while resizing, not yet on the screen
  QRegion FLate;     // drawn during a paint outside its area
  platform::TGraphicControl* FCapture = nullptr;  // pressed with the left button
};

}  // namespace rot3d::qt
