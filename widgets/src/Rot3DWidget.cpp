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

static_assert(int(Rot3DWidget::maPan) == int(MouseActMode::maPan) &&
              int(Rot3DWidget::maRotAndZoom) == int(MouseActMode::maRotAndZoom));
static_assert(int(Rot3DWidget::bbFaces) == int(TBoundingBox::bbFaces));
static_assert(int(Rot3DWidget::fsEngraved) == int(TFrameStyle::fsEngraved) &&
              int(Rot3DWidget::fsLowered) == int(TFrameStyle::fsLowered));

std::int16_t ToInt16(double value) {
  const std::int32_t rounded = RoundHalfEven(value);
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(rounded, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

std::int16_t ToInt16(int value) { return ToInt16(static_cast<double>(value)); }

}  // namespace

Rot3DWidget::Rot3DWidget(QWidget* parent) : TSurfaceWindow(parent), FChart(std::make_unique<TRot3D>(nullptr)) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  qt::UseSystemClipboard();
  FCentreFraction = {double(FChart->CentX()) / FChart->Width(), double(FChart->CentY()) / FChart->Height()};
  FChart->SetParent(this);
  resize(sizeHint());
  FollowSize();
  FSeen = CurrentView();
  FHome = {viewAngleX(), viewAngleY(), viewAngleZ(), magnification(), FCentreFraction};
}

Rot3DWidget::~Rot3DWidget() { FChart->SetParent(nullptr); }

// Properties.

QColor Rot3DWidget::colorChart() const { return qt::ToQColor(FChart->ColorChart()); }
QColor Rot3DWidget::colorFrame() const { return qt::ToQColor(FChart->ColorFrame()); }
QColor Rot3DWidget::colorCubeFrame() const { return qt::ToQColor(FChart->ColorCubeFrame()); }
QColor Rot3DWidget::colorCubeHidLin() const { return qt::ToQColor(FChart->ColorCubeHidLin()); }
QColor Rot3DWidget::colorCubeFaceLow() const { return qt::ToQColor(FChart->ColorCubeFaceLow()); }
QColor Rot3DWidget::colorCubeFaceHigh() const { return qt::ToQColor(FChart->ColorCubeFaceHigh()); }

void Rot3DWidget::setViewAngleX(double angle) {
  Change(Source::Application, [&] { FChart->SetViewAngleX(angle); });
}
void Rot3DWidget::setViewAngleY(double angle) {
  Change(Source::Application, [&] { FChart->SetViewAngleY(angle); });
}
void Rot3DWidget::setViewAngleZ(double angle) {
  Change(Source::Application, [&] { FChart->SetViewAngleZ(angle); });
}
void Rot3DWidget::setViewAngles(double x, double y, double z) {
  Change(Source::Application, [&] { FChart->SetViewAngles(x, y, z); });
}
void Rot3DWidget::setMagnification(double magnification) {
  Change(Source::Application, [&] { FChart->SetMagnification(magnification); });
}
void Rot3DWidget::setCentre(const QPoint& centre) {
  Change(Source::Application, [&] {
    FChart->SetCentX(ToInt16(centre.x()));
    FChart->SetCentY(ToInt16(centre.y()));
  });
}
void Rot3DWidget::setMouseAction(MouseActMode action) { FChart->SetMouseAction(static_cast<rot3d::MouseActMode>(action)); }
void Rot3DWidget::setBoundBoxStyle(BoundingBox style) { FChart->SetBoundBoxStyle(static_cast<TBoundingBox>(style)); }
void Rot3DWidget::setBoundBoxSize(int size) { FChart->SetBoundBoxSize(ToInt16(size)); }
void Rot3DWidget::setAxSize(int size) { FChart->SetAxSize(ToInt16(size)); }
void Rot3DWidget::setShowAxes(bool show) { FChart->SetShowAxes(show); }
void Rot3DWidget::setFrameStyle(FrameStyle style) { FChart->SetFrameStyle(static_cast<TFrameStyle>(style)); }
void Rot3DWidget::setColorChart(const QColor& color) { FChart->SetColorChart(qt::FromQColor(color)); }
void Rot3DWidget::setColorFrame(const QColor& color) { FChart->SetColorFrame(qt::FromQColor(color)); }
void Rot3DWidget::setColorCubeFrame(const QColor& color) { FChart->SetColorCubeFrame(qt::FromQColor(color)); }
void Rot3DWidget::setColorCubeHidLin(const QColor& color) { FChart->SetColorCubeHidLin(qt::FromQColor(color)); }
void Rot3DWidget::setColorCubeFaceLow(const QColor& color) { FChart->SetColorCubeFaceLow(qt::FromQColor(color)); }
void Rot3DWidget::setColorCubeFaceHigh(const QColor& color) { FChart->SetColorCubeFaceHigh(qt::FromQColor(color)); }

void Rot3DWidget::copyToClipboard() {
  FollowSize();  // a hidden widget may not have heard of its new size yet
  FChart->CopyToClipboard();
}

// Change signals.

void Rot3DWidget::Change(Source source, const std::function<void()>& call) {
  FollowSize();  // a hidden widget hears of its new size only when shown
  call();
  NoteChanges(source);
}

