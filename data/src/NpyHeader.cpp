/*
 * Reads the start of a .npy file in order: magic, version, length of the text, then the dictionary
 * in that text. TDictParser walks the text token by token and knows where it lies in the file, so
 * that errors name a file offset. The functions around it check each key's value and fill
 * TNpyHeader. Afterwards the file stands at the first byte of array data, which a reader going
 * forwards relies on.
 */
#include "NpyHeader.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <vector>

#include <rot3d/data/Errors.h>
#include <rot3d/data/Options.h>

#include "Messages.h"

namespace rot3d::data {

namespace {

// Checked before the text's memory is allocated, since a damaged four-byte length could otherwise
// ask for almost 4 GiB.
constexpr std::uint32_t MaxHeaderBytes = 1u << 20;

// The header's text is a Python dictionary literal such as
//   {'descr': '<f8', 'fortran_order': False, 'shape': (1000, 3), }
// of which this reads strings, True and False, and tuples of integers.
class TDictParser {
 public:
  // The text and the file name are referred to, not copied, and must outlive the parser. The base
  // is the file offset of the text's first character.
  TDictParser(std::string_view text, std::uint64_t base, const std::string& file)
      : FText(text), FBase(base), FFile(file) {}

  std::uint64_t Offset() const { return FBase + FPos; }
  // The offset of the next token.
  std::uint64_t Next() {
    SkipBlanks();
    return Offset();
  }
  bool AtEnd() {
    SkipBlanks();
    return FPos == FText.size();
  }
  // On a miss only blanks have been passed, so the caller can go on to try another token.
  bool Take(char c) {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  void Expect(char c, const char* what) {
    if (!Take(c)) Fail(what);
  }

  std::string String(const char* what) {
    SkipBlanks();
    if (FPos >= FText.size() || (FText[FPos] != '\'' && FText[FPos] != '"')) Fail(what);
    const char quote = FText[FPos];
    // The string ends at the next quote of the kind that opened it; a backslash has no special
    // meaning here.
    const std::size_t close = FText.find(quote, FPos + 1);
    if (close == std::string_view::npos) Fail("a closing quote");
    std::string value(FText.substr(FPos + 1, close - FPos - 1));
    FPos = close + 1;
    return value;
  }

  bool Boolean(const char* what) {
    SkipBlanks();
    for (const auto& [word, value] : {std::pair{std::string_view("True"), true}, {std::string_view("False"), false}}) {
      // FPos never exceeds the text's size, so substr can't throw. What follows the word is left
      // to the caller's next token.
      if (FText.substr(FPos, word.size()) == word) {
        FPos += word.size();
        return value;
      }
    }
    Fail(what);
  }

  // (a, b, ...) of non-negative integers, with an optional trailing comma.
  std::vector<std::uint64_t> Tuple(const char* what) {
    Expect('(', what);
    std::vector<std::uint64_t> items;
    while (!Take(')')) {
      SkipBlanks();
      const std::size_t start = FPos;
      std::uint64_t value = 0;
      while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
        const std::uint64_t digit = static_cast<std::uint64_t>(FText[FPos] - '0');
        // Tested before the multiplication, which would wrap unnoticed. As 2^64 - 1 ends in 5, the
        // value 1844674407370955161 may take another 5 but not a 6.
        if (value > (UINT64_MAX - digit) / 10) Fail("a dimension below 2^64");
        value = value * 10 + digit;
        ++FPos;
      }
      // No digit was read, as with a minus sign or a lone comma.
      if (FPos == start) Fail(what);
      if (FPos < FText.size() && FText[FPos] == 'L') ++FPos;  // written by old Pythons
      items.push_back(value);
      // After a comma the loop's condition looks for the bracket again, which is how (5,) is
      // accepted. Without a comma the tuple must close here.
      if (!Take(',')) {
        Expect(')', what);
        break;
      }
    }
    return items;
  }

  // Being marked as never returning lets Boolean end in this call without a return value.
  [[noreturn]] void Fail(const std::string& expected) const { FailAt(Offset(), expected, Snippet(Offset())); }
  [[noreturn]] void FailAt(std::uint64_t offset, const std::string& expected, const std::string& found) const {
    throw EDataError(TPlace::AtByte(FFile, offset), "expected " + expected + ", found " + found);
  }

