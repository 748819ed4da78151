#pragma once
// The Qt window of a form: the surface of its graphic controls, which fills what they
// leave with the form's colour and closes the application with the main form.
#include <rot3d/host/Form.h>
#include <rot3d/qt/SurfaceWindow.h>

namespace rot3d::host {

class TFormWindow : public qt::TSurfaceWindow {
 public:
  explicit TFormWindow(TForm& form);

  void Resize(const QSize& clientSize);
  QSize FrameMargins() const;

 protected:
  void Redraw(const QRegion& area) override;
  void FollowSize() override;
  platform::TGraphicControl* ControlAt(QPoint surfacePoint) const override;
  bool OpenMenu(platform::TGraphicControl& control, QPoint screenPosition) override;
  void Deliver(const std::function<void()>& call) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FollowFrame();

  TForm& FForm;
  bool FShown = false;
  bool FFramed = false;  // the window manager's frame is known and allowed for
};

}  // namespace rot3d::host
