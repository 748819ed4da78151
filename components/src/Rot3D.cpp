/*
 * Holds the settings and the data list of a rotatable chart and keeps what is derived from them in
 * step. The constructor and the property table set up the control, and the table sends property
 * writes through the same setters that code calls. A setter stores its value, works out the box
 * corners or the rotation matrix again if they depend on it, and only then repaints, so that
 * painting finds matching state. The data calls pass items on to FData without repainting. While
 * FItemsOnly is set, the calls that need the list throw; SetDataList and ClearData end that state.
 */
#include <rot3d/components/Rot3D.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <rot3d/platform/Properties.h>

namespace rot3d {

using namespace rot3d::platform;

namespace {

// Magnification times view distance: the distance is stored as this number divided by the
// magnification, and the magnification is read back by the reverse division.
constexpr double DistanceNumerator = 2000.0;
constexpr std::int16_t MaxBoxSize = 2000;
constexpr std::int16_t MaxAxSize = 2000;

}  // namespace

// ---- Construction --------------------------------------------------------------------

TRot3D::TRot3D(TComponent* owner) : TGraphicControl(owner) {
  // The size comes first, as the centre and the bitmap are taken from it: 450 by 300 gives the
  // centre (225, 150) and a bitmap of 448 by 298.
  SetHeight(300);
  SetWidth(450);
  FCentX = static_cast<std::int16_t>(Width() / 2);
  FCentY = static_cast<std::int16_t>(Height() / 2);
  std::copy(StandardColors.begin(), StandardColors.end(), FColorTable.begin());  // the rest black
  FChartBitmap.SetSize(Width() - 2, Height() - 2);
  CalcBoxCorners();
  // TRot3D's own: a derived class's CalcRotMatrix takes over from its own constructor on.
  CalcRotMatrix();
}

// The table is built at the first call and lives until the program ends, so the reference stays
// valid.
const TClassInfo& TRot3D::StaticClassInfo() {
  using C = TRot3D;
  // The ranges given here repeat the limits the setters clamp to, so a changed limit must be
  // changed in both. The upper ends for the centre are given by property name, since they vary
  // with the control's size.
  static const TClassInfo info{
      "TRot3D",
      &TGraphicControl::StaticClassInfo(),
      {
          props::Integer("CentX", &C::CentX, &C::SetCentX).WithRange({0, "Width"}),
          props::Integer("CentY", &C::CentY, &C::SetCentY).WithRange({0, "Height"}),
          props::Color("ColorFrame", &C::ColorFrame, &C::SetColorFrame),
          props::Color("ColorChart", &C::ColorChart, &C::SetColorChart),
          props::Enumeration("ColorScheme", &C::ColorScheme, &C::SetColorScheme),
          props::Color("ColorCubeFrame", &C::ColorCubeFrame, &C::SetColorCubeFrame),
          props::Color("ColorCubeHidLin", &C::ColorCubeHidLin, &C::SetColorCubeHidLin),
          props::Color("ColorCubeFaceLow", &C::ColorCubeFaceLow, &C::SetColorCubeFaceLow),
          props::Color("ColorCubeFaceHigh", &C::ColorCubeFaceHigh, &C::SetColorCubeFaceHigh),
          props::Enumeration("FrameStyle", &C::FrameStyle, &C::SetFrameStyle),
          props::Float("Magnification", &C::Magnification, &C::SetMagnification)
              .WithRange({MinMagnification, MaxMagnification}),
          props::Enumeration("MouseAction", &C::MouseAction, &C::SetMouseAction),
          props::Enumeration("BoundBoxStyle", &C::BoundBoxStyle, &C::SetBoundBoxStyle),
          props::Integer("BoundBoxSize", &C::BoundBoxSize, &C::SetBoundBoxSize).WithRange({0, MaxBoxSize}),
          props::Integer("AxSize", &C::AxSize, &C::SetAxSize).WithRange({0, MaxAxSize}),
          props::Boolean("ShowAxes", &C::ShowAxes, &C::SetShowAxes),
          props::Set("TextFontStyle", &C::TextFontStyle, &C::SetTextFontStyle),
          props::Integer("TextMarkSize", &C::TextMarkSize, &C::SetTextMarkSize),
          props::Float("ViewAngleX", &C::ViewAngleX, &C::SetViewAngleX),
          props::Float("ViewAngleY", &C::ViewAngleY, &C::SetViewAngleY),
          props::Float("ViewAngleZ", &C::ViewAngleZ, &C::SetViewAngleZ),
          props::String("Title", &C::Title, &C::SetTitle),
          props::Boolean("ShowAxisTitles", &C::ShowAxisTitles, &C::SetShowAxisTitles),
          props::String("AxisTitleX", &C::AxisTitleX, &C::SetAxisTitleX),
          props::String("AxisTitleY", &C::AxisTitleY, &C::SetAxisTitleY),
          props::String("AxisTitleZ", &C::AxisTitleZ, &C::SetAxisTitleZ),
          props::Boolean("ShowTicks", &C::ShowTicks, &C::SetShowTicks),
          props::Boolean("BoxFitsData", &C::BoxFitsData, &C::SetBoxFitsData),
          props::Enumeration("Aspect", &C::Aspect, &C::SetAspect),
          props::Enumeration("DrawOrder", &C::DrawOrder, &C::SetDrawOrder),
          props::Integer("DragPointBudget", &C::DragPointBudget, &C::SetDragPointBudget)
              .WithRange({0, MaxDragPointBudget}),
      }};
  return info;
}

// ---- Write rules ---------------------------------------------------------------------

void TRot3D::Repaint() { Paint(); }

// Repaints even if the value is the one already held, unlike ChangeAndRepaint.
template <class T>
void TRot3D::StoreAndRepaint(T& field, T value) {
  field = value;
  Repaint();
}

template <class T>
void TRot3D::ChangeAndRepaint(T& field, const T& value) {
  if (value == field) return;
  field = value;
  Repaint();
}

// The comparison uses the value before clamping.
void TRot3D::ClampAndRepaint(std::int16_t& field, std::int16_t value, int upper) {
  // With an upper limit of 450 and 450 stored, writing 500 passes this test, stores 450 again and
  // repaints. Clamping in int keeps an upper limit beyond 16 bits intact.
  if (value == field) return;
  field = static_cast<std::int16_t>(std::clamp<int>(value, 0, upper));
  Repaint();
}

// A non-finite angle would give the matrix no meaning: it is ignored.
void TRot3D::ChangeAngle(double& field, double value) {
  // The finiteness test is needed beside the comparison: NaN is unequal to everything, so it would
  // otherwise be stored.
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
// Each single-angle setter costs a matrix and a repaint; SetViewAngles changes all three for the
// price of one.
void TRot3D::SetViewAngleX(double value) { ChangeAngle(FViewAngleX, value); }
void TRot3D::SetViewAngleY(double value) { ChangeAngle(FViewAngleY, value); }
void TRot3D::SetViewAngleZ(double value) { ChangeAngle(FViewAngleZ, value); }

void TRot3D::SetTitle(const std::string& value) { ChangeAndRepaint(FTitle, value); }
void TRot3D::SetShowAxisTitles(bool value) { ChangeAndRepaint(FShowAxisTitles, value); }
void TRot3D::SetAxisTitleX(const std::string& value) { ChangeAndRepaint(FAxisTitles[0], value); }
void TRot3D::SetAxisTitleY(const std::string& value) { ChangeAndRepaint(FAxisTitles[1], value); }
void TRot3D::SetAxisTitleZ(const std::string& value) { ChangeAndRepaint(FAxisTitles[2], value); }
void TRot3D::SetShowTicks(bool value) { ChangeAndRepaint(FShowTicks, value); }
void TRot3D::SetDrawOrder(TDrawOrder value) { ChangeAndRepaint(FDrawOrder, value); }

void TRot3D::SetDragPointBudget(std::int32_t value) {
  // Clamped before the comparison, unlike in ClampAndRepaint, so a value beyond the limit does
  // nothing when the limit is already stored.
  value = std::clamp(value, 0, MaxDragPointBudget);
  if (value == FDragPointBudget) return;
  FDragPointBudget = value;
  // The subset held under the old budget is dropped, whether or not a repaint follows.
  FDragSubset.Release();
  if (FThinned) Repaint();
}

void TRot3D::SetDragging(bool on) {
  // Stored before the repaint, so that painting already sees the drag as ended. Starting a drag
  // repaints nothing.
  FDragging = on;
  if (!on && FThinned) Repaint();
}

std::string TRot3D::AxisTitle(int axis) const {
  // An axis outside the array throws std::out_of_range; a negative one does too, as the cast makes
  // it huge.
  const std::string& title = FAxisTitles.at(static_cast<std::size_t>(axis));
  // An empty title falls back to the axis letter: 0 gives "x", 1 "y" and 2 "z".
  return title.empty() ? std::string(1, static_cast<char>('x' + axis)) : title;
}

void TRot3D::SetBoxFitsData(bool value) {
  if (value == FBoxFitsData) return;
  FBoxFitsData = value;
  CalcBoxCorners();
  Repaint();
}

void TRot3D::SetAspect(TAspect value) {
  if (value == FAspect) return;
  // Refused before anything is stored, so a throw leaves the old aspect. Writing the current
  // aspect returns earlier and does not throw.
  RefuseItemsOnly("Aspect");
  FAspect = value;
  MakeVisible();
  Repaint();
}

void TRot3D::SetBoundBoxSize(std::int16_t value) {
  if (value == BoundBoxSize()) return;
  // Only the half size is kept, rounded down: 301 gives 150, 2500 gives 1000 and -5 gives 0.
  FHalfBoxSize = static_cast<std::int16_t>(std::clamp<std::int16_t>(value, 0, MaxBoxSize) / 2);
  CalcBoxCorners();
  Repaint();
}

void TRot3D::SetColorScheme(TColorScheme value) {
  if (value == FColorScheme) return;
  FColorScheme = value;
  const bool system = value == TColorScheme::csSystem;
  // The two edge colours follow the scheme: system colours for csSystem, fixed gray and white
  // otherwise.
  FColorShadow = system ? clBtnShadow : clGray;
  FColorHighlight = system ? clBtnHighlight : clWhite;
  Repaint();
}

std::int16_t TRot3D::ViewDistanceFor(double magnification) {
  // Written so that NaN, which fails the comparison, becomes the smallest magnification instead of
  // reaching the division.
  double v = magnification >= MinMagnification ? magnification : MinMagnification;
  if (v > MaxMagnification) v = MaxMagnification;
  // The distance is a whole number, so a magnification may read back slightly changed: 3, if
  // within the limits, gives 667 and reads back as about 2.9985.
  return static_cast<std::int16_t>(RoundHalfEven(DistanceNumerator / v));
}

double TRot3D::Magnification() const { return DistanceNumerator / FViewDistance; }

void TRot3D::SetMagnification(double value) {
  FViewDistance = ViewDistanceFor(value);
  Repaint();
}

void TRot3D::ZoomBySteps(double steps) {
  // Steps multiply: 2 applies ZoomStep twice, -1 divides by it once. SetMagnification clamps the
  // result, but non-finite steps must stop here, as NaN would jump to the smallest magnification.
  if (std::isfinite(steps)) SetMagnification(Magnification() * std::pow(ZoomStep, steps));
}

void TRot3D::SetViewAngles(double ax, double ay, double az) {
  // One non-finite angle rejects all three, so the view never takes on part of a request.
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(az)) return;
  if (az == FViewAngleZ && ay == FViewAngleY && ax == FViewAngleX) return;
  FViewAngleX = ax;
  FViewAngleY = ay;
  FViewAngleZ = az;
  CalcRotMatrix();
  Repaint();
}

// ---- Data list -----------------------------------------------------------------------

void TRot3D::RefuseItemsOnly(const char* call) const {
  // Callers run this before touching any state, so the chart is unchanged when it throws. The
  // call's name opens the message.
  if (FItemsOnly)
    throw EItemsOnly(std::string(call) +
                     ": the chart holds its items only, without the data list (MakeItemsOnly); "
                     "ClearData or SetDataList gives it one again");
}

void TRot3D::AddMarkedPoint(double x, double y, double z, std::uint8_t mark) {
  RefuseItemsOnly("AddMarkedPoint");
  // The item takes the value FDataColor has now; setting that field later does not change items
  // already added.
  FData.AddMarkedPoint(x, y, z, FDataColor, mark);
}

void TRot3D::AddMoveTo(double x, double y, double z) {
  RefuseItemsOnly("AddMoveTo");
  FData.AddMoveTo(x, y, z, FDataColor);
}

void TRot3D::AddDrawTo(double x, double y, double z) {
  RefuseItemsOnly("AddDrawTo");
  FData.AddDrawTo(x, y, z, FDataColor);
}

void TRot3D::AddLine(double x1, double y1, double z1, double x2, double y2, double z2) {
  RefuseItemsOnly("AddLine");
  // Both ends make one item, so the list grows by one.
  FData.AddLine(x1, y1, z1, x2, y2, z2, FDataColor);
}

void TRot3D::AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks) {
  RefuseItemsOnly("AddMarkedPoints");
  // The one colour serves the whole batch, while marks may be one for all or one per point. A
  // wrong count throws std::invalid_argument and adds nothing.
  FData.AddMarkedPoints(points, marks, FDataColor);
}

void TRot3D::AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks,
                             TPointValues<TColor> colors) {
  RefuseItemsOnly("AddMarkedPoints");
  FData.AddMarkedPoints(points, marks, colors);
}

void TRot3D::AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks,
                             TPointValues<double> values, const platform::TColorScale& scale) {
  RefuseItemsOnly("AddMarkedPoints");
  // Values must come one per point; a single value for all is refused. The list keeps only the
  // colours the scale gives them, not the values, so a later change of scale does not recolour
  // these points.
  FData.AddMarkedPoints(points, marks, values, scale);
}

// Replaces the old list whole, and is one of the two ways out of the items-only state.
void TRot3D::SetDataList(TDataList list) {
  FData = std::move(list);
  FItemsOnly = false;
}

TDataList TRot3D::TakeDataList() {
  RefuseItemsOnly("TakeDataList");
  // Leaves an empty list behind, so items can be added again at once.
  return std::exchange(FData, TDataList());
}

// Does not call RefuseItemsOnly, since it must work in that state in order to end it. The list's
// memory is given back too.
void TRot3D::ClearData() {
  FData.Clear();
  FItemsOnly = false;
}

}  // namespace rot3d
