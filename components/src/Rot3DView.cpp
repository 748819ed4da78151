#include <algorithm>
#include <cmath>
#include <numbers>

#include <rot3d/components/Rot3D.h>

namespace rot3d {

namespace {

constexpr double HalfTurnsPerDegree = 1.0 / 180.0;  // and pi radians a half turn
constexpr double MatrixScale = 500.0;
constexpr double BoxPadding = 0.02;  // of the range, on each side of a box that fits the data

// Products and sums with two's-complement wrap-around, as 32-bit hardware gives them;
// within the model's limits nothing wraps, and outside them nothing is undefined.
std::int32_t Dot(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t x, std::int32_t y, std::int32_t z) {
  const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  return static_cast<std::int32_t>(u(a1) * u(x) + u(a2) * u(y) + u(a3) * u(z));
}

// The distance is always positive: 400..20000 or 3000.
TPoint Project(const std::array<std::int32_t, 9>& r, std::int32_t distance, std::int32_t centX, std::int32_t centY,
               std::int32_t x, std::int32_t y, std::int32_t z) {
  const std::int32_t sx = Dot(r[0], r[1], r[2], x, y, z);
  const std::int32_t sy = Dot(r[3], r[4], r[5], x, y, z);
  return {centX + sx / distance, centY + sy / distance};
}

}  // namespace

void TRot3D::CalcRotMatrix() { FRotMatrix = RotMatrixFor(FViewAngleX, FViewAngleY, FViewAngleZ); }

std::array<std::int32_t, 9> TRot3D::RotMatrixFor(double angleX, double angleY, double angleZ) {
  const auto radians = [](double degrees) { return std::numbers::pi * HalfTurnsPerDegree * degrees; };
  const double ax = radians(angleX), ay = radians(angleY), az = radians(angleZ);
  const double sX = std::sin(ax), cX = std::cos(ax);
  const double sY = std::sin(ay), cY = std::cos(ay);
  const double sZ = std::sin(az), cZ = std::cos(az);
  const double m = MatrixScale;
  return {
      RoundHalfEven(cY * m * cZ),
      RoundHalfEven((sX * sY * cZ - cX * sZ) * m),
      RoundHalfEven((cX * sY * cZ + sX * sZ) * m),
      RoundHalfEven(cY * m * sZ),
      RoundHalfEven((sX * sY * sZ + cX * cZ) * m),
      RoundHalfEven((cX * sY * sZ - sX * cZ) * m),
      RoundHalfEven(-sY * m),
      RoundHalfEven(sX * m * cY),
      RoundHalfEven(cX * m * cY),
  };
}

// Bit value 4 of the index gives the sign of x, 2 of y, 1 of z (set: plus). A box that
// fits the data spans each axis's range of the scaled items instead, and the cube's on an
// axis without a range (or without data).
void TRot3D::CalcBoxCorners() {
  std::array<std::int32_t, 3> low{}, high{};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const TAxisMap& map = FAxisMaps[axis];
    const bool fitted = FBoxFitsData && map.HasData() && map.Min < map.Max;
    const auto model = [&](double v) { return RoundHalfEven(std::clamp(map.ToModel(v), -1000.0, 1000.0)); };
    // A fitted box reaches a little beyond the extreme points, so that no edge covers them.
    const std::int32_t pad = fitted ? RoundHalfEven(BoxPadding * (model(map.Max) - model(map.Min))) : 0;
    low[axis] = fitted ? model(map.Min) - pad : -FHalfBoxSize;
    high[axis] = fitted ? model(map.Max) + pad : FHalfBoxSize;
  }
  for (std::size_t i = 0; i < FBoxCorners.size(); ++i) {
    FBoxCorners[i] = {(i & 4) ? high[0] : low[0], (i & 2) ? high[1] : low[1], (i & 1) ? high[2] : low[2]};
  }
}

TPoint TRot3D::ProjectPoint(std::int32_t x, std::int32_t y, std::int32_t z) const {
  return Project(FRotMatrix, FViewDistance, FCentX, FCentY, x, y, z);
}

TPoint TPictureState::ProjectPoint(std::int32_t x, std::int32_t y, std::int32_t z) const {
  return Project(Data.RotMatrix, Data.ViewDistance, Data.CentX, Data.CentY, x, y, z);
}

std::int32_t TRot3D::Depth(std::int32_t x, std::int32_t y, std::int32_t z) const {
  return Dot(FRotMatrix[6], FRotMatrix[7], FRotMatrix[8], x, y, z);
}

void TRot3D::ClampScreenPoint(std::int32_t& px, std::int32_t& py) {
  px = ClampToScreen(px);
  py = ClampToScreen(py);
}

}  // namespace rot3d
