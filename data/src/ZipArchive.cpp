/*
 * Lists the members of a zip archive from its central directory, without reading the members'
 * data. ReadZipDirectory lets FindDirectory search the end of the file for the directory's place,
 * loads the directory whole and calls ReadMember once per entry, passing a cursor that each call
 * moves to the next entry. Numbers are read through TBytes, whose bounds checks turn a cut-off
 * structure into an EDataError at a place in the file. UseMember then takes one of the listed
 * members.
 */
#include "ZipArchive.h"

#include <algorithm>
#include <cstring>

#include <rot3d/data/Errors.h>

namespace rot3d::data {

namespace {

constexpr std::uint32_t EndSignature = 0x06054B50;
constexpr std::uint32_t Zip64EndSignature = 0x06064B50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t CentralSignature = 0x02014B50;
constexpr std::uint32_t LocalSignature = 0x04034B50;
constexpr std::size_t EndBytes = 22, MaxCommentBytes = 0xFFFF;
constexpr std::uint64_t MaxMembers = 1 << 16;

// Little-endian numbers at offsets of a piece of the file read into memory.
class TBytes {
 public:
  TBytes(TFileReader& file, std::uint64_t offset, std::size_t count, const char* what)
      : FFile(file.Path()), FOffset(offset), FData(count) {
    if (file.ReadFileAt(offset, FData.data(), count) < count)
      throw EDataError(TPlace::AtByte(FFile, offset), std::string("expected ") + what + ", found the end of the file");
  }
  std::uint64_t Get(std::size_t at, int bytes) const {
    if (at + static_cast<std::size_t>(bytes) > FData.size()) Fail(at, "expected more of the zip directory, found its end");
    std::uint64_t value = 0;
    // The highest byte comes last in the file, so the loop runs backwards: 50 4B 05 06 becomes
    // 0x06054B50, whatever the machine's byte order.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(FData[at + static_cast<std::size_t>(i)]);
    return value;
  }
  // The view points into FData and must not outlive this object; ReadMember copies it into the
  // member's Name.
  std::string_view Text(std::size_t at, std::size_t count) const {
    if (at + count > FData.size()) Fail(at, "expected more of the zip directory, found its end");
    return {FData.data() + at, count};
  }
  std::size_t Size() const { return FData.size(); }
  [[noreturn]] void Fail(std::size_t at, const std::string& reason) const {
    throw EDataError(TPlace::AtByte(FFile, FOffset + at), reason);
  }

 private:
  std::string FFile;
  std::uint64_t FOffset;
  std::vector<char> FData;
};

struct TDirectory {
  std::uint64_t Offset = 0, Size = 0, Members = 0;
};

// The end of central directory record: searched backwards over the archive's comment.
TDirectory FindDirectory(TFileReader& file) {
  const std::uint64_t size = file.FileSize();
  // The comment's length is a 16-bit field, so the record starts within the last 22 + 65535 =
  // 65557 bytes; a shorter file is read whole.
  const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size, EndBytes + MaxCommentBytes));
  const TBytes bytes(file, size - tail, tail, "a zip archive's directory");
  // The decrement in the condition makes tail - 22 the first place tried, the last one where a
  // whole record fits. With fewer than 22 bytes the loop does not run and the throw below reports
  // it.
  for (std::size_t at = tail >= EndBytes ? tail - EndBytes + 1 : 0; at-- > 0;) {
    if (bytes.Get(at, 4) != EndSignature) continue;
    TDirectory directory{bytes.Get(at + 16, 4), bytes.Get(at + 12, 4), bytes.Get(at + 10, 2)};
    if (bytes.Get(at + 4, 2) != 0 || bytes.Get(at + 6, 2) != 0)
      bytes.Fail(at + 4, "expected an archive on one disk, found one of several");
    // A field of all ones says that the value stands in the zip64 record instead, found through
    // the 20-byte locator just before this record.
    const bool zip64 = directory.Offset == 0xFFFFFFFF || directory.Size == 0xFFFFFFFF || directory.Members == 0xFFFF;
    if (!zip64) return directory;
    const std::uint64_t endAt = size - tail + at;
    // endAt is unsigned: below 20 the subtraction would wrap round to a huge offset.
    if (endAt < 20) bytes.Fail(at, "expected a zip64 locator before the directory's end, found the file's start");
    const TBytes locator(file, endAt - 20, 20, "a zip64 locator");
    if (locator.Get(0, 4) != Zip64LocatorSignature) locator.Fail(0, "expected a zip64 locator, found something else");
    const TBytes end64(file, locator.Get(8, 8), 56, "a zip64 directory end");
    if (end64.Get(0, 4) != Zip64EndSignature) end64.Fail(0, "expected a zip64 directory end, found something else");
    return {end64.Get(48, 8), end64.Get(40, 8), end64.Get(32, 8)};
  }
  throw EDataError(TPlace::AtByte(file.Path(), size), "expected the end of a zip archive's directory, found none");
}

