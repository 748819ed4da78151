/*
 * Hosts a chart in a Qt widget: the chart paints into the image that Pixels hands it, Flush and
 * Invalidate put the painted areas on screen, and DrawPicture maps chart pixels to device pixels.
 * Chart setters go through Change, which first brings image and chart to the widget's size, then
 * runs the call, then lets NoteChanges compare a fresh snapshot with the last one seen and emit
 * the matching signals. Changes made directly on the chart are found by a check that Flush queues.
 * The centre is also kept as a fraction of the size, so it can be placed again after a resize.
 */
#include <rot3d/widgets/Rot3DWidget.h>

#include <QMetaObject>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include <rot3d/platform/Types.h>
#include <rot3d/qt/Clipboard.h>
#include <rot3d/qt/Convert.h>

namespace rot3d {
namespace {

// The setters below turn the widget's enums into the chart's by casting the number, so the values
// on both sides must agree; the build stops if these ones part.
static_assert(int(Rot3DWidget::maPan) == int(MouseActMode::maPan) &&
              int(Rot3DWidget::maRotAndZoom) == int(MouseActMode::maRotAndZoom));
static_assert(int(Rot3DWidget::bbFaces) == int(TBoundingBox::bbFaces));
static_assert(int(Rot3DWidget::fsEngraved) == int(TFrameStyle::fsEngraved) &&
              int(Rot3DWidget::fsLowered) == int(TFrameStyle::fsLowered));

// Rounds, then saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give a
// negative number.
std::int16_t ToInt16(double value) {
  const std::int32_t rounded = RoundHalfEven(value);
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(rounded, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// An int fits a double exactly, so going through the other overload loses nothing and keeps the
// same limits.
std::int16_t ToInt16(int value) { return ToInt16(static_cast<double>(value)); }

// The chart's colours in the order of TState::Colors, with the signal of each.
struct TColorProperty {
  // Pointers to members let CurrentState read a colour and NoteChanges signal it by the same
  // index.
  TColor (TRot3D::*Get)() const;
  void (Rot3DWidget::*Changed)(const QColor&);
};
// The loops over colours run to this table's size, so TState::Colors needs room for each entry
// added here.
constexpr std::array<TColorProperty, 6> ColorProperties{{
    {&TRot3D::ColorChart, &Rot3DWidget::colorChartChanged},
    {&TRot3D::ColorFrame, &Rot3DWidget::colorFrameChanged},
    {&TRot3D::ColorCubeFrame, &Rot3DWidget::colorCubeFrameChanged},
    {&TRot3D::ColorCubeHidLin, &Rot3DWidget::colorCubeHidLinChanged},
    {&TRot3D::ColorCubeFaceLow, &Rot3DWidget::colorCubeFaceLowChanged},
    {&TRot3D::ColorCubeFaceHigh, &Rot3DWidget::colorCubeFaceHighChanged},
}};

// The class by name for the Designer plugin, which makes the application's own widget when
// the application has one (see Rot3DWidgetPlugin::createWidget).
const int RegisteredType = qRegisterMetaType<Rot3DWidget*>();

constexpr int FocusFrameWidth = 2;

// Whole device pixel ratios show each chart pixel as an exact block through Qt's own
// integer scaling.
bool IsWhole(double ratio) { return ratio == std::round(ratio); }

// The chart pixel shown at a device pixel: the one whose area holds the device pixel's
// middle.
int ChartPixelOfDevice(int device, double ratio) { return int(std::floor((device + 0.5) / ratio)); }

}  // namespace

Rot3DWidget::Rot3DWidget(QWidget* parent) : TSurfaceWindow(parent), FChart(std::make_unique<TRot3D>(nullptr)) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  qt::UseSystemClipboard();
  // Taken from the chart's initial centre and size before FollowSize resizes it, as FollowSize
  // places the centre from this fraction.
  FCenterFraction = {double(FChart->CentX()) / FChart->Width(), double(FChart->CentY()) / FChart->Height()};
  FChart->SetParent(this);
  resize(sizeHint());
  // Qt sends a hidden widget no resize event until it is shown, so image and chart are sized here
  // by hand.
  FollowSize();
  // Sets the baseline even where FollowSize returned early; later signals report differences from
  // this state.
  FSeen = CurrentState();
}

// Members are destroyed after this body, so the chart is detached while the widget it points to is
// still whole.
Rot3DWidget::~Rot3DWidget() { FChart->SetParent(nullptr); }

// Properties.

QColor Rot3DWidget::colorChart() const { return qt::ToQColor(FChart->ColorChart()); }
QColor Rot3DWidget::colorFrame() const { return qt::ToQColor(FChart->ColorFrame()); }
QColor Rot3DWidget::colorCubeFrame() const { return qt::ToQColor(FChart->ColorCubeFrame()); }
QColor Rot3DWidget::colorCubeHidLin() const { return qt::ToQColor(FChart->ColorCubeHidLin()); }
QColor Rot3DWidget::colorCubeFaceLow() const { return qt::ToQColor(FChart->ColorCubeFaceLow()); }
QColor Rot3DWidget::colorCubeFaceHigh() const { return qt::ToQColor(FChart->ColorCubeFaceHigh()); }

void Rot3DWidget::setViewAngleX(double angle) {
  Change([&] { FChart->SetViewAngleX(angle); });
}
void Rot3DWidget::setViewAngleY(double angle) {
  Change([&] { FChart->SetViewAngleY(angle); });
}
void Rot3DWidget::setViewAngleZ(double angle) {
  Change([&] { FChart->SetViewAngleZ(angle); });
}
// One Change around the three angles gives one viewAnglesChanged, where three separate setters
// could send three.
void Rot3DWidget::setViewAngles(double x, double y, double z) {
  Change([&] { FChart->SetViewAngles(x, y, z); });
}
void Rot3DWidget::setMagnification(double magnification) {
  Change([&] { FChart->SetMagnification(magnification); });
}
// Coordinates saturate at the 16-bit limits. Both are set within one Change, so the signal carries
// the finished point, and NoteChanges stores the new fraction for later resizes.
void Rot3DWidget::setCenter(const QPoint& center) {
  Change([&] {
    FChart->SetCentX(ToInt16(center.x()));
    FChart->SetCentY(ToInt16(center.y()));
  });
}
void Rot3DWidget::setMouseAction(MouseActMode action) {
  Change([&] { FChart->SetMouseAction(static_cast<rot3d::MouseActMode>(action)); });
}
void Rot3DWidget::setBoundBoxStyle(BoundingBox style) {
  Change([&] { FChart->SetBoundBoxStyle(static_cast<TBoundingBox>(style)); });
}
void Rot3DWidget::setBoundBoxSize(int size) {
  Change([&] { FChart->SetBoundBoxSize(ToInt16(size)); });
}
void Rot3DWidget::setAxSize(int size) {
  Change([&] { FChart->SetAxSize(ToInt16(size)); });
}
void Rot3DWidget::setShowAxes(bool show) {
  Change([&] { FChart->SetShowAxes(show); });
}
void Rot3DWidget::setFrameStyle(FrameStyle style) {
  Change([&] { FChart->SetFrameStyle(static_cast<TFrameStyle>(style)); });
}
void Rot3DWidget::setColorChart(const QColor& color) {
  Change([&] { FChart->SetColorChart(qt::FromQColor(color)); });
}
void Rot3DWidget::setColorFrame(const QColor& color) {
  Change([&] { FChart->SetColorFrame(qt::FromQColor(color)); });
}
void Rot3DWidget::setColorCubeFrame(const QColor& color) {
  Change([&] { FChart->SetColorCubeFrame(qt::FromQColor(color)); });
}
void Rot3DWidget::setColorCubeHidLin(const QColor& color) {
  Change([&] { FChart->SetColorCubeHidLin(qt::FromQColor(color)); });
}
void Rot3DWidget::setColorCubeFaceLow(const QColor& color) {
  Change([&] { FChart->SetColorCubeFaceLow(qt::FromQColor(color)); });
}
void Rot3DWidget::setColorCubeFaceHigh(const QColor& color) {
  Change([&] { FChart->SetColorCubeFaceHigh(qt::FromQColor(color)); });
}

// A setting of the widget, not of the chart: it is absent from TState, so the signal is sent here
// and not by NoteChanges.
void Rot3DWidget::setStandardContextMenu(bool on) {
  if (on == FStandardMenu) return;
  FStandardMenu = on;
  emit standardContextMenuChanged(on);
}

void Rot3DWidget::setFitToWidget(bool on) {
  if (on == FFit) return;
  // Set before Change, because the FollowSize inside it reads the flag. Turning it off leaves the
  // current view as it stands.
  FFit = on;
  if (on) Change([&] { FChart->FitView(); });
  emit fitToWidgetChanged(on);
}

void Rot3DWidget::setTurntableDrag(bool on) {
  if (on == FTurntable) return;
  FTurntable = on;
  emit turntableDragChanged(on);
}

QString Rot3DWidget::title() const { return qt::ToQString(FChart->Title()); }

QStringList Rot3DWidget::axisTitles() const {
  return {qt::ToQString(FChart->AxisTitleX()), qt::ToQString(FChart->AxisTitleY()), qt::ToQString(FChart->AxisTitleZ())};
}

void Rot3DWidget::setTitle(const QString& title) {
  Change([&] { FChart->SetTitle(qt::FromQString(title)); });
}
void Rot3DWidget::setShowAxisTitles(bool show) {
  Change([&] { FChart->SetShowAxisTitles(show); });
}
void Rot3DWidget::setAxisTitles(const QStringList& titles) {
  // Missing titles become empty and those past the third are ignored: a list holding just "a"
  // names the X axis and clears Y and Z.
  const auto title = [&](qsizetype axis) { return axis < titles.size() ? qt::FromQString(titles[axis]) : std::string(); };
  Change([&] {
    FChart->SetAxisTitleX(title(0));
    FChart->SetAxisTitleY(title(1));
    FChart->SetAxisTitleZ(title(2));
  });
}
void Rot3DWidget::setShowTicks(bool show) {
  Change([&] { FChart->SetShowTicks(show); });
}
void Rot3DWidget::setBoxFitsData(bool on) {
  Change([&] {
    FChart->SetBoxFitsData(on);
    // Refitted inside the same Change, so the comparison that follows sees the new box and the new
    // view together.
    if (FFit) FChart->FitView();
  });
}
void Rot3DWidget::setEqualAspect(bool on) {
  Change([&] {
    FChart->SetAspect(on ? TAspect::asEqual : TAspect::asPerAxis);
    if (FFit) FChart->FitView();
  });
}
void Rot3DWidget::setNearestInFront(bool on) {
  Change([&] { FChart->SetDrawOrder(on ? TDrawOrder::doNearestInFront : TDrawOrder::doList); });
}
void Rot3DWidget::setDragPointBudget(int points) {
  Change([&] { FChart->SetDragPointBudget(points); });
}
void Rot3DWidget::fitView() {
  Change([&] { FChart->FitView(); });
}

void Rot3DWidget::setHomeView() {
  FollowSize();  // a hidden widget hears of its new size only when shown
  // The centre is saved as a fraction, not in pixels, so the home view still fits after the widget
  // changes size.
  FHome = {viewAngleX(), viewAngleY(), viewAngleZ(), magnification(), FCenterFraction};
  FHomeSet = true;
}

void Rot3DWidget::copyToClipboard() {
  FollowSize();  // a hidden widget may not have heard of its new size yet
  FChart->CopyToClipboard();
}

// Change signals.

void Rot3DWidget::Change(const std::function<void()>& call) {
  FollowSize();  // a hidden widget hears of its new size only when shown
  call();
  NoteChanges(TSource::Call);
}

Rot3DWidget::TState Rot3DWidget::CurrentState() const {
  // These values are positional and must keep the order of TState's declaration; the placeholders
  // are filled by name below.
  TState state{viewAngleX(),         viewAngleY(),       viewAngleZ(), magnification(), center(),
               int(mouseAction()),   int(boundBoxStyle()), boundBoxSize(), axSize(),     int(frameStyle()),
               showAxes(),           {},                 {},           {},             false,
               false,                false,              false,        false};
  for (std::size_t i = 0; i < ColorProperties.size(); ++i) state.Colors[i] = ((*FChart).*ColorProperties[i].Get)();
  state.Title = FChart->Title();
  state.AxisTitles = {FChart->AxisTitleX(), FChart->AxisTitleY(), FChart->AxisTitleZ()};
  state.ShowAxisTitles = showAxisTitles();
  state.ShowTicks = showTicks();
  state.BoxFitsData = boxFitsData();
  state.EqualAspect = equalAspect();
  state.NearestInFront = nearestInFront();
  state.DragPointBudget = dragPointBudget();
  return state;
}

void Rot3DWidget::NoteChanges(TSource source) {
  const TState before = FSeen;
  const TState now = CurrentState();
  // Updated before any signal goes out, so a slot that calls a setter compares with the new state
  // and does not signal the same change again.
  FSeen = now;
  // A resize must not rewrite the fraction, or rounding would make it drift: 0.3 of width 101 is
  // placed at pixel 30, which read back would be 0.297. A zero width or height keeps the old
  // fraction, avoiding a division by zero.
  if (now.Center != before.Center && source != TSource::Resize) {
    if (FChart->Width() > 0) FCenterFraction.setX(double(now.Center.x()) / FChart->Width());
    if (FChart->Height() > 0) FCenterFraction.setY(double(now.Center.y()) / FChart->Height());
  }
  // A slot may change the widget again, and that change is signalled at once: a value
  // superseded so is not sent after it. Exact comparisons, as the chart's own (which
  // keeps every angle finite).
  const auto changed = [&](auto TState::*value) { return now.*value != before.*value && FSeen.*value == now.*value; };
  // The first signal of the pass, so no slot can have superseded the angles yet and the FSeen test
  // is not needed.
  if (now.AngleX != before.AngleX || now.AngleY != before.AngleY || now.AngleZ != before.AngleZ)
    emit viewAnglesChanged(now.AngleX, now.AngleY, now.AngleZ);
  if (changed(&TState::Magnification)) emit magnificationChanged(now.Magnification);
  if (changed(&TState::Center)) {
    emit centerChanged(now.Center);
    emit centreChanged(now.Center);
  }
  if (changed(&TState::MouseAction)) emit mouseActionChanged(MouseActMode(now.MouseAction));
  if (changed(&TState::BoxStyle)) emit boundBoxStyleChanged(BoundingBox(now.BoxStyle));
  if (changed(&TState::BoxSize)) emit boundBoxSizeChanged(now.BoxSize);
  if (changed(&TState::AxSize)) emit axSizeChanged(now.AxSize);
  if (changed(&TState::ShowAxes)) emit showAxesChanged(now.ShowAxes);
  if (changed(&TState::FrameStyle)) emit frameStyleChanged(FrameStyle(now.FrameStyle));
  if (changed(&TState::Title)) emit titleChanged(qt::ToQString(now.Title));
  if (changed(&TState::ShowAxisTitles)) emit showAxisTitlesChanged(now.ShowAxisTitles);
  if (changed(&TState::AxisTitles)) emit axisTitlesChanged(axisTitles());
  if (changed(&TState::ShowTicks)) emit showTicksChanged(now.ShowTicks);
  if (changed(&TState::BoxFitsData)) emit boxFitsDataChanged(now.BoxFitsData);
  if (changed(&TState::EqualAspect)) emit equalAspectChanged(now.EqualAspect);
  if (changed(&TState::NearestInFront)) emit nearestInFrontChanged(now.NearestInFront);
  if (changed(&TState::DragPointBudget)) emit dragPointBudgetChanged(now.DragPointBudget);
  // The same test as in changed, written out because a pointer to member cannot name one element
  // of the array.
  for (std::size_t i = 0; i < ColorProperties.size(); ++i)
    if (now.Colors[i] != before.Colors[i] && FSeen.Colors[i] == now.Colors[i])
      emit(this->*ColorProperties[i].Changed)(qt::ToQColor(now.Colors[i]));
}

// Size and device pixels.

// A widget larger than the largest chart shows the largest, at its top left.
QSize Rot3DWidget::ChartSize() const {
  return {std::min(width(), platform::MaxControlSize), std::min(height(), platform::MaxControlSize)};
}

void Rot3DWidget::FollowSize() {
  const QSize size = ChartSize();
  // With both sizes already right this returns at once, which lets each Change call it. The
  // chart's own size is compared too, since it can be altered through chart().
  if (Image().size() == size && FChart->Width() == size.width() && FChart->Height() == size.height()) return;
  // Replaced before SetBounds, as the chart may paint during that call and needs an image of the
  // new size.
  Image() = QImage(size, QImage::Format_RGB32);
  Image().fill(qt::ToQColor(FChart->ColorChart()));
  const int flushes = FFlushes;
  FChart->SetBounds(0, 0, size.width(), size.height());
  PlaceCenter(FCenterFraction);
  if (FFit) FChart->FitView();
  // Paints only if none of the calls above caused a flush: a count still at its earlier value
  // means that nothing has been shown in the new image.
  if (FFlushes == flushes) FChart->Paint();
  NoteChanges(TSource::Resize);
}

// A fraction of 0.25 in a chart 400 wide puts the centre at 100; results beyond 16 bits saturate.
void Rot3DWidget::PlaceCenter(QPointF fraction) {
  FChart->SetCentX(ToInt16(fraction.x() * FChart->Width()));
  FChart->SetCentY(ToInt16(fraction.y() * FChart->Height()));
}

// At a fractional ratio a chart pixel may also show on a device pixel that reaches into
// its neighbours.
QRect Rot3DWidget::ToWidget(const QRect& chartArea) const {
  // At ratio 1.5, chart pixel 1 shows on device pixels 1 and 2, but widget pixel 1 starts at
  // device position 1.5. Device pixel 1 thus reaches into widget pixel 0, and the area has to grow
  // by one on each side.
  return IsWhole(devicePixelRatioF()) ? chartArea : chartArea.adjusted(-1, -1, 1, 1);
}

QPoint Rot3DWidget::ToSurface(QPointF position) const { return chartPixelAt(position); }

QPoint Rot3DWidget::chartPixelAt(QPointF position) const {
  const double ratio = devicePixelRatioF();
  // Goes through the device pixel, as DrawPicture does, so the result is the chart pixel seen at
  // that spot. At ratio 1.5, position 0.7 lies on device pixel 1, which shows chart pixel 1, not
  // 0. Positions outside the widget are not clamped.
  const auto pixel = [ratio](double at) { return ChartPixelOfDevice(int(std::floor(at * ratio)), ratio); };
  return {pixel(position.x()), pixel(position.y())};
}

// The surface.

platform::TPixelView Rot3DWidget::Pixels() { return qt::PixelView(Image()); }

void Rot3DWidget::Flush(const platform::TRect& area) {
  // FollowSize reads this count to learn whether the chart has already painted.
  ++FFlushes;
  ShowNow(ToWidget(qt::ToQRect(area)));
  // A change made through chart() is signalled once control is back in the event loop.
  if (!FChecking) {
    // Keeps one check queued at a time, however many flushes come before it runs. The flag is
    // cleared before NoteChanges, so a flush caused by a slot can queue another. With this widget
    // as context, Qt drops the call if the widget is destroyed first.
    FChecking = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FChecking = false;
          NoteChanges(TSource::Call);
        },
        Qt::QueuedConnection);
  }
}

