#include <cstdint>

#include <rot3d/components/Rot3D.h>

namespace rot3d {
namespace {

using platform::TShiftFlag;

// Stores an int in a 16-bit field, wrapping on overflow as 16-bit arithmetic does.
std::int16_t Wrap16(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

}  // namespace

void TRot3D::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  const bool left = shift.Contains(TShiftFlag::ssLeft);
  const bool right = shift.Contains(TShiftFlag::ssRight);
  if (!left && !right) {
    if (FDragging) SetDragging(false);
    FMouseStartX = Wrap16(x);
    FMouseStartY = Wrap16(y);
    FCentStartX = FCentX;
    FCentStartY = FCentY;
    FMagnStart = Magnification();
  }
  const auto inBounds = [&] { return x >= 0 && x <= Width() && y >= 0 && y <= Height(); };
  switch (FMouseAction) {
    case MouseActMode::maNone:
      break;
    case MouseActMode::maRotate:
      if (left && inBounds()) MouseRotate(x, y);
      break;
    case MouseActMode::maZoom:
      if (left && inBounds()) MouseZoom(y);
      break;
    case MouseActMode::maPan:
      if (left && inBounds()) MousePan(x, y);
      break;
    case MouseActMode::maRotAndZoom:
      if (left && inBounds()) MouseRotate(x, y);
      if (right && inBounds()) MouseZoom(y);
      break;
  }
  Canvas().Font = Font();
}

void TRot3D::MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  SetDragging(false);
}

// The repaint of a drag's move, of the subset under a point budget.
void TRot3D::DragRepaint() {
  FDragging = true;
  Repaint();
}

// The pointer's position gives the angles. Rotation and zoom scale by the control's size,
// so a control without area is neither rotated nor zoomed.
void TRot3D::MouseRotate(int x, int y) {
  if (Width() == 0 || Height() == 0) return;
  // 360 x fits 32 bits: the bounds test keeps x within 0..Width <= 32767.
  FViewAngleX = static_cast<double>(360 * x) / Width() - 180;
  FViewAngleY = static_cast<double>(360 * (Height() - y)) / Height();
  FViewAngleZ = 90;
  CalcRotMatrix();
  DragRepaint();
}

// The vertical drag distance since the drag began changes the magnification, 4.9 per
// control height.
void TRot3D::MouseZoom(int y) {
  if (Width() == 0 || Height() == 0) return;
  double d = (MaxMagnification - MinMagnification) * (FMouseStartY - y) / Height();
  if (FMagnStart + d > MaxMagnification) d = MaxMagnification - FMagnStart;
  if (FMagnStart + d < MinMagnification) d = MinMagnification - FMagnStart;
  FViewDistance = ViewDistanceFor(FMagnStart + d);
  DragRepaint();
}

// The model origin follows the pointer's displacement since the drag began, unclamped.
void TRot3D::MousePan(int x, int y) {
  FCentX = Wrap16(FCentStartX - (FMouseStartX - x));
  FCentY = Wrap16(FCentStartY - (FMouseStartY - y));
  DragRepaint();
}

}  // namespace rot3d
