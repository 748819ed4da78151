#include <rot3d/components/Rot3DDataLayer.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include <rot3d/components/Rot3DPaint.h>
#include <rot3d/platform/Avx2Clones.h>
#include <rot3d/platform/ThreadPool.h>

namespace rot3d {

using platform::TBitmap;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TPixelView;
using platform::TPixmap;

namespace {

using TGlyphRows = std::array<std::uint8_t, 7>;

constexpr std::array<TGlyphRows, 25> GlyphRows = {{
    {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00},  // 1 small plus
    {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00},  // 2 plus
    {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08},  // 3 large plus
    {0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00},  // 4 small diagonal cross
    {0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00},  // 5 diagonal cross
    {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},  // 6 large diagonal cross
    {0x00, 0x00, 0x1C, 0x1C, 0x1C, 0x00, 0x00},  // 7 small filled square
    {0x00, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x00},  // 8 filled square
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},  // 9 large filled square
    {0x00, 0x00, 0x1C, 0x14, 0x1C, 0x00, 0x00},  // 10 small open square
    {0x00, 0x3E, 0x22, 0x22, 0x22, 0x3E, 0x00},  // 11 open square
    {0x7F, 0x41, 0x41, 0x41, 0x41, 0x41, 0x7F},  // 12 large open square
    {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00},  // 13 small filled diamond
    {0x00, 0x08, 0x1C, 0x3E, 0x1C, 0x08, 0x00},  // 14 filled diamond
    {0x08, 0x1C, 0x3E, 0x7F, 0x3E, 0x1C, 0x08},  // 15 large filled diamond
    {0x00, 0x1C, 0x22, 0x22, 0x22, 0x1C, 0x00},  // 16 ring
    {0x1C, 0x22, 0x41, 0x41, 0x41, 0x22, 0x1C},  // 17 large ring
    {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55},  // 18 checkerboard
    {0x08, 0x14, 0x22, 0x41, 0x22, 0x14, 0x08},  // 19 open diamond
    {0x00, 0x08, 0x14, 0x22, 0x00, 0x00, 0x00},  // 20 small upward chevron
    {0x08, 0x14, 0x22, 0x41, 0x00, 0x00, 0x00},  // 21 upward chevron
    {0x00, 0x22, 0x14, 0x08, 0x00, 0x00, 0x00},  // 22 small downward chevron
    {0x41, 0x22, 0x14, 0x08, 0x00, 0x00, 0x00},  // 23 downward chevron
    {0x1C, 0x3E, 0x7F, 0x7F, 0x7F, 0x3E, 0x1C},  // 24 filled disc
    {0x63, 0x77, 0x3E, 0x1C, 0x3E, 0x77, 0x63},  // 25 bold diagonal cross
}};

}  // namespace

const std::array<std::array<std::uint8_t, 7>, 25> MarkGlyphs = GlyphRows;

namespace {

constexpr std::uint8_t FirstGlyph = 1;
constexpr std::uint8_t LastGlyph = 25;
constexpr std::uint8_t FirstCharacter = 33;
constexpr int GlyphReach = 3;  // a glyph covers its point +-3 pixels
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

// The pixels of one glyph as offsets from its point, row by row: row i of the table
// covers y + i - 4 (i = 1..7), bit b of a row covers x + 3 - b.
struct TGlyphShape {
  int Count = 0;
  std::array<TPoint, 49> Pixels{};
};

constexpr std::array<TGlyphShape, 25> GlyphShapes = [] {
  std::array<TGlyphShape, 25> result;
  for (std::size_t glyph = 0; glyph < GlyphRows.size(); ++glyph)
    for (int i = 0; i < 7; ++i)
      for (int b = 0; b < 7; ++b)
        if (GlyphRows[glyph][i] & (1u << b))
          result[glyph].Pixels[result[glyph].Count++] = {GlyphReach - b, i - GlyphReach};
  return result;
}();

// A glyph lying wholly inside the clip is written straight into the buffer by a function
// of its own, unrolled from its rows at compile time: row i covers centre + (i - 3) rows,
// bit b covers centre + 3 - b.
using TGlyphWriter = void (*)(std::uint32_t* centre, std::ptrdiff_t stride, std::uint32_t pixel);

template <std::uint8_t Bits>
void WriteGlyphRow(std::uint32_t* row, std::uint32_t pixel) {
  [&]<int... B>(std::integer_sequence<int, B...>) {
    ((Bits & (1u << B) ? void(row[GlyphReach - B] = pixel) : void()), ...);
  }(std::make_integer_sequence<int, 7>{});
}

template <std::size_t Glyph>
void WriteGlyph(std::uint32_t* centre, std::ptrdiff_t stride, std::uint32_t pixel) {
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (WriteGlyphRow<GlyphRows[Glyph][I]>(centre + (I - GlyphReach) * stride, pixel), ...);
  }(std::make_integer_sequence<int, 7>{});
}