 private:
  // The text at offset as a message shows it: a dozen characters, up to the line's end.
  std::string Snippet(std::uint64_t offset) const {
    const std::size_t at = static_cast<std::size_t>(offset - FBase);
    // The clamp matters because substr throws for a start past the end.
    std::string_view rest = FText.substr(std::min(at, FText.size()), 12);
    rest = rest.substr(0, rest.find('\n'));
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return rest.empty() ? "the end of the header" : Quoted(rest);
  }

  void SkipBlanks() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }

  std::string_view FText;
  std::uint64_t FBase;
  const std::string& FFile;
  std::size_t FPos = 0;
};

constexpr const char* SupportedTypes =
    "an element type of floats ('<f8', '<f4'), integers ('<i8', '<i4', '<i2', '|i1') or unsigned integers "
    "('<u8', '<u4', '<u2', '|u1'), or '>' for big-endian";

void ReadDescr(TDictParser& parser, TNpyHeader& header) {
  const std::uint64_t at = parser.Next();
  // The bracket is looked for first, so that a list of fields gets a message of its own instead of
  // one about a missing string.
  if (parser.Take('[')) parser.FailAt(at, SupportedTypes, "a structured type (a list of fields)");
  header.Descr = parser.String(SupportedTypes);
  const std::string& d = header.Descr;
  const char order = d.empty() ? ' ' : d[0];
  // Only three characters can be right: '<f8' gives the order '<', the kind 'f' and the size 8.
  // Another length, as in '<f16', leaves the kind blank and the size 0, which the check below
  // refuses.
  const char kind = d.size() == 3 ? d[1] : ' ';
  const std::size_t size = d.size() == 3 && d[2] >= '1' && d[2] <= '8' ? static_cast<std::size_t>(d[2] - '0') : 0;
  const bool floating = kind == 'f' && (size == 4 || size == 8);
  const bool integer = (kind == 'i' || kind == 'u') && (size == 1 || size == 2 || size == 4 || size == 8);
  // '|' (no order) is what NumPy writes for one-byte types, which have none.
  const bool orderKnown = order == '<' || order == '>' || order == '=' || (order == '|' && size == 1);
  if (!orderKnown || !(floating || integer)) parser.FailAt(at, SupportedTypes, "'" + d + "'");
  header.Kind = floating ? TElementKind::Float : kind == 'i' ? TElementKind::Signed : TElementKind::Unsigned;
  header.ItemSize = size;
  const bool big = order == '>' || (order == '=' && std::endian::native == std::endian::big);
  // Swaps only when the file's order differs from the machine's: on a little-endian machine '>f8'
  // is swapped and '<f8' is not. One-byte items have nothing to swap.
  header.Swap = size > 1 && order != '=' && order != '|' && big != (std::endian::native == std::endian::big);
}

// As Python writes a tuple: (5,) or (5, 2).
std::string TupleText(const std::vector<std::uint64_t>& items) {
  std::string text = "(";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + std::to_string(items[i]);
  return text + (items.size() == 1 ? ",)" : ")");
}

void ReadShape(TDictParser& parser, TNpyHeader& header) {
  header.ShapeOffset = parser.Next();
  const std::string expected =
      "a shape (rows, columns) with 3 to " + std::to_string(MaxColumns) + " columns";
  const std::vector<std::uint64_t> shape = parser.Tuple(expected.c_str());
  // A shape such as (5,) or (5, 2) is refused, but zero rows pass: whether an empty array is an
  // error is for the caller to decide.
  if (shape.size() != 2 || shape[1] < 3 || shape[1] > MaxColumns)
    parser.FailAt(header.ShapeOffset, expected, TupleText(shape));
  header.Rows = shape[0];
  header.Columns = shape[1];
}

void ParseDictionary(TDictParser& parser, TNpyHeader& header) {
  const std::uint64_t start = parser.Next();
  parser.Expect('{', "a dictionary '{...}'");
  // These flags make a repeated key fall through to the last branch, where unknown keys end up
  // too.
  bool descr = false, order = false, shape = false;
  const char* keys = "the keys 'descr', 'fortran_order' and 'shape'";
  while (!parser.Take('}')) {
    const std::uint64_t keyAt = parser.Next();
    const std::string key = parser.String(keys);
    parser.Expect(':', "':'");
    if (key == "descr" && !descr) {
      ReadDescr(parser, header);
      descr = true;
    } else if (key == "fortran_order" && !order) {
      header.FortranOrder = parser.Boolean("True or False");
      order = true;
    } else if (key == "shape" && !shape) {
      ReadShape(parser, header);
      shape = true;
    } else {
      parser.FailAt(keyAt, std::string(keys) + " once each", "'" + key + "'");
    }
    // The comma may be followed by the closing brace, which the loop's condition then takes.
    if (!parser.Take(',')) {
      parser.Expect('}', "',' or '}'");
      break;
    }
  }
  // Names only the first key that is missing, at the place where the dictionary starts.
  const char* missing = !descr ? "descr" : !order ? "fortran_order" : !shape ? "shape" : nullptr;
  if (missing) parser.FailAt(start, keys, std::string("no '") + missing + "'");
}

std::uint64_t LittleEndian(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  // The first byte is the lowest: 76 00 (hex) gives 118.
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

TNpyHeader ReadNpyHeader(TFileReader& file) {
  const std::string& name = file.Path();
  // Room for the magic and version (8 bytes) and the longest length field (4).
  unsigned char lead[12];
  const std::size_t got = file.Read(reinterpret_cast<char*>(lead), 8);
  if (got < NpyMagic.size() || std::memcmp(lead, NpyMagic.data(), NpyMagic.size()) != 0)
    throw EDataError(TPlace::AtByte(name, 0), "expected the start of a NumPy array file, found something else");
  if (got < 8) throw EDataError(TPlace::AtByte(name, got), "expected the format version, found the end of the file");
  TNpyHeader header;
  header.Major = lead[6];
  header.Minor = lead[7];
  if (header.Major < 1 || header.Major > 3)
    throw EDataError(TPlace::AtByte(name, 6),
                     "expected format version 1, 2 or 3, found version " + std::to_string(header.Major));
  // Version 1 has a two-byte length, so its text starts at 10; in versions 2 and 3 it starts at
  // 12.
  const int lengthBytes = header.Major == 1 ? 2 : 4;
  if (file.Read(reinterpret_cast<char*>(lead + 8), lengthBytes) < static_cast<std::size_t>(lengthBytes))
    throw EDataError(TPlace::AtByte(name, 8), "expected the header's length, found the end of the file");
  const std::uint64_t length = LittleEndian(lead + 8, lengthBytes);
  const std::uint64_t textOffset = 8 + lengthBytes;
  if (length > MaxHeaderBytes)
    throw EDataError(TPlace::AtByte(name, 8), "expected a header of at most " + std::to_string(MaxHeaderBytes) +
                                                  " bytes, found a length of " + std::to_string(length));
  std::string text(length, '\0');
  const std::size_t textGot = file.Read(text.data(), text.size());
  if (textGot < text.size())
    throw EDataError(TPlace::AtByte(name, textOffset + textGot),
                     "expected " + std::to_string(length) + " bytes of header, found the end of the file");

  TDictParser parser(text, textOffset, name);
  ParseDictionary(parser, header);
  // Blanks and the newline that pad the header after the dictionary are passed over by AtEnd.
  if (!parser.AtEnd()) parser.Fail("the end of the header after the dictionary");
  header.DataOffset = textOffset + length;

  std::uint64_t bytes = 0;
  // ReadNpy multiplies the same three numbers again without a test and relies on this one.
  if (__builtin_mul_overflow(header.Rows, header.Columns, &bytes) ||
      __builtin_mul_overflow(bytes, header.ItemSize, &bytes))
    throw EDataError(TPlace::AtByte(name, header.ShapeOffset), "expected an array of less than 2^64 bytes");
  const std::uint64_t size = file.Size();
  // A size of 0 skips the test. The first comparison keeps the subtraction from wrapping. With
  // data at 128, 1000 rows of three '<f8' columns need 24000 bytes, so a file of 24127 bytes
  // fails.
  if (size != 0 && (size < header.DataOffset || size - header.DataOffset < bytes))
    throw EDataError(TPlace::AtByte(name, std::max(size, header.DataOffset)),
                     "expected " + std::to_string(bytes) + " bytes of array data, found " +
                         std::to_string(size > header.DataOffset ? size - header.DataOffset : 0));
  return header;
}

}  // namespace rot3d::data
