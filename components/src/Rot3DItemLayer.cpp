/*
 * Draws a data layer's items once onto an untouched pixmap and keeps the result as a layer that
 * can be laid on a bitmap later. Draw cuts the pixmap down to the rectangle of its painted pixels
 * and notes how the items left the pen and font. ComposeOnto lays those rows on a bitmap of the
 * same size and hands the pen and font on to its canvas through TakeOver. Bytes and FromBytes turn
 * a layer into a compact byte form and back, so their order of fields must stay the same.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include <rot3d/components/Rot3DPieces.h>

#include "Rot3DItemRun.h"

namespace rot3d {

using platform::TBitmap;
using platform::TCanvas;
using platform::TCanvasState;
using platform::TPixmap;
using platform::TRect;

namespace {

// The rectangle of a pixmap's painted pixels; empty when none is painted.
TRect PaintedBounds(TPixmap& pixmap) {
  // Starts inside out, so that the first painted pixel sets every side. A single pixel at (4, 2)
  // gives Left 4, Top 2, Right 5, Bottom 3.
  TRect bounds{pixmap.Width(), pixmap.Height(), 0, 0};
  for (int y = 0; y < pixmap.Height(); ++y) {
    const std::uint32_t* row = pixmap.Row(y);
    const auto painted = [](std::uint32_t pixel) { return !(pixel & Untouched); };
    const std::uint32_t* first = std::find_if(row, row + pixmap.Width(), painted);
    if (first == row + pixmap.Width()) continue;
    // Searched from the right end; base() of the reverse iterator points one past the last painted
    // pixel, which is the exclusive Right.
    const std::uint32_t* last = std::find_if(std::reverse_iterator(row + pixmap.Width()),
                                             std::reverse_iterator(first), painted).base();
    bounds.Left = std::min(bounds.Left, static_cast<int>(first - row));
    bounds.Right = std::max(bounds.Right, static_cast<int>(last - row));
    bounds.Top = std::min(bounds.Top, y);
    bounds.Bottom = y + 1;
  }
  // With nothing painted the sides are still inside out; zeros keep the width and height that Draw
  // multiplies from being negative.
  return bounds.IsEmpty() ? TRect{0, 0, 0, 0} : bounds;
}

// The byte form: "R3DL", a version byte, the effects' byte, then the numbers, each a
// little-endian 32-bit word; then for the bounds' pixels row by row one bit each, set
// where a pixel is painted (the first pixel in the lowest bit of the first byte), and the
// painted pixels' red, green and blue bytes in the same order. A layer of a few marks
// takes a few bytes more than its marks' pixels.
constexpr char Magic[4] = {'R', '3', 'D', 'L'};
constexpr std::uint8_t Version = 1;
// Must match the list of values in Bytes and the indices of w in FromBytes.
constexpr std::size_t WordCount = 12;
// 4 + 2 + 48 = 54 bytes, the words starting at byte 6.
constexpr std::size_t HeaderBytes = sizeof(Magic) + 2 + 4 * WordCount;
// These bits are stored in the byte form, so a changed value would misread bytes written before.
enum : std::uint8_t { efPenColor = 1, efPenMoved = 2, efCharacter = 4 };

// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}
// Does not check the length; FromBytes has made sure of the whole header before it calls this.
std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int k = 3; k >= 0; --k) word = (word << 8) | bytes[at + static_cast<std::size_t>(k)];
  return word;
}
bool Painted(std::uint32_t pixel) { return !(pixel & Untouched); }

[[noreturn]] void Refuse(const std::string& what) { throw std::invalid_argument("item layer: " + what); }

}  // namespace

TItemLayer TItemLayer::Draw(const TDataLayerState& state, int width, int height, const TCanvasState& start,
                            bool monochrome) {
  TPixmap pixmap(width, height, Untouched);
  TCanvas canvas(pixmap.View());
  canvas.Restore(start);
  // The run starts at item 0, so the pen position restored from `start` is where a first line
  // begins; hence followsEarlierItems is true.
  const TRunEffects effects = DrawItemRun(state, canvas, monochrome, true, {0, ItemCount(state)});
  TItemLayer layer;
  layer.FWidth = pixmap.Width();
  layer.FHeight = pixmap.Height();
  layer.FBounds = PaintedBounds(pixmap);
  layer.FPixels.reserve(static_cast<std::size_t>(layer.FBounds.Width()) * static_cast<std::size_t>(layer.FBounds.Height()));
  // Unpainted pixels inside the bounds keep their Untouched mark, by which Bytes later tells them
  // from painted ones.
  for (int y = layer.FBounds.Top; y < layer.FBounds.Bottom; ++y)
    layer.FPixels.insert(layer.FPixels.end(), pixmap.Row(y) + layer.FBounds.Left, pixmap.Row(y) + layer.FBounds.Right);
  layer.FPenColor = effects.PenColor;
  layer.FPenMoved = effects.PenMoved;
  layer.FCharacter = effects.Character;
  // Read whether or not the items changed them; the three effect flags decide in TakeOver which of
  // these values count.
  layer.FPenColorValue = canvas.Pen.Color;
  layer.FPenPos = canvas.PenPos();
  layer.FFontColor = canvas.Font.Color();
  layer.FFontHeight = canvas.Font.Height();
  layer.FFontStyle = static_cast<std::uint8_t>(canvas.Font.Style().ToBits());
  return layer;
}

void TItemLayer::ComposeOnto(TBitmap& bitmap) const {
  // The bounds are places in the picture drawn for, so in a smaller bitmap the rows could run past
  // its pixels.
  if (bitmap.Width() != FWidth || bitmap.Height() != FHeight)
    throw std::invalid_argument("item layer: drawn for " + std::to_string(FWidth) + " x " + std::to_string(FHeight) +
                                " pixels, not " + std::to_string(bitmap.Width()) + " x " +
                                std::to_string(bitmap.Height()));
  const int width = FBounds.Width();
  for (int y = FBounds.Top; y < FBounds.Bottom; ++y)
    LayRow(FPixels.data() + static_cast<std::size_t>(y - FBounds.Top) * static_cast<std::size_t>(width),
           bitmap.ScanLine(y) + FBounds.Left, width);
  // Only what TakeOver reads is filled in. The brush needs no field, as TakeOver itself clears it
  // after a character.
  TCanvasState end;
  end.Pen.Color = FPenColorValue;
  end.PenPos = FPenPos;
  end.Font.SetColor(FFontColor);
  end.Font.SetHeight(FFontHeight);
  end.Font.SetStyle(platform::TFontStyles::FromBits(FFontStyle));
  TakeOver(bitmap.Canvas(), {FPenColor, FPenMoved, FCharacter}, end);
}

std::vector<std::uint8_t> TItemLayer::Bytes() const {
  std::vector<std::uint8_t> out(Magic, Magic + sizeof(Magic));
  out.push_back(Version);
  out.push_back(static_cast<std::uint8_t>((FPenColor ? efPenColor : 0) | (FPenMoved ? efPenMoved : 0) |
                                          (FCharacter ? efCharacter : 0)));
  for (const int value : {FWidth, FHeight, FBounds.Left, FBounds.Top, FBounds.Right, FBounds.Bottom,
                          static_cast<int>(FPenColorValue), FPenPos.X, FPenPos.Y, static_cast<int>(FFontColor),
                          FFontHeight, static_cast<int>(FFontStyle)})
    PutWord(out, static_cast<std::uint32_t>(value));
  // The mask is set aside as zero bytes and filled by index while the colours are appended behind
  // it; a pointer into it could dangle when push_back reallocates. Of 10 pixels, which take 2 mask
  // bytes, pixel 9 is bit 1 of the second.
  const std::size_t maskAt = out.size();
  out.resize(maskAt + (FPixels.size() + 7) / 8);
  for (std::size_t k = 0; k < FPixels.size(); ++k) {
    if (!Painted(FPixels[k])) continue;
    out[maskAt + k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    // The pixel's top byte is not written; FromBytes leaves it zero.
    for (const int shift : {16, 8, 0}) out.push_back(static_cast<std::uint8_t>(FPixels[k] >> shift));
  }
  return out;
}

TItemLayer TItemLayer::FromBytes(std::span<const std::uint8_t> bytes) {
  // The length is tested first, so that memcmp and the header reads below stay within the bytes.
  if (bytes.size() < HeaderBytes || std::memcmp(bytes.data(), Magic, sizeof(Magic)) != 0)
    Refuse("not the bytes of an item layer");
  if (bytes[4] != Version) Refuse("version " + std::to_string(bytes[4]) + ", not " + std::to_string(Version));
  std::array<int, WordCount> w{};
  // The cast brings negative numbers back: a pen position of -1, stored as FFFFFFFF, is -1 again.
  for (std::size_t k = 0; k < WordCount; ++k) w[k] = static_cast<int>(WordAt(bytes, 6 + 4 * k));
  TItemLayer layer;
  layer.FWidth = w[0];
  layer.FHeight = w[1];
  layer.FBounds = {w[2], w[3], w[4], w[5]};
  const TRect& b = layer.FBounds;
  if (b.Left < 0 || b.Top < 0 || b.Right > layer.FWidth || b.Bottom > layer.FHeight || b.Width() < 0 ||
      b.Height() < 0)
    Refuse("bounds outside its picture");
  const std::size_t pixels = static_cast<std::size_t>(b.Width()) * static_cast<std::size_t>(b.Height());
  const std::size_t maskBytes = (pixels + 7) / 8;
  // Comes before FPixels is allocated, so that the pixel count is at most eight for each mask byte
  // really present, whatever bounds the header names.
  if (bytes.size() < HeaderBytes + maskBytes) Refuse("cut short in its mask of painted pixels");
  const std::span<const std::uint8_t> mask = bytes.subspan(HeaderBytes, maskBytes);
  std::size_t painted = 0;
  for (const std::uint8_t byte : mask) painted += static_cast<std::size_t>(std::popcount(byte));
  // The length must match exactly: 10 pixels with 2 of them painted take 54 + 2 + 6 = 62 bytes.
  // The colour reads below rely on this and test no length themselves.
  if (bytes.size() != HeaderBytes + maskBytes + 3 * painted)
    Refuse(std::to_string(bytes.size()) + " bytes, not the " + std::to_string(HeaderBytes + maskBytes + 3 * painted) +
           " its mask takes");
  layer.FPixels.assign(pixels, Untouched);
  std::size_t at = HeaderBytes + maskBytes;
  for (std::size_t k = 0; k < pixels; ++k) {
    // Passes over unpainted pixels without moving `at`, since they have no colour bytes.
    if (!(mask[k / 8] & (1u << (k % 8)))) continue;
    layer.FPixels[k] = (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
    at += 3;
  }
  layer.FPenColor = bytes[5] & efPenColor;
  layer.FPenMoved = bytes[5] & efPenMoved;
  layer.FCharacter = bytes[5] & efCharacter;
  // Words 6 to 11 follow the order in which Bytes lists them after the bounds.
  layer.FPenColorValue = w[6];
  layer.FPenPos = {w[7], w[8]};
  layer.FFontColor = w[9];
  layer.FFontHeight = w[10];
  layer.FFontStyle = static_cast<std::uint8_t>(w[11]);
  return layer;
}

}  // namespace rot3d
