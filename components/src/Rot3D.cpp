#include <rot3d/components/Rot3D.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <rot3d/platform/Properties.h>

namespace rot3d {

using namespace rot3d::platform;

namespace {

constexpr TColor Grey(int level) { return level | (level << 8) | (level << 16); }

// ColorTable entries 0..15; entries 16..31 start black and are filled by MakeVisible.
constexpr std::array<TColor, 16> StandardColors = {
    clBlack, clMaroon, clGreen, clOlive, clNavy,    clPurple, clTeal, clGray,
    clSilver, clRed,   clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
constexpr int FirstFreeColor = 16;
constexpr int LastColor = 31;

constexpr double DistanceNumerator = 2000.0;
constexpr std::int16_t MaxBoxSize = 2000;
constexpr std::int16_t MaxAxSize = 2000;
constexpr double ScaledRange = 1000.0;
constexpr double DegenerateRange = 1e-30;

bool IsFinite(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// An item that takes part in scaling: its coordinates, and the second end of a line, are finite.
bool IsScalable(const DataItem& item) {
  return IsFinite(item.X, item.Y, item.Z) && (item.Kind != ikLine || IsFinite(item.End.X2, item.End.Y2, item.End.Z2));
}

// Minimum, maximum and sum of one axis over the scalable items.
struct AxisStats {
  double Min = 1.7e308;
  double Max = -1.7e308;
  double Sum = 0;

  void Add(double v) {
    Sum += v;
    Widen(v);
  }
  void Widen(double v) {
    if (v < Min) Min = v;
    if (v > Max) Max = v;
  }
};

// Maps one axis into -1000..1000 about its mean. Works on half differences so that a
// range as wide as the whole double range (-1e308..1e308) cannot overflow; halving is
// exact, so for ordinary data the result equals (v - mean) * 1000 / (max - min).
class AxisScale {
 public:
  AxisScale(const AxisStats& stats, double mean) : FHalfMean(mean / 2) {
    const double halfRange = std::fabs(stats.Max / 2 - stats.Min / 2);
    FScale = halfRange > DegenerateRange / 2 ? ScaledRange / halfRange : 2.0;
  }
  std::int16_t operator()(double v) const {
    const double scaled = std::clamp((v / 2 - FHalfMean) * FScale, -ScaledRange, ScaledRange);
    return static_cast<std::int16_t>(RoundHalfEven(scaled));
  }

 private:
  double FHalfMean;
  double FScale;
};

}  // namespace

std::int32_t RoundHalfEven(double value) {
  constexpr double Low = std::numeric_limits<std::int32_t>::min();
  constexpr double High = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return 0;
  if (value <= Low) return std::numeric_limits<std::int32_t>::min();
  if (value >= High) return std::numeric_limits<std::int32_t>::max();
  // Within the range the truncation is exact and so is the fraction left over.
  auto n = static_cast<std::int64_t>(value);
  const double fraction = value - static_cast<double>(n);
  const bool odd = n & 1;
  // Counted rather than branched on: random data makes these branches unpredictable.
  n += (fraction > 0.5) - (fraction < -0.5);
  n += ((fraction == 0.5) & odd) - ((fraction == -0.5) & odd);
  return static_cast<std::int32_t>(n);
}

// ---- Construction --------------------------------------------------------------------

TRot3D::TRot3D(TComponent* owner) : TGraphicControl(owner) {
  SetHeight(300);
  SetWidth(450);
  FCentX = static_cast<std::int16_t>(Width() / 2);
  FCentY = static_cast<std::int16_t>(Height() / 2);
  // The data list starts empty: the deque needs no end item.
  FDataColor = clBlack;
  FColorFrame = clBlack;
  FColorChart = clWhite;
  FViewAngleX = 60;
  FViewAngleY = 45;
  FViewAngleZ = 15;
  std::copy(StandardColors.begin(), StandardColors.end(), FColorTable.begin());
  std::fill(FColorTable.begin() + FirstFreeColor, FColorTable.end(), clBlack);
  FChartBitmap.SetSize(Width() - 2, Height() - 2);
  FMouseAction = MouseActMode::maRotate;
  FMouseStartX = 0;
  FMouseStartY = 0;
  FViewDistance = 3000;
  FBoundBoxStyle = TBoundingBox::bbFaces;
  FHalfBoxSize = 400;
  CalcBoxCorners();
  FAxSize = 900;
  FShowAxes = true;
  FFrameStyle = TFrameStyle::fsLowered;
  FColorDark = clBlack;
  FColorShadow = clGray;
  FColorHighlight = clWhite;
  FColorScheme = TColorScheme::csBWG;  // the scheme that matches the colours just set
  FColorCubeFrame = Grey(64);
  FColorCubeHidLin = Grey(176);
  FColorCubeFaceHigh = Grey(238);
  FColorCubeFaceLow = clSilver;
  FTextFontStyle = TFontStyles{};
  FTextMarkSize = 8;
  FItemCount = 0;  // and the five item arrays start empty
  // A virtual call made while this constructor runs reaches TRot3D's own CalcRotMatrix,
  // never a derived class's override (the derived part does not exist yet). Every later
  // call goes through the virtual slot, so a derived class that wants its own matrix
  // from the start recomputes it in its own constructor.
  CalcRotMatrix();
}

TRot3D::~TRot3D() {
  // Data list first, then the item arrays; ChartBitmap goes with the members.
  FData.Clear();
  std::vector<std::int16_t>().swap(FItemX);
  std::vector<std::int16_t>().swap(FItemY);
  std::vector<std::int16_t>().swap(FItemZ);
  std::vector<std::uint8_t>().swap(FItemFlags);
  std::vector<std::uint8_t>().swap(FItemMark);
}

const TClassInfo& TRot3D::StaticClassInfo() {
  using C = TRot3D;
  static const TClassInfo info{
      "TRot3D",
      &TGraphicControl::StaticClassInfo(),
      {
          props::Integer("CentX", &C::CentX, &C::SetCentX).WithRange({.Low = 0, .HighProperty = "Width"}),
          props::Integer("CentY", &C::CentY, &C::SetCentY).WithRange({.Low = 0, .HighProperty = "Height"}),
          props::Color("ColorFrame", &C::ColorFrame, &C::SetColorFrame),
          props::Color("ColorChart", &C::ColorChart, &C::SetColorChart),
          props::Enumeration("ColorScheme", &C::ColorScheme, &C::SetColorScheme),
          props::Color("ColorCubeFrame", &C::ColorCubeFrame, &C::SetColorCubeFrame),
          props::Color("ColorCubeHidLin", &C::ColorCubeHidLin, &C::SetColorCubeHidLin),
          props::Color("ColorCubeFaceLow", &C::ColorCubeFaceLow, &C::SetColorCubeFaceLow),
          props::Color("ColorCubeFaceHigh", &C::ColorCubeFaceHigh, &C::SetColorCubeFaceHigh),
          props::Enumeration("FrameStyle", &C::FrameStyle, &C::SetFrameStyle),
          props::Float("Magnification", &C::Magnification, &C::SetMagnification)
              .WithRange({.Low = MinMagnification, .High = MaxMagnification}),
          props::Enumeration("MouseAction", &C::MouseAction, &C::SetMouseAction),
          props::Enumeration("BoundBoxStyle", &C::BoundBoxStyle, &C::SetBoundBoxStyle),
          props::Integer("BoundBoxSize", &C::BoundBoxSize, &C::SetBoundBoxSize).WithRange({.Low = 0, .High = MaxBoxSize}),
          props::Integer("AxSize", &C::AxSize, &C::SetAxSize).WithRange({.Low = 0, .High = MaxAxSize}),
          props::Boolean("ShowAxes", &C::ShowAxes, &C::SetShowAxes),
          props::Set("TextFontStyle", &C::TextFontStyle, &C::SetTextFontStyle),
          props::Integer("TextMarkSize", &C::TextMarkSize, &C::SetTextMarkSize),
          props::Float("ViewAngleX", &C::ViewAngleX, &C::SetViewAngleX),
          props::Float("ViewAngleY", &C::ViewAngleY, &C::SetViewAngleY),
          props::Float("ViewAngleZ", &C::ViewAngleZ, &C::SetViewAngleZ),
      }};
  return info;
}

// ---- Write rules ---------------------------------------------------------------------

void TRot3D::Repaint() { Paint(); }

template <class T>
void TRot3D::StoreAndRepaint(T& field, T value) {
  field = value;
  Repaint();
}

template <class T>
void TRot3D::ChangeAndRepaint(T& field, T value) {
  if (value == field) return;
  field = value;
  Repaint();
}

// The comparison uses the value before clamping.
void TRot3D::ClampAndRepaint(std::int16_t& field, std::int16_t value, int upper) {
  if (value == field) return;
  field = static_cast<std::int16_t>(std::clamp<int>(value, 0, upper));
  Repaint();
}

// A non-finite angle would give the matrix no meaning: it is ignored.
void TRot3D::ChangeAngle(double& field, double value) {
  if (!std::isfinite(value) || value == field) return;
  field = value;
  CalcRotMatrix();
  Repaint();
}

void TRot3D::SetCentX(std::int16_t value) { ClampAndRepaint(FCentX, value, Width()); }
void TRot3D::SetCentY(std::int16_t value) { ClampAndRepaint(FCentY, value, Height()); }
void TRot3D::SetColorFrame(TColor value) { StoreAndRepaint(FColorFrame, value); }
void TRot3D::SetColorChart(TColor value) { StoreAndRepaint(FColorChart, value); }
void TRot3D::SetColorCubeFrame(TColor value) { StoreAndRepaint(FColorCubeFrame, value); }
void TRot3D::SetColorCubeHidLin(TColor value) { StoreAndRepaint(FColorCubeHidLin, value); }
void TRot3D::SetColorCubeFaceLow(TColor value) { StoreAndRepaint(FColorCubeFaceLow, value); }
void TRot3D::SetColorCubeFaceHigh(TColor value) { StoreAndRepaint(FColorCubeFaceHigh, value); }
void TRot3D::SetTextFontStyle(TFontStyles value) { StoreAndRepaint(FTextFontStyle, value); }
void TRot3D::SetTextMarkSize(std::uint8_t value) { StoreAndRepaint(FTextMarkSize, value); }
void TRot3D::SetFrameStyle(TFrameStyle value) { ChangeAndRepaint(FFrameStyle, value); }
void TRot3D::SetBoundBoxStyle(TBoundingBox value) { ChangeAndRepaint(FBoundBoxStyle, value); }
void TRot3D::SetShowAxes(bool value) { ChangeAndRepaint(FShowAxes, value); }
void TRot3D::SetAxSize(std::int16_t value) { ClampAndRepaint(FAxSize, value, MaxAxSize); }
void TRot3D::SetViewAngleX(double value) { ChangeAngle(FViewAngleX, value); }
void TRot3D::SetViewAngleY(double value) { ChangeAngle(FViewAngleY, value); }
void TRot3D::SetViewAngleZ(double value) { ChangeAngle(FViewAngleZ, value); }

void TRot3D::SetBoundBoxSize(std::int16_t value) {
  if (value == BoundBoxSize()) return;
  FHalfBoxSize = static_cast<std::int16_t>(std::clamp<std::int16_t>(value, 0, MaxBoxSize) / 2);
  CalcBoxCorners();
  Repaint();
}

void TRot3D::SetColorScheme(TColorScheme value) {
  if (value == FColorScheme) return;
  FColorScheme = value;
  const bool system = value == TColorScheme::csSystem;
  FColorShadow = system ? clBtnShadow : clGray;
  FColorHighlight = system ? clBtnHighlight : clWhite;
  Repaint();
}

std::int16_t TRot3D::ViewDistanceFor(double magnification) {
  double v = magnification >= MinMagnification ? magnification : MinMagnification;
  if (v > MaxMagnification) v = MaxMagnification;
  return static_cast<std::int16_t>(RoundHalfEven(DistanceNumerator / v));
}

double TRot3D::Magnification() const { return DistanceNumerator / FViewDistance; }

void TRot3D::SetMagnification(double value) {
  FViewDistance = ViewDistanceFor(value);
  Repaint();
}

void TRot3D::SetViewAngles(double ax, double ay, double az) {
  if (!IsFinite(ax, ay, az)) return;
  if (az == FViewAngleZ && ay == FViewAngleY && ax == FViewAngleX) return;
  FViewAngleX = ax;
  FViewAngleY = ay;
  FViewAngleZ = az;
  CalcRotMatrix();
  Repaint();
}

// ---- Data list -----------------------------------------------------------------------

void TRot3D::AddMarkedPoint(double x, double y, double z, std::uint8_t mark) {
  FData.AddMarkedPoint(x, y, z, FDataColor, mark);
}

void TRot3D::AddMoveTo(double x, double y, double z) { FData.AddMoveTo(x, y, z, FDataColor); }

void TRot3D::AddDrawTo(double x, double y, double z) { FData.AddDrawTo(x, y, z, FDataColor); }

void TRot3D::AddLine(double x1, double y1, double z1, double x2, double y2, double z2) {
  FData.AddLine(x1, y1, z1, x2, y2, z2, FDataColor);
}

void TRot3D::AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks) {
  FData.AddMarkedPoints(points, marks, FDataColor);
}

void TRot3D::AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks,
                             TPointValues<TColor> colors) {
  FData.AddMarkedPoints(points, marks, colors);
}

// ---- Rescaling -----------------------------------------------------------------------

namespace {

// Calls visit(index, item) for every item in list order, where item holds the coordinates,
// colour, kind and mark, and for an ikLine item its second end point.
template <class Visit>
void ForEachItem(const TDataList& data, Visit visit) {
  const auto lineEnds = data.LineEnds();
  auto nextEnd = lineEnds.begin();
  std::size_t index = 0;
  for (std::size_t b = 0; b < data.BlockCount(); ++b) {
    const TDataList::TBlockView block = data.Block(b);
    for (std::size_t i = 0; i < block.X.size(); ++i, ++index) {
      DataItem item;
      item.X = block.X[i];
      item.Y = block.Y[i];
      item.Z = block.Z[i];
      item.Color = block.Color[i];
      item.Kind = block.Kind[i];
      if (item.Kind == ikMark) item.Mark = block.Mark[i];
      if (item.Kind == ikLine) {
        item.End = {nextEnd->X2, nextEnd->Y2, nextEnd->Z2};
        ++nextEnd;
      }
      visit(index, item);
    }
  }
}

// The mean of one coordinate over the scalable items. When the plain sum overflows, the
// terms are divided by the count first, which keeps every partial sum within the range.
template <class Coord>
double Mean(const TDataList& data, const AxisStats& stats, std::size_t count, Coord coord) {
  if (count == 0) return 0;
  double mean = stats.Sum / static_cast<double>(count);
  if (!std::isfinite(mean)) {
    mean = 0;
    ForEachItem(data, [&](std::size_t, const DataItem& item) {
      if (IsScalable(item)) mean += coord(item) / static_cast<double>(count);
    });
  }
  return std::clamp(mean, stats.Min, stats.Max);
}

std::uint8_t DrawKind(const DataItem& item) {
  switch (item.Kind) {
    case ikMark: return dkMark;
    case ikMoveTo: return dkMoveTo;
    case ikDrawTo: return dkLineTo;
    default: return 0;
  }
}

}  // namespace

void TRot3D::MakeVisible() {
  // Pass one: statistics of the items that can be scaled.
  AxisStats sx, sy, sz;
  std::size_t scalable = 0;
  ForEachItem(FData, [&](std::size_t, const DataItem& item) {
    if (!IsScalable(item)) return;
    ++scalable;
    sx.Add(item.X);
    sy.Add(item.Y);
    sz.Add(item.Z);
    if (item.Kind == ikLine) {
      sx.Widen(item.End.X2);
      sy.Widen(item.End.Y2);
      sz.Widen(item.End.Z2);
    }
  });
  const AxisScale scaleX(sx, Mean(FData, sx, scalable, [](const DataItem& d) { return d.X; }));
  const AxisScale scaleY(sy, Mean(FData, sy, scalable, [](const DataItem& d) { return d.Y; }));
  const AxisScale scaleZ(sz, Mean(FData, sz, scalable, [](const DataItem& d) { return d.Z; }));

  FItemCount = FData.Size();
  FItemX = std::vector<std::int16_t>(FItemCount);
  FItemY = std::vector<std::int16_t>(FItemCount);
  FItemZ = std::vector<std::int16_t>(FItemCount);
  FItemFlags = std::vector<std::uint8_t>(FItemCount);
  FItemMark = std::vector<std::uint8_t>(FItemCount);

  // Pass two: conversion. An item that cannot be scaled stays at the origin with no draw
  // kind and no colour, so it is kept but never drawn.
  int lastColor = FirstFreeColor - 1;
  ForEachItem(FData, [&](std::size_t i, const DataItem& item) {
    if (!IsScalable(item)) return;
    FItemX[i] = scaleX(item.X);
    FItemY[i] = scaleY(item.Y);
    FItemZ[i] = scaleZ(item.Z);
    const auto end = FColorTable.begin() + lastColor + 1;
    auto found = std::find(FColorTable.begin(), end, item.Color);
    if (found == end && lastColor < LastColor) FColorTable[++lastColor] = item.Color;
    const int index = found != end ? static_cast<int>(found - FColorTable.begin()) : lastColor;
    FItemFlags[i] = static_cast<std::uint8_t>(index | DrawKind(item));
    if (item.Kind == ikMark) FItemMark[i] = item.Mark;
  });
}

}  // namespace rot3d
