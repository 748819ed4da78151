// Animated GIF through giflib: one global palette for the whole animation, so colours
// never flicker between frames. When every frame together has at most 256 colours the
// palette holds exactly those and the file is lossless; otherwise libimagequant chooses
// 256 from all frames and each pixel takes the nearest of them. Each frame after the
// first stores only the rectangle that changed, drawn over the previous frame.
#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <rot3d/platform/Pixmap.h>

#include "FrameEncoder.h"

namespace rot3d::animation {
namespace {

constexpr int MaxGifColors = 256;
// Frames kept as palette indices between the passes, at most: past it they are drawn again.
constexpr std::size_t KeptIndexBudget = std::size_t{512} << 20;

using platform::PixelBlue;
using platform::PixelGreen;
using platform::PixelRed;

void Check(int result, int error) {
  if (result == GIF_ERROR) throw platform::Exception(std::string("GIF: ") + GifErrorString(error));
}

// The file as giflib writes it, into memory.
class TGifWriter {
 public:
  TGifWriter(TFrameSize size, const std::vector<std::uint32_t>& palette, int loop) : FSize(size) {
    int error = 0;
    FGif = EGifOpen(&FBytes, Append, &error);
    if (!FGif) Check(GIF_ERROR, error);
    EGifSetGifVersion(FGif, true);
    WriteScreen(palette);
    if (loop != 1) WriteLoop(loop == 0 ? 0 : loop - 1);
  }
  TGifWriter(const TGifWriter&) = delete;
  TGifWriter& operator=(const TGifWriter&) = delete;
  ~TGifWriter() {
    if (FGif) EGifCloseFile(FGif, nullptr);
  }

  // One frame of palette indices, `delay` hundredths of a second long.
  void Frame(const std::vector<std::uint8_t>& indices, int delay) {
    const auto [left, top, right, bottom] = ChangedRectangle(indices);
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(FGif, GRAPHICS_EXT_FUNC_CODE, 4, extension), FGif->Error);
    Check(EGifPutImageDesc(FGif, left, top, right - left, bottom - top, false, nullptr), FGif->Error);
    std::vector<GifPixelType> line(static_cast<std::size_t>(right - left));
    for (int y = top; y < bottom; ++y) {
      const auto row = indices.begin() + static_cast<std::ptrdiff_t>(y) * FSize.Width;
      std::copy(row + left, row + right, line.begin());
      Check(EGifPutLine(FGif, line.data(), right - left), FGif->Error);
    }
    FPrevious = indices;
  }

  std::vector<std::uint8_t> Close() {
    int error = 0;
    const int result = EGifCloseFile(std::exchange(FGif, nullptr), &error);
    Check(result, error);
    return std::move(FBytes);
  }

 private:
  static int Append(GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
  }

  void WriteScreen(const std::vector<std::uint32_t>& palette) {
    const int bits = std::max(1, GifBitSize(static_cast<int>(palette.size())));
    std::vector<GifColorType> colors(std::size_t{1} << bits, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i) colors[i] = {PixelRed(palette[i]), PixelGreen(palette[i]), PixelBlue(palette[i])};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    if (!map) throw std::bad_alloc();
    const int result = EGifPutScreenDesc(FGif, FSize.Width, FSize.Height, bits, 0, map);
    GifFreeMapObject(map);
    Check(result, FGif->Error);
  }

  // The application extension that makes viewers play the animation `repeats` more times
  // after the first (0: for ever).
  void WriteLoop(int repeats) {
    static const GifByteType name[] = "NETSCAPE2.0";
    const GifByteType count[] = {1, static_cast<GifByteType>(repeats & 0xFF), static_cast<GifByteType>(repeats >> 8)};
    Check(EGifPutExtensionLeader(FGif, APPLICATION_EXT_FUNC_CODE), FGif->Error);
    Check(EGifPutExtensionBlock(FGif, 11, name), FGif->Error);
    Check(EGifPutExtensionBlock(FGif, 3, count), FGif->Error);
    Check(EGifPutExtensionTrailer(FGif), FGif->Error);
  }