// Leaves the painting to Qt's next paint event, where update requests are merged.
void Rot3DWidget::Invalidate(const platform::TRect& area) { update(ToWidget(qt::ToQRect(area))); }

void Rot3DWidget::Redraw(const QRegion&) { FChart->Paint(); }

// The order sets what lies on top: the selection covers the picture, and the focus frame covers
// both.
void Rot3DWidget::DrawArea(QPainter& painter, const QRect& area) {
  DrawPicture(painter, area);
  DrawSelection(painter, area);
  if (!FFocusFrame) return;
  // Inside the chart's own frame, in the palette's highlight colour.
  painter.save();
  painter.setClipRect(area);
  painter.setPen(QPen(palette().highlight().color(), FocusFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  // The pen is centred on the rectangle, so with width 2 and an inset of 2 it covers the band from
  // 1 to 3 pixels inside the edge, leaving the outermost pixel to the chart.
  painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
  painter.restore();
}

// Device pixel d (counted from the widget's left or top) shows chart pixel
// floor((d + 1/2) / r) at the ratio r: at a whole ratio k each chart pixel is an exact
// k x k block (Qt's own scaling); at a fractional one, blocks of the two nearest whole
// sizes. The chart's last pixel also covers the device pixel that the widget's edge cuts;
// beyond the largest chart the widget shows the window colour.
void Rot3DWidget::DrawPicture(QPainter& painter, const QRect& area) {
  const QImage& picture = Image();
  const double ratio = devicePixelRatioF();
  for (const QRect& uncovered : QRegion(area) - QRect(QPoint(0, 0), picture.size()))
    painter.fillRect(uncovered, palette().window());
  if (IsWhole(ratio)) {
    const QRect source = area & picture.rect();
    if (!source.isEmpty()) painter.drawImage(source.topLeft(), picture, source);
    return;
  }
  // Rounds outwards to whole device pixels. QRect's corners are inclusive, hence the -1: at ratio
  // 1.5 an area from x = 1 of width 2 spans 1.5 to 4.5 and takes device columns 1 to 4.
  const QRect device(QPoint(int(std::floor(area.x() * ratio)), int(std::floor(area.y() * ratio))),
                     QPoint(int(std::ceil((area.x() + area.width()) * ratio)) - 1,
                            int(std::ceil((area.y() + area.height()) * ratio)) - 1));
  const auto chartPixel = [ratio](int at, int size) {
    const int pixel = ChartPixelOfDevice(at, ratio);
    // A chart 101 wide at ratio 1.5 ends at device position 151.5; device pixel 151 maps to chart
    // pixel 101, one past the end, and is given pixel 100. At the largest size the widget may go
    // on beyond the chart, so nothing is pulled back there.
    return pixel == size && size < platform::MaxControlSize ? size - 1 : pixel;
  };
  // The column mapping is the same for each row, so it is worked out once.
  std::vector<int> columns(device.width());
  for (int x = 0; x < device.width(); ++x) columns[x] = chartPixel(device.x() + x, picture.width());
  QImage shown(device.size(), QImage::Format_RGB32);
  const QRgb window = palette().window().color().rgb();
  for (int y = 0; y < device.height(); ++y) {
    const int row = chartPixel(device.y() + y, picture.height());
    auto* out = reinterpret_cast<QRgb*>(shown.scanLine(y));
    // A row below the picture has no source line; the null pointer makes the whole row window
    // colour.
    const auto* in = row < picture.height() ? reinterpret_cast<const QRgb*>(picture.constScanLine(row)) : nullptr;
    for (int x = 0; x < device.width(); ++x) out[x] = in && columns[x] < picture.width() ? in[columns[x]] : window;
  }
  // With the ratio set on the image and the position divided by it, each image pixel lands on one
  // device pixel and Qt does no scaling of its own.
  shown.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(device.x() / ratio, device.y() / ratio), shown);
}

}  // namespace rot3d
