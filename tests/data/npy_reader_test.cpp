// NumPy .npy arrays: files written by NumPy itself for every element type, order and
// format version, and hand-made files for the faults, each named by its byte offset.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <limits>
#include <cstring>
#include <stop_token>
#include <string>
#include <vector>

#include <rot3d/data/ClassColors.h>

#include "DataTest.h"

namespace rot3d::testing {
namespace {

using data::TColumn;
using data::TReadOptions;

// ---- Files written by NumPy ----------------------------------------------------------

// The arrays are written once per test run, by the test data_write_numpy_arrays.
class NumPyFiles : public ::testing::Test {
 protected:
  // The presence of long_F.npy stands for the whole set of arrays. GTEST_SKIP returns from SetUp,
  // and GoogleTest then leaves the test body out, so a machine without NumPy reports skipped tests
  // instead of failures to open files.
  void SetUp() override {
    if (!std::filesystem::exists(PathOf("long_F.npy")))
      GTEST_SKIP() << "no arrays written by NumPy in " ROT3D_NUMPY_ARRAYS
                      " (is NumPy installed? the test data_write_numpy_arrays writes them)";
  }
  // ROT3D_NUMPY_ARRAYS must be a string literal given by the build, because it is joined to "/"
  // and to the skip message by literal concatenation.
  static std::string PathOf(const std::string& name) { return ROT3D_NUMPY_ARRAYS "/" + name; }

