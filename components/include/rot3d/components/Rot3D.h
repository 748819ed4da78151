#pragma once
// TRot3D: a graphic control that shows a cloud of 3D data items in parallel projection,
// turned by an integer rotation matrix, framed by an optional bounding cube and axes,
// and turned, zoomed and panned by mouse drags. Every picture is drawn into ChartBitmap
// and copied to the control in one piece.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <rot3d/components/DataList.h>
#include <rot3d/components/Rot3DDataLayer.h>
#include <rot3d/components/Rot3DDragSubset.h>
#include <rot3d/components/Rot3DKeys.h>
#include <rot3d/platform/Bitmap.h>
#include <rot3d/platform/Control.h>
#include <rot3d/platform/Rounding.h>

namespace rot3d {

using platform::TColor;
using platform::TFontStyles;
using platform::TPoint;
using platform::TShiftState;

enum class TFrameStyle : std::uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
constexpr platform::TEnumNames<6> EnumNames(TFrameStyle) {
  return {"TFrameStyle", {"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"}};
}
enum class TColorScheme : std::uint8_t { csBWG, csSystem };
constexpr platform::TEnumNames<2> EnumNames(TColorScheme) { return {"TColorScheme", {"csBWG", "csSystem"}}; }
enum class TBoundingBox : std::uint8_t { bbNone, bbFrame, bbFaces };
constexpr platform::TEnumNames<3> EnumNames(TBoundingBox) { return {"TBoundingBox", {"bbNone", "bbFrame", "bbFaces"}}; }
enum class MouseActMode : std::uint8_t { maNone, maRotate, maZoom, maRotAndZoom, maPan };
constexpr platform::TEnumNames<5> EnumNames(MouseActMode) {
  return {"MouseActMode", {"maNone", "maRotate", "maZoom", "maRotAndZoom", "maPan"}};
}

// How MakeVisible scales the three axes: each range on its own to 1000 units (the
// default), or all by the one scale that brings the largest range to 1000 units.
enum class TAspect : std::uint8_t { asPerAxis, asEqual };
constexpr platform::TEnumNames<2> EnumNames(TAspect) { return {"TAspect", {"asPerAxis", "asEqual"}}; }
// The order the data items are drawn in: the list's (the default), or nearest in front.
enum class TDrawOrder : std::uint8_t { doList, doNearestInFront };
constexpr platform::TEnumNames<2> EnumNames(TDrawOrder) { return {"TDrawOrder", {"doList", "doNearestInFront"}}; }

// How one axis of the data maps to the model space of the item arrays, as of the last
// MakeVisible: model = (v / 2 - HalfMean) * Scale, before rounding and holding.
struct TAxisMap {
  double Min = 0, Max = 0;  // the range of the items that took part; Min > Max for none
  double HalfMean = 0;
  double Scale = 2;
  bool HasData() const { return Min <= Max; }
  friend bool operator==(const TAxisMap&, const TAxisMap&) = default;
  double ToModel(double v) const { return (v / 2 - HalfMean) * Scale; }
  double ToData(double model) const { return 2 * (model / Scale + HalfMean); }
};

// The parts of the chart that its own annotations take (TRot3D::Layout): the title band
// along the top, empty without a title; the key column at the right below it, empty
// without a colour bar or legend; and the plot, the rest, in which the box, the data, the
// ticks and the axis titles are drawn and which FitView fills.
struct TChartLayout {
  platform::TRect Title;
  platform::TRect Plot;
  platform::TRect Keys;
};

class TAnnotationTexts;  // the texts of ticks and titles, Rot3DAnnotation.cpp

// A view that fills the plot (TRot3D::Fitting).
struct TFit {
  double Magnification = 1;
  std::int16_t CentX = 0, CentY = 0;
};

// The demo's chart size, which every front end gives a new chart it sizes itself (the
// Python module, the chart widget's size hint, a chart window).
inline constexpr platform::TSize DefaultChartSize{457, 345};

// Limits of the magnification, 2000 / ViewDistance, for the property and the zoom drag.
inline constexpr double MinMagnification = 0.1;
inline constexpr double MaxMagnification = 5.0;

// The zoom of one notch of a mouse wheel, or of one zoom key: the magnification is
// multiplied by this factor for a step in, divided by it for a step out (TRot3D::ZoomBySteps).
inline constexpr double ZoomStep = 1.25;

// The largest DragPointBudget: a drag of more points than this is slow in any case.
inline constexpr std::int32_t MaxDragPointBudget = 1'000'000'000;

// Projected data points are held to -ScreenLimit..ScreenLimit on each axis.
inline constexpr std::int32_t ScreenLimit = 30000;
constexpr std::int32_t ClampToScreen(std::int32_t v) { return std::clamp(v, -ScreenLimit, ScreenLimit); }

struct TPoint3 {
  std::int32_t X = 0, Y = 0, Z = 0;
  friend bool operator==(const TPoint3&, const TPoint3&) = default;
};

// A call that needs the data list of a chart that holds its items only (TRot3D::MakeItemsOnly).
class EItemsOnly : public platform::Exception {
 public:
  using Exception::Exception;
};

// Every floating-point to integer conversion of the chart goes through it.
using platform::RoundHalfEven;

// Everything a picture of a chart is drawn from (TRot3D::PictureState), taken on the
// chart's thread: a copy of its view, box, colours, annotations and keys, the canvas as its
// last picture left it, and the item arrays of the last MakeVisible, shared rather than
// copied (Data's spans, valid until the chart's next MakeVisible). DrawPicture draws it
// into a bitmap of the caller's, so that pictures of several views can be drawn at the
// same time on other threads while the chart itself is left alone.
struct TPictureState {
  TDataLayerState Data;  // also the view: RotMatrix, ViewDistance, CentX, CentY
  int Width = 0, Height = 0;
  TColor ColorChart = 0, ColorFrame = 0, ColorDark = 0, ColorShadow = 0, ColorHighlight = 0;
  TColor ColorCubeFrame = 0, ColorCubeHidLin = 0, ColorCubeFaceLow = 0, ColorCubeFaceHigh = 0;
  TFrameStyle FrameStyle{};
  TBoundingBox BoundBoxStyle{};
  std::array<TPoint3, 8> BoxCorners{};
  bool ShowAxes = false;
  std::int16_t AxSize = 0;
  TDrawOrder DrawOrder{};
  bool ShowTicks = false, ShowAxisTitles = false;
  std::string Title;
  std::shared_ptr<const TAnnotationTexts> Texts;  // when ticks or titles are shown
  TChartLayout Layout;
  std::optional<TColorBar> ColorBar;
  std::vector<TLegendEntry> Legend;
  platform::TCanvasState Canvas;

