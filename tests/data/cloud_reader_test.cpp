// Point clouds (PLY, OFF, LAS), gzip-compressed files and binary files that are no table:
// small files written here from the formats' published descriptions, each with the points
// and colours it must give, and every fault with its place.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <rot3d/data/ClassColors.h>

#include "DataTest.h"

namespace rot3d::testing {
namespace {

using data::TColumn;
using data::TReadOptions;

// Packs red into the low byte, green into the next and blue above them, so Rgb(255, 128, 0) is
// 0x0080FF. Nothing is masked: an argument outside 0..255 would spill into its neighbour's bits.
constexpr TColor Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

// ---- Little writers ------------------------------------------------------------------

// Appends a value of `bytes` bytes in little-endian order, or big-endian when big is set.
template <class T>
void Put(std::string& out, T value, bool big = false) {
  // The bytes come out in the host's own order, which stands for little-endian here, so the tests
  // need a little-endian host; `big` reverses them. The width written is that of T, which is why
  // callers name the type for literals: Put<std::uint16_t>(h, 0) adds 2 bytes where a plain Put(h,
  // 0) would add the 4 of an int.
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if (big) std::reverse(bytes, bytes + sizeof(T));
  out.append(bytes, sizeof(T));
}

// A scalar, or with CountType a list of Type items: its value in a row is the list's
// length n, and its items are 0, 1, .., n - 1.
struct PlyProperty {
  // The items' type and the name come first and the count's type last, so a scalar needs just two
  // strings. {"int", "ids", "uchar"} is written in the header as "property list uchar int ids".
  std::string Type, Name;
  std::string CountType = "";  // empty: a scalar
};

// A PLY file of one element "vertex" (and optionally elements before and after it), in
// the given format, its values converted to each property's type.
std::string Ply(const std::string& format, const std::vector<PlyProperty>& properties,
                const std::vector<std::vector<double>>& rows, bool otherElements = false) {
  std::string text = "ply\nformat " + format + " 1.0\ncomment written by a test\n";
  // An element ahead of the vertices makes the reader step over a row it does not want. In a
  // binary file that row takes 4 + 1 + 2 * 4 = 13 bytes, known only after its list's count has
  // been read.
  if (otherElements) text += "element camera 1\nproperty float view\nproperty list uchar int ids\n";
  text += "element vertex " + std::to_string(rows.size()) + "\n";
  // The header puts a list's count type before its item type, the reverse of their order in
  // PlyProperty.
  for (const PlyProperty& p : properties)
    text += "property " + (p.CountType.empty() ? "" : "list " + p.CountType + " ") + p.Type + " " + p.Name + "\n";
  if (otherElements) text += "element face 1\nproperty list uchar int vertex_indices\n";
  text += "end_header\n";
  const bool ascii = format == "ascii", big = format == "binary_big_endian";
  // Adds one value to `text` in the file's format. Numbers of an ASCII file end with a space,
  // which end() later turns into the line break. In a binary file the value is converted to the
  // named type first; a type name outside this chain would add no bytes, so properties have to use
  // one of the seven listed.
  auto value = [&](const std::string& type, double v) {
    if (ascii) {
      std::string s = std::to_string(v);
      // std::to_string writes a double with six decimals, so a uchar of 255 would read
      // "255.000000"; going through long long gives "255".
      if (type != "float" && type != "double") s = std::to_string(static_cast<long long>(v));
      text += s + " ";
    } else if (type == "float") Put(text, static_cast<float>(v), big);
    else if (type == "double") Put(text, v, big);
    else if (type == "uchar") Put(text, static_cast<std::uint8_t>(v), big);
    else if (type == "ushort") Put(text, static_cast<std::uint16_t>(v), big);
    else if (type == "int") Put(text, static_cast<std::int32_t>(v), big);
    else if (type == "short") Put(text, static_cast<std::int16_t>(v), big);
    else if (type == "char") Put(text, static_cast<std::int8_t>(v), big);
  };
  // Closes a row. The last character of an ASCII row is the space after its last value, and it
  // becomes the newline. Binary rows have no separator, so nothing is added there.
  auto end = [&] {
    if (ascii) text.back() = '\n';
  };
  // The camera's row must match the properties declared for it above: a float, then a list with
  // the count 2 and the items 7 and 8.
  if (otherElements) {
    value("float", 0.5);
    value("uchar", 2);
    value("int", 7);
    value("int", 8);
    end();
  }
  // Each row holds one number per property. For a scalar it is the value; for a list it is the
  // length, written with the count's type.
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < properties.size(); ++c) {
      const PlyProperty& p = properties[c];
      value(p.CountType.empty() ? p.Type : p.CountType, row[c]);
      // Writes the list's items 0 to n - 1. For a scalar the condition fails at once, so this adds
      // nothing.
      for (int i = 0; !p.CountType.empty() && i < row[c]; ++i) value(p.Type, i);
    }
    end();
  }
  // One triangle after the vertices: its count 3 and the indices 0, 1 and 2. The reader has to
  // stop at the declared number of vertices and not take this row for a point.
  if (otherElements) {
    value("uchar", 3);
    for (int i : {0, 1, 2}) value("int", i);
    end();
  }
  return text;
}

// A LAS file of version 1.minor, point format `format`, with one variable length record
// before the points, from the published description of the public header block and the
// point records.
struct LasPoint {
  // X, Y and Z are the raw integers of the record, before the header's scale and offset. Return,
  // Returns and Class are plain numbers here, which Las() packs into bits as the point format
  // asks. Colours use the full 16 bits.
  std::int32_t X, Y, Z;
  std::uint16_t Intensity;
  int Return, Returns, Class;
  std::uint16_t R, G, B;
};

