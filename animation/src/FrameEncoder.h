#pragma once
// The encoders of the animation formats: each takes the frames in order and gives the
// whole file at the end. An encoder may ask for the frames once more (a GIF that had to
// learn its colours first).
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <rot3d/animation/Animation.h>
#include <rot3d/platform/Pixmap.h>

namespace rot3d::animation {

struct TFrameSize {
  int Width = 0, Height = 0;
};

class TFrameEncoder {
 public:
  virtual ~TFrameEncoder() = default;
  // The next frame of this pass, of the size the encoder was made for.
  virtual void Add(const platform::TPixmap& frame) = 0;
  // Ends a pass over all frames: true when the encoder needs every frame again.
  virtual bool EndPass() { return false; }
  // The whole file, once the last pass has ended.
  virtual std::vector<std::uint8_t> Finish() = 0;
};

// Each raises EAnimationError for options its format cannot take, before any frame.
std::unique_ptr<TFrameEncoder> MakeGifEncoder(TFrameSize size, int frames, const TAnimationOptions& options);
std::unique_ptr<TFrameEncoder> MakeWebPEncoder(TFrameSize size, int frames, const TAnimationOptions& options);
std::unique_ptr<TFrameEncoder> MakeMp4Encoder(TFrameSize size, int frames, const TAnimationOptions& options);

// Frame i starts at round(i * 1000 / fps) milliseconds (or hundredths, with 100): the
// delays add up to the animation's length without drift.
inline long FrameStart(int i, double fps, int unitsPerSecond) {
  return static_cast<long>(std::llround(i * unitsPerSecond / fps));
}

}  // namespace rot3d::animation
