/*
 * Reads a file's content in blocks, plain or inflated, behind one interface. Read hands out what
 * Peek has buffered and then calls ReadContent, which goes either to TInflater or straight to
 * ReadRaw; TInflater in turn draws its compressed input from ReadRaw. ReadRaw keeps to the stretch
 * of the file between FRawBegin and FRawEnd, which UseRange sets for an archive member. With
 * inflation ahead, a second thread runs Inflate and passes blocks through a bounded queue, and it
 * moves FRawPos as it reads. The old inflater must therefore be gone before the stretch is
 * changed.
 */
#include "FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <rot3d/data/Errors.h>

namespace rot3d::data {

namespace {

// Reads errno, so it has to come before any other call that could change it.
[[noreturn]] void Fail(TPlace place, const char* action) {
  throw EDataError(std::move(place), std::string("cannot ") + action + ": " + std::strerror(errno));
}

constexpr std::size_t InflateInputBytes = std::size_t{256} << 10;

}  // namespace

// zlib's inflation of the file's stretch: a gzip stream of one or more members, or the raw
// deflate data of a zip member. A fault in the data or an end before the stream's end is
// an error at the byte of the file where zlib stopped. Ahead, a thread of its own inflates
// the next blocks while the reader takes the ones before: the reader gets the same bytes,
// and a fault once it has taken every byte before it.
class TInflater {
 public:
  TInflater(TFileReader& file, bool gzip, std::string pending, bool ahead)
      : FFile(file), FGzip(gzip), FInput(InflateInputBytes) {
    // zlib takes the window size and the wrapper in one number: 15 + 16 expects a gzip header and
    // trailer, -15 raw deflate data with neither, as zip members are stored.
    if (inflateInit2(&FStream, gzip ? 15 + 16 : -15) != Z_OK) throw EDataError(TPlace::InFile(file.Path()), "cannot start zlib");
    // The bytes already peeked become the first input; the buffer grows if they are more than its
    // usual 256 KiB.
    FInput.resize(std::max(FInput.size(), pending.size()));
    std::copy(pending.begin(), pending.end(), FInput.begin());
    FStream.next_in = reinterpret_cast<Bytef*>(FInput.data());
    FStream.avail_in = static_cast<uInt>(pending.size());
    FTaken = pending.size();
    // Started last, since the thread uses the stream and the input buffer at once.
    if (ahead) FThread = std::thread(&TInflater::InflateAhead, this);
  }
  ~TInflater() {
    if (FThread.joinable()) {
      {
        // Set under the lock, so the thread cannot check the flag, miss the change and then sleep
        // through the notification. The join must come before inflateEnd, because the thread may
        // still be inflating a block.
        const std::lock_guard lock(FMutex);
        FStopping = true;
      }
      FChanged.notify_all();
      FThread.join();
    }
    inflateEnd(&FStream);
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // The file's bytes that zlib has taken in so far, from the stretch's start.
  std::uint64_t Consumed() const { return FConsumed.load(std::memory_order_relaxed); }

  // The thread stays joinable after its loop ends, until the destructor joins it, so blocks still
  // queued go on being taken.
  std::size_t Read(char* dest, std::size_t count) { return FThread.joinable() ? TakeAhead(dest, count) : Inflate(dest, count); }

 private:
  static constexpr std::size_t AheadBlockBytes = std::size_t{1} << 20;
  static constexpr std::size_t AheadBlocks = 4;

  // A block inflated ahead: its bytes, and whether the content ends, or fails, after them.
  struct TBlock {
    std::vector<char> Bytes;
    std::size_t Size = 0;
    bool Last = false;
    std::exception_ptr Fault;
  };

  std::size_t Inflate(char* dest, std::size_t count) {
    std::size_t done = 0;
    while (done < count && !FEnded) {
      // Input that runs out inside a stream is a truncated file and raises an error, rather than
      // passing for a normal end.
      if (FStream.avail_in == 0 && !Fill()) {
        if (FFinished) {
          FEnded = true;
          break;
        }
        Fault("expected more compressed data, found the end of the file");
      }
      FFinished = false;
      FStream.next_out = reinterpret_cast<Bytef*>(dest + done);
      // zlib counts output in 32 bits, so a larger request is met over several turns of the loop.
      FStream.avail_out = static_cast<uInt>(std::min<std::size_t>(count - done, UINT32_MAX));
      const uInt before = FStream.avail_out;
      const int status = inflate(&FStream, Z_NO_FLUSH);
      done += before - FStream.avail_out;
      FConsumed.store(FTaken - FStream.avail_in, std::memory_order_relaxed);
      if (status == Z_STREAM_END) {
        FFinished = true;
        // Another gzip member may follow; anything else after the stream is not read.
        if (!FGzip || !NextMember()) FEnded = true;
      } else if (status == Z_BUF_ERROR) {
        continue;  // more input wanted
      } else if (status != Z_OK) {
        Fault(std::string("expected ") + (FGzip ? "gzip" : "deflate") + " data, found a fault in it (" +
              (FStream.msg ? FStream.msg : "zlib error " + std::to_string(status)) + ")");
      }
    }
    return done;
  }

  // The thread's loop: blocks inflated while fewer than AheadBlocks wait, up to the last.
  void InflateAhead() {
    for (bool last = false; !last;) {
      TBlock block;
      {
        std::unique_lock lock(FMutex);
        // At most four blocks of 1 MiB wait, which bounds the memory when the reader is slower
        // than the inflation.
        FChanged.wait(lock, [&] { return FStopping || FReady.size() < AheadBlocks; });
        if (FStopping) return;
        if (!FSpare.empty()) {
          block.Bytes = std::move(FSpare.back());
          FSpare.pop_back();
        }
      }
      // A reused buffer already has this size; a new one is allocated here, outside the lock, as
      // is the inflation itself, so the reader can go on taking blocks.
      block.Bytes.resize(AheadBlockBytes);
      try {
        block.Size = Inflate(block.Bytes.data(), block.Bytes.size());
      } catch (...) {
        // An exception cannot leave the thread without ending the program, so it travels in the
        // block and TakeAhead raises it in the reader's thread.
        block.Fault = std::current_exception();
      }
      // A short block marks the end: 2.5 MiB gives blocks of 1, 1 and 0.5 MiB. Content of exactly
      // 2 MiB gives two full blocks and then an empty one that carries the mark.
      last = block.Fault || block.Size < block.Bytes.size();
      block.Last = last;
      {
        const std::lock_guard lock(FMutex);
        FReady.push_back(std::move(block));
      }
      FChanged.notify_all();
    }
  }

  std::size_t TakeAhead(char* dest, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      // FCurrent starts empty, with neither mark set, so the first call fetches a block. After the
      // last block this yields short reads, then 0, without waiting on a queue that gets nothing
      // more.
      if (FAt == FCurrent.Size) {
        if (FCurrent.Fault) std::rethrow_exception(FCurrent.Fault);
        if (FCurrent.Last) break;
        NextBlock();
        continue;
      }
      const std::size_t step = std::min(count - done, FCurrent.Size - FAt);
      std::copy_n(FCurrent.Bytes.data() + FAt, step, dest + done);
      FAt += step;
      done += step;
    }
    return done;
  }