// Builds the file in three parts: header, one variable length record, point records. The offsets
// the fault test writes to (24, 25, 104, 105) follow from the order of the fields here, so a field
// moved or resized breaks that test too. Point formats from 6 up need minor 4, since their count
// is written only in the fields that version adds.
std::string Las(int minor, int format, std::array<double, 3> scale, std::array<double, 3> offset,
                const std::vector<LasPoint>& points) {
  // Bytes per point record, indexed by point format 0 to 10. The value goes into the header and
  // also sets the length each record is padded to.
  const std::size_t recordSizes[] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};
  // Version 1.3 adds 8 bytes to the 227 of the earlier ones, and 1.4 adds 8 + 4 + 8 + 15 * 8 = 140
  // more, giving 235 and 375.
  const std::size_t headerSize = minor <= 2 ? 227 : minor == 3 ? 235 : 375;
  const std::string vlrPayload = "a record";
  // 54 is the size of the record's own header: 2 + 16 + 2 + 2 + 32. With the 8 bytes of payload,
  // the points of a 1.2 file start at 227 + 54 + 8 = 289, so a reader that assumed they follow the
  // header directly would read the wrong bytes.
  const std::size_t dataOffset = headerSize + 54 + vlrPayload.size();
  std::string h = "LASF";
  Put<std::uint16_t>(h, 0);  // file source
  Put<std::uint16_t>(h, 0);  // global encoding
  h.append(16, '\0');        // project id
  // The version's two bytes land at 24 and 25: 4 of signature, 2 + 2 of source and encoding and 16
  // of project id come before them.
  h += char(1);
  h += char(minor);
  h.append(32, 's');
  h.append(32, 'g');
  Put<std::uint16_t>(h, 1);
  Put<std::uint16_t>(h, 2027);
  Put<std::uint16_t>(h, static_cast<std::uint16_t>(headerSize));
  Put<std::uint32_t>(h, static_cast<std::uint32_t>(dataOffset));
  Put<std::uint32_t>(h, 1);  // one VLR
  // The point format is byte 104 and the record length bytes 105 and 106.
  h += char(format);
  Put<std::uint16_t>(h, static_cast<std::uint16_t>(recordSizes[format]));
  // Formats from 6 up leave this 32-bit count at 0, so the reader must get their number of points
  // from the 64-bit count of the 1.4 header. Version 1.4 with format 1 fills in both.
  Put<std::uint32_t>(h, format >= 6 ? 0 : static_cast<std::uint32_t>(points.size()));  // legacy count
  // The number of points per return, left at 0 even though the points do have returns.
  for (int i = 0; i < 5; ++i) Put<std::uint32_t>(h, 0);
  for (double s : scale) Put(h, s);
  for (double o : offset) Put(h, o);
  for (int i = 0; i < 6; ++i) Put(h, 0.0);  // bounds, not read
  if (minor >= 3) Put<std::uint64_t>(h, 0);  // waveform start
  // The fields of version 1.4: the start and number of extended records, the 64-bit point count,
  // and 15 counts per return, left at 0.
  if (minor >= 4) {
    Put<std::uint64_t>(h, 0);
    Put<std::uint32_t>(h, 0);
    Put<std::uint64_t>(h, points.size());
    for (int i = 0; i < 15; ++i) Put<std::uint64_t>(h, 0);
  }
  // Checks the field widths above against the size declared in the header. If it fails, the
  // offsets in every later part of the file are wrong as well, so look here first.
  EXPECT_EQ(h.size(), headerSize);
  // The variable length record: reserved, user id (16), record id, length, description (32).
  Put<std::uint16_t>(h, 0);
  // The explicit length 16 keeps the zero byte that pads the 15 letters to the field's width;
  // without it the string would end at that byte and the record would be one byte short.
  h.append("LASF_Projection\0", 16);
  Put<std::uint16_t>(h, 1);
  Put<std::uint16_t>(h, static_cast<std::uint16_t>(vlrPayload.size()));
  h.append(32, 'd');
  h += vlrPayload;
  // Each record is built on its own string, so that its length can be padded to the format's size
  // before it joins the file.
  for (const LasPoint& p : points) {
    std::string r;
    Put(r, p.X);
    Put(r, p.Y);
    Put(r, p.Z);
    Put(r, p.Intensity);
    // Formats 0 to 5 keep the return number in the low 3 bits and the number of returns in the
    // next 3: return 1 of 2 is 1 | 2 << 3 = 17. The class shares its byte with flags, so class 2
    // is stored as 0x22 and the reader must mask the flags off to get 2 back.
    if (format < 6) {
      r += char(p.Return | p.Returns << 3);
      r += char(p.Class | 0x20);  // the synthetic flag above the class
      r += char(-5);              // scan angle rank
      r += char(9);               // user data
      Put<std::uint16_t>(r, 4);   // point source
      // The GPS time, 8 bytes, is part of only some of the older formats; it is what makes format
      // 1 a record of 28 bytes where format 0 has 20.
      if (format == 1 || format == 3 || format == 4 || format == 5) Put(r, 1.5);
    } else {
      // Formats from 6 up give each of the two return fields 4 bits, so return 1 of 2 is 1 | 2 <<
      // 4 = 33. The flags have a byte of their own, the class fills a whole byte, the scan angle
      // takes 2 bytes, and the GPS time is always present.
      r += char(p.Return | p.Returns << 4);
      r += char(0x40);  // scanner channel and flags
      r += char(p.Class);
      r += char(9);
      Put<std::int16_t>(r, -300);
      Put<std::uint16_t>(r, 4);
      Put(r, 1.5);
    }
    // The formats whose records carry colour. Its place differs among them, since it follows the
    // GPS time where there is one: byte 20 in format 2, byte 28 in format 3 and byte 30 in format
    // 7.
    const bool rgb = format == 2 || format == 3 || format == 5 || format == 7 || format == 8 || format == 10;
    if (rgb) {
      Put(r, p.R);
      Put(r, p.G);
      Put(r, p.B);
    }
    // The near infrared value that follows the colours in formats 8 and 10.
    if (format == 8 || format == 10) Put<std::uint16_t>(r, 1000);
    // Fills up what the code above does not write, the 29 bytes of waveform data in formats 4, 5,
    // 9 and 10, with zeros. For the other formats the record already has its full size and this
    // changes nothing.
    r.resize(recordSizes[format], '\0');
    h += r;
  }
  return h;
}