  struct TRect {
    int Left, Top, Right, Bottom;
  };
  // The bounds of the pixels that differ from the previous frame: the whole frame first,
  // one pixel when nothing changed (a frame must hold an image to take its time).
  TRect ChangedRectangle(const std::vector<std::uint8_t>& indices) const {
    if (FPrevious.empty()) return {0, 0, FSize.Width, FSize.Height};
    TRect r{FSize.Width, FSize.Height, 0, 0};
    for (int y = 0; y < FSize.Height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * FSize.Width;
      for (int x = 0; x < FSize.Width; ++x) {
        if (indices[row + x] == FPrevious[row + x]) continue;
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
      }
    }
    if (r.Right == 0) return {0, 0, 1, 1};
    return r;
  }

  TFrameSize FSize;
  std::vector<std::uint8_t> FBytes;
  GifFileType* FGif = nullptr;
  std::vector<std::uint8_t> FPrevious;
};

// libimagequant's choice of 256 colours for all frames together.
class TQuantizer {
 public:
  TQuantizer() : FAttr(liq_attr_create()), FHistogram(liq_histogram_create(FAttr)) {
    if (!FAttr || !FHistogram) throw std::bad_alloc();
    liq_set_max_colors(FAttr, MaxGifColors);
  }
  TQuantizer(const TQuantizer&) = delete;
  TQuantizer& operator=(const TQuantizer&) = delete;
  ~TQuantizer() {
    liq_histogram_destroy(FHistogram);
    liq_attr_destroy(FAttr);
  }

  void Add(const std::vector<std::uint32_t>& pixels, TFrameSize size) {
    std::vector<liq_color> rgba(pixels.size());
    std::transform(pixels.begin(), pixels.end(), rgba.begin(),
                   [](std::uint32_t c) { return liq_color{PixelRed(c), PixelGreen(c), PixelBlue(c), 255}; });
    liq_image* image = liq_image_create_rgba(FAttr, rgba.data(), size.Width, size.Height, 0);
    if (!image) throw std::bad_alloc();
    const liq_error error = liq_histogram_add_image(FHistogram, FAttr, image);
    liq_image_destroy(image);
    if (error != LIQ_OK) throw platform::Exception("GIF: the colours cannot be counted");
  }

  std::vector<std::uint32_t> Palette() {
    liq_result* result = nullptr;
    if (liq_histogram_quantize(FHistogram, FAttr, &result) != LIQ_OK)
      throw platform::Exception("GIF: no palette could be chosen");
    const liq_palette* palette = liq_get_palette(result);
    std::vector<std::uint32_t> colors;
    for (unsigned i = 0; i < palette->count; ++i) {
      const liq_color c = palette->entries[i];
      colors.push_back(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
    }
    liq_result_destroy(result);
    return colors;
  }

 private:
  liq_attr* FAttr;
  liq_histogram* FHistogram;
};

class TGifEncoder : public TFrameEncoder {
 public:
  TGifEncoder(TFrameSize size, int frames, const TAnimationOptions& options)
      : FSize(size), FFrames(frames), FOptions(options) {}

  void Add(const platform::TPixmap& frame) override {
    switch (FPass) {
      case TPass::Survey: return Survey(frame);
      case TPass::Histogram: return FQuantizer->Add(PixelsOf(frame), FSize);
      case TPass::Write: return Write(IndicesOf(frame));
    }
  }

  bool EndPass() override {
    switch (FPass) {
      case TPass::Survey:
        if (FSurveyStopped) {  // too many colours, and not every frame kept to count them from
          FQuantizer = std::make_unique<TQuantizer>();
          FPass = TPass::Histogram;
          return true;
        }
        if (!FQuantizer && FKept.size() == static_cast<std::size_t>(FFrames)) {
          for (const auto& indices : FKept) Write(indices);
          FKept.clear();
          FPass = TPass::Write;
          return false;
        }
        break;
      case TPass::Histogram: break;
      case TPass::Write: return false;
    }
    if (FQuantizer) {
      FPalette = FQuantizer->Palette();
      FQuantizer.reset();
      FIndex.clear();
    }
    FKept.clear();
    FPass = TPass::Write;
    return true;
  }

  std::vector<std::uint8_t> Finish() override {
    if (!FWriter) throw std::logic_error("GIF: no frame was written");
    return FWriter->Close();
  }

 private:
  static std::vector<std::uint32_t> PixelsOf(const platform::TPixmap& frame) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(frame.Width()) * frame.Height());
    for (int y = 0; y < frame.Height(); ++y) pixels.insert(pixels.end(), frame.Row(y), frame.Row(y) + frame.Width());
    return pixels;
  }

