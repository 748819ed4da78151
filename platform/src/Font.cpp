#include <rot3d/platform/Font.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace rot3d::platform {
namespace {
// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  const long long q = std::min<long long>((std::llabs(p) * 2 + c) / (2LL * c), std::numeric_limits<int>::max());
  return static_cast<int>(p < 0 ? -q : q);
}
}  // namespace

int TFont::Size() const { return -MulDiv(FHeight, 72, ScreenPixelsPerInch); }

void TFont::SetSize(int points) { FHeight = -MulDiv(points, ScreenPixelsPerInch, 72); }

}  // namespace rot3d::platform
