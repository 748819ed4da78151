/*
 * Parses the header of a PLY file into its format and elements and leaves the file at the first
 * byte of data. ReadPlyHeader peeks at enough bytes to hold the header, cuts them into lines and
 * gives each line before end_header to THeaderParser, which fills the TPlyHeader. Properties join
 * the element declared last, so the order of lines matters. The bytes are consumed only once the
 * whole header has been accepted.
 */
#include "PlyHeader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include <rot3d/data/Errors.h>

#include "Messages.h"

namespace rot3d::data {

namespace {

// The message in ReadPlyHeader names this limit as the first MiB, so the two change together.
constexpr std::size_t MaxHeaderBytes = std::size_t{1} << 20;

constexpr std::array<std::pair<std::string_view, TScalar>, 16> TypeNames = {{
    {"char", TScalar::Int8},     {"uchar", TScalar::UInt8},   {"short", TScalar::Int16},
    {"ushort", TScalar::UInt16}, {"int", TScalar::Int32},     {"uint", TScalar::UInt32},
    {"float", TScalar::Float32}, {"double", TScalar::Float64}, {"int8", TScalar::Int8},
    {"uint8", TScalar::UInt8},   {"int16", TScalar::Int16},   {"uint16", TScalar::UInt16},
    {"int32", TScalar::Int32},   {"uint32", TScalar::UInt32}, {"float32", TScalar::Float32},
    {"float64", TScalar::Float64},
}};

// The words of one header line, each with its 1-based column.
struct TWord {
  std::string_view Text;
  std::uint64_t Column;
};

// The words are views into the line and last no longer than it does. "property float x" gives the
// columns 1, 10 and 16.
std::vector<TWord> Words(std::string_view line) {
  std::vector<TWord> words;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back({line.substr(at, end - at), at + 1});
    at = end;
  }
  return words;
}

// Takes the header's lines in order, one call of Line for each. It remembers the current line's
// number so that Fail can name the place without being handed it.
class THeaderParser {
 public:
  THeaderParser(const std::string& file) : FFile(file) {}

  void Line(std::string_view line, std::uint64_t number, TPlyHeader& header) {
    FLine = number;
    FEnd = line.size() + 1;
    const std::vector<TWord> words = Words(line);
    if (number == 1) return;  // "ply", as told before
    if (words.empty()) Fail(1, "expected a header keyword, found an empty line");
    const std::string_view key = words[0].Text;
    if (number == 2) return Format(words, header);
    if (key == "comment" || key == "obj_info") return;
    if (key == "element") return Element(words, header);
    if (key == "property") return Property(words, header);
    Fail(words[0].Column, "expected element, property, comment or end_header, found " + Quoted(key));
  }

 private:
  // Being noreturn lets Type end in this call without returning a value, and lets Word index
  // straight after its check.
  [[noreturn]] void Fail(std::uint64_t column, const std::string& reason) const {
    throw EDataError(TPlace::AtLine(FFile, FLine, column), reason);
  }
  // The column just past the last word, where a missing one was expected: 15 for "element vertex".
  std::uint64_t After(const std::vector<TWord>& words) const {
    return words.empty() ? 1 : words.back().Column + words.back().Text.size();
  }
  const TWord& Word(const std::vector<TWord>& words, std::size_t i, const std::string& expected) const {
    if (i >= words.size()) Fail(After(words), "expected " + expected + ", found the end of the line");
    return words[i];
  }

  void Format(const std::vector<TWord>& words, TPlyHeader& header) {
    const char* expected = "format ascii 1.0, format binary_little_endian 1.0 or format binary_big_endian 1.0";
    // A wrong word count, keyword or version is reported at the first word; an unknown kind,
    // further down, at its own column.
    if (words.size() != 3 || words[0].Text != "format" || words[2].Text != "1.0")
      Fail(words.empty() ? 1 : words[0].Column, std::string("expected ") + expected + ", found " +
                                                     Quoted(words.empty() ? "" : std::string(words[0].Text)));
    const std::string_view kind = words[1].Text;
    if (kind == "ascii") header.Format = TPlyFormat::Ascii;
    else if (kind == "binary_little_endian") header.Format = TPlyFormat::BinaryLittleEndian;
    else if (kind == "binary_big_endian") header.Format = TPlyFormat::BinaryBigEndian;
    else Fail(words[1].Column, std::string("expected ") + expected + ", found " + Quoted(kind));
  }

