#include "Rot3DItemRun.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Avx2Clones.h>

#include "Rot3DGlyphs.h"

namespace rot3d {

using platform::TBitmap;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TPixelView;

namespace {

constexpr std::uint8_t FirstCharacter = 33;
constexpr std::size_t ProjectionBlock = 256;

// ProjectPoint and ClampScreenPoint in one step for the per-item loop, in double precision
// so that the loop can be vectorised. The sums are exact (matrix entries within +-500 and
// 16-bit coordinates keep them below 2^26, inside the 32 bits ProjectPoint works in), and
// the correctly rounded quotient truncates to the integer quotient: an inexact quotient
// lies at least 1 / ViewDistance from an integer, far beyond its rounding error.
class TItemProjection {
 public:
  explicit TItemProjection(const TDataLayerState& state)
      : FMatrix(Doubles(state.RotMatrix)),
        FDistance(std::max<std::int32_t>(state.ViewDistance, 1)),  // always 400..20000 in fact
        FCentX(state.CentX),
        FCentY(state.CentY) {}

  TPoint operator()(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const double dx = x, dy = y, dz = z;
    return {Screen(FCentX, FMatrix[0] * dx + FMatrix[1] * dy + FMatrix[2] * dz),
            Screen(FCentY, FMatrix[3] * dx + FMatrix[4] * dy + FMatrix[5] * dz)};
  }

 private:
  static std::array<double, 6> Doubles(const std::array<std::int32_t, 9>& m) {
    return {double(m[0]), double(m[1]), double(m[2]), double(m[3]), double(m[4]), double(m[5])};
  }
  // The quotient is held to +-2^16 before it becomes an integer: beyond that the centre
  // (a 16-bit value) cannot bring it back within the screen limit.
  std::int32_t Screen(std::int32_t centre, double sum) const {
    const double quotient = std::clamp(sum / FDistance, -65536.0, 65536.0);
    return ClampToScreen(centre + static_cast<std::int32_t>(quotient));
  }

  std::array<double, 6> FMatrix;
  double FDistance;
  std::int32_t FCentX, FCentY;
};

// Items [first, first + count) projected into `points`: the most of the layer's time after
// the pixels themselves, which AVX2 does in about half the baseline's time.
ROT3D_AVX2_CLONES void ProjectItems(const TItemProjection& project, const TDataLayerState& state, std::size_t first,
                                    std::size_t count, TPoint* points) {
  const std::int16_t* xs = state.ItemX.data() + first;
  const std::int16_t* ys = state.ItemY.data() + first;
  const std::int16_t* zs = state.ItemZ.data() + first;
  for (std::size_t i = 0; i < count; ++i) points[i] = project(xs[i], ys[i], zs[i]);
}

// The depths of items [first, first + count): m31 x + m32 y + m33 z, exact in 32 bits for
// 16-bit coordinates and entries within +-500.
ROT3D_AVX2_CLONES void ItemDepths(const TDataLayerState& state, std::size_t first, std::size_t count,
                                  std::int32_t* depths) {
  const std::int32_t a = state.RotMatrix[6], b = state.RotMatrix[7], c = state.RotMatrix[8];
  const std::int16_t* xs = state.ItemX.data() + first;
  const std::int16_t* ys = state.ItemY.data() + first;
  const std::int16_t* zs = state.ItemZ.data() + first;
  for (std::size_t i = 0; i < count; ++i) depths[i] = a * xs[i] + b * ys[i] + c * zs[i];
}

// The nearest and the farthest depth of items [first, end), for end > first.
ROT3D_AVX2_CLONES std::pair<std::int32_t, std::int32_t> DepthRange(const TDataLayerState& state, std::size_t first,
                                                                   std::size_t end) {
  const std::int32_t a = state.RotMatrix[6], b = state.RotMatrix[7], c = state.RotMatrix[8];
  const std::int16_t* xs = state.ItemX.data();
  const std::int16_t* ys = state.ItemY.data();
  const std::int16_t* zs = state.ItemZ.data();
  std::int32_t nearest = INT32_MAX, farthest = INT32_MIN;
  for (std::size_t k = first; k < end; ++k) {
    const std::int32_t depth = a * xs[k] + b * ys[k] + c * zs[k];
    nearest = std::min(nearest, depth), farthest = std::max(farthest, depth);
  }
  return {nearest, farthest};
}

// Draws the marks of the data layer on one canvas. Pixels and glyphs are written straight
// into the canvas's pixels with the canvas's SetPixel rule (inside the clip, else nothing).
class TMarkPainter {
 public:
  TMarkPainter(const TDataLayerState& state, TCanvas& canvas, bool monochrome)
      : TMarkPainter(state, &canvas, canvas.View(), monochrome) {}
  // A painter of pixel and glyph marks alone, on a view without a canvas.
  TMarkPainter(const TDataLayerState& state, const TPixelView& view, bool monochrome)
      : TMarkPainter(state, nullptr, view, monochrome) {}