  // GoogleTest builds a new fixture for each test, so this list starts out fresh and the
  // comparisons see just what one test loaded.
  TDataList List;
};

// One combination of element type, byte order, layout and format version. Name() serves both as
// the stem of the file to open and as the suffix of the test's name, for example f8_little_C_v1,
// so it may hold only letters, digits and underscores and must match what the writing test calls
// its files.
struct ArrayCase {
  std::string Kind;  // f8, f4, i8 ... i1, u8 ... u1
  std::string ByteOrder;
  std::string Layout;  // C or F
  int Version;
  std::string Name() const { return Kind + "_" + ByteOrder + "_" + Layout + "_v" + std::to_string(Version); }
};

// GoogleTest finds this by argument-dependent lookup and prints the name in messages, where it
// would otherwise dump the raw bytes of the struct.
void PrintTo(const ArrayCase& c, std::ostream* out) { *out << c.Name(); }

// The four loops give 10 kinds x 2 byte orders x 2 layouts x 3 versions = 120 cases, each of which
// needs its own file.
std::vector<ArrayCase> ArrayCases() {
  std::vector<ArrayCase> cases;
  for (const char* kind : {"f8", "f4", "i8", "i4", "i2", "i1", "u8", "u4", "u2", "u1"})
    for (const char* order : {"little", "big"})
      for (const char* layout : {"C", "F"})
        for (int version : {1, 2, 3}) cases.push_back({kind, order, layout, version});
  return cases;
}

class NumPyArrayTest : public NumPyFiles, public ::testing::WithParamInterface<ArrayCase> {
 protected:
  // The value NumPy was given at row r, column c (both from 0).
  double Value(int r, int c) const {
    // The first letter of the kind selects the formula. Row 0, column 0 is -8.75 for floats, -7
    // for signed and 0 for unsigned integers, so the added 7 keeps unsigned values from going
    // below zero. Row 4, column 2 gives 13.75, 11 and 18. Multiples of 1.25 this small are exact
    // in f4 as well as f8, and the integers fit in one byte, so the tests can compare without a
    // tolerance.
    const char kind = GetParam().Kind[0];
    return (4 * r + c - 7) * (kind == 'f' ? 1.25 : 1.0) + (kind == 'u' ? 7 : 0);
  }
};

// No columns are chosen here, so this pins the default of x, y and z from columns 1 to 3. The same
// rows are expected from a C and a Fortran file, which shows that the layout changes where an
// element is found and not which point it belongs to.
TEST_P(NumPyArrayTest, GivesTheRowsAsPointsFromTheFirstThreeColumns) {
  const data::TLoadReport report = data::ReadFile(PathOf(GetParam().Name() + ".npy"), List);
  std::vector<Point> expected;
  for (int r = 0; r < 5; ++r) expected.push_back({Value(r, 0), Value(r, 1), Value(r, 2)});
  EXPECT_EQ(Points(List), expected);
  EXPECT_EQ(report.Format, data::TFormat::Npy);
  EXPECT_EQ(report.RowsRead, 5u);
}

// AtIndex counts columns from 1 while Value counts from 0, so column 4 is checked against Value(r,
// 3). The choice runs backwards and leaves out column 3, so a reader that took columns in file
// order or assumed neighbours would fail.
TEST_P(NumPyArrayTest, GivesTheColumnsChosenByNumber) {
  TReadOptions options;
  options.X = TColumn::AtIndex(4);
  options.Y = TColumn::AtIndex(2);
  options.Z = TColumn::AtIndex(1);
  data::ReadFile(PathOf(GetParam().Name() + ".npy"), List, options);
  std::vector<Point> expected;
  for (int r = 0; r < 5; ++r) expected.push_back({Value(r, 3), Value(r, 1), Value(r, 0)});
  EXPECT_EQ(Points(List), expected);
}

INSTANTIATE_TEST_SUITE_P(Written, NumPyArrayTest, ::testing::ValuesIn(ArrayCases()),
                         [](const auto& test) { return test.param.Name(); });

// Arrays of many windows, in both orders, plain, gzip-compressed and as members of .npz
// archives (stored and deflated); the columns skip one to catch a wrong stride.
struct LongCase {
  // Array is the name of the member to read from an archive, without its .npy ending, and stays
  // empty for a file that is a single array.
  std::string File, Array;
};
void PrintTo(const LongCase& c, std::ostream* out) { *out << c.File << " " << c.Array; }

class LongArrayTest : public NumPyFiles, public ::testing::WithParamInterface<LongCase> {
 protected:
  // Sets only the member's name and leaves the columns at their defaults; the tests add what else
  // they need to the returned copy.
  TReadOptions Options() const {
    TReadOptions options;
    options.Array = GetParam().Array;
    return options;
  }
};

// Column 1 of row r holds r, column 3 holds r + 0.5 and column 5 holds r + 1, so row 0 must give
// (1, 0, 0.5). As the row number is part of each coordinate, a row lost, doubled or moved where
// two windows meet shows up as a wrong point.
TEST_P(LongArrayTest, ReadsEveryRowOfEveryWindow) {
  TReadOptions options = Options();
  options.X = TColumn::AtIndex(5);
  options.Y = TColumn::AtIndex(1);
  options.Z = TColumn::AtIndex(3);
  const data::TLoadReport report = data::ReadFile(PathOf(GetParam().File), List, options);
  // An assertion that ends the test, so a wrong count is reported by itself before two very long
  // vectors are compared.
  ASSERT_EQ(report.RowsRead, 300000u);
  std::vector<Point> expected;
  for (int r = 0; r < 300000; ++r) expected.push_back({r + 1.0, double(r), r + 0.5});
  EXPECT_EQ(Points(List), expected);
  // Gzip is expected only for the .gz files; the deflated archive must report false although its
  // members are compressed too.
  EXPECT_EQ(report.Gzip, GetParam().File.ends_with(".gz"));
  // The report gives the member's full name: asking for "long" must come back as "long.npy", and a
  // plain file must leave it empty.
  EXPECT_EQ(report.Member, GetParam().Array.empty() ? "" : GetParam().Array + ".npy");
}

// A point is put in the list first, so that restoring the list can be told apart from merely
// emptying it. The progress callback asks for the stop from inside the load, which makes the
// cancellation fall after reading has begun without depending on timing.
TEST_P(LongArrayTest, ACancelledLoadLeavesTheListAsItWas) {
  List.AddMarkedPoint(1, 2, 3, platform::clRed, 1);
  std::stop_source stop;
  TReadOptions options = Options();
  options.Stop = stop.get_token();
  options.Progress = [&](std::uint64_t, std::uint64_t) { stop.request_stop(); };
  EXPECT_THROW(data::ReadFile(PathOf(GetParam().File), List, options), data::ELoadCancelled);
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}}));
}

