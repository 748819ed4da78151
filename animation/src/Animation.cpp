#include <rot3d/animation/Animation.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <future>
#include <string>

#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/SafeSave.h>

#include "FrameEncoder.h"

namespace rot3d::animation {
namespace {

using Clock = std::chrono::steady_clock;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

void CheckOptions(const std::vector<TView>& views, const TAnimationOptions& options) {
  if (views.empty()) throw EAnimationError("an animation needs at least one frame");
  if (!(options.FramesPerSecond > 0 && options.FramesPerSecond <= 120))
    throw EAnimationError("the frame rate is more than 0 and at most 120 frames a second");
  if (options.Loop < 0) throw EAnimationError("the loop count is 0 (for ever) or more");
  if (options.Scale < 1 || options.Scale > platform::MaxImageScale)
    throw EAnimationError("the scale is 1.." + std::to_string(platform::MaxImageScale));
}

// Sets the chart to the view and gives its picture, drawn once: a write that changes the
// view repaints the chart, which draws the picture into its bitmap (unless a drag under a
// point budget drew only some of the items there).
const platform::TPixmap& DrawView(TRot3D& chart, const TView& view) {
  bool drawn = false;
  if (TRot3D::ViewDistanceFor(view.Magnification) != chart.ViewDistance()) {
    chart.SetMagnification(view.Magnification);
    drawn = true;
  }
  if (chart.ViewAngleX() != view.AngleX || chart.ViewAngleY() != view.AngleY || chart.ViewAngleZ() != view.AngleZ) {
    chart.SetViewAngles(view.AngleX, view.AngleY, view.AngleZ);
    drawn = true;
  }
  return drawn && !chart.Thinned() ? chart.ChartBitmap().Pixels() : chart.DrawPicture().Pixels();
}

// Puts the chart's view back as it was when made.
class TViewKeeper {
 public:
  explicit TViewKeeper(TRot3D& chart) : FChart(chart), FView(ViewOf(chart)), FDistance(chart.ViewDistance()) {}
  TViewKeeper(const TViewKeeper&) = delete;
  TViewKeeper& operator=(const TViewKeeper&) = delete;
  ~TViewKeeper() {
    if (FChart.ViewDistance() != FDistance) FChart.SetMagnification(FView.Magnification);
    FChart.SetViewAngles(FView.AngleX, FView.AngleY, FView.AngleZ);
  }

 private:
  TRot3D& FChart;
  TView FView;
  std::int16_t FDistance;
};

// Runs the frames through an encoder: each frame is drawn on this thread while the one
// before it is enlarged and encoded on another.
class TFramePump {
 public:
  TFramePump(TRot3D& chart, const std::vector<TView>& views, const TAnimationOptions& options, const TProgress& progress)
      : FChart(chart), FViews(views), FScale(options.Scale), FProgress(progress) {}

  void Run(TFrameEncoder& encoder) {
    const TViewKeeper keeper(FChart);
    int passes = 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (const TView& view : FViews) {
        DrawNext(view, passes);
        Encode(encoder);
      }
      Wait();
      const auto start = Clock::now();
      if (encoder.EndPass()) ++passes;
      Stats.Encoding += Clock::now() - start;
    }
  }

  TAnimationStats Stats;

 private:
  void DrawNext(const TView& view, int passes) {
    const auto start = Clock::now();
    const platform::TPixmap& picture = DrawView(FChart, view);
    Stats.Drawing += Clock::now() - start;
    ++Stats.FramesDrawn;
    const int total = passes * static_cast<int>(FViews.size());
    if (FProgress && !FProgress(Stats.FramesDrawn, std::max(total, Stats.FramesDrawn))) {
      Wait();
      throw ECancelled();
    }
    Wait();
    FNext = picture;
  }

  void Encode(TFrameEncoder& encoder) {
    FPending = std::async(std::launch::async, [this, &encoder, frame = std::move(FNext)] {
      const auto start = Clock::now();
      encoder.Add(FScale == 1 ? frame : platform::ScalePixmap(frame, FScale));
      return Clock::now() - start;
    });
  }

  void Wait() {
    if (FPending.valid()) Stats.Encoding += FPending.get();
  }

  TRot3D& FChart;
  const std::vector<TView>& FViews;
  int FScale;
  const TProgress& FProgress;
  platform::TPixmap FNext;
  std::future<Clock::duration> FPending;
};

std::unique_ptr<TFrameEncoder> MakeEncoder(TAnimationFormat format, TFrameSize size, int frames,
                                           const TAnimationOptions& options) {
  switch (format) {
    case TAnimationFormat::Gif: return MakeGifEncoder(size, frames, options);
    case TAnimationFormat::WebP: return MakeWebPEncoder(size, frames, options);
    case TAnimationFormat::Mp4: return MakeMp4Encoder(size, frames, options);
    case TAnimationFormat::PngFrames: break;
  }
  throw EAnimationError("a folder of frames is not one file");
}

// A folder of frame0001.png, frame0002.png, ...: the frames go to a hidden folder beside
// it, which takes the folder's name once every frame is written. A stale hidden folder
// of an earlier export that was killed is removed first.
class TPngFolderEncoder : public TFrameEncoder {
 public:
  explicit TPngFolderEncoder(std::filesystem::path folder) : FFolder(std::move(folder)) {
    std::string hidden = ".";  // built piece by piece: GCC 12 takes "." + name for an overlapping copy
    hidden += FFolder.filename().string();
    hidden += ".partial";
    FPartial = FFolder.parent_path() / hidden;
    std::error_code ignored;
    std::filesystem::remove_all(FPartial, ignored);
    std::error_code error;
    if (!std::filesystem::create_directory(FPartial, error)) throw platform::EFCreateError(FPartial.string());
  }
  TPngFolderEncoder(const TPngFolderEncoder&) = delete;
  TPngFolderEncoder& operator=(const TPngFolderEncoder&) = delete;
  ~TPngFolderEncoder() override {
    std::error_code ignored;
    if (!FDone) std::filesystem::remove_all(FPartial, ignored);
  }