  // The view of the chart once set to these angles (as SetViewAngles takes them) and this
  // magnification (as SetMagnification), with TRot3D's own CalcRotMatrix.
  void SetView(double angleX, double angleY, double angleZ, double magnification);
  // TRot3D::ProjectPoint with this state's view.
  TPoint ProjectPoint(std::int32_t x, std::int32_t y, std::int32_t z) const;
};

class TRot3D : public platform::TGraphicControl {
 public:
  explicit TRot3D(platform::TComponent* owner);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Published properties. Each setter says its write rule; "repaints when changed" means
  // that writing the value already stored does nothing (a clamped value is compared before
  // it is clamped).
  std::int16_t CentX() const { return FCentX; }
  void SetCentX(std::int16_t value);  // clamped to 0..Width, repaints when changed
  std::int16_t CentY() const { return FCentY; }
  void SetCentY(std::int16_t value);  // clamped to 0..Height, repaints when changed
  TColor ColorFrame() const { return FColorFrame; }
  void SetColorFrame(TColor value);  // stores, always repaints
  TColor ColorChart() const { return FColorChart; }
  void SetColorChart(TColor value);  // stores, always repaints
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme value);  // sets ColorShadow, ColorHighlight; repaints when changed
  TColor ColorCubeFrame() const { return FColorCubeFrame; }
  void SetColorCubeFrame(TColor value);  // stores, always repaints
  TColor ColorCubeHidLin() const { return FColorCubeHidLin; }
  void SetColorCubeHidLin(TColor value);  // stores, always repaints
  TColor ColorCubeFaceLow() const { return FColorCubeFaceLow; }
  void SetColorCubeFaceLow(TColor value);  // stores, always repaints
  TColor ColorCubeFaceHigh() const { return FColorCubeFaceHigh; }
  void SetColorCubeFaceHigh(TColor value);  // stores, always repaints
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle value);  // repaints when changed
  double Magnification() const;         // 2000 / ViewDistance
  void SetMagnification(double value);  // sets ViewDistance by ViewDistanceFor, always repaints
  // The magnification mapping shared by SetMagnification and the zoom drag: the
  // magnification held to 0.1..5.0 (NaN counts as below 0.1), then 2000 / it, rounded, so
  // 400..20000.
  static std::int16_t ViewDistanceFor(double magnification);
  // The wheel's zoom, for every front end: SetMagnification(Magnification() x ZoomStep^steps),
  // so held to 0.1..5.0; positive steps zoom in, fractions of a step (a fine wheel, a
  // touchpad) by the power. Steps that are not finite change nothing.
  void ZoomBySteps(double steps);
  MouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(MouseActMode value) { FMouseAction = value; }  // store only
  TBoundingBox BoundBoxStyle() const { return FBoundBoxStyle; }
  void SetBoundBoxStyle(TBoundingBox value);  // repaints when changed
  std::int16_t BoundBoxSize() const { return static_cast<std::int16_t>(2 * FHalfBoxSize); }
  // Clamped to 0..2000 and halved (an odd size reads back one less), repaints when changed.
  void SetBoundBoxSize(std::int16_t value);
  std::int16_t AxSize() const { return FAxSize; }
  void SetAxSize(std::int16_t value);  // clamped to 0..2000, repaints when changed
  bool ShowAxes() const { return FShowAxes; }
  void SetShowAxes(bool value);  // repaints when changed
  TFontStyles TextFontStyle() const { return FTextFontStyle; }
  void SetTextFontStyle(TFontStyles value);  // stores, always repaints
  std::uint8_t TextMarkSize() const { return FTextMarkSize; }
  void SetTextMarkSize(std::uint8_t value);  // stores, always repaints
  // The view angles, in degrees and never reduced to 0..360: a write compares exactly,
  // ignores a value that is not finite, and on a change recomputes RotMatrix and repaints.
  double ViewAngleX() const { return FViewAngleX; }
  void SetViewAngleX(double value);
  double ViewAngleY() const { return FViewAngleY; }
  void SetViewAngleY(double value);
  double ViewAngleZ() const { return FViewAngleZ; }
  void SetViewAngleZ(double value);

  // Sets all three angles with one matrix computation and one repaint (none when all equal).
  void SetViewAngles(double ax, double ay, double az);

  // Annotations, all off in a new chart. Texts are in the code page of the canvas's text.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value);  // a line above the plot when not empty; repaints when changed
  // The name at the positive end of each axis: AxisTitleX, Y, Z, or "x", "y", "z" for an
  // empty one.
  bool ShowAxisTitles() const { return FShowAxisTitles; }
  void SetShowAxisTitles(bool value);  // repaints when changed
  const std::string& AxisTitleX() const { return FAxisTitles[0]; }
  void SetAxisTitleX(const std::string& value);  // repaints when changed
  const std::string& AxisTitleY() const { return FAxisTitles[1]; }
  void SetAxisTitleY(const std::string& value);  // repaints when changed
  const std::string& AxisTitleZ() const { return FAxisTitles[2]; }
  void SetAxisTitleZ(const std::string& value);  // repaints when changed
  // The title the chart shows for axis 0, 1 or 2.
  std::string AxisTitle(int axis) const;
  // Ticks with values in data units along three edges of the box (or, without a box,
  // along the positive axes).
  bool ShowTicks() const { return FShowTicks; }
  void SetShowTicks(bool value);  // repaints when changed
  // The box spans the data's range on each axis, and 2 % of it more on each side, instead
  // of the cube of BoundBoxSize.
  bool BoxFitsData() const { return FBoxFitsData; }
  void SetBoxFitsData(bool value);  // recomputes the box corners, repaints when changed
  TAspect Aspect() const { return FAspect; }
  void SetAspect(TAspect value);  // rescales (MakeVisible) and repaints when changed
  TDrawOrder DrawOrder() const { return FDrawOrder; }
  void SetDrawOrder(TDrawOrder value);  // repaints when changed

  // Keys drawn into the picture (Rot3DKeys.h); each setter repaints. None on a new chart.
  const std::optional<TColorBar>& ColorBar() const { return FColorBar; }
  void SetColorBar(std::optional<TColorBar> bar);
  const std::vector<TLegendEntry>& Legend() const { return FLegend; }
  void SetLegend(std::vector<TLegendEntry> entries);  // empty: no legend
  TKeyPlaces KeyPlaces() const;

  // Layout and fitting. The fit makes the projected box (with a box shown, else the drawn
  // items, else the cube) fill the plot less a margin of 4 % of its smaller side and the
  // room tick labels and axis titles need, centred in it; the magnification is held to
  // 0.1..5.0. It depends on the size, the angles, the box, the data and the annotations.
  TChartLayout Layout() const;
  TFit Fitting() const;
  double FittingMagnification() const { return Fitting().Magnification; }
  // Sets the fitting magnification and centre with one repaint.
  void FitView();

  // The map of axis 0, 1 or 2 from data units to model units, as of the last MakeVisible.
  const TAxisMap& AxisMap(int axis) const { return FAxisMaps.at(static_cast<std::size_t>(axis)); }

  // Data list. Changing it neither rescales nor repaints: the picture follows at the next
  // MakeVisible. Each per-item append gives its item the colour DataColor.
  TColor DataColor() const { return FDataColor; }
  void SetDataColor(TColor color) { FDataColor = color; }
  void AddMarkedPoint(double x, double y, double z, std::uint8_t mark);
  void AddMoveTo(double x, double y, double z);
  void AddDrawTo(double x, double y, double z);
  void AddLine(double x1, double y1, double z1, double x2, double y2, double z2);
  // Marked points in bulk, each keeping its own colour in every picture, however many
  // colours there are (the per-item calls share the 32 entries of ColorTable instead).
  // The first form colours them with DataColor; the second with the colours given; the
  // third by value, point i in scale(values[i]). None reads or changes DataColor. Errors
  // as TDataList::AddMarkedPoints.
  void AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks);
  void AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks, TPointValues<TColor> colors);
  void AddMarkedPoints(const TPointArrays& points, TPointValues<std::uint8_t> marks, TPointValues<double> values,
                       const platform::TColorScale& scale);
  // Replaces the whole list by one built elsewhere (a reader on another thread, say).
  void SetDataList(TDataList list);
  // Hands the whole list out, leaving the chart's empty (to be filled and set back, say).
  TDataList TakeDataList();
  void ClearData();
  const TDataList& DataList() const { return FData; }
  // Rebuilds the item arrays and ColorTable entries 16..31 from the whole list, and holds
  // the list's own colours as they are now for the pictures until the next call. No repaint.
  // (Rot3DScale.cpp)
  void MakeVisible();
  // The same with the given maps in place of the list's own: for a list that is one piece
  // of a larger one, scaled as the whole (Rot3DPieces.h), or for a picture whose data is
  // drawn through DrawPicture's data step. Sets AxisMap and the box as MakeVisible does.
  void MakeVisible(const std::array<TAxisMap, 3>& maps);
  // MakeVisible, and then the data list in the caller's units dropped: the chart keeps
  // only what its pictures are drawn from (the item arrays, the items' own colours and
  // AxisMap), about 12 bytes a marked point instead of about 39, for a cloud that is
  // drawn and never rescaled. While it holds its items only, MakeVisible, a change of
  // Aspect, the appends and TakeDataList raise EItemsOnly and change nothing; SetDataList
  // and ClearData give it a list again, which the next MakeVisible shows.
  void MakeItemsOnly();
  bool ItemsOnly() const { return FItemsOnly; }

  // Draws the whole picture (background, box, axes, data and frame) into ChartBitmap at the
  // control's size and returns it. Paint, CopyToClipboard and SaveAsBMP all draw through it;
  // a caller without a surface (an export, a widget of another toolkit) uses it as well.
  const platform::TBitmap& DrawPicture();
  // The same with `drawData` in place of drawing the item arrays: it is called with
  // ChartBitmap, its canvas as the data layer finds it, and draws the data there (pieces
  // of a list one after another, layers drawn elsewhere) between the hidden and the front
  // edges of the box.
  using TDataStep = std::function<void(platform::TBitmap&)>;
  const platform::TBitmap& DrawPicture(const TDataStep& drawData);

  // Picture export: the picture of DrawPicture, then to the clipboard or a file.
  void CopyToClipboard();
  void SaveAsBMP(std::string fileName);
  // The file name SaveAsBMP writes for a given name: its extension replaced by ".bmp".
  static std::string BmpFileName(const std::string& fileName);
  // The picture of DrawPicture saved to exactly `fileName` in `format`, every pixel enlarged
  // to scale x scale (1..platform::MaxImageScale). Raises what TBitmap::SaveToFile raises.
  void SaveImage(const std::string& fileName, platform::TImageFormat format, int scale = 1);

  // The state a picture of the chart is drawn from, as it is now (SetView turns it to
  // another view while the chart stays as it is).
  TPictureState PictureState() const;

  // View transform.
  virtual void CalcRotMatrix();
  // The matrix TRot3D's CalcRotMatrix computes for these view angles.
  static std::array<std::int32_t, 9> RotMatrixFor(double angleX, double angleY, double angleZ);
  void CalcBoxCorners();
  TPoint ProjectPoint(std::int32_t x, std::int32_t y, std::int32_t z) const;
  // m31 x + m32 y + m33 z: smaller is nearer to the viewer.
  std::int32_t Depth(std::int32_t x, std::int32_t y, std::int32_t z) const;
  static void ClampScreenPoint(std::int32_t& px, std::int32_t& py);

  // What the data layer draws from, as of now: valid until the next MakeVisible.
  TDataLayerState DataLayerState() const;

  // Threads a picture may draw its data items with: 0 (the default) lets the chart use as
  // many as the machine has, 1 keeps all drawing on the caller's thread; values are held
  // to 0..the machine's hardware threads. The picture is the same for every count, and a
  // chart of fewer than 100000 items always draws on the caller's thread alone. Nothing
  // is repainted.
  int ThreadCount() const { return FDataLayer.ThreadCount(); }
  void SetThreadCount(int count) { FDataLayer.SetThreadCount(count); }

  // A point budget for the pictures of a drag: 0 (the default) draws every item in every
  // picture. With more items than the budget, the pictures that Paint draws while a drag
  // is under way show an evenly spread subset of about that many marks, with every line
  // whole (TDragSubset): the same subset on every run and at every thread count, chosen
  // at the first such picture and kept until the next MakeVisible or budget. DrawPicture,
  // and so every copy, file and animation, always draws every item. Negative values are
  // held to 0, larger ones to MaxDragPointBudget; a change repaints a picture of the subset.
  std::int32_t DragPointBudget() const { return FDragPointBudget; }
  void SetDragPointBudget(std::int32_t value);

  // Whether a drag is under way. The chart's own drags (a mouse move with a button held
  // that turns, zooms or pans) begin one; a button's release, or a move with no button
  // held, ends it. A host that moves the view itself during a drag, or that sees the view
  // rest while the button is still held, says so here. Ending a drag whose last picture
  // was of the subset repaints every item.
  bool Dragging() const { return FDragging; }
  void SetDragging(bool on);
  // Whether the picture Paint drew last is of the drag's subset (ChartBitmap holds it
  // unless DrawPicture has drawn since).
  bool Thinned() const { return FThinned; }

  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;

  // Read-only views of the internal state, for inspection.
  std::int16_t ViewDistance() const { return FViewDistance; }
  std::int16_t HalfBoxSize() const { return FHalfBoxSize; }
  const std::array<std::int32_t, 9>& RotMatrix() const { return FRotMatrix; }
  const std::array<TPoint3, 8>& BoxCorners() const { return FBoxCorners; }
  TColor ColorDark() const { return FColorDark; }
  TColor ColorShadow() const { return FColorShadow; }
  TColor ColorHighlight() const { return FColorHighlight; }
  const std::array<TColor, 32>& ColorTable() const { return FColorTable; }
  std::size_t ItemCount() const { return FItemCount; }
  const std::vector<std::int16_t>& ItemX() const { return FItemX; }
  const std::vector<std::int16_t>& ItemY() const { return FItemY; }
  const std::vector<std::int16_t>& ItemZ() const { return FItemZ; }
  const std::vector<std::uint8_t>& ItemFlags() const { return FItemFlags; }
  const std::vector<std::uint8_t>& ItemMark() const { return FItemMark; }
  std::int16_t MouseStartX() const { return FMouseStartX; }
  std::int16_t MouseStartY() const { return FMouseStartY; }
  std::int16_t CentStartX() const { return FCentStartX; }
  std::int16_t CentStartY() const { return FCentStartY; }
  double MagnStart() const { return FMagnStart; }
  const platform::TBitmap& ChartBitmap() const { return FChartBitmap; }

 private:
  void Repaint();  // the synchronous repaint every accepted write ends with
  void RefuseItemsOnly(const char* call) const;  // EItemsOnly while the list is dropped

  // One helper per write rule.
  template <class T>
  void StoreAndRepaint(T& field, T value);
  template <class T>
  void ChangeAndRepaint(T& field, const T& value);
  void ClampAndRepaint(std::int16_t& field, std::int16_t value, int upper);
  void ChangeAngle(double& field, double value);

  // Rescaling steps (Rot3DScale.cpp).
  void PrepareItemArrays();
  void ConvertItemArrays(const std::array<TAxisMap, 3>& maps);

  // The data step of every picture of the chart: the items in its draw order (Rot3DPaint.cpp).
  bool ThinsDrag() const;
  void DrawItems(const TDataLayerState& items, platform::TBitmap& bitmap);
  const std::shared_ptr<const TAnnotationTexts>& AnnotationTexts() const;  // Rot3DAnnotation.cpp
  int KeysWidth() const;  // Rot3DKeys.cpp

  // Mouse actions (Rot3DMouse.cpp).
  void MouseRotate(int x, int y);
  void MouseZoom(int y);
  void MousePan(int x, int y);
  void DragRepaint();

  // State, with the defaults of a new chart. The constructor sets what follows from the
  // control's size and computes the box corners, the matrix and the colour table.
  std::array<TPoint3, 8> FBoxCorners{};
  double FViewAngleX = 60, FViewAngleY = 45, FViewAngleZ = 15;
  platform::TBitmap FChartBitmap;
  MouseActMode FMouseAction = MouseActMode::maRotate;
  TDataList FData;
  bool FItemsOnly = false;  // FData was dropped by MakeItemsOnly
  TColor FDataColor = platform::clBlack;
  TColor FColorFrame = platform::clBlack;
  TColor FColorChart = platform::clWhite;
  TColor FColorDark = platform::clBlack;
  TColor FColorShadow = platform::clGray;
  TColor FColorHighlight = platform::clWhite;
  TColorScheme FColorScheme = TColorScheme::csBWG;  // the scheme of the three colours above
  TColor FColorCubeFrame = 0x404040;     // grey 64
  TColor FColorCubeHidLin = 0xB0B0B0;    // grey 176
  TColor FColorCubeFaceHigh = 0xEEEEEE;  // grey 238
  TColor FColorCubeFaceLow = platform::clSilver;
  TBoundingBox FBoundBoxStyle = TBoundingBox::bbFaces;
  std::int16_t FHalfBoxSize = 400;
  std::int16_t FAxSize = 900;
  bool FShowAxes = true;
  TFrameStyle FFrameStyle = TFrameStyle::fsLowered;
  std::int16_t FViewDistance = 3000;
  double FMagnStart = 0;
  std::array<TColor, 32> FColorTable{};
  std::int16_t FCentX = 0, FCentY = 0;
  std::int16_t FCentStartX = 0, FCentStartY = 0;
  std::array<std::int32_t, 9> FRotMatrix{};
  std::size_t FItemCount = 0;
  std::vector<std::int16_t> FItemX, FItemY, FItemZ;
  std::vector<std::uint8_t> FItemFlags;
  std::vector<std::uint8_t> FItemMark;
  // The list's colour columns as of the last MakeVisible, when an item has its own colour.
  std::vector<std::shared_ptr<const TDataList::TColorColumn>> FOwnColorColumns;
  std::vector<const TColor*> FOwnColors;
  TFontStyles FTextFontStyle;
  std::uint8_t FTextMarkSize = 8;
  std::int16_t FMouseStartX = 0, FMouseStartY = 0;
  TDataLayer FDataLayer;
  std::int32_t FDragPointBudget = 0;
  bool FDragging = false;
  bool FThinned = false;  // Paint drew FDragSubset last
  TDragSubset FDragSubset;
  std::string FTitle;
  std::optional<TColorBar> FColorBar;
  std::vector<TLegendEntry> FLegend;
  bool FShowAxisTitles = false;
  std::array<std::string, 3> FAxisTitles;
  bool FShowTicks = false;
  bool FBoxFitsData = false;
  TAspect FAspect = TAspect::asPerAxis;
  TDrawOrder FDrawOrder = TDrawOrder::doList;
  std::array<TAxisMap, 3> FAxisMaps{};
  mutable std::shared_ptr<const TAnnotationTexts> FAnnotationTexts;  // made when first asked for
};

// Draws the whole picture of `state` into `bitmap`, made of the state's size, exactly as
// the chart draws it into ChartBitmap: its data items through `layer`, or through
// `drawData` as TRot3D::DrawPicture(drawData) does (Rot3DPaint.cpp).
void DrawPicture(const TPictureState& state, platform::TBitmap& bitmap, TDataLayer& layer);
void DrawPicture(const TPictureState& state, platform::TBitmap& bitmap, const TRot3D::TDataStep& drawData);

}  // namespace rot3d