  // The first pass learns the colours: exactly, while there are at most 256 of them
  // (keeping each frame's indices while they fit the budget), then into the quantizer,
  // from the kept frames on.
  void Survey(const platform::TPixmap& frame) {
    if (FSurveyStopped) return;
    const std::vector<std::uint32_t> pixels = PixelsOf(frame);
    if (!FQuantizer) {
      std::vector<std::uint8_t> indices(pixels.size());
      bool fits = true;
      for (std::size_t i = 0; i < pixels.size() && fits; ++i) {
        auto [it, added] = FIndex.try_emplace(pixels[i], static_cast<std::uint8_t>(FPalette.size()));
        if (added && FPalette.size() == MaxGifColors) fits = false;
        else if (added) FPalette.push_back(pixels[i]);
        indices[i] = it->second;
      }
      if (fits) return Keep(std::move(indices));
      if (FKeepingStopped) {
        FSurveyStopped = true;
        return;
      }
      StartQuantizing();
    }
    FQuantizer->Add(pixels, FSize);
  }

  void Keep(std::vector<std::uint8_t> indices) {
    if (FKeptBytes + indices.size() > KeptIndexBudget) {
      FKeepingStopped = true;
      FKept.clear();
    }
    if (FKeepingStopped) return;
    FKeptBytes += indices.size();
    FKept.push_back(std::move(indices));
  }

  // The frames seen so far go to the quantizer from their kept indices.
  void StartQuantizing() {
    FQuantizer = std::make_unique<TQuantizer>();
    for (const auto& indices : FKept) {
      std::vector<std::uint32_t> pixels(indices.size());
      std::transform(indices.begin(), indices.end(), pixels.begin(), [&](std::uint8_t i) { return FPalette[i]; });
      FQuantizer->Add(pixels, FSize);
    }
    FKept.clear();
  }

  // Each pixel's palette index: its own colour's, or, with a chosen palette, the nearest.
  std::vector<std::uint8_t> IndicesOf(const platform::TPixmap& frame) {
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(frame.Width()) * frame.Height());
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) indices.push_back(IndexOf(frame.At(x, y)));
    return indices;
  }

  std::uint8_t IndexOf(std::uint32_t color) {
    const auto known = FIndex.find(color);
    if (known != FIndex.end()) return known->second;
    std::size_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < FPalette.size(); ++i) {
      const long dr = long{PixelRed(color)} - PixelRed(FPalette[i]);
      const long dg = long{PixelGreen(color)} - PixelGreen(FPalette[i]);
      const long db = long{PixelBlue(color)} - PixelBlue(FPalette[i]);
      const long d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return FIndex[color] = static_cast<std::uint8_t>(best);
  }

  void Write(const std::vector<std::uint8_t>& indices) {
    if (!FWriter) FWriter = std::make_unique<TGifWriter>(FSize, FPalette, FOptions.Loop);
    const double fps = FOptions.FramesPerSecond;
    FWriter->Frame(indices, static_cast<int>(FrameStart(FWritten + 1, fps, 100) - FrameStart(FWritten, fps, 100)));
    ++FWritten;
  }

  TFrameSize FSize;
  int FFrames;
  TAnimationOptions FOptions;
  enum class TPass { Survey, Histogram, Write };
  TPass FPass = TPass::Survey;
  bool FSurveyStopped = false;
  std::unordered_map<std::uint32_t, std::uint8_t> FIndex;
  std::vector<std::uint32_t> FPalette;
  std::vector<std::vector<std::uint8_t>> FKept;
  std::size_t FKeptBytes = 0;
  bool FKeepingStopped = false;
  std::unique_ptr<TQuantizer> FQuantizer;
  std::unique_ptr<TGifWriter> FWriter;
  int FWritten = 0;
};

}  // namespace

std::unique_ptr<TFrameEncoder> MakeGifEncoder(TFrameSize size, int frames, const TAnimationOptions& options) {
  if (options.FramesPerSecond > 50)
    throw EAnimationError("a GIF shows at most 50 frames a second (its delays are hundredths of a second)");
  if (size.Width > 65535 || size.Height > 65535) throw EAnimationError("a GIF is at most 65535 pixels a side");
  if (options.Loop > 65536) throw EAnimationError("a GIF plays at most 65536 times, or for ever (0)");
  return std::make_unique<TGifEncoder>(size, frames, options);
}

}  // namespace rot3d::animation