  void Add(const platform::TPixmap& frame) override {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d.png", ++FFrames);
    platform::SaveFileSafely((FPartial / name).string(), platform::EncodeImage(frame, platform::TImageFormat::ifPng));
  }

  std::vector<std::uint8_t> Finish() override {
    std::error_code error;
    if (std::filesystem::is_directory(FFolder, error) && std::filesystem::is_empty(FFolder, error))
      std::filesystem::remove(FFolder, error);
    std::filesystem::rename(FPartial, FFolder, error);
    if (error) throw platform::EWriteError(FFolder.string(), error.message());
    FDone = true;
    return {};
  }

 private:
  std::filesystem::path FFolder, FPartial;
  int FFrames = 0;
  bool FDone = false;
};

std::filesystem::path FolderOf(const std::string& path) {
  std::filesystem::path folder(path);
  if (!folder.has_filename()) folder = folder.parent_path();
  std::error_code error;
  if (std::filesystem::exists(folder, error) &&
      !(std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error)))
    throw platform::EFCreateError(path + " (the folder of frames must be new or empty)");
  return folder;
}

TFrameSize FrameSizeOf(const TRot3D& chart, const TAnimationOptions& options) {
  return {chart.Width() * options.Scale, chart.Height() * options.Scale};
}

}  // namespace

std::optional<TAnimationFormat> AnimationFormatOfName(std::string_view path) {
  if (EndsWith(path, ".gif")) return TAnimationFormat::Gif;
  if (EndsWith(path, ".webp")) return TAnimationFormat::WebP;
  if (EndsWith(path, ".mp4")) return TAnimationFormat::Mp4;
  if (!path.empty() && path.back() == '/') return TAnimationFormat::PngFrames;
  return std::nullopt;
}

std::optional<TAnimationFormat> AnimationFormatOfText(std::string_view name) {
  if (name == "gif") return TAnimationFormat::Gif;
  if (name == "webp") return TAnimationFormat::WebP;
  if (name == "mp4") return TAnimationFormat::Mp4;
  if (name == "png") return TAnimationFormat::PngFrames;
  return std::nullopt;
}

TView ViewOf(const TRot3D& chart) {
  return {chart.ViewAngleX(), chart.ViewAngleY(), chart.ViewAngleZ(), chart.Magnification()};
}

std::vector<std::uint8_t> EncodeAnimation(TRot3D& chart, const std::vector<TView>& views, TAnimationFormat format,
                                          const TAnimationOptions& options, const TProgress& progress,
                                          TAnimationStats* stats) {
  CheckOptions(views, options);
  const auto encoder = MakeEncoder(format, FrameSizeOf(chart, options), static_cast<int>(views.size()), options);
  TFramePump pump(chart, views, options, progress);
  pump.Run(*encoder);
  const auto start = Clock::now();
  std::vector<std::uint8_t> bytes = encoder->Finish();
  pump.Stats.Encoding += Clock::now() - start;
  if (stats) *stats = pump.Stats;
  return bytes;
}

TAnimationStats WriteAnimation(TRot3D& chart, const std::vector<TView>& views, const std::string& path,
                               TAnimationFormat format, const TAnimationOptions& options, const TProgress& progress) {
  TAnimationStats stats;
  if (format != TAnimationFormat::PngFrames) {
    const std::vector<std::uint8_t> bytes = EncodeAnimation(chart, views, format, options, progress, &stats);
    platform::SaveFileSafely(path, bytes);
    return stats;
  }
  CheckOptions(views, options);
  TPngFolderEncoder encoder(FolderOf(path));
  TFramePump pump(chart, views, options, progress);
  pump.Run(encoder);
  encoder.Finish();
  return pump.Stats;
}

std::vector<platform::TPixmap> DrawFrames(TRot3D& chart, const std::vector<TView>& views, int scale) {
  const TViewKeeper keeper(chart);
  std::vector<platform::TPixmap> frames;
  frames.reserve(views.size());
  for (const TView& view : views) {
    const platform::TPixmap& picture = DrawView(chart, view);
    frames.push_back(scale == 1 ? picture : platform::ScalePixmap(picture, scale));
  }
  return frames;
}

}  // namespace rot3d::animation
