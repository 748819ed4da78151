#pragma once
// The data layer as its rule reads, one canvas call per pixel, line or text, with the
// chart's own integer projection: the reference for the layer's faster drawing.
#include <cstddef>
#include <string>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Canvas.h>

namespace rot3d::testing {

inline void PlainDataLayer(const TRot3D& chart, platform::TCanvas& canvas, bool monochrome = false) {
  for (std::size_t k = 0; k < chart.ItemCount(); ++k) {
    const bool own = chart.ItemFlags()[k] & 0x80;  // the list's colour, else the table's
    const TColor color = monochrome ? platform::clBlack
                         : own      ? chart.DataList()[k].Color
                                    : chart.ColorTable()[chart.ItemFlags()[k] & 0x1F];
    TPoint p = chart.ProjectPoint(chart.ItemX()[k], chart.ItemY()[k], chart.ItemZ()[k]);
    TRot3D::ClampScreenPoint(p.X, p.Y);
    const int m = chart.ItemMark()[k];
    switch (chart.ItemFlags()[k] & 0x60) {
      case 0x20: canvas.MoveTo(p.X, p.Y); break;
      case 0x40: canvas.Pen.Color = color; canvas.LineTo(p.X, p.Y); break;
      case 0x60:
        canvas.Pen.Color = color;
        if (m >= 33) {
          canvas.Font.SetStyle(chart.TextFontStyle());
          canvas.Font.SetSize(chart.TextMarkSize());
          canvas.Font.SetColor(color);
          const std::string text(1, static_cast<char>(m));
          const platform::TSize extent = canvas.TextExtent(text);
          canvas.Brush.SetStyle(platform::TBrushStyle::bsClear);
          canvas.TextOut(p.X - extent.Width / 2, p.Y - extent.Height / 2, text);
        } else if (m >= 1 && m <= 25) {
          for (int i = 1; i <= 7; ++i) {
            int r = MarkGlyphs[m - 1][i - 1];
            for (int j = 1; j <= 7 && r != 0; ++j, r >>= 1)
              if (r & 1) canvas.SetPixel(p.X + 4 - j, p.Y + i - 4, color);
          }
        } else {
          canvas.SetPixel(p.X, p.Y, color);
        }
        break;
      default: break;
    }
  }
}

}  // namespace rot3d::testing
