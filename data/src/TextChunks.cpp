#include "TextChunks.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/platform/ThreadPool.h>

namespace rot3d::data {

std::size_t TextWindowBytes = 0;

namespace {

constexpr std::size_t ChunkBytes = std::size_t{4} << 20;

// A power of two from one block to the longest record, as TTextSource::GrowBlock takes it.
std::size_t WindowBytes(int threads) {
  if (TextWindowBytes) return TextWindowBytes;
  return std::clamp(std::bit_ceil(ChunkBytes * static_cast<std::size_t>(threads)), TextBlockBytes, MaxRecordBytes);
}

// A place within a chunk, its line counted from the chunk's first line as 1.
struct TChunkFault {
  std::uint64_t Line, Column;
  std::string Reason;
};

// The records that start in one chunk, read on one thread.
class TChunk {
 public:
  explicit TChunk(const TReadOptions& options) : FOptions(options), FLegend(options) {}

  // Reads the records that start in [begin, limit), within the bytes up to end (where the
  // file ends if atEof).
  void Read(const TTextRules& rules, const char* begin, const char* limit, const char* end, bool atEof);
  // Hands the chunk's rows on; raises EDataError at the first bad row unless rows are
  // skipped, and at a broken record.
  void Take(const std::string& file, const TTextLoad& load);
  // The file's line that the chunk starts on, once the chunks before it are in order.
  void SetFirstLine(std::uint64_t line) { FFirstLine = line; }

  const char* Begin() const { return FBegin; }
  // Where the record after the chunk's last starts: at or past the chunk's limit, unless
  // the chunk stopped at a record that runs past the bytes given.
  const char* Stop() const { return FStop; }
  bool NeedsMore() const { return FNeedsMore; }
  std::uint64_t LineBreaks() const { return FLineBreaks; }
  // Whether the load ends with this chunk's error.
  bool StopsLoad() const { return FBroken || (FFaultCount && !FOptions.SkipBadRows); }

 private:
  void Restart(const char* begin);
  // False when the load cannot go on past this record.
  bool Row(const TTextRules& rules, const TRecord& record, std::uint64_t line);
  void Add(const TTextRules& rules, const TRowPoint& point, std::uint64_t line);
  static TChunkFault FaultAt(const TRecord& record, std::uint64_t line, const char* at, std::string reason);

