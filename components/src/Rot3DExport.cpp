#include "components/Rot3D.h"

namespace rot3d {

// Placeholders until the export operations are written.
void TRot3D::CopyToClipboard() {}
void TRot3D::SaveAsBMP(std::string) {}

}  // namespace rot3d
