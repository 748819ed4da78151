/*
 * Draws the items of a picture into a bitmap, on several threads where there are enough items. The
 * items are cut into consecutive parts: part 0 draws straight into the bitmap, each later part
 * into a layer of its own, and the layers are then merged in part order, so a later item still
 * covers an earlier one. One route keeps the order of the items; the other puts the nearest in
 * front, by a depth plane where every item allows it and else by sorting first. Layers and depth
 * plane are members reused between pictures, so each drawing has to leave them blank.
 */
#include <rot3d/components/Rot3DDataLayer.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include <rot3d/platform/ThreadPool.h>

#include "Rot3DItemRun.h"

namespace rot3d {

using platform::TBitmap;
using platform::TCanvas;
using platform::TCanvasState;
using platform::TPixelView;
using platform::TPixmap;

namespace {

// How one part drew: what it changed, and the state its canvas ended in.
struct TPartResult {
  // Part 0 fills in Effects alone, since it draws on the picture's own canvas and has no separate
  // end state to hand over.
  TRunEffects Effects;
  TCanvasState End;
};

// Part `part` of `parts` gets the items from count * part / parts on.
TItemRun PartRun(std::size_t count, int part, int parts) {
  // Neighbouring parts share a bound, so no item is lost or drawn twice: 10 items in 3 parts start
  // at 0, 3 and 6, and the last ends at 10.
  const auto at = [&](int k) { return count * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts); };
  return {at(part), at(part + 1)};
}

// Lays the painted pixels of a layer row over the picture and leaves the row untouched.
void ComposeRow(std::uint32_t* layer, std::uint32_t* picture, int width) {
  LayRow(layer, picture, width);
  std::fill_n(layer, width, Untouched);
}

}  // namespace

// A count of 0, which negative values also become, lets PartsFor use every hardware thread.
void TDataLayer::SetThreadCount(int count) {
  FThreadCount = std::clamp(count, 0, platform::TThreadPool::HardwareThreads());
}

int TDataLayer::PartsFor(std::size_t items, std::size_t pixels, int threads) {
  // A further part costs a pass over a whole layer, so it must bring at least one item for every
  // two pixels. At 800 x 600 that is 240000 items, if MinPartItems is no larger, and a million
  // items make 4 parts.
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
  FDepthOrder.Release();
  // Assigning a new vector gives the memory back, which clear() would not; the size check in
  // DrawNearestInFront fills the plane again when it is next needed.
  FDepths = std::vector<std::int32_t>();
  DrawInOrder(state, bitmap, monochrome, parts);
}

void TDataLayer::DrawInOrder(const TDataLayerState& state, TBitmap& bitmap, bool monochrome, int parts) {
  const std::size_t count = ItemCount(state);
  // At least one part even without items, and no more parts than items. The inner clamp keeps the
  // count within int before the cast.
  parts = std::clamp(parts, 1, static_cast<int>(std::clamp<std::size_t>(count, 1, INT_MAX)));
  if (parts == 1) {
    FLayers.clear();
    DrawDataLayer(state, bitmap, monochrome);
    return;
  }
  PrepareLayers(static_cast<std::size_t>(parts - 1), bitmap);
  TCanvas& canvas = bitmap.Canvas();
  // Saved before the parts start, because part 0 changes this canvas while the others set theirs
  // up from the saved state.
  const TCanvasState start = canvas.Save();
  std::vector<TPartResult> results(static_cast<std::size_t>(parts));
  try {
    platform::TThreadPool::Shared().Run(parts, [&](int part) {
      const TItemRun run = PartRun(count, part, parts);
      if (part == 0) {
        results[0].Effects = DrawItemRun(state, canvas, monochrome, true, run);
        return;
      }
      // Only Bits is replaced in this copy, so the part draws with the picture's clip, origin and
      // stride, which the layer must therefore share.
      TPixelView view = canvas.View();
      view.Bits = FLayers[static_cast<std::size_t>(part - 1)].Row(0);
      TCanvas layer(view);
      layer.Restore(start);
      TPartResult& result = results[static_cast<std::size_t>(part)];
      result.Effects = DrawItemRun(state, layer, monochrome, false, run);
      result.End = layer.Save();
    });
  } catch (...) {
    // Compose, which blanks the layers, is skipped on this path; pixels left in them would show up
    // in a later picture.
    ClearLayers();
    throw;
  }
  Compose(bitmap, parts);
  // In part order, so that the last part has the final say over the canvas state, as it would on
  // one thread.
  for (std::size_t part = 1; part < results.size(); ++part) TakeOver(canvas, results[part].Effects, results[part].End);
}