  void NextBlock() {
    std::unique_lock lock(FMutex);
    // The wait ends because the thread queues blocks until one is marked last, and TakeAhead asks
    // for none after that.
    FChanged.wait(lock, [&] { return !FReady.empty(); });
    if (!FCurrent.Bytes.empty()) FSpare.push_back(std::move(FCurrent.Bytes));
    FCurrent = std::move(FReady.front());
    FReady.pop_front();
    FAt = 0;
    lock.unlock();
    // The thread may be asleep on a full queue, and the block just removed made room.
    FChanged.notify_all();
  }

  // Overwrites the input buffer, so it may be called only when zlib has used up all of it. False
  // means the end of the content's stretch.
  bool Fill() {
    const std::size_t got = FFile.ReadRaw(FInput.data(), FInput.size());
    FTaken += got;
    FStream.next_in = reinterpret_cast<Bytef*>(FInput.data());
    FStream.avail_in = static_cast<uInt>(got);
    return got > 0;
  }

  bool NextMember() {
    if (FStream.avail_in == 0 && !Fill()) return false;
    if (FStream.avail_in < 2 || FStream.next_in[0] != 0x1F || FStream.next_in[1] != 0x8B) return false;
    // Keeps zlib's memory and the unread input, so inflation goes on at the next member's header.
    inflateReset(&FStream);
    FFinished = false;
    return true;
  }