// Sizes and offset of 0xFFFFFFFF stand in the zip64 extra field, in this order.
void ReadZip64Extra(const TBytes& bytes, std::size_t extra, std::size_t extraSize, TZipMember& member,
                    std::uint64_t& localOffset) {
  for (std::size_t at = extra; at + 4 <= extra + extraSize;) {
    const std::uint64_t id = bytes.Get(at, 2), length = bytes.Get(at + 2, 2);
    if (id == 1) {
      std::size_t field = at + 4;
      // Only the values that overflowed are present, packed without gaps: if just localOffset is
      // 0xFFFFFFFF, its 8 bytes stand first, at `at + 4`. The full size precedes the compressed
      // one here, the reverse of the entry's fixed part.
      for (std::uint64_t* value : {&member.Size, &member.CompressedSize, &localOffset}) {
        if (*value != 0xFFFFFFFF) continue;
        *value = bytes.Get(field, 8);
        field += 8;
      }
      return;
    }
    at += 4 + static_cast<std::size_t>(length);
  }
}

TZipMember ReadMember(const TBytes& bytes, std::size_t& at, TFileReader& file) {
  if (bytes.Get(at, 4) != CentralSignature) bytes.Fail(at, "expected a zip directory entry, found something else");
  const std::uint64_t flags = bytes.Get(at + 8, 2), method = bytes.Get(at + 10, 2);
  const std::size_t nameSize = static_cast<std::size_t>(bytes.Get(at + 28, 2));
  const std::size_t extraSize = static_cast<std::size_t>(bytes.Get(at + 30, 2));
  const std::size_t commentSize = static_cast<std::size_t>(bytes.Get(at + 32, 2));
  TZipMember member;
  member.Name = bytes.Text(at + 46, nameSize);
  member.CompressedSize = bytes.Get(at + 20, 4);
  member.Size = bytes.Get(at + 24, 4);
  std::uint64_t localOffset = bytes.Get(at + 42, 4);
  ReadZip64Extra(bytes, at + 46 + nameSize, extraSize, member, localOffset);
  if (flags & 1) bytes.Fail(at + 8, "expected an unencrypted archive member, found " + member.Name + " encrypted");
  if (method != 0 && method != 8)
    bytes.Fail(at + 10, "expected a member stored or deflated, found " + member.Name + " compressed by method " +
                            std::to_string(method));
  member.Deflated = method == 8;
  const TBytes local(file, localOffset, 30, "a zip member's header");
  if (local.Get(0, 4) != LocalSignature) local.Fail(0, "expected a zip member's header, found something else");
  // The lengths come from the local header, whose extra field may differ from the directory's.
  // With the header at 0, a 5-byte name and 20 extra bytes, the data start at 0 + 30 + 5 + 20 =
  // 55.
  member.DataOffset = localOffset + 30 + local.Get(26, 2) + local.Get(28, 2);
  at += 46 + nameSize + extraSize + commentSize;
  return member;
}

}  // namespace

std::vector<TZipMember> ReadZipDirectory(TFileReader& file) {
  if (!file.IsRegular())
    throw EDataError(TPlace::InFile(file.Path()), "expected a zip archive in a file, found one in a pipe or device");
  const TDirectory directory = FindDirectory(file);
  // Count and size are the archive's own claims, so both are bounded before memory is set aside:
  // 65536 * 1024 bytes is 64 MiB.
  if (directory.Members > MaxMembers || directory.Size > MaxMembers * 1024)
    throw EDataError(TPlace::AtByte(file.Path(), directory.Offset),
                     "expected at most " + std::to_string(MaxMembers) + " archive members, found " +
                         std::to_string(directory.Members));
  const TBytes bytes(file, directory.Offset, static_cast<std::size_t>(directory.Size), "a zip archive's directory");
  std::vector<TZipMember> members;
  std::size_t at = 0;
  // The stated count rules the loop; if the entries run out first, TBytes raises.
  for (std::uint64_t m = 0; m < directory.Members; ++m) members.push_back(ReadMember(bytes, at, file));
  return members;
}

void UseMember(TFileReader& file, const TZipMember& member) {
  file.UseRange(member.Name, member.DataOffset, member.CompressedSize, member.Deflated, member.Size);
}

}  // namespace rot3d::data