constexpr std::array<TGlyphWriter, 25> GlyphWriters = []<std::size_t... G>(std::index_sequence<G...>) {
  return std::array<TGlyphWriter, 25>{&WriteGlyph<G>...};
}(std::make_index_sequence<25>{});

// Draws the marks of the data layer on one canvas. Pixels and glyphs are written straight into the
// canvas's pixels with the canvas's SetPixel rule (inside the clip, else nothing), through
// a fast path when a glyph lies wholly inside the clip.
class TMarkPainter {
 public:
  TMarkPainter(const TDataLayerState& state, TCanvas& canvas, bool monochrome)
      : FState(state), FCanvas(canvas), FView(canvas.View()) {
    for (std::size_t i = 0; i < FColors.size(); ++i) {
      FColors[i] = monochrome ? platform::clBlack : state.ColorTable[i];
      FPixels[i] = platform::ColorToPixel(FColors[i]);
    }
  }

  TColor Color(std::uint8_t flags) const { return FColors[flags & ColorIndexMask]; }

  // A mark that is no character: a glyph, or one pixel.
  void Shape(std::uint8_t code, TPoint p, std::uint8_t flags) {
    const std::uint32_t pixel = FPixels[flags & ColorIndexMask];
    if (code >= FirstGlyph && code <= LastGlyph) {
      GlyphMark(code - FirstGlyph, {p.X + FView.Origin.X, p.Y + FView.Origin.Y}, pixel);
    } else {
      PutPixel(p.X + FView.Origin.X, p.Y + FView.Origin.Y, pixel);
    }
  }

  // The character centred on p (halves truncated), without a background; the text output
  // leaves the pen just right of the cell's top-right pixel.
  void Character(std::uint8_t code, TPoint p, std::uint8_t flags) {
    platform::TFont& font = FCanvas.Font;
    font.SetStyle(FState.TextFontStyle);
    font.SetSize(FState.TextMarkSize);
    font.SetColor(Color(flags));
    const std::string text(1, static_cast<char>(code));
    const platform::TSize extent = FCanvas.TextExtent(text);
    FCanvas.Brush.SetStyle(TBrushStyle::bsClear);
    FCanvas.TextOut(p.X - extent.Width / 2, p.Y - extent.Height / 2, text);
  }

 private:
  void PutPixel(int bx, int by, std::uint32_t pixel) {
    if (FView.Clip.Contains(bx, by)) FView.Bits[static_cast<std::ptrdiff_t>(by) * FView.Stride + bx] = pixel;
  }

  void GlyphMark(int glyph, TPoint b, std::uint32_t pixel) {
    const platform::TRect& clip = FView.Clip;
    if (b.X - GlyphReach >= clip.Left && b.X + GlyphReach < clip.Right && b.Y - GlyphReach >= clip.Top &&
        b.Y + GlyphReach < clip.Bottom) {
      GlyphWriters[glyph](FView.Bits + static_cast<std::ptrdiff_t>(b.Y) * FView.Stride + b.X, FView.Stride, pixel);
    } else {
      const TGlyphShape& shape = GlyphShapes[glyph];
      for (int j = 0; j < shape.Count; ++j) PutPixel(b.X + shape.Pixels[j].X, b.Y + shape.Pixels[j].Y, pixel);
    }
  }

