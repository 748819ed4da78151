// H.264 in MP4 through FFmpeg's libraries. The file is built in memory (the MP4 muxer
// goes back to fill in sizes) and handed to the safe save whole. The encoder's own thread
// count is fixed, so that the file does not depend on the threads the frames are drawn with.

#include <cstring>
#include <memory>
#include <string>

#include "FFmpeg.h"
#include "FrameEncoder.h"

namespace rot3d::animation {
namespace {

constexpr int EncoderThreads = 4;
// The muxer's output gathers in a buffer of this size (65536 bytes) before TMemoryFile::Write sees
// it, so FFile lags behind until a flush.
constexpr int IoBufferSize = 1 << 16;

// Wraps FFmpeg calls that report errors as negative numbers. Zero and positive results both count
// as success, which matters for calls such as avformat_write_header that may return 1.
void Check(int result, const char* what) {
  if (result >= 0) return;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  FFmpeg().av_strerror(result, text, sizeof text);
  throw platform::Exception(std::string("MP4: ") + what + ": " + text);
}

// A seekable file in memory for the muxer.
struct TMemoryFile {
  std::vector<std::uint8_t> Bytes;
  std::int64_t Position = 0;

  // Overwrites at Position and grows the file only if the block passes the end: 50 bytes at
  // position 100 of a 120-byte file replace 20 and append 30. If a seek went past the end, resize
  // fills the gap with zeros.
  static int Write(void* opaque, std::uint8_t* data, int size) {
    auto* f = static_cast<TMemoryFile*>(opaque);
    const auto end = static_cast<std::size_t>(f->Position) + static_cast<std::size_t>(size);
    if (end > f->Bytes.size()) f->Bytes.resize(end);
    std::memcpy(f->Bytes.data() + f->Position, data, static_cast<std::size_t>(size));
    f->Position = static_cast<std::int64_t>(end);
    return size;
  }
  // AVSEEK_SIZE asks for the length and leaves Position alone. AVSEEK_FORCE is only a hint flag,
  // so it is masked off before the switch.
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* f = static_cast<TMemoryFile*>(opaque);
    const auto size = static_cast<std::int64_t>(f->Bytes.size());
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: f->Position = offset; break;
      case SEEK_CUR: f->Position += offset; break;
      case SEEK_END: f->Position = size + offset; break;
      default: return AVERROR(EINVAL);
    }
    return f->Position < 0 ? AVERROR(EINVAL) : f->Position;
  }
};