INSTANTIATE_TEST_SUITE_P(Written, LongArrayTest,
                         ::testing::Values(LongCase{"long_C.npy", ""}, LongCase{"long_F.npy", ""},
                                           LongCase{"long_C.npy.gz", ""}, LongCase{"long_F.npy.gz", ""},
                                           LongCase{"stored.npz", "long"}, LongCase{"deflated.npz", "long"}),
                         [](const auto& test) {
                           // Test names may hold only letters, digits and underscores, so
                           // "long_C.npy.gz" becomes "long_C_npy_gz". The six file names differ,
                           // so the array's name is not needed to keep the test names unique.
                           std::string name = test.param.File;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           // The cast above matters because std::isalnum is undefined for a
                           // negative value, which a plain char can hold.
                           return name;
                         });

// An archive's first member that holds points is read unless another is named; a name
// that no member has lists those there are.
TEST_F(NumPyFiles, AnArchiveGivesItsFirstArrayOfPointsOrTheOneNamed) {
  for (const char* archive : {"stored.npz", "deflated.npz"}) {
    SCOPED_TRACE(archive);
    // Separate lists keep the long array out of the comparison with the five points read first.
    TDataList first, named;
    const data::TLoadReport report = data::ReadFile(PathOf(archive), first);
    // labels.npy comes before points.npy in the archive, but its shape (5,) has no columns to make
    // points of, so the search passes over it.
    EXPECT_EQ(report.Member, "points.npy");
    std::vector<Point> expected;
    // These are the float values of NumPyArrayTest::Value written out; row 0 is (-8.75, -7.5,
    // -6.25).
    for (int r = 0; r < 5; ++r) expected.push_back({(4 * r - 7) * 1.25, (4 * r - 6) * 1.25, (4 * r - 5) * 1.25});
    EXPECT_EQ(Points(first), expected);
    TReadOptions options;
    // Here the name carries its .npy ending, while LongArrayTest asks for "long" without it; both
    // must find the same member.
    options.Array = "long.npy";
    EXPECT_EQ(data::ReadFile(PathOf(archive), named, options).RowsRead, 300000u);
    options.Array = "nothing";
    EXPECT_EQ(MessageOf<data::EDataError>([&] { data::ReadFile(PathOf(archive), named, options); }),
              PathOf(archive) + ": expected an array named \"nothing\", found \"labels.npy\", \"points.npy\", \"long.npy\"");
    // An array asked for by name is not passed over as in the unnamed search: its shape becomes an
    // error. Byte 60 is counted from the start of the member, not of the archive, which is why the
    // stored and the deflated file give the same number.
    options.Array = "labels";
    EXPECT_EQ(MessageOf<data::EDataError>([&] { data::ReadFile(PathOf(archive), named, options); }),
              PathOf(archive) + "/labels.npy: byte 60: expected a shape (rows, columns) with 3 to 1048576 columns, found (5,)");
  }
}

// ---- Hand-made files -----------------------------------------------------------------

// A .npy file of the given version with the dictionary as its header, padded as NumPy pads.
std::string NpyFile(int major, const std::string& dictionary, const std::string& data) {
  // The bytes before the header are 6 of magic, 2 of version and a header length of 2 bytes in
  // version 1 or 4 in versions 2 and 3. The padding makes these, the header and its newline a
  // multiple of 64. A version 1 dictionary of 59 characters gives 10 + 59 + 1 = 70, so 58 spaces
  // are added and the data starts at byte 128.
  const std::size_t prefix = 8 + (major == 1 ? 2 : 4);
  std::string header = dictionary;
  while ((prefix + header.size() + 1) % 64) header += ' ';
  // The newline counts as part of the header, so it has to be added before the length is written.
  header += '\n';
  // The explicit length 6 keeps the magic to its own bytes, and '\0' is added as a char because a
  // "\0" literal would append nothing. It is the minor version.
  std::string file = std::string("\x93NUMPY", 6) + char(major) + '\0';
  // Writes the length with its low byte first, in the 2 or 4 bytes that follow the version. A
  // header of 118 bytes in version 1 becomes 0x76 0x00.
  for (std::size_t i = 0; i < prefix - 8; ++i) file += char((header.size() >> (8 * i)) & 0xFF);
  return file + header + data;
}