  [[noreturn]] void Fault(const std::string& reason) const {
    // Bytes handed over less those unread: with a stretch from byte 100, 4096 handed over and 96
    // unread, the fault lies at byte 4100. It is an offset in the file on disk, hence FFilePath.
    throw EDataError(TPlace::AtByte(FFile.FFilePath, FFile.FRawBegin + FTaken - FStream.avail_in), reason);
  }

  TFileReader& FFile;
  bool FGzip;
  std::vector<char> FInput;
  z_stream FStream{};
  std::uint64_t FTaken = 0;  // bytes of the file handed to zlib, pending ones included
  std::atomic<std::uint64_t> FConsumed{0};
  bool FFinished = false;    // a stream (member) ended and no data of another has come
  bool FEnded = false;

  // Ahead: the blocks inflated and not yet taken, the block being taken, emptied blocks.
  std::mutex FMutex;
  // Serves both sides: the thread waits on it for room or the stop, the reader for a block.
  std::condition_variable FChanged;
  std::deque<TBlock> FReady;
  std::vector<std::vector<char>> FSpare;
  bool FStopping = false;
  // FCurrent and FAt belong to the reader alone, so TakeAhead copies from them without the lock.
  TBlock FCurrent;
  std::size_t FAt = 0;
  std::thread FThread;
};

TFileReader::TFileReader(std::string path) : FPath(path), FFilePath(std::move(path)) {
  FFd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (FFd < 0) Fail(TPlace::InFile(FPath), "open the file");
  struct stat info {};
  if (::fstat(FFd, &info) != 0) {
    // close may change errno, and the message needs fstat's reason. The descriptor is closed by
    // hand because no destructor runs for a constructor that throws.
    const int error = errno;
    ::close(FFd);
    errno = error;
    Fail(TPlace::InFile(FPath), "read the file");
  }
  // Opening a directory for reading succeeds, so it is refused here instead of at the first read.
  if (S_ISDIR(info.st_mode)) {
    ::close(FFd);
    throw EDataError(TPlace::InFile(FPath), "expected a file, found a directory");
  }
  FRegular = S_ISREG(info.st_mode);
  if (FRegular) FSize = FFileSize = static_cast<std::uint64_t>(info.st_size);
  ::posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TFileReader::~TFileReader() {
  FInflater.reset();  // its thread may be reading the file
  ::close(FFd);
}

std::uint64_t TFileReader::FileOffsetOf(std::uint64_t contentOffset) const {
  // Inflated content has no fixed ratio to its compressed bytes, so contentOffset is ignored then.
  // Otherwise offset 200 of a stored member that begins at byte 500 gives 700.
  return FInflater ? FRawBegin + FInflater->Consumed() : FRawBegin + contentOffset;
}

std::string_view TFileReader::Peek(std::size_t count) {
  if (FPeeked.size() < count) {
    const std::size_t had = FPeeked.size();
    // Only the missing part is read: after a peek of 4 bytes, one of 4096 reads 4092 more at
    // offset 4. The second resize cuts the buffer to what came. The view returned lasts until the
    // buffer next changes.
    FPeeked.resize(count);
    FPeeked.resize(had + ReadContent(FPeeked.data() + had, count - had, had));
  }
  return std::string_view(FPeeked).substr(0, count);
}

std::size_t TFileReader::Read(char* dest, std::size_t count) {
  const std::size_t peeked = std::min(count, FPeeked.size());
  std::copy_n(FPeeked.data(), peeked, dest);
  FPeeked.erase(0, peeked);
  // FBytesRead counts only what was handed to the caller, so the bytes just drawn from the peek
  // buffer are added to find where the rest begins.
  const std::size_t done = peeked + ReadContent(dest + peeked, count - peeked, FBytesRead + peeked);
  FBytesRead += done;
  return done;
}

std::size_t TFileReader::ReadRaw(char* dest, std::size_t count) {
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, FRawEnd - FRawPos));
  std::size_t done = 0;
  while (done < count) {
    // A regular file is read at an explicit position, leaving the descriptor's own untouched; a
    // pipe can only give its next bytes. Either may return fewer than asked, hence the loop.
    const ssize_t n = FRegular ? ::pread(FFd, dest + done, count - done, static_cast<off_t>(FRawPos))
                               : ::read(FFd, dest + done, count - done);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      Fail(TPlace::AtByte(FFilePath, FRawPos), "read the file");
    }
    done += static_cast<std::size_t>(n);
    FRawPos += static_cast<std::uint64_t>(n);
  }
  return done;
}

