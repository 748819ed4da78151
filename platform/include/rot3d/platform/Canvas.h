#pragma once
// A drawing surface with the classic GDI pixel rules: one-pixel solid pens, lines that
// leave out their end point, rectangles covering x1..x2-1 and y1..y2-1, alternate-rule
// polygon fills, and text in crisp screen fonts. Coordinates are 32-bit; whatever falls
// outside the target is clipped, and the pixels inside are exactly those the same
// primitive paints on an unbounded surface.
#include <cstdint>
#include <span>
#include <string>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Font.h>
#include <rot3d/platform/Pixmap.h>
#include <rot3d/platform/Types.h>

namespace rot3d::platform {

class TBitmap;

enum class TPenStyle { psSolid };
enum class TPenMode { pmCopy };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
  int Width = 1;
};

class TBrush {
 public:
  TColor Color() const { return FColor; }
  // Assigning a colour makes a clear brush solid again.
  void SetColor(TColor color) { FColor = color; FStyle = TBrushStyle::bsSolid; }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style) { FStyle = style; }

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};

// Told which pixels a canvas painted, so that a window can show them at once.
class TCanvasObserver {
 public:
  virtual ~TCanvasObserver() = default;
  virtual void Changed(const TRect& bufferArea) = 0;
};

// The attributes that drawing reads and leaves behind, as TCanvas::Save takes them.
struct TCanvasState {
  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;
};

class TCanvas {
 public:
  TPen Pen;
  TBrush Brush;
  TFont Font;

  TCanvas() = default;
  explicit TCanvas(const TPixelView& view) { SetView(view); }
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // The clip is cut down to the buffer, so a careless view can never paint outside it.
  void SetView(const TPixelView& view);
  const TPixelView& View() const { return FView; }
  void SetObserver(TCanvasObserver* observer);

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int x, int y) { FPenPos = {x, y}; }

  // The pen, brush, font and pen position, to be given back by Restore (on this canvas or
  // another); the view and the observer are not part of it.
  TCanvasState Save() const { return {Pen, Brush, Font, FPenPos}; }
  void Restore(const TCanvasState& state) {
    Pen = state.Pen;
    Brush = state.Brush;
    Font = state.Font;
    FPenPos = state.PenPos;
  }
  void LineTo(int x, int y);
  // Rectangle, Polygon and FillRect fill with the brush unless it is clear; Rectangle and
  // Polygon draw their outline with the pen over the fill and leave the pen where it was.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Polygon(std::span<const TPoint> points);
  void FillRect(const TRect& rect);  // the pixels of `rect` (none when it is inverted), no outline

  // Inline: glyph marks are drawn a pixel at a time. With an observer, or off the clip,
  // the pixel takes the out-of-line way.
  void SetPixel(int x, int y, TColor color) {
    const auto cx = static_cast<std::uint64_t>(std::int64_t{x} + FClipOffsetX);
    const auto cy = static_cast<std::uint64_t>(std::int64_t{y} + FClipOffsetY);
    if (cx < FUnobservedClipWidth && cy < FClipHeight) [[likely]]
      FClipBits[static_cast<std::int64_t>(cy) * FStride + static_cast<std::int64_t>(cx)] =
          color >= 0 ? RGBToPixel(color) : ColorToPixel(color);
    else if (FObserver)
      ObservedSetPixel(x, y, color);
  }
  TColor Pixel(int x, int y) const;  // clBlack outside the clip

  // Character cells are filled with the brush colour unless the brush is clear. The pen
  // ends just right of the text's top-right pixel: (x + width, y).
  void TextOut(int x, int y, const std::string& text);
  // Fills `clip` with the brush colour, then draws the text clipped to it.
  void TextRect(const TRect& clip, int x, int y, const std::string& text);
  TSize TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).Width; }
  int TextHeight(const std::string& text) { return TextExtent(text).Height; }

  // Copies the bitmap unscaled with its top-left pixel at (x, y).
  void Draw(int x, int y, const TBitmap& bitmap);

 private:
  bool InClip(std::int64_t bx, std::int64_t by) const {
    return static_cast<std::uint64_t>(bx - FView.Clip.Left) < FClipWidth &&
           static_cast<std::uint64_t>(by - FView.Clip.Top) < FClipHeight;
  }
  void ObservedSetPixel(int x, int y, TColor color);
  // Tells the observer which buffer pixels were painted (already inside the clip).
  void Changed(const TRect& bufferArea);

  TPixelView FView;
  TCanvasObserver* FObserver = nullptr;
  // SetPixel's form of FView, so that its check is two unsigned compares:
  // canvas point + offset = pixel relative to the clip's top-left corner.
  std::int64_t FClipOffsetX = 0;
  std::int64_t FClipOffsetY = 0;
  std::uint64_t FClipWidth = 0;
  std::uint64_t FUnobservedClipWidth = 0;  // 0 with an observer, which SetPixel must tell
  std::uint64_t FClipHeight = 0;
  std::int64_t FStride = 0;
  std::uint32_t* FClipBits = nullptr;  // the clip's top-left pixel
  TPoint FPenPos;
};

}  // namespace rot3d::platform