  const TReadOptions& FOptions;
  const char* FBegin = nullptr;
  const char* FStop = nullptr;
  bool FNeedsMore = false;
  std::uint64_t FLineBreaks = 0;
  std::uint64_t FFirstLine = 0;
  std::vector<double> FX, FY, FZ;
  std::vector<TColor> FColors;
  std::vector<std::uint8_t> FMarks;
  TClassLegend FLegend;
  TLineRuns FLines;
  std::vector<TChunkFault> FFaults;  // the first MaxReportedSkips bad rows
  std::uint64_t FFaultCount = 0;
  std::optional<TChunkFault> FBroken;  // a record that stops the load
};

void TChunk::Restart(const char* begin) {
  FBegin = FStop = begin;
  FNeedsMore = false;
  FLineBreaks = 0;
  FX.clear();
  FY.clear();
  FZ.clear();
  FColors.clear();
  FMarks.clear();
  FLegend = TClassLegend(FOptions);
  FLines = {};
  FFaults.clear();
  FFaultCount = 0;
  FBroken.reset();
}

void TChunk::Read(const TTextRules& rules, const char* begin, const char* limit, const char* end, bool atEof) {
  Restart(begin);
  const TSplitter splitter(rules.Delimiter);
  TRecord record;
  std::uint64_t line = 1;
  const char* p = begin;
  while (p < limit) {
    TSplitEnd where;
    const TSplit split = splitter.Split(p, end, atEof, record, where);
    if (split == TSplit::NeedMore) {
      FNeedsMore = true;
      break;
    }
    if (split == TSplit::UnclosedQuote) {
      FBroken = FaultAt(record, line, record.ProblemAt, UnclosedQuoteReason);
      break;
    }
    if (split == TSplit::Record && !Row(rules, record, line)) break;
    line += where.LineBreaks;
    p = where.Next;
    double x = 0, y = 0, z = 0;  // each set by Read before it gives a line
    for (const char* next; rules.Plain && p < limit && (next = rules.Plain->Read({p, static_cast<std::size_t>(end - p)}, x, y, z)); p = next)
      Add(rules, {x, y, z, FOptions.DefaultColor, FOptions.DefaultMark}, line++);
  }
  FStop = p;
  FLineBreaks = line - 1;
}

bool TChunk::Row(const TTextRules& rules, const TRecord& record, std::uint64_t line) {
  TRowPoint point;
  TRowFault fault;
  if (rules.Rows.Read(record, FLegend, point, fault)) {
    Add(rules, point, line);
    return true;
  }
  if (FFaults.size() < MaxReportedSkips) FFaults.push_back(FaultAt(record, line, fault.At, std::move(fault.Reason)));
  ++FFaultCount;
  return FOptions.SkipBadRows;
}

void TChunk::Add(const TTextRules& rules, const TRowPoint& point, std::uint64_t line) {
  FX.push_back(point.X);
  FY.push_back(point.Y);
  FZ.push_back(point.Z);
  if (rules.PerPointColors) FColors.push_back(point.Color);
  if (rules.PerPointMarks) FMarks.push_back(point.Mark);
  FLines.Add(line);
}

TChunkFault TChunk::FaultAt(const TRecord& record, std::uint64_t line, const char* at, std::string reason) {
  const TLineColumn where = LocateInRecord(record.Begin, line, at);
  return {where.Line, where.Column, std::move(reason)};
}

void TChunk::Take(const std::string& file, const TTextLoad& load) {
  const auto place = [&](const TChunkFault& fault) {
    return TPlace::AtLine(file, FFirstLine - 1 + fault.Line, fault.Column);
  };
  for (const TChunkFault& fault : FFaults) load.Skipped.Add(EDataError(place(fault), fault.Reason));
  load.Skipped.AddUnlisted(FFaultCount - FFaults.size());
  const std::vector<TColor> provisional = load.Legend.Absorb(std::move(FLegend));
  if (!provisional.empty())
    for (TColor& color : FColors) color = provisional[color];
  load.Writer.AddDirect(FX.size(), FX.data(), FY.data(), FZ.data(), 1, FColors, FMarks);
  load.Lines.Append(FLines, FFirstLine - 1);
  if (FBroken) throw EDataError(place(*FBroken), FBroken->Reason);
}

// Appending a point to the list costs about a third of reading it (10^7 rows: 160 ms
// against 500 ms on one thread), so the thread that appends the last window's points
// reads a smaller chunk of this window, none from 4 threads on.
constexpr double AppendCost = 1.0 / 3;

double FirstShare(int parts, bool appending) {
  if (!appending) return 1.0 / parts;
  return std::max(0.0, (1 + AppendCost) / parts - AppendCost);
}

// The first byte of each of `parts` chunks of [begin, end), each a line start, and end:
// the first chunk of about firstShare of the bytes, the others of the rest alike.
std::vector<const char*> ChunkStarts(const char* begin, const char* end, int parts, double firstShare) {
  const auto size = static_cast<double>(end - begin);
  const double first = size * firstShare;
  const double other = parts > 1 ? (size - first) / (parts - 1) : 0;
  std::vector<const char*> starts{begin};
  for (int i = 1; i < parts; ++i) {
    const char* from = std::max(starts.back(), begin + static_cast<std::size_t>(first + other * (i - 1)));
    const auto* newline = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
    starts.push_back(newline ? newline + 1 : end);
  }
  starts.push_back(end);
  return starts;
}

void TakeAll(const std::vector<TChunk*>& chunks, const std::string& file, const TTextLoad& load) {
  for (TChunk* chunk : chunks) chunk->Take(file, load);
}

}  // namespace

// Each window is read while the chunks of the one before, put in order already, are
// handed on (before it when the writer hands on pieces); a window's chunks are put in order once all are read, and only then may the
// buffer move on.
void ReadChunks(TTextSource& source, const TTextRules& rules, int threads, const TTextLoad& load) {
  const std::size_t window = WindowBytes(threads);
  source.GrowBlock(window);
  const std::size_t n = static_cast<std::size_t>(threads);
  std::vector<TChunk> sets[2] = {std::vector<TChunk>(n, TChunk(rules.Options)),
                                 std::vector<TChunk>(n, TChunk(rules.Options))};
  std::vector<TChunk*> ready;  // the last window's chunks, each starting where the one before ended
  // Pieces are handed on on the caller's thread, as their receiver may expect.
  const bool alongside = !load.Writer.HandsPieces();
  for (int set = 0;; set ^= 1) {
    const std::string_view unread = source.Unread();
    if (unread.empty() && source.AtEof()) break;
    std::vector<TChunk>& chunks = sets[set];
    const char* end = unread.data() + unread.size();
    const bool atEof = source.AtEof();
    if (!alongside) {
      TakeAll(ready, source.File(), load);
      ready.clear();
    }
    const std::vector<const char*> starts = ChunkStarts(
        unread.data(), unread.data() + std::min(window, unread.size()), threads, FirstShare(threads, !ready.empty()));
    platform::TThreadPool::Shared().Run(threads, [&](int i) {
      if (i == 0) TakeAll(ready, source.File(), load);
      chunks[i].Read(rules, starts[i], starts[i + 1], end, atEof);
    });

    ready.clear();
    const char* cursor = unread.data();
    std::uint64_t lineBreaks = 0;
    bool needsMore = false, stops = false;
    for (std::size_t i = 0; i < n && !needsMore && !stops; ++i) {
      TChunk& chunk = chunks[i];
      if (chunk.Begin() != cursor) chunk.Read(rules, cursor, std::max(cursor, starts[i + 1]), end, atEof);
      chunk.SetFirstLine(source.Line() + lineBreaks);
      ready.push_back(&chunk);
      cursor = chunk.Stop();
      lineBreaks += chunk.LineBreaks();
      needsMore = chunk.NeedsMore();
      stops = chunk.StopsLoad();
    }
    source.Advance(cursor, lineBreaks);
    if (stops) break;
    if (needsMore || (cursor == end && !atEof)) source.ReadMore();
  }
  TakeAll(ready, source.File(), load);
}

}  // namespace rot3d::data
