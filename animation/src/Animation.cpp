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

void CheckOptions(std::size_t frames, const TAnimationOptions& options) {
  if (frames == 0) throw EAnimationError("an animation needs at least one frame");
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

// Frames given in order, handed out one pass at a time as TFrameDrawer hands out its own.
class TGivenFrames {
 public:
  TGivenFrames(const std::vector<platform::TPixmap>& frames, int scale) : FFrames(frames), FScale(scale) {}

  const platform::TPixmap& Next() {
    const platform::TPixmap& frame = FFrames[FNext++];
    if (FScale == 1) return frame;
    FScaled = platform::ScalePixmap(frame, FScale);
    return FScaled;
  }

 private:
  const std::vector<platform::TPixmap>& FFrames;
  const int FScale;
  std::size_t FNext = 0;
  platform::TPixmap FScaled;
};

// Runs the frames through an encoder on the caller's thread, pass after pass; makePass()
// gives a pass's frames (a TFrameDrawer or TGivenFrames), whose Next() may draw the next
// ones meanwhile.
class TFramePump {
 public:
  TFramePump(std::size_t frames, const TProgress& progress) : FFrames(frames), FProgress(progress) {}

  template <class TMakePass>
  void Run(TFrameEncoder& encoder, const TMakePass& makePass) {
    int passes = 1;
    for (int pass = 0; pass < passes; ++pass) {
      auto source = makePass();
      for (std::size_t i = 0; i < FFrames; ++i) {
        auto start = Clock::now();
        const platform::TPixmap& frame = source.Next();
        Stats.Drawing += Clock::now() - start;
        ++Stats.FramesDrawn;
        const int total = passes * static_cast<int>(FFrames);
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
  const std::size_t FFrames;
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

TFrameSize FrameSizeOf(int width, int height, const TAnimationOptions& options) {
  return {width * options.Scale, height * options.Scale};
}

// Frames given to encode: one size for all.
TFrameSize FrameSizeOf(const std::vector<platform::TPixmap>& frames, const TAnimationOptions& options) {
  for (const platform::TPixmap& frame : frames)
    if (frame.Width() != frames.front().Width() || frame.Height() != frames.front().Height())
      throw EAnimationError("the frames of an animation are all of one size");
  return FrameSizeOf(frames.front().Width(), frames.front().Height(), options);
}

// The one way frames become a file's bytes (GIF, WebP or MP4), whatever gives them.
template <class TMakePass>
std::vector<std::uint8_t> Encode(std::size_t frames, TFrameSize size, TAnimationFormat format,
                                 const TAnimationOptions& options, const TProgress& progress, TAnimationStats* stats,
                                 const TMakePass& makePass) {
  const auto encoder = MakeEncoder(format, size, static_cast<int>(frames), options);
  TFramePump pump(frames, progress);
  pump.Run(*encoder, makePass);
  const auto start = Clock::now();
  std::vector<std::uint8_t> bytes = encoder->Finish();
  pump.Stats.Encoding += Clock::now() - start;
  if (stats) *stats = pump.Stats;
  return bytes;
}

// The one way frames become a file or a folder of PNG frames, through the safe save.
template <class TMakePass>
TAnimationStats Write(std::size_t frames, TFrameSize size, const std::string& path, TAnimationFormat format,
                      const TAnimationOptions& options, const TProgress& progress, const TMakePass& makePass) {
  TAnimationStats stats;
  if (format != TAnimationFormat::PngFrames) {
    platform::SaveFileSafely(path, Encode(frames, size, format, options, progress, &stats, makePass));
    return stats;
  }
  TPngFolderEncoder encoder(FolderOf(path));
  TFramePump pump(frames, progress);
  pump.Run(encoder, makePass);
  encoder.Finish();
  return pump.Stats;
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
  CheckOptions(views.size(), options);
  return Encode(views.size(), FrameSizeOf(chart.Width(), chart.Height(), options), format, options, progress, stats,
                [&] { return TFrameDrawer(chart, views, options.Scale); });
}

TAnimationStats WriteAnimation(const TRot3D& chart, const std::vector<TView>& views, const std::string& path,
                               TAnimationFormat format, const TAnimationOptions& options, const TProgress& progress) {
  CheckOptions(views.size(), options);
  return Write(views.size(), FrameSizeOf(chart.Width(), chart.Height(), options), path, format, options, progress,
               [&] { return TFrameDrawer(chart, views, options.Scale); });
}

std::vector<std::uint8_t> EncodeAnimation(const std::vector<platform::TPixmap>& frames, TAnimationFormat format,
                                          const TAnimationOptions& options, const TProgress& progress,
                                          TAnimationStats* stats) {
  CheckOptions(frames.size(), options);
  return Encode(frames.size(), FrameSizeOf(frames, options), format, options, progress, stats,
                [&] { return TGivenFrames(frames, options.Scale); });
}

TAnimationStats WriteAnimation(const std::vector<platform::TPixmap>& frames, const std::string& path,
                               TAnimationFormat format, const TAnimationOptions& options, const TProgress& progress) {
  CheckOptions(frames.size(), options);
  return Write(frames.size(), FrameSizeOf(frames, options), path, format, options, progress,
               [&] { return TGivenFrames(frames, options.Scale); });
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
