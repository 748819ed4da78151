#pragma once
// A drawing surface with the classic GDI pixel rules: one-pixel solid pens, lines that
// leave out their end point, rectangles covering x1..x2-1 and y1..y2-1, alternate-rule
// polygon fills, and text in crisp screen fonts. Coordinates are 32-bit; whatever falls
// outside the target is clipped, and the pixels inside are exactly those the same
// primitive paints on an unbounded surface.
#include <span>
#include <string>

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Pixmap.h"
#include "platform/Types.h"

namespace platform {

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

class TCanvas {
 public:
  TPen Pen;
  TBrush Brush;
  TFont Font;

  TCanvas() = default;
  explicit TCanvas(const TPixelView& view) : FView(view) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  void SetView(const TPixelView& view) { FView = view; }
  const TPixelView& View() const { return FView; }
  void SetObserver(TCanvasObserver* observer) { FObserver = observer; }

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int x, int y) { FPenPos = {x, y}; }
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Polygon(std::span<const TPoint> points);
  void FillRect(const TRect& rect);  // with the brush colour, no outline

  void SetPixel(int x, int y, TColor color);
  TColor Pixel(int x, int y) const;  // clBlack outside the target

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
  void Changed(const TRect& canvasArea);

  TPixelView FView;
  TCanvasObserver* FObserver = nullptr;
  TPoint FPenPos;
};

}  // namespace platform