  TMarkPainter(const TDataLayerState& state, TCanvas* canvas, const TPixelView& view, bool monochrome)
      : FState(state), FCanvas(canvas), FView(view), FMonochrome(monochrome) {
    for (std::size_t i = 0; i < FColors.size(); ++i) {
      FColors[i] = monochrome ? platform::clBlack : state.ColorTable[i];
      FPixels[i] = platform::ColorToPixel(FColors[i]);
    }
  }

  // The colour of item k with these flags, and the pixel of that colour, so that an own
  // colour is read once.
  TColor Color(std::uint8_t flags, std::size_t k) const {
    if (!(flags & OwnColorFlag)) return FColors[flags & ColorIndexMask];
    return FMonochrome ? platform::clBlack : OwnColor(k);
  }
  std::uint32_t Pixel(std::uint8_t flags, TColor color) const {
    if (!(flags & OwnColorFlag)) return FPixels[flags & ColorIndexMask];
    return color >= 0 ? platform::RGBToPixel(color) : platform::ColorToPixel(color);
  }

  // A mark that is no character: a glyph, or one pixel.
  void Shape(std::uint8_t code, TPoint p, std::uint32_t pixel) {
    const TPoint b{p.X + FView.Origin.X, p.Y + FView.Origin.Y};
    if (code >= FirstGlyph && code <= LastGlyph) {
      PutGlyph(FView, code - FirstGlyph, b, pixel);
    } else {
      PutPixel(FView, b.X, b.Y, pixel);
    }
  }
  // The same nearest in front.
  void Shape(std::uint8_t code, TPoint p, std::uint32_t pixel, TDepthView depths, std::int32_t depth) {
    const TPoint b{p.X + FView.Origin.X, p.Y + FView.Origin.Y};
    if (code >= FirstGlyph && code <= LastGlyph) {
      PutGlyph(FView, depths, code - FirstGlyph, b, pixel, depth);
    } else {
      PutPixel(FView, depths, b.X, b.Y, pixel, depth);
    }
  }

  // The same into a plane of nearest items: item k's number in the plane.
  void Shape(std::uint8_t code, TPoint p, const TItemView& items, std::size_t k, std::int32_t depth) {
    const TPoint b{p.X + FView.Origin.X, p.Y + FView.Origin.Y};
    const std::uint32_t key = items.Key(static_cast<std::uint32_t>(k - items.First), depth);
    if (code >= FirstGlyph && code <= LastGlyph) {
      PutGlyph(FView, items, code - FirstGlyph, b, key, depth);
    } else {
      PutPixel(FView, items, b.X, b.Y, key, depth);
    }
  }

  // The character centred on p (halves truncated), without a background; the text output
  // leaves the pen just right of the cell's top-right pixel.
  void Character(std::uint8_t code, TPoint p, TColor color) {
    platform::TFont& font = FCanvas->Font;
    font.SetStyle(FState.TextFontStyle);
    font.SetSize(FState.TextMarkSize);
    font.SetColor(color);
    const std::string text(1, static_cast<char>(code));
    const platform::TSize extent = FCanvas->TextExtent(text);
    FCanvas->Brush.SetStyle(TBrushStyle::bsClear);
    FCanvas->TextOut(p.X - extent.Width / 2, p.Y - extent.Height / 2, text);
  }

 private:
  TColor OwnColor(std::size_t k) const { return FState.OwnColors[k / OwnColorBlock][k % OwnColorBlock]; }

