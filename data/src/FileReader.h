#pragma once
// A file opened for reading in large blocks: sequential reads for the parsers, reads at an
// offset for the columns of a Fortran-order array. What the parsers read (the content) is
// the file itself, or, once told, the gzip stream it holds inflated, or one member of a zip
// archive (stored or deflated). Every failure is an EDataError naming the file and the
// system's reason; a fault in compressed data names its byte in the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rot3d::data {

class TInflater;

class TFileReader {
 public:
  explicit TFileReader(std::string path);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // The file's path, or the name of the archive member read from it.
  const std::string& Path() const { return FPath; }
  // The content's size when it is known (a regular file, a member of an archive); 0 when
  // not (a pipe, a device, a gzip stream).
  std::uint64_t Size() const { return FSize; }
  std::uint64_t BytesRead() const { return FBytesRead; }
  // For progress: how far through the file on disk the content up to contentOffset lies,
  // and the file's size there (0 when not known).
  std::uint64_t FileOffsetOf(std::uint64_t contentOffset) const;
  std::uint64_t FileSize() const { return FFileSize; }
  // Whether ReadAt may go back; a compressed content is read forwards only.
  bool Seekable() const { return !FInflater; }

  // The first bytes of the content (fewer only when it is shorter), without consuming
  // them: the next Read starts with them. Only before the first Read.
  std::string_view Peek(std::size_t count);
  // Fills dest as far as the content allows; fewer than count bytes only at the end.
  std::size_t Read(char* dest, std::size_t count);
  // Reads count bytes at offset, or raises an error naming that offset. Unless Seekable,
  // offset is not before what was read already.
  void ReadAt(std::uint64_t offset, char* dest, std::size_t count);

  // Compressed content inflated from now on is inflated ahead on a thread of its own while
  // the caller takes the bytes before (a regular file only: a pipe could keep that thread
  // waiting); the bytes and faults are the same.
  void SetInflateAhead(bool ahead) { FInflateAhead = ahead; }
  // From now on the content is the gzip stream (one or more members) that the file holds.
  void InflateGzip();
  // From now on the content is `size` bytes at `offset` of the file, deflated into
  // `compressedSize` bytes when deflated is set: the archive member that messages call
  // "archive.npz/member.npy". Any number of times on a regular file.
  void UseRange(const std::string& member, std::uint64_t offset, std::uint64_t compressedSize, bool deflated,
                std::uint64_t size);
  bool IsRegular() const { return FRegular; }
  // Reads count bytes of the file itself at offset, whatever the content is; fewer only at
  // the file's end. Only on a regular file.
  std::size_t ReadFileAt(std::uint64_t offset, char* dest, std::size_t count);

 private:
  friend class TInflater;
  // Reads from the file within the content's stretch of it, sequentially.
  std::size_t ReadRaw(char* dest, std::size_t count);
  // Reads the content; offset is where dest[0] lies in it.
  std::size_t ReadContent(char* dest, std::size_t count, std::uint64_t offset);
  void SkipTo(std::uint64_t offset);
  void ResetContent();

  std::string FPath;
  std::string FFilePath;  // the file on disk, where faults of its compressed bytes lie
  int FFd = -1;
  bool FRegular = false;
  std::uint64_t FFileSize = 0;
  std::uint64_t FRawBegin = 0, FRawEnd = UINT64_MAX, FRawPos = 0;  // the content's stretch of the file
  std::unique_ptr<TInflater> FInflater;
  bool FInflateAhead = false;
  std::uint64_t FSize = 0;
  std::uint64_t FBytesRead = 0;
  std::string FPeeked;  // read by Peek, not yet by Read
  std::vector<char> FSkip;  // for ReadAt forwards in a compressed content
};

}  // namespace rot3d::data