// Compresses the whole input as one gzip member, held in memory.
std::string Gzip(const std::string& bytes) {
  // compressBound reckons with zlib's short wrapper, and a gzip header and trailer are longer,
  // hence the 32 bytes of slack. With room for the entire result, the single deflate call below
  // can finish the stream.
  uLongf size = compressBound(static_cast<uLong>(bytes.size())) + 32;
  std::string out(size, '\0');
  z_stream stream{};
  // Window bits of 15 ask for the largest window, and the added 16 makes zlib write a gzip wrapper
  // in place of its own.
  deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // Cuts the buffer to the bytes produced; the unused rest would otherwise follow the member as
  // zeros.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Adds to the base fixture the choice of the file's name, which shows up in the error messages and
// carries the extension. The file stays in Dir after a load, and several tests read it again from
// there with other options.
class CloudFiles : public DataFiles {
 protected:
  data::TLoadReport LoadFile(const std::string& name, const std::string& bytes, const TReadOptions& options = {}) {
    return data::ReadFile(Write(name, bytes), List, options);
  }
  // Loads the bytes as a file and gives the message of the error raised, with the folder's path
  // cut off, so that expected messages can start at the file's name.
  std::string ErrorOf(const std::string& name, const std::string& bytes, const TReadOptions& options = {}) {
    return Relative(MessageOf<data::EDataError>([&] { LoadFile(name, bytes, options); }));
  }
};

// ---- PLY -----------------------------------------------------------------------------

struct PlyCase {
  // One PLY file to write and the colours it must give. The values are not here: each property is
  // looked up by name in PlyRows, so a case can put its properties in any order.
  std::string Name, Format;
  std::vector<PlyProperty> Properties;
  bool OtherElements;
  std::vector<TColor> Colors;  // empty: the default colour
};

// Found by GoogleTest through its argument's type, so that a failure shows the case's name and not
// a dump of the struct's bytes.
void PrintTo(const PlyCase& c, std::ostream* out) { *out << c.Name; }

// x, y, z, nx, ny, nz, red, green, blue, quality, and the lengths of the lists ids,
// weights and tail.
const std::vector<std::vector<double>> PlyRows = {
    {1.5, -2.25, 3, 0, 0, 1, 255, 0, 16, 7, 2, 0, 1},
    {-4, 5.5, 6.125, 1, 0, 0, 0, 128, 255, 9, 0, 3, 4},
};

// Four property sets in each of the three encodings, 12 cases in all. The sets go from the bare
// coordinates to lists mixed in with them, where the offset of y, z and the colours differs from
// row to row.
std::vector<PlyCase> PlyCases() {
  std::vector<PlyCase> cases;
  for (const char* format : {"ascii", "binary_little_endian", "binary_big_endian"}) {
    const std::string f = format;
    cases.push_back({f + "_xyz", f, {{"float", "x"}, {"float", "y"}, {"float", "z"}}, false, {}});
    cases.push_back({f + "_uchar_colours", f,
                     {{"double", "x"}, {"double", "y"}, {"double", "z"}, {"float", "nx"}, {"float", "ny"},
                      {"float", "nz"}, {"uchar", "red"}, {"uchar", "green"}, {"uchar", "blue"}, {"int", "quality"}},
                     true, {Rgb(255, 0, 16), Rgb(0, 128, 255)}});
    // Normals first: x, y and z are found by name, not by place.
    cases.push_back({f + "_normals_first", f,
                     {{"float", "nx"}, {"float", "ny"}, {"float", "nz"}, {"float", "x"}, {"float", "y"},
                      {"float", "z"}},
                     true, {}});
    // Lists among the vertex's scalars, of several lengths, before, between and after them.
    cases.push_back({f + "_lists_in_vertex", f,
                     {{"int", "ids", "uchar"}, {"float", "x"}, {"float", "y"}, {"double", "weights", "ushort"},
                      {"float", "z"}, {"uchar", "red"}, {"uchar", "green"}, {"uchar", "blue"}, {"int", "tail", "int"}},
                     true, {Rgb(255, 0, 16), Rgb(0, 128, 255)}});
  }
  return cases;
}

// Joins the file helpers with the parameter. The tests that need no parameter use CloudFiles
// directly, since a TEST_F on this class would have no case to read.
class PlyTest : public CloudFiles, public ::testing::WithParamInterface<PlyCase> {};

// Writes the case's properties with the values PlyRows holds for them, then expects the same two
// points whatever the encoding, the order of the properties or the lists between them.
TEST_P(PlyTest, GivesTheVerticesWithTheirColours) {
  const PlyCase& c = GetParam();
  std::vector<std::vector<double>> rows;
  for (const auto& row : PlyRows) {
    std::vector<double> values;
    for (const PlyProperty& p : c.Properties) {
      const char* names[] = {"x", "y", "z", "nx", "ny", "nz", "red", "green", "blue", "quality", "ids", "weights", "tail"};
      // The place of a name in this array is its column in PlyRows, so the two must keep the same
      // order. A property name missing here would give index 13, past the row's end.
      const auto at = std::find(std::begin(names), std::end(names), p.Name) - std::begin(names);
      values.push_back(row[static_cast<std::size_t>(at)]);
    }
    rows.push_back(values);
  }
  const data::TLoadReport report = LoadFile("cloud.ply", Ply(c.Format, c.Properties, rows, c.OtherElements));
  EXPECT_EQ(report.Format, data::TFormat::Ply);
  EXPECT_EQ(Points(List), (std::vector<Point>{{1.5, -2.25, 3}, {-4, 5.5, 6.125}}));
  EXPECT_EQ(Colors(List), c.Colors.empty() ? std::vector<TColor>(2, platform::clBlack) : c.Colors);
  EXPECT_EQ(report.HasColors, !c.Colors.empty());
  // Lists give no column to choose from: the case with lists has 9 properties, 3 of them lists,
  // and must report 6 column names.
  const auto lists = std::count_if(c.Properties.begin(), c.Properties.end(),
                                   [](const PlyProperty& p) { return !p.CountType.empty(); });
  EXPECT_EQ(report.ColumnNames.size(), c.Properties.size() - static_cast<std::size_t>(lists));
}

// The case's name becomes part of the test's name, so it may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PlyTest, ::testing::ValuesIn(PlyCases()),
                         [](const auto& test) { return test.param.Name; });

TEST_F(CloudFiles, PlyColoursAsFloatsOrShortsAreScaledAndAnyPropertyCanBeTheClass) {
  const std::vector<PlyProperty> floats = {{"float", "x"},     {"float", "y"},    {"float", "z"},
                                           {"float", "red"},   {"float", "green"}, {"float", "blue"},
                                           {"ushort", "label"}};
  // Fractions of 1 become bytes by scaling and rounding: 0.5 * 255 = 127.5 gives 128 and 0.25 *
  // 255 = 63.75 gives 64. The last number of each row is the label used as class below.
  const std::vector<std::vector<double>> rows = {{1, 2, 3, 1, 0.5, 0, 4}, {4, 5, 6, 0, 0.25, 1, 4}, {7, 8, 9, 0, 0, 0, 2}};
  LoadFile("floats.ply", Ply("binary_little_endian", floats, rows));
  EXPECT_EQ(Colors(List), (std::vector<TColor>{Rgb(255, 128, 0), Rgb(0, 64, 255), Rgb(0, 0, 0)}));

  TDataList byClass;
  TReadOptions options;
  // The same file again, now coloured by label. The palette follows the sorted values and not
  // their first appearance: the labels 4, 4, 2 make 2 the first class with palette entry 0, and 4
  // the second with entry 1. The file's own colours are set aside, so HasColors is false.
  options.Class = TColumn::Named("label");
  const auto report = data::ReadFile(Dir / "floats.ply", byClass, options);
  EXPECT_EQ(Colors(byClass), (std::vector<TColor>{data::ClassPalette[1], data::ClassPalette[1], data::ClassPalette[0]}));
  ASSERT_EQ(report.Legend.size(), 2u);
  EXPECT_EQ(report.Legend[0].Value, "2");  // in sorted order
  EXPECT_FALSE(report.HasColors);

  const std::vector<PlyProperty> shorts = {{"float", "x"}, {"float", "y"}, {"float", "z"},
                                           {"ushort", "red"}, {"ushort", "green"}, {"ushort", "blue"}};
  TDataList wide;
  // Colours of 16 bits are divided by 257, which maps 65535 to 255 and 32896 to 128 exactly.
  WriteText(Dir / "shorts.ply", Ply("ascii", shorts, {{0, 0, 0, 65535, 32896, 0}}));
  data::ReadFile(Dir / "shorts.ply", wide);
  EXPECT_EQ(Colors(wide), (std::vector<TColor>{Rgb(255, 128, 0)}));
}