  const TDataLayerState& FState;
  TCanvas* FCanvas;  // for character marks
  const TPixelView FView;
  const bool FMonochrome;
  std::array<TColor, 32> FColors{};
  std::array<std::uint32_t, 32> FPixels{};
};

bool IsCharacter(std::uint8_t code) { return code >= FirstCharacter; }

// Draws runs of items in array order on one canvas (DrawItemRun).
class TRunPainter {
 public:
  TRunPainter(const TDataLayerState& state, TCanvas& canvas, bool monochrome, bool followsEarlierItems)
      : FState(state),
        FCanvas(canvas),
        FMonochrome(monochrome),
        FFollowsEarlierItems(followsEarlierItems),
        FProject(state),
        FPainter(state, canvas, monochrome) {}

  TRunEffects Draw(TItemRun run) {
    const auto flags = FState.ItemFlags;
    const auto marks = FState.ItemMark;
    TRunEffects effects;
    bool penKnown = FFollowsEarlierItems;
    std::array<TPoint, ProjectionBlock> points;
    for (std::size_t first = run.First; first < run.End; first += points.size()) {
      const std::size_t n = std::min(points.size(), run.End - first);
      ProjectItems(FProject, FState, first, n, points.data());
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = first + i;
        const std::uint8_t f = flags[k];
        const TPoint p = points[i];
        switch (f & DrawKindMask) {
          case dkMoveTo:
            FCanvas.MoveTo(p.X, p.Y);
            effects.PenMoved = penKnown = true;
            break;
          case dkLineTo:
            if (!penKnown) [[unlikely]] {
              const TPoint from = PenBefore(k);
              FCanvas.MoveTo(from.X, from.Y);
            }
            FCanvas.Pen.Color = FPainter.Color(f, k);
            FCanvas.LineTo(p.X, p.Y);
            effects.PenColor = effects.PenMoved = penKnown = true;
            break;
          case dkMark: {
            const TColor color = FPainter.Color(f, k);
            FCanvas.Pen.Color = color;
            effects.PenColor = true;
            if (IsCharacter(marks[k])) [[unlikely]] {
              FPainter.Character(marks[k], p, color);
              effects.Character = effects.PenMoved = penKnown = true;
            } else {
              FPainter.Shape(marks[k], p, FPainter.Pixel(f, color));
            }
            break;
          }
          default:
            break;
        }
      }
    }
    return effects;
  }

 private:
  // Where the items before `item` leave the pen. Called only before anything of this run
  // has moved the pen or changed the font, so the canvas still holds both as they were
  // before the first item.
  TPoint PenBefore(std::size_t item) const {
    for (std::size_t j = item; j-- > 0;) {
      if (!MovesPen(FState.ItemFlags[j], FState.ItemMark[j])) continue;
      TCanvas penOnly;  // no pixels: the item only moves the pen
      penOnly.Font = FCanvas.Font;
      TRunPainter(FState, penOnly, FMonochrome, true).Draw({j, j + 1});
      return penOnly.PenPos();
    }
    return FCanvas.PenPos();
  }

  const TDataLayerState& FState;
  TCanvas& FCanvas;
  const bool FMonochrome;
  const bool FFollowsEarlierItems;
  const TItemProjection FProject;
  TMarkPainter FPainter;
};

}  // namespace

bool OnlyShapeMarks(const TDataLayerState& state, TItemRun run) {
  for (std::size_t k = run.First; k < run.End; ++k) {
    const std::uint8_t kind = state.ItemFlags[k] & DrawKindMask;
    if (kind != 0 && (kind != dkMark || IsCharacter(state.ItemMark[k]))) return false;
  }
  return true;
}

namespace {

// The marks of a run drawn by depth: put(code, point, item, flags, depth) for each.
template <class Put>
TNearestMark DrawNearest(const TDataLayerState& state, const TMarkPainter& painter, TItemRun run, Put put) {
  const TItemProjection project(state);
  TNearestMark nearest;
  std::size_t nearestItem = 0;
  std::array<TPoint, ProjectionBlock> points;
  std::array<std::int32_t, ProjectionBlock> itemDepths;
  for (std::size_t first = run.First; first < run.End; first += points.size()) {
    const std::size_t n = std::min(points.size(), run.End - first);
    ProjectItems(project, state, first, n, points.data());
    ItemDepths(state, first, n, itemDepths.data());
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t k = first + i;
      const std::uint8_t f = state.ItemFlags[k];
      if ((f & DrawKindMask) != dkMark) continue;
      put(state.ItemMark[k], points[i], k, f, itemDepths[i]);
      if (!nearest.Found || itemDepths[i] <= nearest.Depth) nearest = {true, itemDepths[i], {}}, nearestItem = k;
    }
  }
  if (nearest.Found) nearest.Color = painter.Color(state.ItemFlags[nearestItem], nearestItem);
  return nearest;
}

}  // namespace

