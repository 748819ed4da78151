#include "components/Rot3D.h"

namespace rot3d {

// Placeholder until the mouse actions are written.
void TRot3D::MouseMove(TShiftState shift, int x, int y) { TGraphicControl::MouseMove(shift, x, y); }

}  // namespace rot3d
