#include <rot3d/platform/Canvas.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include <rot3d/platform/Avx2Clones.h>
#include <rot3d/platform/Bitmap.h>

namespace rot3d::platform {
namespace {

// Buffer coordinates of far-away points need 33 bits, and their products up to 67.
using Int64 = std::int64_t;
__extension__ using Int128 = __int128;

Int128 FloorDiv(Int128 a, Int128 b) {  // b > 0
  const Int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

Int128 CeilDiv(Int128 a, Int128 b) {  // b > 0
  return -FloorDiv(-a, b);
}

// Row fills are most of a repaint's time; an AVX2 clone, where the processor has it,
// stores twice as much a cycle as the baseline's SSE2.
ROT3D_AVX2_CLONES void FillPixels(std::uint32_t* p, Int64 n, std::uint32_t pixel) {
  std::fill_n(p, n, pixel);
}

// The bounding box of the pixels painted by one canvas operation.
class TPaintedArea {
 public:
  void Add(Int64 x, Int64 y) { Add(x, y, x + 1, y + 1); }
  void Add(Int64 left, Int64 top, Int64 right, Int64 bottom) {
    if (left >= right || top >= bottom) return;
    FLeft = std::min(FLeft, left);
    FTop = std::min(FTop, top);
    FRight = std::max(FRight, right);
    FBottom = std::max(FBottom, bottom);
  }
  // Painted pixels lie in the clip, so the box fits a TRect.
  TRect Rect() const {
    if (FLeft >= FRight) return {};
    return {static_cast<int>(FLeft), static_cast<int>(FTop), static_cast<int>(FRight), static_cast<int>(FBottom)};
  }

 private:
  Int64 FLeft = std::numeric_limits<Int64>::max();
  Int64 FTop = std::numeric_limits<Int64>::max();
  Int64 FRight = std::numeric_limits<Int64>::min();
  Int64 FBottom = std::numeric_limits<Int64>::min();
};

// Painting on a view: canvas points are moved by the view's origin into 64-bit buffer
// coordinates, and everything is clipped to the view's clip rectangle.
class TPainter {
 public:
  explicit TPainter(const TPixelView& view) : FView(view) {}
  void SetColor(TColor color) { FPixel = ColorToPixel(color); }

  void Line(TPoint a, TPoint b) { BufferLine(X(a.X), Y(a.Y), X(b.X), Y(b.Y)); }
  void Fill(const TRect& r) { BufferFill(X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)); }
  Int64 X(int x) const { return Int64{x} + FView.Origin.X; }
  Int64 Y(int y) const { return Int64{y} + FView.Origin.Y; }

  // The pixels [left, right) x [top, bottom) that lie in the clip.
  void BufferFill(Int64 left, Int64 top, Int64 right, Int64 bottom) {
    const TRect& c = FView.Clip;
    left = std::max<Int64>(left, c.Left);
    top = std::max<Int64>(top, c.Top);
    right = std::min<Int64>(right, c.Right);
    bottom = std::min<Int64>(bottom, c.Bottom);
    if (left >= right || top >= bottom) return;
    if (left == 0 && right == FView.Stride)  // whole rows lie one after the other
      FillPixels(FView.Bits + top * FView.Stride, (bottom - top) * FView.Stride, FPixel);
    else
      for (Int64 y = top; y < bottom; ++y) FillPixels(FView.Bits + y * FView.Stride + left, right - left, FPixel);
    FArea.Add(left, top, right, bottom);
  }

  // A line from (x1, y1) to (x2, y2) without its end point. Only the visible major steps
  // are walked; the first and last of them are found by exact arithmetic.
  void BufferLine(Int64 x1, Int64 y1, Int64 x2, Int64 y2) {
    const Int64 dx = x2 - x1;
    const Int64 dy = y2 - y1;
    if (dx == 0 && dy == 0) return;
    const TRect& c = FView.Clip;
    const TAxis x{x1, dx, c.Left, c.Right, 1};
    const TAxis y{y1, dy, c.Top, c.Bottom, FView.Stride};
    if (std::llabs(dx) > std::llabs(dy))
      Steps(TLine(x, y));
    else
      Steps(TLine(y, x));
  }

  TRect Painted() const { return FArea.Rect(); }

 private:
  // One axis of a line: start, signed length, visible range [low, high), and how far the
  // buffer address moves for one pixel along it.
  struct TAxis {
    Int64 Start;
    Int64 Delta;
    Int64 Low;
    Int64 High;
    Int64 PixelStep;
    Int64 Sign() const { return Delta > 0 ? 1 : (Delta < 0 ? -1 : 0); }
    bool Contains(Int64 v) const { return v >= Low && v < High; }
    // The k >= 0 (unbounded above) with Start + Sign() * k inside [Low, High), as [first, last).
    std::pair<Int64, Int64> VisibleOffsets() const {
      if (Delta >= 0) return {Low - Start, High - Start};
      return {Start - High + 1, Start - Low + 1};
    }
  };

  // Step i (0 <= i < n) paints major = start + i * sign and minor = start + sign * m(i), where
  // m(i) = floor((2 i |dminor| + c) / 2n) is i |dminor| / n rounded to the nearest integer,
  // an exact half going to the smaller screen coordinate.
  struct TLine {
    TLine(const TAxis& major, const TAxis& minor)
        : Major(major), Minor(minor), N(std::llabs(major.Delta)), A(std::llabs(minor.Delta)),
          C(minor.Delta > 0 ? N - 1 : N) {}
    Int64 M(Int64 i) const {
      if ((i | A) < (Int64{1} << 30)) return (2 * i * A + C) / (2 * N);  // no overflow: the cheap division
      return static_cast<Int64>((Int128{2} * i * A + C) / (2 * N));
    }
    Int64 MajorAt(Int64 i) const { return Major.Start + Major.Sign() * i; }
    Int64 MinorAt(Int64 i) const { return Minor.Start + Minor.Sign() * M(i); }
    bool XMajor() const { return Major.PixelStep == 1; }

    // The steps whose pixel lies in the clip, as [first, last).
    std::pair<Int64, Int64> VisibleSteps() const {
      // Every pixel lies within the end points' bounding box: the common short line needs no division.
      if (Major.Contains(Major.Start) && Major.Contains(Major.Start + Major.Delta) && Minor.Contains(Minor.Start) &&
          Minor.Contains(Minor.Start + Minor.Delta))
        return {0, N};
      auto [first, last] = Major.VisibleOffsets();
      first = std::max<Int64>(first, 0);
      last = std::min<Int64>(last, N);
      const auto [mLow, mHigh] = Minor.VisibleOffsets();
      if (A == 0) {
        if (mLow > 0 || mHigh <= 0) return {0, 0};
        return {first, last};
      }
      // m(i) >= mLow <=> 2 i A + C >= 2N mLow, and m(i) < mHigh <=> 2 i A + C < 2N mHigh.
      const Int128 from = CeilDiv(Int128{2} * N * mLow - C, Int128{2} * A);
      const Int128 to = CeilDiv(Int128{2} * N * mHigh - C, Int128{2} * A);
      first = static_cast<Int64>(std::max<Int128>(from, first));
      last = static_cast<Int64>(std::min<Int128>(to, last));
      return {first, last};
    }

    TAxis Major, Minor;
    Int64 N, A, C;
  };

  void Steps(const TLine& line) {
    const auto [first, last] = line.VisibleSteps();
    if (first >= last) return;
    const Int64 den = 2 * line.N;
    Int64 rest = first == 0 ? line.C % den : static_cast<Int64>((Int128{2} * first * line.A + line.C) % den);
    // An index rather than a pointer: after the last pixel it may point outside the buffer.
    Int64 at = Index(line, first);
    const Int64 majorStep = line.Major.Sign() * line.Major.PixelStep;
    const Int64 minorStep = line.Minor.Sign() * line.Minor.PixelStep;
    std::uint32_t* const bits = FView.Bits;
    const std::uint32_t pixel = FPixel;
    for (Int64 i = first; i < last; ++i) {
      bits[at] = pixel;
      at += majorStep;
      rest += 2 * line.A;
      if (rest >= den) {
        rest -= den;
        at += minorStep;
      }
    }
    // A line is monotone in both axes, so its first and last visible pixels bound it.
    AddPixel(line, first);
    AddPixel(line, last - 1);
  }

  Int64 Index(const TLine& line, Int64 i) const {
    const Int64 u = line.MajorAt(i), w = line.MinorAt(i);
    return line.XMajor() ? w * FView.Stride + u : u * FView.Stride + w;
  }
  void AddPixel(const TLine& line, Int64 i) {
    if (line.XMajor())
      FArea.Add(line.MajorAt(i), line.MinorAt(i));
    else
      FArea.Add(line.MinorAt(i), line.MajorAt(i));
  }

  const TPixelView& FView;
  std::uint32_t FPixel = 0;
  TPaintedArea FArea;
};

// A polygon edge with ya < yb, and where it crosses the scanlines from ya up.
class TEdge {
 public:
  TEdge(Int64 xa, Int64 ya, Int64 xb, Int64 yb) : FXa(xa), FYa(ya), FYb(yb), FDx(xb - xa), FDy(yb - ya) {}
  Int64 Top() const { return FYa; }
  Int64 Bottom() const { return FYb; }  // exclusive

