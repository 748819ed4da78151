/*
 * Decides what a file holds from its first bytes and leaves the reader at the start of that
 * content. OpenContent deals with containers first: a gzip stream is inflated and its content
 * sniffed by FormatOf, while a zip archive is narrowed to one member that must be an array.
 * FormatOf tries the known formats, then the signatures of foreign files, then a count of control
 * characters, and takes what remains as text. Sniffing goes through Peek, which consumes nothing,
 * so the parser that follows still gets the first byte.
 */
#include "Content.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include <rot3d/data/Errors.h>

#include "LasHeader.h"
#include "Messages.h"
#include "NpyHeader.h"
#include "OffReader.h"
#include "PlyHeader.h"
#include "ZipArchive.h"

namespace rot3d::data {

namespace {

constexpr std::string_view GzipMagic = "\x1F\x8B";
constexpr std::size_t SniffBytes = 4096;

// Binary files people try to open, by their first bytes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> Signatures = {{
    {"\x89PNG", "a PNG image"},
    {"\xFF\xD8\xFF", "a JPEG image"},
    {"GIF8", "a GIF image"},
    {"%PDF", "a PDF document"},
    {"BZh", "a bzip2 stream"},
    {"\xFD" "7zXZ", "an xz stream"},
    {"\x28\xB5\x2F\xFD", "a zstd stream"},
    {"7z\xBC\xAF\x27\x1C", "a 7-Zip archive"},
    {"\x7F" "ELF", "a program"},
    {"\x89HDF", "an HDF5 file"},
    {"CDF\x01", "a netCDF file"},
    {"RIFF", "a RIFF file (audio or video)"},
    {"SQLite format 3", "an SQLite database"},
    {"ASTM-E57", "an E57 point cloud"},
    {"PK\x03\x04", "a zip archive"},
    {"PK\x05\x06", "an empty zip archive"},
    {"\xD0\xCF\x11\xE0", "an old Office document"},
}};

// Text has no NUL bytes and few control characters other than line ends and tabs.
bool LooksBinary(std::string_view head) {
  std::size_t controls = 0;
  for (const char c : head) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) return true;
    controls += u < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != '\v' && c != '\x1B';
  }
  // Control characters must make up more than a tenth: in a full 4096-byte head 410 make it binary
  // and 409 do not. An empty head gives 0 > 0, so an empty file counts as text.
  return controls * 10 > head.size();
}

std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    char digits[4];
    // Without the cast a signed char of 0x89 would be widened to a negative int and format as
    // FFFFFF89 instead of 89.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

[[noreturn]] void RefuseBinary(const TFileReader& file, std::string_view head) {
  std::string what = "not a text table: it starts with the bytes " + Hex(head.substr(0, 8));
  for (const auto& [magic, name] : Signatures)
    if (head.starts_with(magic)) what += " (" + std::string(name) + ")";
  throw EDataError(TPlace::AtByte(file.Path(), 0), what);
}

// A .npz archive's member: the one named, or else the first that is an array this reader
// reads; its header is read again by the array reader.
std::string OpenMember(TFileReader& file, const TReadOptions& options) {
  const std::vector<TZipMember> members = ReadZipDirectory(file);
  std::string names, firstProblem;
  for (const TZipMember& member : members) {
    names += (names.empty() ? "" : ", ") + Quoted(member.Name);
    if (!options.Array.empty()) {
      // `points` finds `points` or `points.npy`, whichever the archive lists first. The member is
      // not tried as an array here; OpenContent checks its magic afterwards.
      if (member.Name != options.Array && member.Name != options.Array + ".npy") continue;
      UseMember(file, member);
      return member.Name;
    }
    UseMember(file, member);
    try {
      ReadNpyHeader(file);
    } catch (const EDataError& e) {
      // Only the first failure is kept, for the message when no member fits.
      if (firstProblem.empty()) firstProblem = e.what();
      continue;
    }
    // Reading the header consumed its bytes, so the member is opened afresh to put the reader back
    // at its start.
    UseMember(file, member);
    return member.Name;
  }
  const TPlace place = TPlace::InFile(file.Path());
  if (members.empty()) throw EDataError(place, "expected a .npz archive of arrays, found an empty zip archive");
  if (!options.Array.empty())
    throw EDataError(place, "expected an array named " + Quoted(options.Array) + ", found " + names);
  throw EDataError(place, "expected an array of three or more columns among " + names + ", found none; the first: " +
                              firstProblem);
}

TFormat FormatOf(TFileReader& file) {
  const std::string_view head = file.Peek(SniffBytes);
  if (head.starts_with(NpyMagic)) return TFormat::Npy;
  // PLY and OFF files can be plain text, so their starts must be recognised before the
  // fall-through to text.
  if (IsPlyStart(head)) return TFormat::Ply;
  if (head.starts_with(LasMagic)) return TFormat::Las;
  if (IsOffStart(head)) return TFormat::Off;
  // A byte order mark of UTF-16 is the text reader's to refuse, with its own advice.
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return TFormat::Text;
  // Needed besides LooksBinary: a start such as `%PDF` is printable, and the rest of the head may
  // hold few control characters.
  for (const auto& [magic, name] : Signatures)
    if (head.starts_with(magic)) RefuseBinary(file, head);
  if (LooksBinary(head)) RefuseBinary(file, head);
  return TFormat::Text;
}

}  // namespace

TContent OpenContent(TFileReader& file, const TReadOptions& options) {
  TContent content;
  // A view into the reader's peek buffer, which InflateGzip empties, so it must not be used after
  // that call.
  const std::string_view lead = file.Peek(ZipMagic.size());
  if (lead.starts_with(GzipMagic)) {
    file.InflateGzip();
    content.Gzip = true;
  } else if (lead.starts_with(ZipMagic)) {
    content.Member = OpenMember(file, options);
    // A member chosen by name has not been looked into yet and may be something other than an
    // array.
    if (file.Peek(NpyMagic.size()) != NpyMagic) RefuseBinary(file, file.Peek(SniffBytes));
    content.Format = TFormat::Npy;
    return content;
  }
  content.Format = FormatOf(file);
  return content;
}

}  // namespace rot3d::data