TEST_F(CloudFiles, PlyFaultsNameTheirPlace) {
  const std::string body = "element vertex 1\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
  const std::string listFirst =
      "element vertex 1\nproperty list uchar int ids\nproperty float x\nproperty float y\nproperty float z\n"
      "end_header\n";
  // Each case is loaded under the name data.ply. Places in text are line:column, both counted from
  // 1, and for a missing value they point just past the end of what was found; places in binary
  // data are byte offsets from 0. The row "2 7 1 2" has the count 2, two items and one number left
  // for x, so it needs 1 + 2 + 3 = 6 numbers and has 4.
  struct {
    std::string Bytes, Message;
  } cases[] = {
      {"ply\nformat binary 1.0\n" + body,
       "data.ply:2:8: expected format ascii 1.0, format binary_little_endian 1.0 or format binary_big_endian 1.0, "
       "found \"binary\""},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty long x\nend_header\n1\n",
       "data.ply:4:10: expected a property type (char, uchar, short, ushort, int, uint, float, double), found \"long\""},
      {"ply\nformat ascii 1.0\nproperty float x\nend_header\n",
       "data.ply:3:1: expected an element before its properties, found a property"},
      {"ply\nformat ascii 1.0\nelement vertex many\n", "data.ply:3:16: expected the element's count (a whole number), found \"many\""},
      {"ply\nformat ascii 1.0\nelement face 0\nproperty list uchar int vertex_indices\nend_header\n",
       "data.ply:5:1: expected an element \"vertex\", found \"face\""},
      {"ply\nformat ascii 1.0\n" + body, "data.ply:8:1: expected 1 point, found the end of the file after 0 points"},
      {"ply\nformat ascii 1.0\n" + body + "1 2\n", "data.ply:8:4: expected 3 numbers for a point, found 2"},
      {"ply\nformat ascii 1.0\n" + body + "1 two 3\n", "data.ply:8:3: expected a number, found \"two\""},
      // The header's 115 bytes, then 10 of the point's 12.
      {"ply\nformat binary_little_endian 1.0\n" + body + std::string(10, '\0'),
       "data.ply: byte 125: expected 1 point, found the end of the file after 0 points"},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty float y\nproperty float z\nend_header\n1 2\n",
       "data.ply: expected a numeric column for x, found none left (the numeric columns are 1, 2)"},
      {"ply\nformat ascii 1.0\ncomment no end\n", "data.ply:4:1: expected end_header, found the end of the file"},
      // A list of the vertex: its count must be a whole number, and its items must leave
      // the point's numbers in the row.
      {"ply\nformat ascii 1.0\n" + listFirst + "many 1 2 3\n",
       "data.ply:9:1: expected a list's count (a whole number), found \"many\""},
      {"ply\nformat ascii 1.0\n" + listFirst + "2 7 1 2\n", "data.ply:9:8: expected 6 numbers for a point, found 4"},
      // The header's 143 bytes, the count 4 and 2 bytes of the items' 16.
      {"ply\nformat binary_little_endian 1.0\n" + listFirst + std::string(3, '\4'),
       "data.ply: byte 146: expected 1 point, found the end of the file after 0 points"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf("data.ply", c.Bytes), c.Message);

  // A list's count of a signed type below 0, after the point's x: at the count's byte.
  std::string negative = Ply("binary_big_endian", {{"float", "x"}, {"int", "ids", "char"}, {"float", "y"}, {"float", "z"}},
                             {{1, 0, 2, 3}});
  // The list is written empty, so no items lie between its count and the 4 + 4 bytes of y and z:
  // the count is the ninth byte from the end.
  const std::size_t count = negative.size() - 9;  // before y and z
  // Sets the byte to 0xFF, which is -1 for the signed type char; read as unsigned it would pass
  // for a list of 255 items.
  negative[count] = char(-1);
  EXPECT_EQ(ErrorOf("data.ply", negative), "data.ply: byte " + std::to_string(count) + ": expected a list's count, found -1");
}