  const TDataLayerState& FState;
  TCanvas& FCanvas;
  const TPixelView FView;
  std::array<TColor, 32> FColors{};
  std::array<std::uint32_t, 32> FPixels{};
};


bool IsCharacter(std::uint8_t code) { return code >= FirstCharacter; }

// Moves, lines and character marks leave the pen on a point of their own; nothing else
// moves it.
bool MovesPen(std::uint8_t flags, std::uint8_t code) {
  const std::uint8_t kind = flags & DrawKindMask;
  return kind == dkMoveTo || kind == dkLineTo || (kind == dkMark && IsCharacter(code));
}

std::size_t ItemCount(const TDataLayerState& state) {
  return std::min({state.ItemX.size(), state.ItemY.size(), state.ItemZ.size(), state.ItemFlags.size(),
                   state.ItemMark.size()});
}

// Items [First, End) of the arrays.
struct TItemRun {
  std::size_t First = 0;
  std::size_t End = 0;
};

// What drawing a run of items changed of the canvas state that later drawing sees.
struct TRunEffects {
  bool PenColor = false;   // a line or a mark set the pen colour
  bool PenMoved = false;   // a move, a line or a character mark moved the pen
  bool Character = false;  // a character mark set the font and cleared the brush
};

// Draws runs of items in array order on one canvas. A run that does not follow the items
// before it on the same canvas does not know where they left the pen: it works that out
// only when a line needs it, from the last earlier item that moved the pen (or, when none
// did, from the canvas, which holds the pen as it was before the first item).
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
            FCanvas.Pen.Color = FPainter.Color(f);
            FCanvas.LineTo(p.X, p.Y);
            effects.PenColor = effects.PenMoved = penKnown = true;
            break;
          case dkMark:
            FCanvas.Pen.Color = FPainter.Color(f);
            effects.PenColor = true;
            if (IsCharacter(marks[k])) [[unlikely]] {
              FPainter.Character(marks[k], p, f);
              effects.Character = effects.PenMoved = penKnown = true;
            } else {
              FPainter.Shape(marks[k], p, f);
            }
            break;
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

// ---- Parts drawn at the same time ----

// A layer pixel that no item painted. Painted pixels are 0x00RRGGBB, so a set top byte
// tells them apart.
constexpr std::uint32_t Untouched = 0xFF000000u;

// The canvas attributes the data layer reads or leaves behind.
struct TCanvasState {
  platform::TPen Pen;
  platform::TBrush Brush;
  platform::TFont Font;
  TPoint PenPos;

  static TCanvasState Of(const TCanvas& canvas) { return {canvas.Pen, canvas.Brush, canvas.Font, canvas.PenPos()}; }
  void ApplyTo(TCanvas& canvas) const {
    canvas.Pen = Pen;
    canvas.Brush = Brush;
    canvas.Font = Font;
    canvas.MoveTo(PenPos.X, PenPos.Y);
  }
};

// How one part drew: what it changed, and the state its canvas ended in.
struct TPartResult {
  TRunEffects Effects;
  TCanvasState End;
};

// Part `part` of `parts` gets the items from count * part / parts on.
TItemRun PartRun(std::size_t count, int part, int parts) {
  const auto at = [&](int k) { return count * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts); };
  return {at(part), at(part + 1)};
}

// The canvas attributes that a later part changed replace those of the parts before it.
void TakeOver(TCanvas& canvas, const TPartResult& part) {
  if (part.Effects.PenColor) canvas.Pen.Color = part.End.Pen.Color;
  if (part.Effects.Character) {
    canvas.Font = part.End.Font;
    canvas.Brush.SetStyle(TBrushStyle::bsClear);
  }
  if (part.Effects.PenMoved) canvas.MoveTo(part.End.PenPos.X, part.End.PenPos.Y);
}

