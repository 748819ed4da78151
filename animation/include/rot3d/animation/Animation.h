#pragma once
// Animations of a chart: a sequence of views drawn one frame each, exactly as a still of
// that view, and written as an animated GIF, an animated WebP, an H.264 MP4 or a folder of
// numbered PNG files. Every file goes through the safe save, so a failed, cancelled or
// killed export leaves no partial file.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/animation/ViewPath.h>
#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/Pixmap.h>

namespace rot3d::animation {

enum class TAnimationFormat { Gif, WebP, Mp4, PngFrames };

// ".gif", ".webp" or ".mp4" at the end of the name in any letter case, or a name ending in
// "/" for a folder of PNG frames; nullopt for anything else.
std::optional<TAnimationFormat> AnimationFormatOfName(std::string_view path);
// "gif", "webp", "mp4", or "png" for a folder of PNG frames; nullopt for anything else.
std::optional<TAnimationFormat> AnimationFormatOfText(std::string_view name);

struct TAnimationOptions {
  double FramesPerSecond = 30;  // more than 0 and at most 120; GIF at most 50 (its delays are hundredths)
  int Loop = 0;                 // GIF and WebP: times to play, 0 for ever
  int Scale = 1;                // every pixel enlarged to Scale x Scale, 1..platform::MaxImageScale
  // MP4: 0..100, higher is better (the H.264 constant rate factor 51 * (100 - Quality) / 100);
  // WebP: lossy at this quality when given, lossless otherwise; GIF and PNG: unused.
  std::optional<int> Quality{};
};
inline constexpr int DefaultMp4Quality = 75;

// An option the format cannot take (zero frames, an odd size for MP4, a rate out of range).
class EAnimationError : public platform::EInputError {
 public:
  explicit EAnimationError(const std::string& message) : EInputError(message) {}
};
// The progress callback asked to stop; nothing was written.
class ECancelled : public platform::Exception {
 public:
  ECancelled() : Exception("the animation was cancelled") {}
};

// Told after each frame drawn: frames drawn so far and the frames to draw in all (a GIF of
// more than 256 colours draws its frames twice, and says so once it knows). Returning
// false cancels the export.
using TProgress = std::function<bool(int drawn, int total)>;

// Where an animation's time went, on the caller's thread: waiting for the next frame to be
// drawn, and encoding. The two add up to the animation's time; the frames themselves are
// drawn on other threads meanwhile.
struct TAnimationStats {
  std::chrono::steady_clock::duration Drawing{}, Encoding{};
  int FramesDrawn = 0;
};

// Draws each view of `chart` and writes the animation to `path` in `format`. The frames are
// drawn on the pool's threads (as many as the chart's ThreadCount allows), each from the
// chart's picture state set to its view, so that each is the still the chart would draw of
// that view; the chart itself is left as it is, and must not change until the call returns
// (the progress callback runs on the caller's thread while frames are drawn). The frames
// are encoded in order on the caller's thread, so the file is the same, byte for byte, at
// every thread count. Raises EAnimationError for options the format cannot take,
// ECancelled, and what the safe save raises.
TAnimationStats WriteAnimation(const TRot3D& chart, const std::vector<TView>& views, const std::string& path,
                               TAnimationFormat format, const TAnimationOptions& options,
                               const TProgress& progress = {});

// The same animation as the bytes of one file (GIF, WebP or MP4), for a caller that shows it.
std::vector<std::uint8_t> EncodeAnimation(const TRot3D& chart, const std::vector<TView>& views, TAnimationFormat format,
                                          const TAnimationOptions& options, const TProgress& progress = {},
                                          TAnimationStats* stats = nullptr);

// The same, of frames drawn elsewhere (all of one size), in order, each enlarged by the
// options' Scale: what the chart's animation would write of the same frames, byte for byte.
TAnimationStats WriteAnimation(const std::vector<platform::TPixmap>& frames, const std::string& path,
                               TAnimationFormat format, const TAnimationOptions& options,
                               const TProgress& progress = {});
std::vector<std::uint8_t> EncodeAnimation(const std::vector<platform::TPixmap>& frames, TAnimationFormat format,
                                          const TAnimationOptions& options, const TProgress& progress = {},
                                          TAnimationStats* stats = nullptr);

// The frames themselves, enlarged by `scale`, drawn as WriteAnimation draws them.
std::vector<platform::TPixmap> DrawFrames(const TRot3D& chart, const std::vector<TView>& views, int scale = 1);

// The view the chart shows now.
TView ViewOf(const TRot3D& chart);

}  // namespace rot3d::animation