TEST_F(CloudFiles, PlyRowsPastTheirListsAreTheirPlaceInTheFile) {
  // The mark of the first point lies past its list of 2 items: its byte counts them.
  const std::vector<PlyProperty> properties = {
      {"ushort", "ids", "uchar"}, {"float", "x"}, {"float", "y"}, {"float", "z"}, {"float", "code"}};
  // The first row takes 1 + 2 * 2 + 4 * 4 = 21 bytes and the second, with its empty list, 1 + 16 =
  // 17. A place worked out as row number times a fixed row size would therefore be wrong.
  const std::string bytes = Ply("binary_little_endian", properties, {{2, 1, 2, 3, 1.5}, {0, 4, 5, 6, 2}});
  TReadOptions options;
  options.Mark = TColumn::Named("code");
  // The row with the mark code 1.5 is left out and reported, where it would otherwise end the load
  // with an error.
  options.SkipBadRows = true;
  const data::TLoadReport report = LoadFile("marks.ply", bytes, options);
  // Counted back from the file's end: the 17 bytes of the second row, then the 4 of the first
  // row's code. The message calls it column 4 although it is the fifth property, because the list
  // is not counted as a column.
  const std::size_t firstCode = bytes.size() - (1 + 16) - 4;
  ASSERT_EQ(report.FirstSkipped.size(), 1u);
  EXPECT_EQ(Relative(report.FirstSkipped[0]),
            "marks.ply: byte " + std::to_string(firstCode) +
                ": expected a mark code (a whole number from 0 to 255) for the mark (column 4, \"code\"), found 1.5");
  EXPECT_EQ(Points(List), (std::vector<Point>{{4, 5, 6}}));
  EXPECT_EQ(Marks(List), (std::vector<int>{2}));

  // A list longer than the reader reads ahead at a time (1.2 MB of items).
  TDataList longList;
  // The second row checks that reading goes on at the right byte after the long list.
  data::ReadFile(Write("long.ply", Ply("binary_little_endian", {{"float", "x"}, {"int", "ids", "int"}, {"float", "y"}, {"float", "z"}},
                                       {{1, 300'000, 2, 3}, {4, 1, 5, 6}})),
                 longList);
  EXPECT_EQ(Points(longList), (std::vector<Point>{{1, 2, 3}, {4, 5, 6}}));
}

// ---- OFF -----------------------------------------------------------------------------

TEST_F(CloudFiles, OffGivesTheVerticesOnlyWithTheirColours) {
  // The cases differ in their layout but describe the same three vertices, so one list of points
  // serves them all. An empty Colors stands for the default black, which the NOFF case needs too:
  // its three extra numbers are normals and must not be taken for colours. In CNOFF the normal
  // comes before the colour.
  struct {
    std::string Name, Text;
    std::vector<TColor> Colors;
  } cases[] = {
      {"counts on their own line, comments, faces", "OFF\n# a cube's corner\n3 1 0\n1 2 3\n\n4.5 5 6\n-7 8 9e1\n3 0 1 2\n", {}},
      {"counts on the keyword's line", "OFF 3 1 3\n1 2 3\n4.5 5 6\n-7 8 9e1\n3 0 1 2\n", {}},
      // As mesh tools write them: comments before the keyword.
      {"comments first", "# Output of a tool\n# polyhedral_surface 0\n\nOFF\n3 1 0\n1 2 3\n4.5 5 6\n-7 8 9e1\n3 0 1 2\n", {}},
      {"colours 0..255 with alpha", "COFF\n3 1 0\n1 2 3 255 0 0 255\n4.5 5 6 0 255 0 255\n-7 8 9e1 0 0 255 255\n3 0 1 2\n",
       {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)}},
      {"colours 0..1", "COFF\n3 0 0\n1 2 3 1.0 0.5 0.0 1.0\n4.5 5 6 0 0 1.0 1\n-7 8 9e1 0.25 0.25 0.25 1\n",
       {Rgb(255, 128, 0), Rgb(0, 0, 255), Rgb(64, 64, 64)}},
      {"normals", "NOFF\n3 0 0\n1 2 3 0 0 1\n4.5 5 6 0 1 0\n-7 8 9e1 1 0 0\n", {}},
      {"normals and colours", "CNOFF\n3 0 0\n1 2 3 0 0 1 10 20 30\n4.5 5 6 0 1 0 10 20 30\n-7 8 9e1 1 0 0 10 20 30\n",
       {Rgb(10, 20, 30), Rgb(10, 20, 30), Rgb(10, 20, 30)}},
  };
  // Each case fills a list of its own, so nothing from the case before can hide a missing point.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDataList list;
    const auto report = data::ReadFile(Write("mesh.off", c.Text), list);
    EXPECT_EQ(report.Format, data::TFormat::Off);
    EXPECT_EQ(Points(list), (std::vector<Point>{{1, 2, 3}, {4.5, 5, 6}, {-7, 8, 90}}));
    EXPECT_EQ(Colors(list), c.Colors.empty() ? std::vector<TColor>(3, platform::clBlack) : c.Colors);
  }
}

TEST_F(CloudFiles, OffFaultsNameTheirPlace) {
  EXPECT_EQ(ErrorOf("a.off", "OFF\n3 0 0\n1 2 3\n4 5 6\n"), "a.off:5:1: expected 3 points, found the end of the file after 2 points");
  EXPECT_EQ(ErrorOf("a.off", "OFF\nthree 0 0\n"), "a.off:2:1: expected the number of vertices (a whole number), found \"three\"");
  EXPECT_EQ(ErrorOf("a.off", "OFF\n"), "a.off:2:1: expected the numbers of vertices, faces and edges, found the end of the file");
  // COFF needs three coordinates and at least three colour numbers, 6 in all; a fourth colour
  // number, the alpha, may be left out and is not asked for in the message.
  EXPECT_EQ(ErrorOf("a.off", "COFF\n1 0 0\n1 2 3 4\n"), "a.off:3:8: expected 6 numbers for a point, found 4");
  EXPECT_EQ(ErrorOf("a.off", "4OFF\n1 0 0\n1 2 3 1\n"),
            "a.off:1:1: expected OFF, COFF, NOFF or CNOFF, found \"4OFF\" (homogeneous coordinates are not read)");
}

// ---- LAS -----------------------------------------------------------------------------

struct LasCase {
  // Minor is the part of the version after "1.". It sets the header's size, and Format sets the
  // layout of the point records.
  int Minor, Format;
};
void PrintTo(const LasCase& c, std::ostream* out) { *out << "1." << c.Minor << " format " << c.Format; }

class LasTest : public CloudFiles, public ::testing::WithParamInterface<LasCase> {};

// Picked to tell the fields apart: negative and large raw coordinates, the different classes 2 and
// 6, and return 1 against return 2. The 16-bit colours divide by 257 and round: 65535 gives 255,
// 32896 gives 128, 256 gives 1 and 65280 gives 254.
const std::vector<LasPoint> LasPoints = {
    {1000, -2000, 300, 17, 1, 2, 2, 65535, 0, 32896},
    {-5, 7, 123456, 900, 2, 2, 6, 256, 65280, 0},
};

// Loads one cloud in the case's version and format, then reads it again from the folder, once
// coloured by class and once as a preview.
TEST_P(LasTest, GivesTheScaledPointsTheirColoursAndAttributes) {
  const auto [minor, format] = GetParam();
  // A different scale and offset for each axis, so that a mix-up of axes shows. The first point
  // becomes 1000 * 0.01 + 500000 = 500010, -2000 * 0.001 + 4000000 = 3999998 and 300 * 0.25 - 10 =
  // 65.
  const std::array<double, 3> scale = {0.01, 0.001, 0.25}, offset = {500000, 4e6, -10};
  const auto report = LoadFile("cloud.las", Las(minor, format, scale, offset, LasPoints));
  std::vector<Point> expected;
  for (const LasPoint& p : LasPoints)
    expected.push_back({p.X * scale[0] + offset[0], p.Y * scale[1] + offset[1], p.Z * scale[2] + offset[2]});
  // Compared without a tolerance, so the reader has to compute raw * scale + offset in double
  // precision just as the loop above does.
  EXPECT_EQ(Points(List), expected);
  // Only the formats in this suite's cases matter here; to add a case of format 5 or 10, which
  // also carry colour, extend this condition.
  const bool rgb = format == 2 || format == 3 || format == 7 || format == 8;
  const std::vector<TColor> colors = {Rgb(255, 0, 128), Rgb(1, 254, 0)};
  EXPECT_EQ(Colors(List), rgb ? colors : std::vector<TColor>(2, platform::clBlack));
  EXPECT_EQ(report.Format, data::TFormat::Las);

  // Classification, intensity and return number are columns like any other.
  TReadOptions options;
  // The legend must show the classes 2 and 6. In the older formats the stored byte also has the
  // flag 0x20, and a class read with it would appear as 34.
  options.Class = TColumn::Named("classification");
  TDataList byClass;
  const auto classes = data::ReadFile(Dir / "cloud.las", byClass, options);
  ASSERT_EQ(classes.Legend.size(), 2u);
  EXPECT_EQ(classes.Legend[0].Value, "2");
  EXPECT_EQ(classes.Legend[1].Value, "6");
  const auto preview = data::PreviewFile(Dir / "cloud.las");
  // Gives a field of a preview row as text, found by its column's name. If there is no such column
  // the expectation fails first, and then at() throws instead of reading past the end of the row.
  auto field = [&](std::size_t row, const char* name) {
    const auto at = std::find(preview.ColumnNames.begin(), preview.ColumnNames.end(), name);
    EXPECT_NE(at, preview.ColumnNames.end()) << name;
    return preview.Rows.at(row).Fields.at(static_cast<std::size_t>(at - preview.ColumnNames.begin()));
  };
  EXPECT_EQ(field(0, "intensity"), "17");
  EXPECT_EQ(field(1, "return_number"), "2");
  EXPECT_EQ(field(0, "number_of_returns"), "2");
  EXPECT_EQ(field(1, "classification"), "6");
}

// The pairs cover the three header sizes, records with and without GPS time and colour, and both
// places of the point count: the 32-bit one up to format 3 and the 64-bit one for formats 6 to 8.
INSTANTIATE_TEST_SUITE_P(Formats, LasTest,
                         ::testing::Values(LasCase{0, 0}, LasCase{2, 0}, LasCase{2, 2}, LasCase{3, 3}, LasCase{4, 1},
                                           LasCase{4, 6}, LasCase{4, 7}, LasCase{4, 8}),
                         [](const auto& test) {
                           // A test's name may not contain a dot, so version 1.2 with format 0
                           // becomes v12_format0.
                           return "v1" + std::to_string(test.param.Minor) + "_format" + std::to_string(test.param.Format);
                         });

TEST_F(CloudFiles, LasFaultsNameTheirByte) {
  // A file of 329 bytes: 227 of header, 62 of the variable length record and two points of 20. The
  // faulty files below are copies of it, each with one thing changed.
  const std::string good = Las(2, 0, {1, 1, 1}, {0, 0, 0}, LasPoints);
  std::string laz = good;
  // The high bit of the point format's byte marks compressed points; the low bits still name a
  // format, here 3.
  laz[104] = char(0x80 | 3);
  std::string future = good;
  // Changes the minor version at byte 25. The message gives byte 24, where the two bytes of the
  // version begin.
  future[25] = 5;
  std::string shortRecords = good;
  // The low byte of the record length. Its high byte is 0, so the length becomes 19, one less than
  // format 0 needs.
  shortRecords[105] = 19;
  EXPECT_EQ(ErrorOf("a.las", laz),
            "a.las: byte 104: expected uncompressed LAS points, found compressed ones (LAZ); decompress the file to LAS first");
  EXPECT_EQ(ErrorOf("a.las", future), "a.las: byte 24: expected LAS version 1.0 to 1.4, found 1.5");
  EXPECT_EQ(ErrorOf("a.las", shortRecords),
            "a.las: byte 105: expected records of at least 20 bytes for point format 0, found 19");
  // Cutting 3 bytes leaves 326: the first point is whole and the second is not. The place given is
  // the end of the file, not the start of the broken record.
  EXPECT_EQ(ErrorOf("a.las", good.substr(0, good.size() - 3)),
            "a.las: byte 326: expected 2 points, found the end of the file after 1 point");
  // 100 bytes are fewer than even the smallest header has, so the load fails before it comes to
  // any point.
  EXPECT_EQ(ErrorOf("a.las", good.substr(0, 100)), "a.las: byte 100: expected a LAS header of 227 bytes or more, found the end of the file");
}

// ---- Compressed and binary files -------------------------------------------------------

TEST_F(CloudFiles, AGzipFileGivesWhatItsContentGives) {
  const std::string csv = "x,y,z\n1,2,3\n4,5,6\n";
  const std::string ply = Ply("binary_big_endian", {{"float", "x"}, {"float", "y"}, {"float", "z"}}, {{1, 2, 3}, {4, 5, 6}});
  const std::string las = Las(4, 7, {1, 1, 1}, {0, 0, 0}, {{1, 2, 3, 0, 1, 1, 1, 0, 0, 0}, {4, 5, 6, 0, 1, 1, 1, 0, 0, 0}});
  // The four formats hold the same two points, so one expectation serves for the text and the
  // binary ones. The first entry's std::pair fixes the type that the braces after it are converted
  // to.
  for (const auto& [name, bytes] : {std::pair{"csv", csv}, {"ply", ply}, {"las", las}, {"off", std::string("OFF\n2 0 0\n1 2 3\n4 5 6\n")}}) {
    SCOPED_TRACE(name);
    TDataList list;
    const auto report = data::ReadFile(Write(std::string("cloud.") + name + ".gz", Gzip(bytes)), list);
    EXPECT_TRUE(report.Gzip);
    EXPECT_EQ(Points(list), (std::vector<Point>{{1, 2, 3}, {4, 5, 6}}));
  }
  // Two members, as `cat a.gz b.gz` makes, are one stream.
  LoadFile("two.csv.gz", Gzip("x,y,z\n1,2,3\n") + Gzip("4,5,6\n"));
  // The second member has no header line of its own: it must go on as the same table, not start a
  // new one. A reader that stopped at the end of the first member would give one point.
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(data::PreviewFile(Dir / "two.csv.gz").Rows.size(), 2u);
}

TEST_F(CloudFiles, ABrokenGzipFileIsAnErrorAtItsByte) {
  // A long run of one digit packs into a small file, so both the cut and the damaged byte fall
  // early in the data.
  std::string packed = Gzip(std::string(100000, '1') + "\n");
  std::string corrupt = packed;
  // gzip's fixed header takes the first 10 bytes, so byte 20 lies in the compressed data itself.
  corrupt[20] = char(corrupt[20] ^ 0x55);
  // Inflated by the reader itself (1 thread) and ahead on a thread of its own.
  for (const int threads : {1, 0}) {
    SCOPED_TRACE(threads);
    TReadOptions options;
    options.Threads = threads;
    // The place is a byte of the compressed file, not of the inflated text: the length of the half
    // that was kept.
    EXPECT_EQ(ErrorOf("cut.gz", packed.substr(0, packed.size() / 2), options),
              "cut.gz: byte " + std::to_string(packed.size() / 2) + ": expected more compressed data, found the end of the file");
    // Only the fixed parts of the message are compared, since where the fault is noticed and how
    // it is described depend on the inflation.
    EXPECT_NE(ErrorOf("bad.gz", corrupt, options).find("bad.gz: byte "), std::string::npos);
    EXPECT_NE(ErrorOf("bad.gz", corrupt, options).find(": expected gzip data, found a fault in it ("), std::string::npos);
  }
}

// Several megabytes inflated ahead give the plain file's points and its first bad row,
// however far ahead the inflation is when the reader stops.
TEST_F(CloudFiles, AGzipFileInflatedAheadGivesThePlainFilesPointsAndErrors) {
  std::string csv = "x,y,z\n";
  for (int i = 0; i < 400000; ++i) csv += std::to_string(i) + "," + std::to_string(i % 17) + ",2.5\n";
  std::string early = csv, late = csv;
  // Puts an x in place of the first digit of a row: the row of 3 begins with "x," and the row of
  // 399990 with "x99990,". The lengths stay the same, so places elsewhere do not move, and the two
  // files have their bad row near the start and near the end.
  early.replace(early.find("\n3,") + 1, 1, "x");
  late.replace(late.find("\n399990,") + 1, 1, "x");
  TDataList plain;
  data::ReadFile(Write("plain.csv", csv), plain);
  const std::string packed = Write("packed.csv.gz", Gzip(csv)), packedEarly = Write("early.csv.gz", Gzip(early)),
                    packedLate = Write("late.csv.gz", Gzip(late));
  auto errorOf = [&](const std::string& path, const TReadOptions& options) {
    TDataList list;
    const std::string message = MessageOf<data::EDataError>([&] { data::ReadFile(path, list, options); });
    // The compressed and the plain file have different names, so just the part from the first
    // colon on is compared. The std::min covers a message without a colon, for which substr would
    // throw at npos; the result is then empty.
    return message.substr(std::min(message.find(':'), message.size()));  // after the path
  };
  for (const int threads : {1, 0}) {
    SCOPED_TRACE(threads);
    TReadOptions options;
    options.Threads = threads;
    TDataList list;
    data::ReadFile(packed, list, options);
    EXPECT_EQ(Points(list), Points(plain));
    // The plain file is the reference, read with the same number of threads, so the place reported
    // has to be that in the inflated text.
    EXPECT_EQ(errorOf(packedEarly, options), errorOf(Write("early.csv", early), options));
    EXPECT_EQ(errorOf(packedLate, options), errorOf(Write("late.csv", late), options));
  }
}

TEST_F(CloudFiles, ABinaryFileIsNotATextTable) {
  // The length is passed with each string because these contain zero bytes, at which a plain C
  // string would end. The message shows at most the first 8 bytes and, where the start is known,
  // the kind of file it belongs to.
  EXPECT_EQ(ErrorOf("picture.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
            "picture.csv: byte 0: not a text table: it starts with the bytes 89 50 4E 47 0D 0A 1A 0A (a PNG image)");
  // A file of zeros, as a preallocated or unwritten file holds, is no header line either.
  EXPECT_EQ(ErrorOf("zeros.txt", std::string(4096, '\0')),
            "zeros.txt: byte 0: not a text table: it starts with the bytes 00 00 00 00 00 00 00 00");
  // This file has just 7 bytes, so the message lists 7, and with no known start it names no kind
  // of file.
  EXPECT_EQ(ErrorOf("data.bin", std::string("\x01\x02\x00\x00xyz", 7)),
            "data.bin: byte 0: not a text table: it starts with the bytes 01 02 00 00 78 79 7A");
  EXPECT_EQ(ErrorOf("notes.npz", std::string("PK\x05\x06", 4) + std::string(18, '\0')),
            "notes.npz: byte 0: not a text table: it starts with the bytes 50 4B 05 06 00 00 00 00 (an empty zip archive)");
  // The preview refuses such files as well. These ten bytes are all printable characters, so the
  // refusal cannot rest on control bytes.
  EXPECT_THROW(data::PreviewFile(Write("x.dat", std::string("BZh91AY&SY", 10))), data::EDataError);
}

// ---- Conversion on several threads -----------------------------------------------------

// More points than several windows hold, so that each window is split among threads.
constexpr int ManyPoints = 150'000;

// x, y, z of point r, exact as floats.
std::vector<double> Coordinates(int r) { return {r * 0.25 - 1000, -r * 0.5, double(r % 977)}; }

// A file and what it must give. Points and Colors are worked out from the formulas that made the
// bytes, not from a load, so each thread count is checked against the intended values and not
// merely against another run.
struct ThreadCase {
  std::string Name, File, Bytes;
  std::function<std::vector<double>(int)> Row;  // the values written for point r
  std::vector<Point> Points;
  std::vector<TColor> Colors;
};

void PrintTo(const ThreadCase& c, std::ostream* out) { *out << c.Name; }

// Builds the three files in memory: rows of a fixed size, rows whose size varies with a list, and
// LAS records with scaled integers. GoogleTest calls this when it registers the parameters, before
// the first test runs.
std::vector<ThreadCase> ThreadCases() {
  std::vector<ThreadCase> cases;
  // Fills in the expected points and colours of a case. The case is taken by value and returned,
  // so the copy passed in may have both lists empty.
  auto withRows = [](ThreadCase c, auto color) {
    for (int r = 0; r < ManyPoints; ++r) {
      const std::vector<double> xyz = Coordinates(r);
      c.Points.push_back({xyz[0], xyz[1], xyz[2]});
      c.Colors.push_back(color(r));
    }
    return c;
  };
  // Calls `row` for each point in turn and collects the values, in the form Ply() takes.
  auto rows = [](auto row) {
    std::vector<std::vector<double>> all;
    for (int r = 0; r < ManyPoints; ++r) all.push_back(row(r));
    return all;
  };
  // Three bytes that change at different rates along the file, so a point converted in the wrong
  // place would show in its colour. Point 100 has 100, 300 & 255 = 44 and 700 & 255 = 188.
  const auto bytesOf = [](int r) {
    std::vector<double> v = Coordinates(r);
    v.insert(v.end(), {double(r & 255), double(r * 3 & 255), double(r * 7 & 255)});
    return v;
  };
  cases.push_back(withRows({"ply_little_endian_uchar_colours", "many.ply",
                            Ply("binary_little_endian",
                                {{"float", "x"}, {"float", "y"}, {"float", "z"}, {"uchar", "red"}, {"uchar", "green"},
                                 {"uchar", "blue"}},
                                rows(bytesOf)),
                            bytesOf, {}, {}},
                           [](int r) { return Rgb(r & 255, r * 3 & 255, r * 7 & 255); }));
  // Colours as fractions, rounded as std::round rounds; a list among the scalars.
  const auto fraction = [](int r, int k) { return double(static_cast<float>((r * k % 256) / 255.0)); };
  // Puts the list's length, 0 to 2, between x and y, where the case's properties have the list.
  // Rows next to each other thus have different sizes, and the start of a row cannot be found by
  // multiplication.
  const auto fractionsOf = [&](int r) {
    std::vector<double> v = Coordinates(r);
    v.insert(v.begin() + 1, r % 3);
    for (int k : {1, 5, 11}) v.push_back(fraction(r, k));
    return v;
  };
  // Works from the same float-rounded fraction that the file holds, so the expected byte does not
  // depend on precision the file has lost.
  auto byte = [&](int r, int k) { return static_cast<int>(std::round(fraction(r, k) * 255)); };
  cases.push_back(withRows({"ply_big_endian_float_colours_and_a_list", "many.ply",
                            Ply("binary_big_endian",
                                {{"double", "x"}, {"int", "ids", "uchar"}, {"double", "y"}, {"double", "z"},
                                 {"float", "red"}, {"float", "green"}, {"float", "blue"}},
                                rows(fractionsOf)),
                            fractionsOf, {}, {}},
                           [&](int r) { return Rgb(byte(r, 1), byte(r, 5), byte(r, 11)); }));
  // Integers times the header's scale plus its offset; 16-bit colours scaled to 0..255.
  std::vector<LasPoint> las;
  // The coordinates are multiples of 0.25, so times 4 they are whole numbers and the casts lose
  // nothing: x of point 1 is -999.75, stored as -3999, and the scale 0.25 brings it back exactly.
  // Red climbs and starts again after 65535 while green runs the other way; blue stays 257, which
  // scales to 1.
  for (int r = 0; r < ManyPoints; ++r) {
    const std::vector<double> xyz = Coordinates(r);
    las.push_back({static_cast<std::int32_t>(xyz[0] * 4), static_cast<std::int32_t>(xyz[1] * 4),
                   static_cast<std::int32_t>(xyz[2] * 4), 0, 1, 1, 2, static_cast<std::uint16_t>(r & 0xFFFF),
                   static_cast<std::uint16_t>(65535 - (r & 0xFFFF)), 257});
  }
  ThreadCase lasCase{"las_format_3", "many.las", Las(2, 3, {0.25, 0.25, 0.25}, {0, 0, 0}, las), {}, {}, {}};
  // A 16-bit value divided by 257 cannot fall exactly half way, as 257 is odd: 128 / 257 = 0.498
  // gives 0 and 129 / 257 = 0.502 gives 1.
  cases.push_back(withRows(lasCase, [](int r) {
    const int red = r & 0xFFFF;
    return Rgb(static_cast<int>(std::lround(red / 257.0)), static_cast<int>(std::lround((65535 - red) / 257.0)), 1);
  }));
  return cases;
}

class ThreadCountTest : public CloudFiles, public ::testing::WithParamInterface<ThreadCase> {};

TEST_P(ThreadCountTest, EveryThreadCountGivesThePointsOfTheFile) {
  const ThreadCase& c = GetParam();
  const std::string path = Write(c.File, c.Bytes);
  // One thread gives the plain sequential load; the others split the work into two, four and an
  // odd number of parts.
  for (const int threads : {1, 2, 4, 7}) {
    SCOPED_TRACE(threads);
    TReadOptions options;
    options.Threads = threads;
    TDataList list;
    const auto report = data::ReadFile(path, list, options);
    // Counts the rows as well, so that a lost or repeated stretch shows as a number before the
    // long lists are compared.
    EXPECT_EQ(report.RowsRead, std::uint64_t{ManyPoints});
    EXPECT_EQ(Points(list), c.Points);
    EXPECT_EQ(Colors(list), c.Colors);
  }
}

INSTANTIATE_TEST_SUITE_P(Clouds, ThreadCountTest, ::testing::ValuesIn(ThreadCases()),
                         [](const auto& test) { return test.param.Name; });

TEST_F(CloudFiles, EveryThreadCountGivesTheSameFirstErrorAndTheSameSkippedRows) {
  // A mark code of 1.5 at every 20000th point; the file cut in its second window.
  const auto row = [](int r) {
    std::vector<double> v = Coordinates(r);
    // The bad codes are at points 7, 20007 and so on up to 140007, which makes the 8 skipped rows
    // expected below. The other points have codes from 0 to 25.
    v.push_back(r % 20000 == 7 ? 1.5 : r % 26);
    return v;
  };
  std::vector<std::vector<double>> rows;
  for (int r = 0; r < ManyPoints; ++r) rows.push_back(row(r));
  // The rows have a fixed size of 16 bytes, so cutting the file in half leaves about 75,000 of the
  // 150,000 points its header promises.
  const std::string bytes =
      Ply("binary_little_endian", {{"float", "x"}, {"float", "y"}, {"float", "z"}, {"float", "code"}}, rows);
  const std::string marks = Write("marks.ply", bytes), cut = Write("cut.ply", bytes.substr(0, bytes.size() / 2));
  TReadOptions options;
  options.Mark = TColumn::Named("code");
  options.SkipBadRows = true;
  options.Threads = 1;
  TDataList one;
  const auto oneReport = data::ReadFile(marks, one, options);
  ASSERT_EQ(oneReport.RowsSkipped, 8u);
  // Read with the default options, while the loads below set both Mark and SkipBadRows. The
  // messages must still agree: a file that ends too early is an error for the whole load and not a
  // row to skip.
  const std::string oneError = ErrorOf("cut.ply", bytes.substr(0, bytes.size() / 2));
  for (const int threads : {2, 4, 7}) {
    SCOPED_TRACE(threads);
    options.Threads = threads;
    TDataList list;
    const auto report = data::ReadFile(marks, list, options);
    // The skipped rows must be reported in the file's order, whichever thread came upon its bad
    // row first.
    EXPECT_EQ(report.FirstSkipped, oneReport.FirstSkipped);
    EXPECT_EQ(Points(list), Points(one));
    EXPECT_EQ(Marks(list), Marks(one));
    TDataList none;
    EXPECT_EQ(Relative(MessageOf<data::EDataError>([&] { data::ReadFile(cut, none, options); })), oneError);
    // A load that fails leaves the list empty, even though tens of thousands of points before the
    // cut could be read.
    EXPECT_EQ(none.Size(), 0u);
  }
}

TEST_F(CloudFiles, PlyColoursAsFractionsRoundAsStdRoundDoes) {
  // Every step of 0..255, and the doubles just below and above each half way.
  std::vector<std::vector<double>> rows;
  std::vector<TColor> expected;
  // For k from 1 up, v starts two doubles below the half way point (k - 0.5) / 255 and takes five
  // steps upward: two below, the point itself and two above. The ends go beyond the valid range on
  // purpose: k = 0 starts from a negative fraction and k = 256 lies above 1, so both must be
  // clamped, to 0 and 255.
  for (int k = 0; k <= 256; ++k)
    for (double v = std::nextafter(std::nextafter((k - 0.5) / 255, 0.0), 0.0), i = 0; i < 5; ++i, v = std::nextafter(v, 2.0)) {
      rows.push_back({0, 0, 0, v, v, v});
      const int byte = static_cast<int>(std::clamp(std::round(v * 255), 0.0, 255.0));
      expected.push_back(Rgb(byte, byte, byte));
    }
  // The colours are written as doubles in binary form. As floats or as text with six decimals,
  // neighbouring values of v would become equal and the half way cases would be lost.
  LoadFile("fractions.ply", Ply("binary_little_endian",
                                {{"float", "x"}, {"float", "y"}, {"float", "z"}, {"double", "red"}, {"double", "green"},
                                 {"double", "blue"}},
                                rows));
  EXPECT_EQ(Colors(List), expected);
}

// ---- A file that changes while it is read ----------------------------------------------

// The file is cut short, or grows, at the first progress report of its load: the load gives
// an error or the points it read, and never crashes.
TEST_F(CloudFiles, AFileThatChangesWhileItIsReadGivesAnErrorOrAConsistentResult) {
  std::string csv = "x,y,z\n";
  for (int i = 0; i < 200000; ++i) csv += std::to_string(i) + ",1,2\n";
  // Each point is the same; what matters is the size, 12 bytes times 200,000, so that a good part
  // of the file is still unread when it changes.
  std::vector<std::vector<double>> rows(200000, {1, 2, 3});
  const std::string ply = Ply("binary_little_endian", {{"float", "x"}, {"float", "y"}, {"float", "z"}}, rows);
  for (const auto& [name, bytes] : {std::pair{"cloud.csv", csv}, {"cloud.ply", ply}, {"cloud.csv.gz", Gzip(csv)}}) {
    for (const bool grow : {false, true}) {
      SCOPED_TRACE(std::string(name) + (grow ? " grows" : " shrinks"));
      // Written again for each round, since the round before has left the file changed.
      const std::string path = Write(name, bytes);
      TReadOptions options;
      // Progress may be reported many times in one load; the flag lets the first report change the
      // file and the later ones pass.
      bool changed = false;
      // Called by the reader in the middle of its load, which is what makes the change come at
      // that time. The callback returns nothing, as the ASSERT_EQ in it requires; a failure there
      // leaves the callback but not the test.
      options.Progress = [&](std::uint64_t, std::uint64_t) {
        if (changed) return;
        changed = true;
        if (grow) WriteText(path, bytes + bytes);
        else ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size() / 3)), 0);
      };
      TDataList list;
      // Both outcomes are accepted, but each must be whole: a report that agrees with the list and
      // finite coordinates, or an EDataError with the list left empty. An exception of another
      // type is not caught here and fails the test.
      try {
        const auto report = data::ReadFile(path, list, options);
        EXPECT_EQ(report.RowsRead, list.Size());
        for (const Point& p : Points(list)) EXPECT_TRUE(std::isfinite(p.X));
      } catch (const data::EDataError& e) {
        EXPECT_EQ(list.Size(), 0u) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace rot3d::testing