  // The crossing on scanline y is xa + ceil((y - ya) dx / dy), kept as the quotient and a
  // remainder so that the next scanline costs two additions.
  void Start(Int64 y) {
    const Int128 n = Int128{y - FYa} * FDx;
    const Int128 q = CeilDiv(n, FDy);
    FX = FXa + static_cast<Int64>(q);
    FRest = static_cast<Int64>(q * FDy - n);  // 0 <= FRest < dy
    FStepX = static_cast<Int64>(FloorDiv(FDx, FDy));
    FStepRest = FDx - FStepX * FDy;
  }
  Int64 X() const { return FX; }
  // Without a branch: the carry comes at irregular scanlines, where a branch mispredicts.
  void Next() {
    const Int64 rest = FRest - FStepRest;
    const bool carry = rest < 0;
    FX += FStepX + carry;
    FRest = carry ? rest + FDy : rest;
  }

 private:
  Int64 FXa, FYa, FYb, FDx, FDy;
  Int64 FX = 0, FRest = 0, FStepX = 0, FStepRest = 0;
};

// Alternate-rule fill: on each visible scanline, the spans between pairs of crossings.
void FillPolygon(TPainter& painter, const TRect& clip, std::span<const TPoint> vertices) {
  std::vector<TEdge> edges;
  edges.reserve(vertices.size());
  Int64 top = clip.Bottom;
  Int64 bottom = clip.Top;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const TPoint& a = vertices[i];
    const TPoint& b = vertices[(i + 1) % vertices.size()];
    if (a.Y == b.Y) continue;
    const Int64 ax = painter.X(a.X), ay = painter.Y(a.Y);
    const Int64 bx = painter.X(b.X), by = painter.Y(b.Y);
    edges.push_back(ay < by ? TEdge(ax, ay, bx, by) : TEdge(bx, by, ax, ay));
    top = std::min(top, std::max<Int64>(edges.back().Top(), clip.Top));
    bottom = std::max(bottom, std::min<Int64>(edges.back().Bottom(), clip.Bottom));
  }
  for (TEdge& e : edges)
    if (e.Top() < bottom && e.Bottom() > top) e.Start(std::max(e.Top(), top));
  std::vector<Int64> crossings;
  crossings.reserve(edges.size());
  for (Int64 y = top; y < bottom; ++y) {
    crossings.clear();
    for (TEdge& e : edges) {
      if (y < e.Top() || y >= e.Bottom()) continue;
      crossings.push_back(e.X());
      e.Next();
    }
    if (crossings.size() == 2) {  // most scanlines: one span, and no call of the sort
      const auto [left, right] = std::minmax(crossings[0], crossings[1]);
      painter.BufferFill(left, y, right, y + 1);
      continue;
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) painter.BufferFill(crossings[k], y, crossings[k + 1], y + 1);
  }
}

}  // namespace