  void Element(const std::vector<TWord>& words, TPlyHeader& header) {
    TPlyElement& element = header.Elements.emplace_back();
    element.Name = Word(words, 1, "the element's name").Text;
    element.Line = FLine;
    const TWord& count = Word(words, 2, "the element's count");
    const char* end = count.Text.data() + count.Text.size();
    const auto [stop, error] = std::from_chars(count.Text.data(), end, element.Count);
    // The parse must end at the word's end, which refuses "12x"; a minus sign or a count beyond 64
    // bits sets the error.
    if (error != std::errc() || stop != end)
      Fail(count.Column, "expected the element's count (a whole number), found " + Quoted(count.Text));
  }

  TScalar Type(const TWord& word) const {
    for (const auto& [name, type] : TypeNames)
      if (word.Text == name) return type;
    Fail(word.Column, "expected a property type (char, uchar, short, ushort, int, uint, float, double), found " +
                          Quoted(word.Text));
  }

  void Property(const std::vector<TWord>& words, TPlyHeader& header) {
    if (header.Elements.empty()) Fail(words[0].Column, "expected an element before its properties, found a property");
    TPlyProperty property;
    property.Line = FLine;
    std::size_t next = 1;
    if (Word(words, 1, "the property's type").Text == "list") {
      property.List = true;
      property.CountType = Type(Word(words, 2, "the type of the list's count"));
      if (IsFloat(property.CountType)) Fail(words[2].Column, "expected an integer type for the list's count, found " + Quoted(words[2].Text));
      // In "property list uchar int vertex_indices" the item type is word 3 and the name word 4;
      // in "property float x" they are words 1 and 2.
      next = 3;
    }
    property.Type = Type(Word(words, next, "the property's type"));
    property.Name = Word(words, next + 1, "the property's name").Text;
    if (words.size() > next + 2) Fail(words[next + 2].Column, "expected the end of the line, found " + Quoted(words[next + 2].Text));
    header.Elements.back().Properties.push_back(std::move(property));
  }

  // Refers to the caller's string, which must outlive the parser.
  const std::string& FFile;
  std::uint64_t FLine = 0;
  std::size_t FEnd = 0;
};

}  // namespace

bool IsPlyStart(std::string_view head) { return head.starts_with("ply\n") || head.starts_with("ply\r\n"); }

bool TPlyElement::HasLists() const {
  return std::any_of(Properties.begin(), Properties.end(), [](const TPlyProperty& p) { return p.List; });
}

// A list would be counted as a single item, so HasLists has to be asked first. Three floats and
// three uchars make 3 * 4 + 3 * 1 = 15 bytes.
std::size_t TPlyElement::RecordBytes() const {
  std::size_t bytes = 0;
  for (const TPlyProperty& property : Properties) bytes += ScalarBytes(property.Type);
  return bytes;
}

TPlyHeader ReadPlyHeader(TFileReader& file) {
  std::string_view head;
  // The peek grows from 64 KiB to 256 KiB to 1 MiB. It stops early once end_header is in view or
  // when fewer bytes come back than asked for, which means the file has ended.
  for (std::size_t size = std::size_t{64} << 10;; size *= 4) {
    head = file.Peek(std::min(size, MaxHeaderBytes));
    if (head.find("end_header") != std::string_view::npos || head.size() < size || size >= MaxHeaderBytes) break;
  }
  TPlyHeader header;
  THeaderParser parser(file.Path());
  std::uint64_t number = 0;
  for (std::size_t at = 0;;) {
    const std::size_t newline = head.find('\n', at);
    ++number;
    if (newline == std::string_view::npos)
      throw EDataError(TPlace::AtLine(file.Path(), number, 1),
                       head.size() >= MaxHeaderBytes ? "expected end_header within the first MiB, found none"
                                                     : "expected end_header, found the end of the file");
    std::string_view line = head.substr(at, newline - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Moved past the newline before the test for end_header, so that DataOffset below is the first
    // byte of data, with either kind of line ending.
    at = newline + 1;
    if (line == "end_header" || line.starts_with("end_header ")) {
      header.EndLine = number;
      header.DataOffset = at;
      break;
    }
    parser.Line(line, number, header);
  }
  if (header.EndLine == 2)
    throw EDataError(TPlace::AtLine(file.Path(), 2, 1), "expected the format line, found end_header");
  // Peeking consumed nothing; reading the header's exact length now puts the file at its data.
  std::vector<char> skipped(header.DataOffset);
  file.Read(skipped.data(), skipped.size());
  return header;
}

}  // namespace rot3d::data