std::size_t TFileReader::ReadContent(char* dest, std::size_t count, std::uint64_t offset) {
  // The offset is not used for inflated content, which always gives its next bytes.
  if (FInflater) return FInflater->Read(dest, count);
  FRawPos = FRawBegin + offset;
  return ReadRaw(dest, count);
}

void TFileReader::ReadAt(std::uint64_t offset, char* dest, std::size_t count) {
  std::size_t got = 0;
  if (FInflater) {
    if (offset < FBytesRead) throw EDataError(TPlace::AtByte(FPath, offset), "cannot go back in compressed data");
    SkipTo(offset);
    // If the content ended during the skip, nothing is read and the error below names the offset
    // asked for. When 30 of 100 bytes at offset 400 arrive, it names byte 430.
    if (FBytesRead == offset) got = Read(dest, count);
  } else {
    FRawPos = FRawBegin + offset;
    got = ReadRaw(dest, count);
    FBytesRead += got;
  }
  if (got < count)
    throw EDataError(TPlace::AtByte(FPath, offset + got), "expected more data, found the end of the file");
}

void TFileReader::SkipTo(std::uint64_t offset) {
  // The offset must not lie before FBytesRead, or the unsigned difference wraps. A skip of 2.5 MiB
  // reads and drops 1, 1 and 0.5 MiB; a short read means the content ended, and the caller sees it
  // in FBytesRead.
  FSkip.resize(static_cast<std::size_t>(std::min<std::uint64_t>(offset - FBytesRead, std::size_t{1} << 20)));
  while (FBytesRead < offset) {
    const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(FSkip.size(), offset - FBytesRead));
    if (Read(FSkip.data(), step) < step) return;
  }
}

void TFileReader::ResetContent() {
  // Comes first, since it joins the thread that may be moving FRawPos; callers change the stretch
  // only afterwards.
  FInflater.reset();
  FPeeked.clear();
  FBytesRead = 0;
}

void TFileReader::InflateGzip() {
  std::string pending = std::move(FPeeked);  // the file's first bytes, which a pipe cannot give again
  ResetContent();
  // Compressed input goes on just after the peeked bytes, which the inflater receives as its first
  // input.
  FRawPos = FRawBegin + pending.size();
  FSize = 0;
  FInflater = std::make_unique<TInflater>(*this, true, std::move(pending), FInflateAhead && FRegular);
}

void TFileReader::UseRange(const std::string& member, std::uint64_t offset, std::uint64_t compressedSize, bool deflated,
                           std::uint64_t size) {
  ResetContent();
  // Messages about the content name the archive and the member, while FFilePath goes on naming the
  // file on disk.
  FPath = FFilePath + "/" + member;
  // The stretch is set before the inflater is made, because its thread may start reading at once.
  FRawBegin = FRawPos = offset;
  FRawEnd = offset + compressedSize;
  FSize = size;
  if (deflated) FInflater = std::make_unique<TInflater>(*this, false, std::string(), FInflateAhead);
}

std::size_t TFileReader::ReadFileAt(std::uint64_t offset, char* dest, std::size_t count) {
  const std::uint64_t begin = FRawBegin, end = FRawEnd, pos = FRawPos;
  // ReadRaw stays within the content's stretch, so the stretch is widened to the whole file for
  // this read.
  FRawBegin = 0;
  FRawEnd = UINT64_MAX;
  FRawPos = offset;
  const std::size_t got = ReadRaw(dest, count);
  FRawBegin = begin;
  FRawEnd = end;
  FRawPos = pos;
  return got;
}

}  // namespace rot3d::data