// Lays the painted pixels of a layer row over the picture and leaves the row untouched.
void ComposeRow(std::uint32_t* layer, std::uint32_t* picture, int width) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t pixel = layer[x];
    picture[x] = (pixel & Untouched) ? picture[x] : pixel;
    layer[x] = Untouched;
  }
}

}  // namespace

void DrawDataLayer(const TDataLayerState& state, TBitmap& bitmap, bool monochrome) {
  const std::size_t count = ItemCount(state);
  if (count == 0) return;
  TRunPainter(state, bitmap.Canvas(), monochrome, true).Draw({0, count});
}

void TDataLayer::SetThreadCount(int count) {
  FThreadCount = std::clamp(count, 0, platform::TThreadPool::HardwareThreads());
}

int TDataLayer::PartsFor(std::size_t items, std::size_t pixels, int threads) {
  const std::size_t byItems = items / std::max(MinPartItems, pixels / 2);
  if (byItems <= 1) return 1;
  if (threads <= 0) threads = platform::TThreadPool::HardwareThreads();
  return static_cast<int>(std::min(byItems, static_cast<std::size_t>(threads)));
}

void TDataLayer::Draw(const TDataLayerState& state, TBitmap& bitmap, bool monochrome) {
  const std::size_t pixels = static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
  Draw(state, bitmap, monochrome, PartsFor(ItemCount(state), pixels, FThreadCount));
}

void TDataLayer::Draw(const TDataLayerState& state, TBitmap& bitmap, bool monochrome, int parts) {
  const std::size_t count = ItemCount(state);
  parts = std::clamp(parts, 1, static_cast<int>(std::clamp<std::size_t>(count, 1, INT_MAX)));
  if (parts == 1) {
    FLayers.clear();
    DrawDataLayer(state, bitmap, monochrome);
    return;
  }
  PrepareLayers(static_cast<std::size_t>(parts - 1), bitmap);
  TCanvas& canvas = bitmap.Canvas();
  const TCanvasState start = TCanvasState::Of(canvas);
  std::vector<TPartResult> results(static_cast<std::size_t>(parts));
  try {
    platform::TThreadPool::Shared().Run(parts, [&](int part) {
      const TItemRun run = PartRun(count, part, parts);
      if (part == 0) {
        results[0].Effects = TRunPainter(state, canvas, monochrome, true).Draw(run);
        return;
      }
      TPixelView view = canvas.View();
      view.Bits = FLayers[static_cast<std::size_t>(part - 1)].Row(0);
      TCanvas layer(view);
      start.ApplyTo(layer);
      TPartResult& result = results[static_cast<std::size_t>(part)];
      result.Effects = TRunPainter(state, layer, monochrome, false).Draw(run);
      result.End = TCanvasState::Of(layer);
    });
  } catch (...) {
    ClearLayers();
    throw;
  }
  Compose(bitmap, parts);
  for (std::size_t part = 1; part < results.size(); ++part) TakeOver(canvas, results[part]);
}

// Layers of the bitmap's size (and so of its canvas's stride), all untouched.
void TDataLayer::PrepareLayers(std::size_t count, const TBitmap& bitmap) {
  FLayers.resize(count);
  for (TPixmap& layer : FLayers) layer.Resize(bitmap.Width(), bitmap.Height(), Untouched);
}

// Row bands of the picture at the same time; within a row, the layers in item order.
void TDataLayer::Compose(TBitmap& bitmap, int bands) {
  const int width = bitmap.Width(), height = bitmap.Height();
  bands = std::min(bands, height);
  platform::TThreadPool::Shared().Run(bands, [&](int band) {
    for (int y = height * band / bands; y < height * (band + 1) / bands; ++y)
      for (TPixmap& layer : FLayers) ComposeRow(layer.Row(y), bitmap.ScanLine(y), width);
  });
}

void TDataLayer::ClearLayers() {
  for (TPixmap& layer : FLayers)
    for (int y = 0; y < layer.Height(); ++y) std::fill_n(layer.Row(y), layer.Width(), Untouched);
}

}  // namespace rot3d
