// The text members of TCanvas: character cells on the font's pixel metrics, glyphs from
// the font engine, painted in one colour without blending.
#include <algorithm>
#include <climits>

#include "FontEngine.h"
#include <rot3d/platform/Canvas.h>
#include <rot3d/platform/Text.h>

namespace rot3d::platform {
namespace {

// An area in 64-bit canvas coordinates, so that far-away text neither overflows nor wraps.
struct TArea {
  long long Left = 0;
  long long Top = 0;
  long long Right = 0;
  long long Bottom = 0;
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

TArea Intersect(const TArea& a, const TArea& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

TArea Union(const TArea& a, const TArea& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

int Saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Paints the pixels of one text into a canvas view, clipped to the view's clip (and to
// an area of the canvas when given), and keeps the bounds of what it painted.
class TTextPainter {
 public:
  explicit TTextPainter(const TPixelView& view) : FView(view), FClip(ViewClip(view)) {}
  TTextPainter(const TPixelView& view, const TArea& clip) : FView(view), FClip(Intersect(clip, ViewClip(view))) {}

  void Fill(const TArea& area, std::uint32_t pixel) {
    const TArea visible = Intersect(area, FClip);
    if (visible.IsEmpty()) return;
    for (long long y = visible.Top; y < visible.Bottom; ++y)
      std::fill(Pixel(visible.Left, y), Pixel(visible.Right, y), pixel);
    FPainted = Union(FPainted, visible);
  }

  void Glyph(const TGlyph& glyph, long long left, long long top, std::uint32_t pixel) {
    const TArea visible = Intersect({left, top, left + glyph.Width, top + glyph.Height}, FClip);
    if (visible.IsEmpty()) return;
    const int firstColumn = static_cast<int>(visible.Left - left);
    const int endColumn = static_cast<int>(visible.Right - left);
    for (long long y = visible.Top; y < visible.Bottom; ++y) {
      const std::uint8_t* ink = glyph.InkRow(static_cast<int>(y - top));
      std::uint32_t* out = Pixel(visible.Left, y);
      for (int column = firstColumn; column < endColumn; ++column, ++out)
        if (TGlyph::IsInk(ink, column)) *out = pixel;
    }
    FPainted = Union(FPainted, visible);
  }

  bool IsPastClip(long long x) const { return x >= FClip.Right; }
  // The buffer pixels painted so far: inside the view's clip, so they fit 32 bits.
  TRect PaintedBufferArea() const {
    if (FPainted.IsEmpty()) return {};
    return {static_cast<int>(FPainted.Left + FView.Origin.X), static_cast<int>(FPainted.Top + FView.Origin.Y),
            static_cast<int>(FPainted.Right + FView.Origin.X), static_cast<int>(FPainted.Bottom + FView.Origin.Y)};
  }

 private:
  // The view's clip in canvas coordinates.
  static TArea ViewClip(const TPixelView& view) {
    return {1LL * view.Clip.Left - view.Origin.X, 1LL * view.Clip.Top - view.Origin.Y,
            1LL * view.Clip.Right - view.Origin.X, 1LL * view.Clip.Bottom - view.Origin.Y};
  }
  std::uint32_t* Pixel(long long x, long long y) const {
    return FView.Bits + (y + FView.Origin.Y) * FView.Stride + (x + FView.Origin.X);
  }

  const TPixelView& FView;
  TArea FClip;
  TArea FPainted;
};

// Glyphs on the baseline, then the style's lines across the cell.
void PaintText(TTextPainter& painter, TSizedFace& face, const TFont& font, const TArea& cell, const std::string& text) {
  const std::uint32_t ink = ColorToPixel(font.Color());
  const TFontMetrics& metrics = face.Metrics();
  const long long baseline = cell.Top + metrics.Ascent;
  long long penX = cell.Left;
  for (char c : text) {
    if (painter.IsPastClip(penX - metrics.EmSize)) break;  // no glyph reaches back that far
    const TGlyph& glyph = face.Glyph(AnsiToUnicode(static_cast<unsigned char>(c)));
    painter.Glyph(glyph, penX + glyph.Left, baseline - glyph.Top, ink);
    penX += glyph.Advance;
  }
  const auto paintLine = [&](const TTextLine& line) {
    painter.Fill({cell.Left, baseline + line.Top, cell.Right, baseline + line.Top + line.Thickness}, ink);
  };
  if (font.Style().Contains(TFontStyle::fsUnderline)) paintLine(metrics.Underline);
  if (font.Style().Contains(TFontStyle::fsStrikeOut)) paintLine(metrics.StrikeOut);
}

TArea TextCell(TSizedFace& face, int x, int y, const std::string& text) {
  return {x, y, x + face.TextWidth(text), 1LL * y + face.Metrics().CellHeight()};
}

}  // namespace

TSize TCanvas::TextExtent(const std::string& text) {
  TSizedFace& face = FontEngine().Face(Font);
  return {Saturate(face.TextWidth(text)), face.Metrics().CellHeight()};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  TSizedFace& face = FontEngine().Face(Font);
  const TArea cell = TextCell(face, x, y, text);
  TTextPainter painter(FView);
  if (Brush.Style() != TBrushStyle::bsClear) painter.Fill(cell, ColorToPixel(Brush.Color()));
  PaintText(painter, face, Font, cell, text);
  FPenPos = {Saturate(cell.Right), y};
  Changed(painter.PaintedBufferArea());
}

void TCanvas::TextRect(const TRect& clip, int x, int y, const std::string& text) {
  TSizedFace& face = FontEngine().Face(Font);
  const TArea clipArea{clip.Left, clip.Top, clip.Right, clip.Bottom};
  TTextPainter painter(FView, clipArea);
  if (Brush.Style() != TBrushStyle::bsClear) painter.Fill(clipArea, ColorToPixel(Brush.Color()));
  PaintText(painter, face, Font, TextCell(face, x, y, text), text);
  Changed(painter.PaintedBufferArea());
}

}  // namespace rot3d::platform
