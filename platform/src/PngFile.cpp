#include <rot3d/platform/PngFile.h>

#include <spng.h>

#include <exception>
#include <memory>
#include <new>
#include <string>

#include <rot3d/platform/Errors.h>

namespace rot3d::platform {
namespace {

using TEncoder = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

constexpr int ZRle = 3;  // zlib's Z_RLE strategy

// Collects the encoder's output. An exception must not cross the C library, so the
// callback keeps it and the caller raises it once the library has returned.
struct TOutput {
  std::vector<std::uint8_t> Bytes;
  std::exception_ptr Failure;

  static int Write(spng_ctx*, void* user, void* data, std::size_t length) {
    auto& out = *static_cast<TOutput*>(user);
    try {
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      out.Bytes.insert(out.Bytes.end(), bytes, bytes + length);
      return 0;
    } catch (...) {
      out.Failure = std::current_exception();
      return SPNG_IO_ERROR;
    }
  }
};

void Check(int result, const TOutput& out) {
  if (out.Failure) std::rethrow_exception(out.Failure);
  if (result == SPNG_EMEM) throw std::bad_alloc();
  if (result != 0 && result != SPNG_EOI) throw Exception(std::string("PNG encoder: ") + spng_strerror(result));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const TPixmap& pixels) {
  if (pixels.Width() == 0 || pixels.Height() == 0) throw Exception("A picture without pixels has no PNG form");
  TEncoder encoder(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!encoder) throw std::bad_alloc();
  TOutput out;
  Check(spng_set_png_stream(encoder.get(), &TOutput::Write, &out), out);

  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(pixels.Width());
  header.height = static_cast<std::uint32_t>(pixels.Height());
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  Check(spng_set_ihdr(encoder.get(), &header), out);
  // Chart pictures are mostly runs of one colour: unfiltered rows and run-length deflate
  // give smaller files than the adaptive filters at the default level, several times faster.
  Check(spng_set_option(encoder.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE), out);
  Check(spng_set_option(encoder.get(), SPNG_IMG_COMPRESSION_STRATEGY, ZRle), out);
  Check(spng_encode_image(encoder.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE),
        out);

  // Row by row, so that only one row of RGB bytes exists beside the pixmap.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(pixels.Width()) * 3);
  for (int y = 0; y < pixels.Height(); ++y) {
    PixelsToRgb(pixels.Row(y), static_cast<std::size_t>(pixels.Width()), rgb.data());
    Check(spng_encode_row(encoder.get(), rgb.data(), rgb.size()), out);
  }
  return std::move(out.Bytes);
}

}  // namespace rot3d::platform
