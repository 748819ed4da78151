#pragma once
// The data layer of TRot3D's pictures as a function of the chart's state, so that it can be
// drawn into any bitmap: DrawChart draws it into ChartBitmap between the hidden and the
// front edges of the box.
#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Bitmap.h>

namespace rot3d {

// Draws the chart's items in array order: dkMoveTo moves the pen, dkLineTo draws a line
// from the pen position, dkMark draws the item's mark (a pixel, a glyph of MarkGlyphs or a
// character). With monochrome every item is black. The pen position, pen colour, brush
// style and font are left as the last item set them.
void DrawDataLayer(const TRot3D& chart, platform::TBitmap& bitmap, bool monochrome);

}  // namespace rot3d