TNearestMark DrawNearestRun(const TDataLayerState& state, const TPixelView& view, TDepthView depths, bool monochrome,
                            TItemRun run) {
  TMarkPainter painter(state, view, monochrome);
  return DrawNearest(state, painter, run, [&](std::uint8_t code, TPoint p, std::size_t k, std::uint8_t f, std::int32_t depth) {
    painter.Shape(code, p, painter.Pixel(f, painter.Color(f, k)), depths, depth);
  });
}

TNearestMark DrawNearestRun(const TDataLayerState& state, const TPixelView& view, const TItemView& items,
                            bool monochrome, TItemRun run) {
  TMarkPainter painter(state, view, monochrome);
  return DrawNearest(state, painter, run, [&](std::uint8_t code, TPoint p, std::size_t k, std::uint8_t, std::int32_t depth) {
    painter.Shape(code, p, items, k, depth);
  });
}

TItemView NearestItems(const TDataLayerState& state, std::uint32_t* plane, TItemRun run) {
  const auto& m = state.RotMatrix;
  TItemView items{plane, run.First, state.ItemX.data(), state.ItemY.data(), state.ItemZ.data(), m[6], m[7], m[8]};
  if (run.First == run.End) return items;
  const auto [nearest, farthest] = DepthRange(state, run.First, run.End);
  items.Nearest = nearest;
  items.IndexBits = std::bit_width(run.End - run.First - 1);
  // The largest cut depth below None's, None >> IndexBits.
  const auto range = static_cast<std::uint32_t>(farthest - nearest);
  while ((range >> items.Shift) >= (TItemView::None >> items.IndexBits)) ++items.Shift;
  return items;
}

void LayNearestRow(const TDataLayerState& state, bool monochrome, const TItemView& items, std::ptrdiff_t row,
                   std::int32_t* front, std::uint32_t* picture, int width) {
  const TMarkPainter painter(state, TPixelView{}, monochrome);
  std::uint32_t* plane = items.Items + row;
  for (int x = 0; x < width; ++x) {
    if (plane[x] == TItemView::None) continue;
    const std::int32_t depth = items.Depth(plane[x]);
    if (depth <= front[x]) {
      const std::size_t k = items.Item(plane[x]);
      const std::uint8_t f = state.ItemFlags[k];
      front[x] = depth, picture[x] = painter.Pixel(f, painter.Color(f, k));
    }
    plane[x] = TItemView::None;
  }
}

void TakeOver(TCanvas& canvas, const TRunEffects& effects, const platform::TCanvasState& end) {
  if (effects.PenColor) canvas.Pen.Color = end.Pen.Color;
  if (effects.Character) {
    canvas.Font.SetStyle(end.Font.Style());
    canvas.Font.SetHeight(end.Font.Height());
    canvas.Font.SetColor(end.Font.Color());
    canvas.Brush.SetStyle(TBrushStyle::bsClear);
  }
  if (effects.PenMoved) canvas.MoveTo(end.PenPos.X, end.PenPos.Y);
}

bool MovesPen(std::uint8_t flags, std::uint8_t code) {
  const std::uint8_t kind = flags & DrawKindMask;
  return kind == dkMoveTo || kind == dkLineTo || (kind == dkMark && IsCharacter(code));
}

std::size_t ItemCount(const TDataLayerState& state) {
  return std::min({state.ItemX.size(), state.ItemY.size(), state.ItemZ.size(), state.ItemFlags.size(),
                   state.ItemMark.size()});
}

TRunEffects DrawItemRun(const TDataLayerState& state, TCanvas& canvas, bool monochrome, bool followsEarlierItems,
                        TItemRun run) {
  return TRunPainter(state, canvas, monochrome, followsEarlierItems).Draw(run);
}

void DrawDataLayer(const TDataLayerState& state, TBitmap& bitmap, bool monochrome) {
  const std::size_t count = ItemCount(state);
  if (count == 0) return;
  DrawItemRun(state, bitmap.Canvas(), monochrome, true, {0, count});
}

}  // namespace rot3d