void TCanvas::SetView(const TPixelView& view) {
  FView = view;
  FView.Clip = Intersect(view.Clip, {0, 0, view.Bits ? view.Width : 0, view.Bits ? view.Height : 0});
  const TRect& clip = FView.Clip;
  FClipOffsetX = Int64{FView.Origin.X} - clip.Left;
  FClipOffsetY = Int64{FView.Origin.Y} - clip.Top;
  FClipWidth = static_cast<std::uint64_t>(clip.Width());
  FClipHeight = static_cast<std::uint64_t>(clip.Height());
  FUnobservedClipWidth = FObserver ? 0 : FClipWidth;
  FStride = FView.Stride;
  FClipBits = clip.IsEmpty() ? nullptr : FView.Bits + Int64{clip.Top} * FView.Stride + clip.Left;
}

void TCanvas::SetObserver(TCanvasObserver* observer) {
  FObserver = observer;
  FUnobservedClipWidth = FObserver ? 0 : FClipWidth;
}

void TCanvas::ObservedSetPixel(int x, int y, TColor color) {
  const Int64 bx = Int64{x} + FView.Origin.X;
  const Int64 by = Int64{y} + FView.Origin.Y;
  if (!InClip(bx, by)) return;
  FView.Bits[by * FView.Stride + bx] = ColorToPixel(color);
  Changed({static_cast<int>(bx), static_cast<int>(by), static_cast<int>(bx) + 1, static_cast<int>(by) + 1});
}

