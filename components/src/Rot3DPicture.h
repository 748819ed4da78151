#pragma once
// The steps of DrawPicture that live beside the rules they draw by.
#include <rot3d/components/Rot3D.h>

namespace rot3d {

// The ticks, the axis titles and the title, when shown (Rot3DAnnotation.cpp).
void DrawAnnotations(const TPictureState& state, platform::TBitmap& bitmap);
// The legend and the colour bar, when set (Rot3DKeys.cpp).
void DrawKeys(const TPictureState& state, platform::TBitmap& bitmap);

}  // namespace rot3d
