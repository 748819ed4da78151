#include <rot3d/animation/Animation.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/SafeSave.h>
#include <rot3d/platform/ThreadPool.h>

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

// Draws the frames of the views on the pool's threads and hands them out in order. Every
// frame is drawn from a copy of one picture state of the chart, taken on the caller's thread,
// set to the frame's view: the chart itself is never touched, and its item arrays are read,
// not copied. Each thread draws one whole frame at a time with a data layer of its own, which
// has the threads that are left over when there are fewer frames than threads (else none
// but its own). However many frames there are, at most the threads and ExtraFrames frames
// are in hand at a time, each held beside the bitmap it was drawn in.
class TFrameDrawer {
 public:
  TFrameDrawer(const TRot3D& chart, const std::vector<TView>& views, int scale)
      : FBase(chart.PictureState()),
        FViews(views),
        FScale(scale),
        FAllThreads(chart.ThreadCount() > 0 ? chart.ThreadCount() : platform::TThreadPool::HardwareThreads()),
        FThreads(std::min(FAllThreads, static_cast<int>(views.size()))),
        FSlots(static_cast<std::size_t>(FThreads + ExtraFrames)),
        FDrawing([this] { DrawOnThreads(); }) {}
  TFrameDrawer(const TFrameDrawer&) = delete;
  TFrameDrawer& operator=(const TFrameDrawer&) = delete;
  // Frames being drawn are finished, the rest are left undrawn.
  ~TFrameDrawer() {
    {
      const std::lock_guard lock(FMutex);
      FStop = true;
    }
    FChanged.notify_all();
    FDrawing.join();
  }

  // The next frame in view order, enlarged by the scale, the caller's until the next call
  // (to read, or to take); raises what drawing a frame raised.
  platform::TPixmap& Next() {
    std::unique_lock lock(FMutex);
    const int frame = FHandedOut++;  // the one handed out before is given back
    FChanged.notify_all();
    TSlot& slot = SlotOf(frame);
    FChanged.wait(lock, [&] { return slot.Drawn == frame || FFailure; });
    if (slot.Drawn != frame) std::rethrow_exception(FFailure);
    return slot.Frame;
  }

 private:
  static constexpr int ExtraFrames = 2;  // beyond one a thread: the one handed out, and one ready

  struct TSlot {
    platform::TBitmap Bitmap;
    platform::TPixmap Frame;  // the last drawn, swapped out of the bitmap or enlarged from it
    int Drawn = -1;           // its number
  };

  TSlot& SlotOf(int frame) { return FSlots[static_cast<std::size_t>(frame) % FSlots.size()]; }

  void DrawOnThreads() {
    platform::TThreadPool::Shared().Run(FThreads, [this](int) {
      try {
        DrawFrames();
      } catch (...) {
        const std::lock_guard lock(FMutex);
        if (!FFailure) FFailure = std::current_exception();
        FStop = true;
        FChanged.notify_all();
      }
    });
  }

  // One thread's share: the next frame not yet taken, as long as there is room for it.
  void DrawFrames() {
    TPictureState state = FBase;
    TDataLayer layer;
    layer.SetThreadCount(std::max(FAllThreads / FThreads, 1));
    for (int frame; Claim(frame);) {
      const TView& view = FViews[static_cast<std::size_t>(frame)];
      state.SetView(view.AngleX, view.AngleY, view.AngleZ, view.Magnification);
      TSlot& slot = SlotOf(frame);
      DrawPicture(state, slot.Bitmap, layer);
      if (FScale == 1)
        slot.Bitmap.SwapPixels(slot.Frame);
      else
        slot.Frame = platform::ScalePixmap(slot.Bitmap.Pixels(), FScale);
      const std::lock_guard lock(FMutex);
      slot.Drawn = frame;
      FChanged.notify_all();
    }
  }

  bool Claim(int& frame) {
    std::unique_lock lock(FMutex);
    const auto room = [&] { return FNextToDraw < FHandedOut + static_cast<int>(FSlots.size()) - 1; };
    FChanged.wait(lock, [&] { return FStop || FNextToDraw == static_cast<int>(FViews.size()) || room(); });
    if (FStop || FNextToDraw == static_cast<int>(FViews.size())) return false;
    frame = FNextToDraw++;
    return true;
  }

  const TPictureState FBase;
  const std::vector<TView>& FViews;
  const int FScale;
  const int FAllThreads;
  const int FThreads;  // drawing frames at the same time
  std::vector<TSlot> FSlots;
  std::mutex FMutex;
  std::condition_variable FChanged;
  int FNextToDraw = 0;
  int FHandedOut = 0;  // frames handed out, the last of them still in use
  bool FStop = false;
  std::exception_ptr FFailure;
  std::thread FDrawing;  // the caller of the pool's Run, which draws as well
};

// Runs the frames through an encoder on the caller's thread while the next ones are drawn.
class TFramePump {
 public:
  TFramePump(const TRot3D& chart, const std::vector<TView>& views, const TAnimationOptions& options,
             const TProgress& progress)
      : FChart(chart), FViews(views), FScale(options.Scale), FProgress(progress) {}

  void Run(TFrameEncoder& encoder) {
    int passes = 1;
    for (int pass = 0; pass < passes; ++pass) {
      TFrameDrawer drawer(FChart, FViews, FScale);
      for (std::size_t i = 0; i < FViews.size(); ++i) {
        auto start = Clock::now();
        const platform::TPixmap& frame = drawer.Next();
        Stats.Drawing += Clock::now() - start;
        ++Stats.FramesDrawn;
        const int total = passes * static_cast<int>(FViews.size());
        if (FProgress && !FProgress(Stats.FramesDrawn, std::max(total, Stats.FramesDrawn))) throw ECancelled();
        start = Clock::now();
        encoder.Add(frame);
        Stats.Encoding += Clock::now() - start;
      }
      const auto start = Clock::now();
      if (encoder.EndPass()) ++passes;
      Stats.Encoding += Clock::now() - start;
    }
  }

  TAnimationStats Stats;

 private:
  const TRot3D& FChart;
  const std::vector<TView>& FViews;
  int FScale;
  const TProgress& FProgress;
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

std::vector<std::uint8_t> EncodeAnimation(const TRot3D& chart, const std::vector<TView>& views, TAnimationFormat format,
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

TAnimationStats WriteAnimation(const TRot3D& chart, const std::vector<TView>& views, const std::string& path,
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

std::vector<platform::TPixmap> DrawFrames(const TRot3D& chart, const std::vector<TView>& views, int scale) {
  std::vector<platform::TPixmap> frames;
  if (views.empty()) return frames;
  frames.reserve(views.size());
  TFrameDrawer drawer(chart, views, scale);
  for (std::size_t i = 0; i < views.size(); ++i) frames.push_back(std::exchange(drawer.Next(), platform::TPixmap()));
  return frames;
}

}  // namespace rot3d::animation