Rot3DWidget::View Rot3DWidget::CurrentView() const {
  return {FChart->ViewAngleX(), FChart->ViewAngleY(), FChart->ViewAngleZ(), FChart->Magnification(), centre()};
}

void Rot3DWidget::NoteChanges(Source source) {
  const View now = CurrentView();
  // Exact comparisons, as the chart's own (which keeps every angle finite).
  const bool angles = now.AngleX != FSeen.AngleX || now.AngleY != FSeen.AngleY || now.AngleZ != FSeen.AngleZ;
  const bool distance = now.Magnification != FSeen.Magnification;
  const bool moved = now.Centre != FSeen.Centre;
  FSeen = now;
  if (moved && source != Source::Resize) {
    if (FChart->Width() > 0) FCentreFraction.setX(double(now.Centre.x()) / FChart->Width());
    if (FChart->Height() > 0) FCentreFraction.setY(double(now.Centre.y()) / FChart->Height());
  }
  if (source == Source::Application) {
    if (angles) FHome.AngleX = now.AngleX, FHome.AngleY = now.AngleY, FHome.AngleZ = now.AngleZ;
    if (distance) FHome.Magnification = now.Magnification;
    if (moved) FHome.CentreFraction = FCentreFraction;
  }
  // A slot may change the view again, and that change is signalled at once: a value
  // superseded so is not sent after it.
  if (angles) emit viewAnglesChanged(now.AngleX, now.AngleY, now.AngleZ);
  if (distance && FSeen.Magnification == now.Magnification) emit magnificationChanged(now.Magnification);
  if (moved && FSeen.Centre == now.Centre) emit centreChanged(now.Centre);
}

// Size and device pixels.

int Rot3DWidget::BlockSize() const { return std::max(1, qRound(devicePixelRatioF())); }

// A widget larger than the largest chart shows the largest, at its top left.
QSize Rot3DWidget::ChartSize() const {
  const double ratio = devicePixelRatioF();
  const int block = BlockSize();
  const auto fit = [&](int size) { return std::min(int(size * ratio) / block, platform::MaxControlSize); };
  return {fit(width()), fit(height())};
}

void Rot3DWidget::FollowSize() {
  const QSize size = ChartSize();
  if (Image().size() == size && FChart->Width() == size.width() && FChart->Height() == size.height()) return;
  Image() = QImage(size, QImage::Format_RGB32);
  Image().fill(qt::ToQColor(FChart->ColorChart()));
  const int flushes = FFlushes;
  FChart->SetBounds(0, 0, size.width(), size.height());
  PlaceCentre(FCentreFraction);
  if (FFlushes == flushes) FChart->Paint();
  NoteChanges(Source::Resize);
}

void Rot3DWidget::PlaceCentre(QPointF fraction) {
  FChart->SetCentX(ToInt16(fraction.x() * FChart->Width()));
  FChart->SetCentY(ToInt16(fraction.y() * FChart->Height()));
}

QRect Rot3DWidget::ToWidget(const QRect& chartArea) const {
  const double scale = BlockSize() / devicePixelRatioF();
  return QRectF(chartArea.x() * scale, chartArea.y() * scale, chartArea.width() * scale, chartArea.height() * scale)
      .toAlignedRect();
}

QPoint Rot3DWidget::ToSurface(QPointF position) const {
  const double scale = devicePixelRatioF() / BlockSize();
  return {int(std::floor(position.x() * scale)), int(std::floor(position.y() * scale))};
}

// The surface.

platform::TPixelView Rot3DWidget::Pixels() { return qt::PixelView(Image()); }

void Rot3DWidget::Flush(const platform::TRect& area) {
  ++FFlushes;
  ShowNow(ToWidget(qt::ToQRect(area)));
  // A change made through chart() is signalled once control is back in the event loop.
  if (!FChecking) {
    FChecking = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FChecking = false;
          NoteChanges(Source::Application);
        },
        Qt::QueuedConnection);
  }
}

void Rot3DWidget::Invalidate(const platform::TRect& area) { update(ToWidget(qt::ToQRect(area))); }

void Rot3DWidget::Redraw(const QRegion&) { FChart->Paint(); }

// Each chart pixel becomes a block of BlockSize() x BlockSize() device pixels (Qt scales
// by a whole factor without smoothing); what the picture does not cover (less than one
// block at a fractional ratio) shows the window colour.
void Rot3DWidget::DrawArea(QPainter& painter, const QRect& area) {
  const double ratio = devicePixelRatioF();
  const int block = BlockSize();
  const double toChart = ratio / block;
  const QRect source =
      QRectF(area.x() * toChart, area.y() * toChart, area.width() * toChart, area.height() * toChart).toAlignedRect() &
      Image().rect();
  for (const QRect& uncovered : QRegion(area) - ToWidget(Image().rect())) painter.fillRect(uncovered, palette().window());
  if (source.isEmpty()) return;
  Image().setDevicePixelRatio(toChart);
  painter.drawImage(QPointF(source.x() / toChart, source.y() / toChart), Image(), source);
}

}  // namespace rot3d
