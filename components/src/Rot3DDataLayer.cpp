#include <rot3d/components/Rot3DDataLayer.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include <rot3d/platform/ThreadPool.h>

#include "Rot3DItemRun.h"

namespace rot3d {

using platform::TBitmap;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TCanvasState;
using platform::TPixelView;
using platform::TPixmap;

namespace {

// A layer pixel that no item painted. Painted pixels are 0x00RRGGBB, so a set top byte
// tells them apart.
constexpr std::uint32_t Untouched = 0xFF000000u;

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
  const TCanvasState start = canvas.Save();
  std::vector<TPartResult> results(static_cast<std::size_t>(parts));
  try {
    platform::TThreadPool::Shared().Run(parts, [&](int part) {
      const TItemRun run = PartRun(count, part, parts);
      if (part == 0) {
        results[0].Effects = DrawItemRun(state, canvas, monochrome, true, run);
        return;
      }
      TPixelView view = canvas.View();
      view.Bits = FLayers[static_cast<std::size_t>(part - 1)].Row(0);
      TCanvas layer(view);
      layer.Restore(start);
      TPartResult& result = results[static_cast<std::size_t>(part)];
      result.Effects = DrawItemRun(state, layer, monochrome, false, run);
      result.End = layer.Save();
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
