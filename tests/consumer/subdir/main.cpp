// Draws one line on a bitmap; exits 0 when the libraries built from source paint it right.
#include <cstdio>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Bitmap.h>

int main() {
  rot3d::platform::TBitmap bitmap(8, 8);
  rot3d::platform::TCanvas& canvas = bitmap.Canvas();
  canvas.Pen.Color = rot3d::platform::clRed;
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 3);  // paints (1,1) (2,1) (3,2) (4,2), not its end point
  const bool right = canvas.Pixel(3, 2) == rot3d::platform::clRed && canvas.Pixel(5, 3) == rot3d::platform::clWhite &&
                     bitmap.Pixels().At(4, 2) == 0xFF0000u;
  std::printf("%s\n", right ? "line drawn as expected" : "wrong pixels");
  return right ? 0 : 1;
}