// Copies the values' memory as it is, so T must be trivially copyable and the type given to
// Dictionary must start with '<' unless the bytes are swapped afterwards.
template <class T>
std::string Bytes(const std::vector<T>& values) {  // in this machine's (little-endian) order
  std::string bytes(values.size() * sizeof(T), '\0');
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// Both descr and shape go in unchecked, which lets the fault tests write types and shapes that the
// reader must refuse. The shape is the text of a Python tuple, such as "(5, 3)".
std::string Dictionary(const std::string& descr, const std::string& shape, bool fortran = false) {
  return "{'descr': '" + descr + "', 'fortran_order': " + (fortran ? "True" : "False") + ", 'shape': " + shape + ", }";
}

// Where text lies in a version 1 file whose header is dictionary.
std::uint64_t OffsetIn(const std::string& dictionary, const std::string& text) { return 10 + dictionary.find(text); }

class NpyFaultTest : public DataFiles {
 protected:
  // Returns the text of the EDataError that the load throws, in which the file appears as plain
  // "data.npy", so expected messages need no folder. The points go to the fixture's List, where a
  // test can check that a refused file left nothing behind.
  std::string LoadBytes(const std::string& bytes, const TReadOptions& options = {}) {
    return Relative(
        MessageOf<data::EDataError>([&] { data::ReadFile(Write("data.npy", bytes), List, options); }));
  }
};

TEST_F(NpyFaultTest, HeaderFaultsNameTheirByte) {
  const std::string types =
      "an element type of floats ('<f8', '<f4'), integers ('<i8', '<i4', '<i2', '|i1') or unsigned integers "
      "('<u8', '<u4', '<u2', '|u1'), or '>' for big-endian";
  // The list of fields begins after the 10 characters of "{'descr': ", and 10 bytes come before
  // the dictionary, so the fault is expected at byte 20.
  const std::string structured = "{'descr': [('x', '<f8')], 'fortran_order': False, 'shape': (1,), }";
  const std::string half = Dictionary("<f2", "(1, 3)");
  const std::string oneDimension = Dictionary("<f8", "(5,)");
  const std::string twoColumns = Dictionary("<f8", "(5, 2)");
  // Eight bytes times 2^62 columns wraps to 0 in 64 bits, so a size check alone could take this
  // file for a complete one; the limit on columns has to catch it.
  const std::string tooManyColumns = Dictionary("<f8", "(0, 4611686018427387904)");  // no data, rows of 2^65 bytes
  // A missing key has no place of its own, so the error points to byte 10, where the dictionary
  // starts.
  const std::string noOrder = "{'descr': '<f8', 'shape': (1, 3), }";
  const std::string unknownKey = "{'descr': '<f8', 'fortran_order': False, 'shape': (1, 3), 'extra': 1}";
  const std::string notBoolean = "{'descr': '<f8', 'fortran_order': 0, 'shape': (1, 3), }";
  // Strings with zero bytes in them are built with an explicit length, as they would otherwise end
  // at the first one. In the case with 0x88 0x13 the low byte comes first, giving 0x1388 = 5000
  // bytes of header; only 8 follow the 10 of the prefix, so the file ends at byte 18. The last
  // case claims 4294967295 bytes and must be refused for its length, at byte 8 where the length
  // stands, and not for the missing header.
  struct {
    std::string Bytes, Message;
  } cases[] = {
      {std::string("\x93NUMPY\x01", 7), "data.npy: byte 7: expected the format version, found the end of the file"},
      {std::string("\x93NUMPY\x04\x00", 8) + std::string(60, ' '),
       "data.npy: byte 6: expected format version 1, 2 or 3, found version 4"},
      {NpyFile(1, structured, ""), "data.npy: byte " + std::to_string(OffsetIn(structured, "[")) + ": expected " +
                                       types + ", found a structured type (a list of fields)"},
      {NpyFile(1, half, ""),
       "data.npy: byte " + std::to_string(OffsetIn(half, "'<f2'")) + ": expected " + types + ", found '<f2'"},
      {NpyFile(1, oneDimension, ""), "data.npy: byte " + std::to_string(OffsetIn(oneDimension, "(5,)")) +
                                         ": expected a shape (rows, columns) with 3 to 1048576 columns, found (5,)"},
      {NpyFile(1, twoColumns, ""), "data.npy: byte " + std::to_string(OffsetIn(twoColumns, "(5, 2)")) +
                                       ": expected a shape (rows, columns) with 3 to 1048576 columns, found (5, 2)"},
      {NpyFile(1, tooManyColumns, ""), "data.npy: byte " + std::to_string(OffsetIn(tooManyColumns, "(0, ")) +
                                           ": expected a shape (rows, columns) with 3 to 1048576 columns, found (0, "
                                           "4611686018427387904)"},
      {NpyFile(1, noOrder, Bytes<double>({1, 2, 3})),
       "data.npy: byte 10: expected the keys 'descr', 'fortran_order' and 'shape', found no 'fortran_order'"},
      {NpyFile(1, unknownKey, ""), "data.npy: byte " + std::to_string(OffsetIn(unknownKey, "'extra'")) +
                                       ": expected the keys 'descr', 'fortran_order' and 'shape' once each, found 'extra'"},
      {NpyFile(1, notBoolean, ""),
       "data.npy: byte " + std::to_string(OffsetIn(notBoolean, "0,")) + R"(: expected True or False, found "0, 'shape':")"},
      {std::string("\x93NUMPY\x01\x00\x88\x13", 10) + "{'descr'",
       "data.npy: byte 18: expected 5000 bytes of header, found the end of the file"},
      {std::string("\x93NUMPY\x02\x00\xFF\xFF\xFF\xFF", 12),
       "data.npy: byte 8: expected a header of at most 1048576 bytes, found a length of 4294967295"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadBytes(c.Bytes), c.Message);
    // The same List serves all the cases, so checking it each time ties points left behind to the
    // case that left them.
    EXPECT_TRUE(List.Empty());
  }
}

TEST_F(NpyFaultTest, ATruncatedArrayIsRefusedBeforeAnythingIsAppended) {
  // Five rows of three doubles need 120 bytes. There are 12 doubles and 4 stray bytes, so four
  // rows are complete and the fifth breaks off inside an element: 96 + 4 = 100. The error's offset
  // is the end of the file, 128 + 100 = 228.
  const std::string file = NpyFile(1, Dictionary("<f8", "(5, 3)"), Bytes<double>(std::vector<double>(12, 1.0)) + "xxxx");
  EXPECT_EQ(LoadBytes(file), "data.npy: byte " + std::to_string(file.size()) +
                                 ": expected 120 bytes of array data, found 100");
  EXPECT_TRUE(List.Empty());
}

TEST_F(NpyFaultTest, AnArrayOfNoRowsIsRefusedAtItsShapeUnlessEmptyIsAllowed) {
  const std::string dictionary = Dictionary("<f8", "(0, 3)");
  const std::string file = NpyFile(1, dictionary, "");
  EXPECT_EQ(LoadBytes(file), "data.npy: byte " + std::to_string(OffsetIn(dictionary, "(0, 3)")) +
                                 ": expected an array of at least one row, found one of no rows");
  TReadOptions allowEmpty;
  // The same bytes are loaded again, so the option alone turns the error into a warning.
  allowEmpty.AllowEmpty = true;
  const data::TLoadReport report = data::ReadFile(Write("data.npy", file), List, allowEmpty);
  EXPECT_EQ(report.Warnings, (std::vector<std::string>{"the file holds no data rows"}));
  EXPECT_TRUE(List.Empty());
}

TEST_F(NpyFaultTest, ColumnsOutsideTheArrayOrByNameAreRefusedAtTheShape) {
  const std::string dictionary = Dictionary("<f8", "(2, 3)");
  const std::string file = NpyFile(1, dictionary, Bytes<double>({1, 2, 3, 4, 5, 6}));
  // A wrong choice of column lies in the options and not in the file, so both errors point to the
  // shape, which says how many columns there are.
  const std::string at = "data.npy: byte " + std::to_string(OffsetIn(dictionary, "(2, 3)")) + ": ";
  TReadOptions beyond;
  beyond.X = TColumn::AtIndex(5);
  EXPECT_EQ(LoadBytes(file, beyond), at + "expected a column from 1 to 3 for x, found 5");
  TReadOptions named;
  named.Class = TColumn::Named("group");
  EXPECT_EQ(LoadBytes(file, named),
            at + R"(expected a column number for the class, found the name "group" (an array's columns have no names))");
}

TEST_F(NpyFaultTest, ABadMarkCodeNamesItsElementAndCanBeSkipped) {
  const std::string file = NpyFile(2, Dictionary("<f8", "(3, 4)"), Bytes<double>({1, 2, 3, 5, 4, 5, 6, 300, 7, 8, 9, 0}));
  // A version 2 file has 12 bytes before its header and this one ends in 3 x 4 x 8 = 96 bytes of
  // data, so the bracket is the header's length and the sum up to it is where the data starts,
  // byte 128. Row 2, column 4 is element 7 counted from 0, which puts it at 128 + 56 = 184.
  const std::uint64_t element = 12 + (file.size() - 12 - 96) + 7 * 8;  // row 2, column 4
  TReadOptions options;
  options.Mark = TColumn::AtIndex(4);
  EXPECT_EQ(LoadBytes(file, options), "data.npy: byte " + std::to_string(element) +
                                          ": expected a mark code (a whole number from 0 to 255) for the mark "
                                          "(column 4), found 300");
  EXPECT_TRUE(List.Empty());

  // Row 2 must now vanish as a whole, its point as well as its mark, so that the marks 5 and 0
  // still belong to the points of rows 1 and 3.
  options.SkipBadRows = true;
  const data::TLoadReport report = data::ReadFile(Write("data.npy", file), List, options);
  EXPECT_EQ(report.RowsSkipped, 1u);
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}, {7, 8, 9}}));
  EXPECT_EQ(Marks(List), (std::vector<int>{5, 0}));
}

