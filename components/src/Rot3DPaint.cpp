#include "components/Rot3D.h"

namespace rot3d {

// Placeholder until the drawing steps are written.
void TRot3D::Paint() {}

}  // namespace rot3d
