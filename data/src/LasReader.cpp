/*
 * Opens an uncompressed LAS file as a table. The header is peeked and checked, then turned into a
 * schema and a matching list of record fields, and last the bytes before the first point are read
 * away, so that the row source handed back starts at a record. The skip counts from the start of
 * the file, so nothing may have been read from it before. A failed check raises EDataError with a
 * byte position in the file.
 */
#include <array>
#include <cstring>
#include <vector>

#include <rot3d/data/Errors.h>

#include "CloudReaders.h"
#include "LasHeader.h"

namespace rot3d::data {

namespace {

// The public header block's fields used here, at their offsets.
constexpr std::size_t VersionMajorAt = 24, VersionMinorAt = 25, HeaderSizeAt = 94, PointDataAt = 96;
constexpr std::size_t PointFormatAt = 104, RecordLengthAt = 105, LegacyCountAt = 107;
constexpr std::size_t ScaleAt = 131, OffsetAt = 155, PointCountAt = 247;  // PointCountAt: 1.4 only
constexpr std::size_t HeaderBytes10 = 227, HeaderBytes14 = 375;

// The size of each point format's record, without extra bytes.
constexpr std::array<std::size_t, 11> RecordSizes = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};

// Reads little-endian numbers straight from the peeked header, so the bytes behind the view must
// outlive this object. The caller makes sure that the field lies within the view.
class THeaderBytes {
 public:
  THeaderBytes(std::string_view bytes) : FBytes(bytes) {}
  std::uint64_t Unsigned(std::size_t at, int size) const {
    std::uint64_t value = 0;
    // The last byte is the highest, so the loop runs downwards: the bytes 2C 01 (hex) give 0x01,
    // then 0x012C = 300. Without the unsigned cast, a byte from 0x80 up could be sign-extended and
    // set the higher bits.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(FBytes[at + static_cast<std::size_t>(i)]);
    return value;
  }
  double Double(std::size_t at) const {
    const std::uint64_t bits = Unsigned(at, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  std::string_view FBytes;
};

// GpsAt and RgbAt are filled for formats without these fields too, so they mean something only
// when Gps or Rgb is set.
struct TLasLayout {
  unsigned Format = 0;
  bool Extended = false;  // formats 6 to 10
  bool Gps = false, Rgb = false, Nir = false;
  std::size_t GpsAt = 0, RgbAt = 0;
};

TLasLayout LayoutOf(unsigned format) {
  TLasLayout layout;
  layout.Format = format;
  layout.Extended = format >= 6;
  layout.Gps = format != 0 && format != 2;
  layout.GpsAt = layout.Extended ? 22 : 20;
  layout.Rgb = format == 2 || format == 3 || format == 5 || format == 7 || format == 8 || format == 10;
  // Format 2 has no GPS time, so its colours start at 20, where the time would be. Formats 3 and 5
  // have them after the eight bytes of time, at 28, and the extended ones at 22 + 8 = 30.
  layout.RgbAt = format == 2 ? 20 : format == 3 || format == 5 ? 28 : 30;
  layout.Nir = format == 8 || format == 10;
  return layout;
}

// The columns of a point record: the coordinates scaled and offset as the header says,
// then the attributes every format has, then those of this format.
void AddColumns(const TLasLayout& layout, const THeaderBytes& header, TTableSchema& schema,
                std::vector<TRecordField>& fields) {
  // Each call adds one column and one field, so that both lists keep the same order and length.
  auto add = [&](const char* name, TScalar type, std::size_t at, std::uint8_t shift = 0, std::uint8_t bits = 0) {
    schema.Columns.push_back({name, type});
    TRecordField field;
    field.Offset = at;
    field.Type = type;
    field.Shift = shift;
    field.Bits = bits;
    fields.push_back(field);
  };
  const char* axes[] = {"x", "y", "z"};
  for (std::size_t a = 0; a < 3; ++a) {
    // The field stays Int32, as the record stores it, while the column becomes Float64 below: a
    // stored 12345 with a scale of 0.01 and an offset of 100 means 223.45.
    add(axes[a], TScalar::Int32, 4 * a);
    fields.back().Scale = header.Double(ScaleAt + 8 * a);
    fields.back().Add = header.Double(OffsetAt + 8 * a);
    schema.Columns.back().Type = TScalar::Float64;
  }
  add("intensity", TScalar::UInt16, 12);
  if (layout.Extended) {
    // Two numbers of four bits share byte 14: 0x52 is return 2 of 5.
    add("return_number", TScalar::UInt8, 14, 0, 4);
    add("number_of_returns", TScalar::UInt8, 14, 4, 4);
    add("classification", TScalar::UInt8, 16);
    add("user_data", TScalar::UInt8, 17);
    add("scan_angle", TScalar::Int16, 18);
    add("point_source_id", TScalar::UInt16, 20);
  } else {
    // Here each number has three bits: 0x2A, or 00 101 010, is return 2 of 5, and the top two bits
    // are left out.
    add("return_number", TScalar::UInt8, 14, 0, 3);
    add("number_of_returns", TScalar::UInt8, 14, 3, 3);
    add("classification", TScalar::UInt8, 15, 0, 5);
    add("scan_angle", TScalar::Int8, 16);
    add("user_data", TScalar::UInt8, 17);
    add("point_source_id", TScalar::UInt16, 18);
  }
  if (layout.Gps) add("gps_time", TScalar::Float64, layout.GpsAt);
  if (layout.Rgb) {
    // Taken before the adds, when the column count is the index that red is about to get.
    const std::size_t red = schema.Columns.size();
    add("red", TScalar::UInt16, layout.RgbAt);
    add("green", TScalar::UInt16, layout.RgbAt + 2);
    add("blue", TScalar::UInt16, layout.RgbAt + 4);
    schema.Rgb = std::array<std::size_t, 3>{red, red + 1, red + 2};
    // Brings 16-bit colours to the range 0 to 255: 65535 becomes 255, and 32896 becomes 128.
    schema.ColorScale = 255.0 / 65535.0;
  }
  if (layout.Nir) add("nir", TScalar::UInt16, layout.RgbAt + 6);
}

}  // namespace

TCloudTable OpenLas(TFileReader& file) {
  // Asks for the longer 1.4 header but accepts 227 bytes, which cover the fields read below except
  // the 64-bit point count.
  const std::string_view head = file.Peek(HeaderBytes14);
  const std::string& path = file.Path();
  if (head.size() < HeaderBytes10)
    throw EDataError(TPlace::AtByte(path, head.size()), "expected a LAS header of " + std::to_string(HeaderBytes10) +
                                                            " bytes or more, found the end of the file");
  const THeaderBytes header(head);
  const unsigned major = static_cast<unsigned>(header.Unsigned(VersionMajorAt, 1));
  const unsigned minor = static_cast<unsigned>(header.Unsigned(VersionMinorAt, 1));
  if (major != 1 || minor > 4)
    throw EDataError(TPlace::AtByte(path, VersionMajorAt), "expected LAS version 1.0 to 1.4, found " +
                                                               std::to_string(major) + "." + std::to_string(minor));
  const unsigned formatByte = static_cast<unsigned>(header.Unsigned(PointFormatAt, 1));
  // LAZ writers mark compressed points by setting the format's top bits.
  if (formatByte & 0xC0)
    throw EDataError(TPlace::AtByte(path, PointFormatAt),
                     "expected uncompressed LAS points, found compressed ones (LAZ); decompress the file to LAS first");
  // Only 11 to 63 can fail here, as compressed formats were refused above. The check also keeps
  // the index into RecordSizes in range.
  if (formatByte > 10)
    throw EDataError(TPlace::AtByte(path, PointFormatAt),
                     "expected a point format from 0 to 10, found " + std::to_string(formatByte));
  const TLasLayout layout = LayoutOf(formatByte);
  const std::uint64_t headerSize = header.Unsigned(HeaderSizeAt, 2);
  const std::uint64_t dataOffset = header.Unsigned(PointDataAt, 4);
  const std::size_t recordBytes = static_cast<std::size_t>(header.Unsigned(RecordLengthAt, 2));
  // Longer records are accepted: their extra bytes get no column, but recordBytes still gives the
  // distance between points.
  if (recordBytes < RecordSizes[formatByte])
    throw EDataError(TPlace::AtByte(path, RecordLengthAt),
                     "expected records of at least " + std::to_string(RecordSizes[formatByte]) +
                         " bytes for point format " + std::to_string(formatByte) + ", found " +
                         std::to_string(recordBytes));
  if (dataOffset < headerSize || headerSize < HeaderBytes10)
    throw EDataError(TPlace::AtByte(path, PointDataAt),
                     "expected the points after the header, found an offset of " + std::to_string(dataOffset));
  std::uint64_t count = header.Unsigned(LegacyCountAt, 4);
  // The 64-bit count is used only if the version has it, the header says it is long enough and the
  // peek really got those bytes; otherwise the 32-bit one stands.
  if (minor >= 4 && headerSize >= HeaderBytes14 && head.size() >= HeaderBytes14)
    count = header.Unsigned(PointCountAt, 8);

  TCloudTable table;
  table.Schema.Format = TFormat::Las;
  table.Schema.Rows = count;
  std::vector<TRecordField> fields;
  AddColumns(layout, header, table.Schema, fields);
  // The variable length records between the header and the points are not read.
  std::vector<char> skipped(std::size_t{1} << 16);
  // Starts at byte 0, since the peek left the header unread. An offset of 150000 takes steps of
  // 65536, 65536 and 18928 bytes.
  for (std::uint64_t left = dataOffset; left > 0;) {
    const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(left, skipped.size()));
    if (file.Read(skipped.data(), step) < step)
      throw EDataError(TPlace::AtByte(path, file.BytesRead()),
                       "expected the points at byte " + std::to_string(dataOffset) + ", found the end of the file");
    left -= step;
  }
  table.Rows = std::make_unique<TRecordRows>(file, std::move(fields), recordBytes, count, dataOffset);
  return table;
}

}  // namespace rot3d::data