// More rows than a window holds, converted on every count of threads to the same points;
// x, y and z of row r are r % 30000 - 15000, -(r % 1000) and r % 7, in the file's type.
TEST_F(NpyFaultTest, EveryThreadCountConvertsTheSamePoints) {
  constexpr std::size_t rows = 150'000;
  std::vector<Point> expected;
  std::vector<float> floats;
  std::vector<std::int16_t> shorts(3 * rows);  // Fortran order: x of every row, then y, then z
  for (std::size_t r = 0; r < rows; ++r) {
    // The remainders are turned into double before the subtraction and the negation, because r is
    // unsigned and would wrap below zero. The results run from -15000 to 14999, -999 to 0 and 0 to
    // 6, so they fit a 16-bit integer and are exact as float; one expected vector therefore serves
    // both files.
    const double xyz[] = {double(r % 30000) - 15000, -double(r % 1000), double(r % 7)};
    expected.push_back({xyz[0], xyz[1], xyz[2]});
    for (std::size_t axis = 0; axis < 3; ++axis) {
      floats.push_back(static_cast<float>(xyz[axis]));
      // The array is laid out by axis, so the y of row 1 lies at index 150001, whereas floats
      // grows row by row.
      shorts[axis * rows + r] = static_cast<std::int16_t>(xyz[axis]);
    }
  }
  std::string bigShorts = Bytes(shorts);
  // Swapping the two bytes of each element turns the machine's little-endian shorts into the
  // big-endian ones that '>i2' announces.
  for (std::size_t i = 0; i < bigShorts.size(); i += 2) std::swap(bigShorts[i], bigShorts[i + 1]);
  const std::string shape = "(" + std::to_string(rows) + ", 3)";
  const std::pair<std::string, std::string> files[] = {
      {"floats.npy", NpyFile(1, Dictionary("<f4", shape), Bytes(floats))},
      {"shorts.npy", NpyFile(1, Dictionary(">i2", shape, true), bigShorts)},
  };
  for (const auto& [name, bytes] : files) {
    const std::string path = Write(name, bytes);
    // 150000 rows do not divide evenly by 7, so that count also covers shares of unequal size.
    for (const int threads : {1, 2, 4, 7}) {
      SCOPED_TRACE(name + " on " + std::to_string(threads) + " threads");
      TReadOptions options;
      options.Threads = threads;
      // A new list for each load, since loading appends and a shared one would pile up the points
      // of earlier runs.
      TDataList list;
      data::ReadFile(path, list, options);
      EXPECT_EQ(Points(list), expected);
    }
  }
}

