#pragma once
// The Qt window of a form: it keeps the form's pixels in a backing image, shows them on
// paint requests, and hands mouse input to the graphic controls.
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <rot3d/host/Form.h>

namespace rot3d::host {

class TFormWindow : public QWidget {
 public:
  explicit TFormWindow(TForm& form);

  QImage& Image() { return FImage; }
  // Puts these pixels on the screen before returning (no call to the controls' Paint).
  void ShowNow(const QRect& area);
  void Resize(const QSize& clientSize);
  QSize FrameMargins() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  platform::TGraphicControl* Target(const QPoint& position) const;
  void FollowFrame();

  // Where a paint stands, so that the paths into it do not redo each other's work.
  enum class TPaintState {
    Idle,
    ShowingNow,       // inside ShowNow: the pixels of FNowArea are already drawn, only shown
    PaintingControls  // inside paintEvent, the controls drawing: their flushes wait for its blit
  };

  TForm& FForm;
  QImage FImage;
  TPaintState FPaintState = TPaintState::Idle;
  QRect FNowArea;
  bool FShown = false;
  bool FFramed = false;      // the window manager's frame is known and allowed for
  QRegion FLate;             // drawn during paintEvent outside its area
  platform::TGraphicControl* FCapture = nullptr;  // pressed with the left button
};

}  // namespace rot3d::host
