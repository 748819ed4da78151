#pragma once
// The data layer as a chart owns it: how many threads its pictures may use, and the
// private pixel layers that those threads draw into, kept from one picture to the next.
#include <cstddef>
#include <vector>

#include <rot3d/platform/Bitmap.h>
#include <rot3d/platform/Pixmap.h>

namespace rot3d {

struct TDataLayerState;  // <rot3d/components/Rot3DPaint.h>

class TDataLayer {
 public:
  // Items a part of a picture gets at the least: a picture of fewer than twice as many
  // is drawn on the caller's thread alone.
  static constexpr std::size_t MinPartItems = 50'000;

  // Threads a picture may use: 0 (the default) as many as the machine has, 1 the
  // caller's thread alone. Held to 0..TThreadPool::HardwareThreads().
  int ThreadCount() const { return FThreadCount; }
  void SetThreadCount(int count);

  // Draws the items as DrawDataLayer does, in PartsFor parts.
  void Draw(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome);

  // Draws the items as DrawDataLayer does, split into `parts` runs of consecutive items
  // (held to 1..the number of items) that are drawn at the same time: the first straight
  // into the bitmap, each later one into a layer of its own, and the layers are then laid
  // over the bitmap in item order. The pixels, and the pen, brush and font the canvas is
  // left with, are those of DrawDataLayer for every number of parts. Returns when all is
  // drawn; an exception from any part reaches the caller once every part has stopped.
  void Draw(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome, int parts);

  // The parts a picture of `items` items on a bitmap of `pixels` pixels is drawn in with
  // `threads` threads (0: the machine's): at most one a thread, and each part gets at
  // least MinPartItems items and at least half as many items as the bitmap has pixels,
  // so that the layers never hold more memory than the item arrays they draw.
  static int PartsFor(std::size_t items, std::size_t pixels, int threads);

 private:
  void PrepareLayers(std::size_t count, const platform::TBitmap& bitmap);
  void Compose(platform::TBitmap& bitmap, int bands);
  void ClearLayers();

  int FThreadCount = 0;
  std::vector<platform::TPixmap> FLayers;  // untouched pixels between pictures
};

}  // namespace rot3d