void TCanvas::Changed(const TRect& bufferArea) {
  if (FObserver && !bufferArea.IsEmpty()) FObserver->Changed(bufferArea);
}

void TCanvas::LineTo(int x, int y) {
  TPainter painter(FView);
  painter.SetColor(Pen.Color);
  painter.Line(FPenPos, {x, y});
  FPenPos = {x, y};
  Changed(painter.Painted());
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  // l < r and t < b below, so every coordinate used stays an int.
  const int l = std::min(x1, x2), r = std::max(x1, x2);
  const int t = std::min(y1, y2), b = std::max(y1, y2);
  // Pen and brush together cover [l, r) x [t, b), the outline all of its border, except
  // that a 1 x 1 rectangle paints nothing.
  if (l == r || t == b || (r - 1 == l && b - 1 == t)) return;
  TPainter painter(FView);
  if (Brush.Style() != TBrushStyle::bsClear) {
    painter.SetColor(Brush.Color());
    painter.Fill({l, t, r, b});  // the outline then covers the border
  }
  painter.SetColor(Pen.Color);
  painter.Line({r - 1, b - 1}, {l, b - 1});
  painter.Line({l, b - 1}, {l, t});
  painter.Line({l, t}, {r - 1, t});
  painter.Line({r - 1, t}, {r - 1, b - 1});
  Changed(painter.Painted());
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.size() < 2) return;
  if (std::all_of(points.begin(), points.end(), [&](const TPoint& p) { return p == points.front(); })) return;
  TPainter painter(FView);
  if (Brush.Style() != TBrushStyle::bsClear) {
    painter.SetColor(Brush.Color());
    FillPolygon(painter, FView.Clip, points);
  }
  painter.SetColor(Pen.Color);
  for (std::size_t i = 0; i < points.size(); ++i) painter.Line(points[i], points[(i + 1) % points.size()]);
  Changed(painter.Painted());
}

void TCanvas::FillRect(const TRect& rect) {
  if (Brush.Style() == TBrushStyle::bsClear) return;
  TPainter painter(FView);
  painter.SetColor(Brush.Color());
  painter.Fill(rect);
  Changed(painter.Painted());
}

TColor TCanvas::Pixel(int x, int y) const {
  const Int64 bx = Int64{x} + FView.Origin.X;
  const Int64 by = Int64{y} + FView.Origin.Y;
  if (!InClip(bx, by)) return clBlack;
  return PixelToColor(FView.Bits[by * FView.Stride + bx]);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  const TPixmap& source = bitmap.Pixels();
  const Int64 left = Int64{x} + FView.Origin.X;
  const Int64 top = Int64{y} + FView.Origin.Y;
  const Int64 l = std::max<Int64>(left, FView.Clip.Left);
  const Int64 t = std::max<Int64>(top, FView.Clip.Top);
  const Int64 r = std::min<Int64>(left + source.Width(), FView.Clip.Right);
  const Int64 b = std::min<Int64>(top + source.Height(), FView.Clip.Bottom);
  if (l >= r || t >= b) return;
  // A bitmap drawn onto its own canvas: copy from a snapshot so no row is read after it changed.
  const bool sameBuffer = source.Width() > 0 && source.Row(0) == FView.Bits;
  const TPixmap snapshot = sameBuffer ? source : TPixmap();
  const TPixmap& from = sameBuffer ? snapshot : source;
  for (Int64 row = t; row < b; ++row)
    std::copy_n(from.Row(static_cast<int>(row - top)) + (l - left), r - l, FView.Bits + row * FView.Stride + l);
  Changed({static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)});
}

}  // namespace rot3d::platform
