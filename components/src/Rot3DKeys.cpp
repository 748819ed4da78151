// The keys of a picture: the colour bar and the legend, in the key column at the right.
#include <rot3d/components/Rot3DKeys.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Ticks.h>
#include <rot3d/platform/Text.h>

#include "Rot3DPicture.h"

namespace rot3d {

using platform::TBrushStyle;
using platform::TCanvas;
using platform::TColorScale;
using platform::TRect;

namespace {

constexpr int Pad = 6;          // from the column's edges, and between the keys
constexpr int Swatch = 9;       // the inside of a legend swatch, a square
constexpr int SwatchGap = 4;    // between a swatch and its text
constexpr int LineGap = 2;      // between two legend lines
constexpr int RampWidth = 12;   // the colour bar's ramp, its outline not included
constexpr int TickLength = 3;
constexpr int LabelGap = 2;
constexpr int MaxRampRows = 256;
constexpr int KeyPoints = 8;
constexpr int MaxTicks = 7;

void UseKeyFont(TCanvas& canvas, TColor color, bool bold) {
  canvas.Font.SetStyle(bold ? platform::TFontStyles{platform::TFontStyle::fsBold} : platform::TFontStyles{});
  canvas.Font.SetSize(KeyPoints);
  canvas.Font.SetColor(color);
}

// Powers of ten as ticks read: "0.01", "1000", and from 10^5 on or below 10^-3 "1e5", "1e-4".
std::string DecadeLabel(int exponent) {
  if (exponent >= -3 && exponent <= 4) return platform::ShortestText(std::pow(10.0, exponent));
  std::string label = "1e";
  label += std::to_string(exponent);
  return label;
}

std::vector<TBarTick> LinearTicks(const TColorScale& scale) {
  const TTicks ticks = ChooseTicks(scale.Low(), scale.High());
  const std::vector<std::string> labels = TickLabels(ticks);
  std::vector<TBarTick> result;
  for (std::size_t i = 0; i < ticks.Values.size(); ++i)
    result.push_back({ticks.Values[i], scale.Position(ticks.Values[i]), labels[i]});
  return result;
}

}  // namespace

std::vector<std::string> LegendLines(const std::vector<TLegendEntry>& entries) {
  std::vector<std::string> lines;
  const std::size_t shown = entries.size() > MaxLegendLines ? MaxLegendLines - 1 : entries.size();
  for (std::size_t i = 0; i < shown; ++i) lines.push_back(entries[i].Text);
  if (shown < entries.size()) {
    std::string more = "+";
    more += std::to_string(entries.size() - shown);
    more += " more";
    lines.push_back(more);
  }
  return lines;
}

std::vector<TBarTick> ColorBarTicks(const TColorScale& scale) {
  if (!scale.Log()) return LinearTicks(scale);
  const int first = static_cast<int>(std::ceil(std::log10(scale.Low()) - 1e-9));
  const int last = static_cast<int>(std::floor(std::log10(scale.High()) + 1e-9));
  if (last - first < 1) return LinearTicks(scale);
  const int every = (last - first) / MaxTicks + 1;
  std::vector<TBarTick> ticks;
  for (int k = first; k <= last; k += every) {
    const double value = std::pow(10.0, k);
    ticks.push_back({value, scale.Position(value), DecadeLabel(k)});
  }
  return ticks;
}

void TRot3D::SetColorBar(std::optional<TColorBar> bar) {
  FColorBar = std::move(bar);
  Repaint();
}

void TRot3D::SetLegend(std::vector<TLegendEntry> entries) {
  FLegend = std::move(entries);
  Repaint();
}

namespace {

// Everything the keys draw, placed in the column: the legend first, from the top, each
// line a swatch (its inside Swatch x Swatch, an outline around it) and its text; the "+N
// more" line has no swatch. Below it the colour bar: its name, then the ramp down to the
// column's foot, with half a line clear at each end for the labels.
struct TKeyLayout {
  int LineHeight = 0;
  std::vector<std::string> Lines;
  std::vector<int> LineTops;
  TKeyPlaces Places;
  int NameTop = 0;
  int Width = 0;  // of the column
};

TKeyLayout Arrange(const std::optional<TColorBar>& bar, const std::vector<TLegendEntry>& legend, const TRect& column) {
  TCanvas measure;
  UseKeyFont(measure, platform::clBlack, false);
  TKeyLayout k;
  k.LineHeight = measure.TextHeight("Ag");
  k.Lines = LegendLines(legend);
  int width = 0;
  for (const std::string& line : k.Lines) width = std::max(width, Swatch + 2 + SwatchGap + measure.TextWidth(line));
  if (bar) {
    int labels = 0;
    for (const TBarTick& tick : ColorBarTicks(bar->Scale)) labels = std::max(labels, measure.TextWidth(tick.Label));
    width = std::max(width, RampWidth + 2 + TickLength + LabelGap + labels);
    UseKeyFont(measure, platform::clBlack, true);
    width = std::max(width, measure.TextWidth(bar->Name));
  }
  k.Width = 2 * Pad + width;

  const int left = column.Left + Pad;
  const std::size_t swatches = std::min(legend.size(), k.Lines.size() < legend.size() ? k.Lines.size() - 1 : k.Lines.size());
  int y = column.Top + Pad;
  for (std::size_t i = 0; i < k.Lines.size(); ++i) {
    k.LineTops.push_back(y);
    const int top = y + (k.LineHeight - Swatch) / 2;
    if (i < swatches) k.Places.Swatches.push_back({left + 1, top, left + 1 + Swatch, top + Swatch});
    y += k.LineHeight + LineGap;
  }
  if (!k.Lines.empty()) y += Pad;
  if (bar) {
    k.NameTop = y;
    if (!bar->Name.empty()) y += k.LineHeight + LineGap;
    const int top = y + k.LineHeight / 2 + 1;
    const int bottom = std::min(column.Bottom - Pad - k.LineHeight / 2 - 1, top + MaxRampRows);
    if (bottom > top) k.Places.Ramp = {left + 1, top, left + 1 + RampWidth, bottom};
  }
  return k;
}

// The ramp row by row, its outline, and the ticks up its right side, each label clear of
// the one below it or left out.
void DrawColorBar(TCanvas& canvas, const TColorBar& bar, const TKeyLayout& k) {
  const TRect& ramp = k.Places.Ramp;
  const int rows = ramp.Height();
  canvas.Brush.SetStyle(TBrushStyle::bsSolid);
  for (int r = 0; r < rows; ++r) {
    canvas.Brush.SetColor(bar.Scale.Map().Entry((rows - 1 - r) * platform::TColorMap::Entries / rows));
    canvas.FillRect({ramp.Left, ramp.Top + r, ramp.Right, ramp.Top + r + 1});
  }
  canvas.Brush.SetStyle(TBrushStyle::bsClear);
  canvas.Rectangle(ramp.Left - 1, ramp.Top - 1, ramp.Right + 1, ramp.Bottom + 1);
  int lastTop = ramp.Bottom + k.LineHeight;
  for (const TBarTick& tick : ColorBarTicks(bar.Scale)) {
    const int y = ramp.Bottom - 1 - RoundHalfEven(std::clamp(tick.Position, 0.0, 1.0) * (rows - 1));
    canvas.MoveTo(ramp.Right + 1, y);
    canvas.LineTo(ramp.Right + 1 + TickLength, y);
    const int top = y - k.LineHeight / 2;
    if (top + k.LineHeight > lastTop) continue;
    canvas.TextOut(ramp.Right + 1 + TickLength + LabelGap, top, tick.Label);
    lastTop = top;
  }
}

}  // namespace

int TRot3D::KeysWidth() const {
  if (!FColorBar && FLegend.empty()) return 0;
  return Arrange(FColorBar, FLegend, {}).Width;
}

TKeyPlaces TRot3D::KeyPlaces() const {
  if (!FColorBar && FLegend.empty()) return {};
  return Arrange(FColorBar, FLegend, Layout().Keys).Places;
}

void DrawKeys(const TPictureState& state, platform::TBitmap& bitmap) {
  if (!state.ColorBar && state.Legend.empty()) return;
  TCanvas& canvas = bitmap.Canvas();
  const platform::TCanvasState kept = canvas.Save();
  const TRect& column = state.Layout.Keys;
  const TKeyLayout k = Arrange(state.ColorBar, state.Legend, column);
  UseKeyFont(canvas, state.ColorCubeFrame, false);
  canvas.Pen.Color = state.ColorCubeFrame;
  for (std::size_t i = 0; i < k.Places.Swatches.size(); ++i) {
    const TRect& s = k.Places.Swatches[i];
    canvas.Brush.SetColor(state.Legend[i].Color);
    canvas.Brush.SetStyle(TBrushStyle::bsSolid);
    canvas.Rectangle(s.Left - 1, s.Top - 1, s.Right + 1, s.Bottom + 1);
  }
  canvas.Brush.SetStyle(TBrushStyle::bsClear);
  const int textLeft = column.Left + Pad + Swatch + 2 + SwatchGap;
  for (std::size_t i = 0; i < k.Lines.size(); ++i) canvas.TextOut(textLeft, k.LineTops[i], k.Lines[i]);
  if (state.ColorBar && !k.Places.Ramp.IsEmpty()) {
    if (!state.ColorBar->Name.empty()) {
      UseKeyFont(canvas, state.ColorCubeFrame, true);
      canvas.TextOut(column.Left + Pad, k.NameTop, state.ColorBar->Name);
      UseKeyFont(canvas, state.ColorCubeFrame, false);
    }
    DrawColorBar(canvas, *state.ColorBar, k);
  }
  canvas.Restore(kept);
}

}  // namespace rot3d