void TDataLayer::DrawNearestInFront(const TDataLayerState& state, TBitmap& bitmap, bool monochrome) {
  const std::size_t pixels = static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
  DrawNearestInFront(state, bitmap, monochrome, PartsFor(ItemCount(state), pixels, FThreadCount));
}

void TDataLayer::DrawNearestInFront(const TDataLayerState& state, TBitmap& bitmap, bool monochrome, int parts) {
  const std::size_t count = ItemCount(state);
  parts = std::clamp(parts, 1, static_cast<int>(std::clamp<std::size_t>(count, 1, INT_MAX)));
  // Elements of char, not bool: the parts write at the same time, and vector<bool> packs
  // neighbours into shared bytes.
  std::vector<char> shapesOnly(static_cast<std::size_t>(parts));
  platform::TThreadPool::Shared().Run(parts, [&](int part) {
    shapesOnly[static_cast<std::size_t>(part)] = OnlyShapeMarks(state, PartRun(count, part, parts));
  });
  if (std::find(shapesOnly.begin(), shapesOnly.end(), 0) != shapesOnly.end()) {
    const TDataLayerState arranged = FDepthOrder.Arrange(state, parts);
    DrawInOrder(arranged, bitmap, monochrome, parts);
    return;
  }
  // For example, 5000000000 items shifted by 31 give 2, so at least 3 parts of about 1.67 billion
  // each, below the limit of 2^31.
  if (parts > 1) parts = std::max(parts, static_cast<int>(count >> 31) + 1);  // a later part numbers its items in 31 bits
  TCanvas& canvas = bitmap.Canvas();
  const std::size_t planeSize = static_cast<std::size_t>(canvas.View().Stride) * static_cast<std::size_t>(bitmap.Height());
  // Filled only when the size changes; otherwise it relies on ComposeNearest having set every row
  // back to Farthest.
  if (FDepths.size() != planeSize) FDepths.assign(planeSize, TDepthView::Farthest);
  PrepareLayers(static_cast<std::size_t>(parts - 1), bitmap);
  std::vector<TItemView> items(static_cast<std::size_t>(parts - 1));
  std::vector<TNearestMark> nearest(static_cast<std::size_t>(parts));
  try {
    platform::TThreadPool::Shared().Run(parts, [&](int part) {
      const TItemRun run = PartRun(count, part, parts);
      TNearestMark& mark = nearest[static_cast<std::size_t>(part)];
      if (part == 0) {
        mark = DrawNearestRun(state, canvas.View(), {FDepths.data()}, monochrome, run);
        return;
      }
      TItemView& plane = items[static_cast<std::size_t>(part - 1)];
      plane = NearestItems(state, FLayers[static_cast<std::size_t>(part - 1)].Row(0), run);
      mark = DrawNearestRun(state, canvas.View(), plane, monochrome, run);
    });
  } catch (...) {
    ClearLayers();
    // Emptied so that the size check fills it afresh next time.
    FDepths.clear();
    throw;
  }
  // Needed with a single part too: there are no planes to merge then, but the depth rows still
  // have to be reset.
  ComposeNearest(state, bitmap, monochrome, items);
  // The pen takes the colour of the mark drawn last in depth order: the nearest.
  std::optional<TNearestMark> last;
  // A smaller depth is nearer, and on a tie the later part wins: of depths 50, 20 and 20 the third
  // part's mark gives the colour.
  for (const TNearestMark& mark : nearest)
    if (mark.Found && (!last || mark.Depth <= last->Depth)) last = mark;
  if (last) canvas.Pen.Color = last->Color;
}

// Row bands at the same time; within a row, each later part's item wins where it is no
// farther than what the parts before it left. Every plane is left untouched.
void TDataLayer::ComposeNearest(const TDataLayerState& state, TBitmap& bitmap, bool monochrome,
                                const std::vector<TItemView>& items) {
  const int width = bitmap.Width(), height = bitmap.Height();
  const std::ptrdiff_t stride = bitmap.Canvas().View().Stride;
  // One band for each part, but no more than there are rows, and at least 1 so that the divisions
  // below hold for an empty bitmap.
  const int bands = std::min(static_cast<int>(items.size()) + 1, std::max(height, 1));
  platform::TThreadPool::Shared().Run(bands, [&](int band) {
    // Bands share no rows, so they need no locking: 10 rows in 3 bands split into 0-2, 3-5 and
    // 6-9.
    for (int y = height * band / bands; y < height * (band + 1) / bands; ++y) {
      std::int32_t* front = FDepths.data() + y * stride;
      for (const TItemView& part : items) LayNearestRow(state, monochrome, part, y * stride, front, bitmap.ScanLine(y), width);
      std::fill_n(front, width, TDepthView::Farthest);
    }
  });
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
