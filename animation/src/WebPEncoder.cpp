// Animated WebP through libwebp's animation encoder: lossless unless a quality is given.
#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <string>

#include "FrameEncoder.h"

namespace rot3d::animation {
namespace {

// Feeds frames with their start times in milliseconds to libwebp's animation encoder, which keeps
// the compressed frames until Finish assembles them. All frames share FConfig, set once in the
// constructor.
class TWebPEncoder : public TFrameEncoder {
 public:
  TWebPEncoder(TFrameSize size, const TAnimationOptions& options) : FSize(size), FOptions(options) {
    WebPAnimEncoderOptions encoderOptions;
    // The init functions fail when the library's interface version differs from the headers'.
    if (!WebPAnimEncoderOptionsInit(&encoderOptions)) throw platform::Exception("WebP: the library does not match");
    encoderOptions.anim_params.loop_count = options.Loop;
    // Keeps lossy and lossless frames from being mixed, so FConfig.lossless decides for the whole
    // file.
    encoderOptions.allow_mixed = 0;
    FEncoder = WebPAnimEncoderNew(size.Width, size.Height, &encoderOptions);
    if (!FEncoder) throw std::bad_alloc();
    if (!WebPConfigInit(&FConfig)) throw platform::Exception("WebP: the library does not match");
    FConfig.lossless = options.Quality ? 0 : 1;
    FConfig.quality = options.Quality ? static_cast<float>(*options.Quality) : 25.0f;  // lossless: effort
    // The method trades speed for size, from 0 (fastest) to 6. In lossless mode it does not change
    // the visible pixels.
    FConfig.method = options.Quality ? 4 : 1;
  }
  TWebPEncoder(const TWebPEncoder&) = delete;
  TWebPEncoder& operator=(const TWebPEncoder&) = delete;
  ~TWebPEncoder() override { WebPAnimEncoderDelete(FEncoder); }

  void Add(const platform::TPixmap& frame) override {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) throw platform::Exception("WebP: the library does not match");
    picture.use_argb = 1;
    picture.width = frame.Width();
    picture.height = frame.Height();
    // 0x00RRGGBB pixels are the bytes B, G, R, unused in memory.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.Row(0));
    // Copies the pixels into memory owned by `picture`, which is why the picture is freed below
    // before a failure is thrown.
    const bool imported = WebPPictureImportBGRX(&picture, bytes, frame.Width() * 4);
    const bool added = imported && WebPAnimEncoderAdd(FEncoder, &picture, Timestamp(FFrames), &FConfig);
    WebPPictureFree(&picture);
    if (!added) throw platform::Exception(std::string("WebP: ") + WebPAnimEncoderGetError(FEncoder));
    // Counts only frames that were added, so in Finish it is the number of the frame after the
    // last.
    ++FFrames;
  }

  std::vector<std::uint8_t> Finish() override {
    WebPData data;
    WebPDataInit(&data);
    // A null frame marks the end, and its timestamp sets how long the last frame shows: after
    // frames 0, 1 and 2 it is the start of frame 3.
    const bool done = WebPAnimEncoderAdd(FEncoder, nullptr, Timestamp(FFrames), nullptr) &&
                      WebPAnimEncoderAssemble(FEncoder, &data);
    if (!done) throw platform::Exception(std::string("WebP: ") + WebPAnimEncoderGetError(FEncoder));
    // The assembled data belongs to libwebp's allocator, so it is copied before WebPDataClear
    // releases it.
    std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
  }

 private:
  // Derived from the frame number, not by adding up rounded durations.
  int Timestamp(int frame) const { return static_cast<int>(FrameStart(frame, FOptions.FramesPerSecond, 1000)); }

  TFrameSize FSize;
  TAnimationOptions FOptions;
  WebPAnimEncoder* FEncoder = nullptr;
  WebPConfig FConfig;
  int FFrames = 0;
};

}  // namespace

std::unique_ptr<TFrameEncoder> MakeWebPEncoder(TFrameSize size, int, const TAnimationOptions& options) {
  // Checked before the encoder is built, so an oversized animation gets this message and not a
  // failure from WebPAnimEncoderNew.
  if (size.Width > WEBP_MAX_DIMENSION || size.Height > WEBP_MAX_DIMENSION)
    throw EAnimationError("a WebP is at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels a side");
  return std::make_unique<TWebPEncoder>(size, options);
}

}  // namespace rot3d::animation