// Each frame goes through FScaler into FFrame, through FCodec into FPacket, and through FFormat
// into FFile. The constructor writes the header, Add encodes one frame, and Finish drains the
// encoder and gives the bytes away, so it comes last and once.
class TMp4Encoder : public TFrameEncoder {
 public:
  TMp4Encoder(TFrameSize size, const TAnimationOptions& options) : FSize(size) {
    // libx264 is preferred because OpenCodec sets its private options crf and preset.
    const AVCodec* codec = FAv.avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = FAv.avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) throw platform::Exception("MP4: this FFmpeg has no H.264 encoder");
    Check(FAv.avformat_alloc_output_context2(&FFormat, nullptr, "mp4", nullptr), "no MP4 muxer");
    FFormat->flags |= AVFMT_FLAG_BITEXACT | AVFMT_FLAG_CUSTOM_IO;
    // The order matters from here: the header is written through pb, and the stream copies its
    // time base and parameters from a codec that is already open.
    OpenIo();
    OpenCodec(codec, size, options);
    FStream = FAv.avformat_new_stream(FFormat, nullptr);
    if (!FStream) throw std::bad_alloc();
    FStream->time_base = FCodec->time_base;
    Check(FAv.avcodec_parameters_from_context(FStream->codecpar, FCodec), "codec parameters");
    Check(FAv.avformat_write_header(FFormat, nullptr), "header");
    FFrame = FAv.av_frame_alloc();
    FPacket = FAv.av_packet_alloc();
    if (!FFrame || !FPacket) throw std::bad_alloc();
    FFrame->format = FCodec->pix_fmt;
    FFrame->width = size.Width;
    FFrame->height = size.Height;
    Check(FAv.av_frame_get_buffer(FFrame, 0), "frame buffer");
    FScaler = FAv.sws_getContext(size.Width, size.Height, AV_PIX_FMT_BGR0, size.Width, size.Height, FCodec->pix_fmt,
                             SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!FScaler) throw platform::Exception("MP4: no colour conversion to YUV");
  }
  // FFormat->pb holds the address of FFile, so the object has to stay where it was built.
  TMp4Encoder(const TMp4Encoder&) = delete;
  TMp4Encoder& operator=(const TMp4Encoder&) = delete;
  ~TMp4Encoder() override {
    FAv.sws_freeContext(FScaler);
    FAv.av_packet_free(&FPacket);
    FAv.av_frame_free(&FFrame);
    FAv.avcodec_free_context(&FCodec);
    if (FFormat) {
      // Custom I/O stays the caller's to free, and avio_context_free leaves the buffer behind. The
      // buffer is freed through pb because FFmpeg may have replaced the one OpenIo allocated.
      if (FFormat->pb) FAv.av_freep(&FFormat->pb->buffer);
      FAv.avio_context_free(&FFormat->pb);
      FAv.avformat_free_context(FFormat);
    }
  }

  void Add(const platform::TPixmap& frame) override {
    // The encoder may still hold a reference to the previous picture. This gives FFrame a fresh
    // buffer in that case, so that scaling does not overwrite a frame waiting to be encoded.
    Check(FAv.av_frame_make_writable(FFrame), "frame buffer");
    const std::uint8_t* source[] = {reinterpret_cast<const std::uint8_t*>(frame.Row(0))};
    const int stride[] = {frame.Width() * 4};
    FAv.sws_scale(FScaler, source, stride, 0, frame.Height(), FFrame->data, FFrame->linesize);
    // The time base is one frame long, so the frame number is the timestamp.
    FFrame->pts = FFrames++;
    Send(FFrame);
  }

  std::vector<std::uint8_t> Finish() override {
    Send(nullptr);
    Check(FAv.av_write_trailer(FFormat), "trailer");
    // Pushes what is left in the I/O buffer into FFile; it must come before the bytes are moved
    // out.
    FAv.avio_flush(FFormat->pb);
    return std::move(FFile.Bytes);
  }

 private:
  void OpenIo() {
    auto* buffer = static_cast<unsigned char*>(FAv.av_malloc(IoBufferSize));
    if (!buffer) throw std::bad_alloc();
    FFormat->pb = FAv.avio_alloc_context(buffer, IoBufferSize, 1, &FFile, nullptr, TMemoryFile::Write, TMemoryFile::Seek);
    if (!FFormat->pb) {
      // Until avio_alloc_context succeeds nothing else owns the buffer.
      FAv.av_free(buffer);
      throw std::bad_alloc();
    }
  }

  void OpenCodec(const AVCodec* codec, TFrameSize size, const TAnimationOptions& options) {
    FCodec = FAv.avcodec_alloc_context3(codec);
    if (!FCodec) throw std::bad_alloc();
    // The rate becomes a fraction with terms up to 100000: 29.97 gives 2997/100, and the time base
    // is its inverse, 100/2997 s.
    const AVRational rate = FAv.av_d2q(options.FramesPerSecond, 100000);
    FCodec->width = size.Width;
    FCodec->height = size.Height;
    FCodec->framerate = rate;
    FCodec->time_base = av_inv_q(rate);
    FCodec->pix_fmt = AV_PIX_FMT_YUV420P;
    // These tags match what swscale produces by default, limited range with BT.601 coefficients.
    // Tags and conversion have to change together, or players show shifted colours.
    FCodec->color_range = AVCOL_RANGE_MPEG;
    FCodec->colorspace = AVCOL_SPC_SMPTE170M;
    FCodec->thread_count = EncoderThreads;
    FCodec->flags |= AV_CODEC_FLAG_BITEXACT;
    // MP4 keeps the H.264 parameter sets in its header, not in the stream. The flag has to be set
    // before avcodec_open2, which then fills the extradata that the stream copies.
    if (FFormat->oformat->flags & AVFMT_GLOBALHEADER) FCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int quality = options.Quality.value_or(DefaultMp4Quality);
    // Quality runs opposite to crf: 100 gives 0, 50 gives 25.5 and 0 gives 51.
    FAv.av_opt_set_double(FCodec->priv_data, "crf", 51.0 * (100 - quality) / 100, 0);
    FAv.av_opt_set(FCodec->priv_data, "preset", "fast", 0);
    Check(FAv.avcodec_open2(FCodec, codec, nullptr), "the H.264 encoder");
  }

  // Hands a frame (nullptr: the end) to the encoder and writes the packets it gives back.
  void Send(const AVFrame* frame) {
    Check(FAv.avcodec_send_frame(FCodec, frame), "encoding");
    for (;;) {
      const int result = FAv.avcodec_receive_packet(FCodec, FPacket);
      // The encoder may hold frames back, so one frame can yield no packet or several. EAGAIN
      // means it wants more input, EOF that it is drained after nullptr.
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      Check(result, "encoding");
      if (FPacket->duration == 0) FPacket->duration = 1;  // one frame: the last one counts in the length too
      // The muxer may choose another time base in avformat_write_header. With 1/25 in the codec
      // and 1/12800 in the stream, timestamp 3 becomes 1536. The duration is converted too, so it
      // is set before this.
      FAv.av_packet_rescale_ts(FPacket, FCodec->time_base, FStream->time_base);
      FPacket->stream_index = FStream->index;
      // Takes over the packet's data and leaves FPacket blank, ready for the next round.
      Check(FAv.av_interleaved_write_frame(FFormat, FPacket), "writing");
    }
  }

  const TFFmpeg& FAv = FFmpeg();
  TFrameSize FSize;
  TMemoryFile FFile;
  AVFormatContext* FFormat = nullptr;
  AVCodecContext* FCodec = nullptr;
  AVStream* FStream = nullptr;
  AVFrame* FFrame = nullptr;
  AVPacket* FPacket = nullptr;
  SwsContext* FScaler = nullptr;
  std::int64_t FFrames = 0;
};

}  // namespace

std::unique_ptr<TFrameEncoder> MakeMp4Encoder(TFrameSize size, int, const TAnimationOptions& options) {
  // YUV 4:2:0 stores one colour sample for each 2 x 2 block of pixels.
  if (size.Width % 2 != 0 || size.Height % 2 != 0)
    throw EAnimationError("an MP4 needs an even width and height, not " + std::to_string(size.Width) + "x" +
                          std::to_string(size.Height));
  if (options.Quality && (*options.Quality < 0 || *options.Quality > 100))
    throw EAnimationError("the quality is 0..100, not " + std::to_string(*options.Quality));
  return std::make_unique<TMp4Encoder>(size, options);
}

}  // namespace rot3d::animation