// An array named .csv must still be taken for an array, even with no rows, and text named .npy for
// text. An empty file has no first bytes to recognise and counts as text.
TEST_F(NpyFaultTest, TheFormatComesFromTheFirstBytesNotTheName) {
  EXPECT_EQ(data::DetectFormat(Write("array.csv", NpyFile(1, Dictionary("<f8", "(0, 3)"), ""))), data::TFormat::Npy);
  EXPECT_EQ(data::DetectFormat(Write("table.npy", "1,2,3\n")), data::TFormat::Text);
  EXPECT_EQ(data::DetectFormat(Write("empty.npy", "")), data::TFormat::Text);
}

// One row of three doubles takes 24 bytes and the file has 28. Too much data is only a warning,
// unlike too little, because the rows the shape promises are complete.
TEST_F(NpyFaultTest, TrailingBytesAreIgnoredWithAWarning) {
  const data::TLoadReport report =
      data::ReadFile(Write("data.npy", NpyFile(1, Dictionary("<f8", "(1, 3)"), Bytes<double>({1, 2, 3}) + "junk")), List);
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}}));
  EXPECT_EQ(report.Warnings, (std::vector<std::string>{"4 bytes after the array's data are ignored"}));
}

// 0.1f widened to double would print as 0.10000000149011612, so the text has to be made from the
// 4-byte value to give "0.1"; 7 must become "7" with no decimal point. Rows 1 and 3 share the
// class 0.1, hence its count of 2 and the repeated first colour.
TEST_F(NpyFaultTest, AClassColumnTakesTheValuesShortestText) {
  const std::string file =
      NpyFile(3, Dictionary("<f4", "(4, 4)", true),
              Bytes<float>({0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0.1f, 2.5f, 0.1f, 7}));  // columns one after another
  TReadOptions options;
  options.Class = TColumn::AtIndex(4);
  const data::TLoadReport report = data::ReadFile(Write("data.npy", file), List, options);
  const auto& p = data::ClassPalette;
  EXPECT_EQ(report.Legend, (std::vector<data::TClassEntry>{{"0.1", p[0], 2}, {"2.5", p[1], 1},
                                                            {"7", p[2], 1}}));
  EXPECT_EQ(Colors(List), (std::vector<TColor>{p[0], p[1], p[0], p[2]}));
  EXPECT_EQ(Points(List), (std::vector<Point>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
}

// Each of the two rows has one value that is not finite. They stay in the list at their places,
// and the load succeeds with only the count in the report to tell of them.
TEST_F(NpyFaultTest, NonFiniteValuesAreKeptAndCounted) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const data::TLoadReport report = data::ReadFile(
      Write("data.npy", NpyFile(1, Dictionary("<f8", "(2, 3)"), Bytes<double>({nan, 1, 2, 3, -inf, 4}))), List);
  EXPECT_EQ(Points(List), (std::vector<Point>{{nan, 1, 2}, {3, -inf, 4}}));
  EXPECT_EQ(report.NonFinite, 2u);
}

TEST_F(NpyFaultTest, PreviewShowsTheTypeOrderShapeAndFirstRows) {
  // In Fortran order the first three numbers are column 1, so the rows are (1, 4, 7), (2, 5, 8)
  // and (3, 6, 9). Read in C order, the first row would be 1, 2, 3.
  const std::string path = Write("p.npy", NpyFile(1, Dictionary("<i4", "(3, 3)", true), Bytes<std::int32_t>({1, 2, 3, 4, 5, 6, 7, 8, 9})));
  const data::TPreview preview = data::PreviewFile(path, {}, 2);
  EXPECT_EQ(preview.Format, data::TFormat::Npy);
  EXPECT_EQ(preview.ElementType, "<i4");
  EXPECT_TRUE(preview.FortranOrder);
  // The limit of 2 cuts only the rows shown; the count still comes from the shape.
  EXPECT_EQ(preview.RowCount, 3u);
  EXPECT_EQ(preview.ColumnCount, 3u);
  ASSERT_EQ(preview.Rows.size(), 2u);
  EXPECT_EQ(preview.Rows[0].Fields, (std::vector<std::string>{"1", "4", "7"}));
  // For an array, Line is the number of the row counted from 1, as there are no lines of text.
  EXPECT_EQ(preview.Rows[1].Line, 2u);
  EXPECT_EQ(preview.Rows[1].Fields, (std::vector<std::string>{"2", "5", "8"}));
  // x, y and z take columns 1 to 3, and the last two entries stay 0 because the options choose
  // nothing more.
  EXPECT_EQ(preview.Columns, (data::TColumnChoice{1, 2, 3, 0, 0}));
}

}  // namespace
}  // namespace rot3d::testing
