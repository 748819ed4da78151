#include "TextSource.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace rot3d::data {

TTextSource::TTextSource(TFileReader& file, const TLoadGate* gate, std::uint64_t firstLine)
    : FFile(file), FGate(gate), FLine(firstLine) {
  FBuffer.resize(TextBlockBytes);
  Refill();
  if (FEnd >= 3 && std::memcmp(FBuffer.data(), "\xEF\xBB\xBF", 3) == 0) FPos = 3;
  // As spreadsheets save "Unicode text": refused whole rather than read as fields of
  // text with a zero byte after every character.
  if (FEnd >= 2 && (std::memcmp(FBuffer.data(), "\xFF\xFE", 2) == 0 || std::memcmp(FBuffer.data(), "\xFE\xFF", 2) == 0))
    throw EDataError(TPlace::AtLine(File(), 1, 1),
                     "expected UTF-8 text, found UTF-16 (the file starts with its byte order mark); save it as UTF-8");
}

std::string_view TTextSource::Head() const { return {FBuffer.data() + FPos, FEnd - FPos}; }

void TTextSource::Refill() {
  const std::size_t kept = FEnd - FPos;
  std::memmove(FBuffer.data(), FBuffer.data() + FPos, kept);
  FChecked -= FPos;
  FPos = 0;
  FEnd = kept;
  if (FEnd == FBuffer.size()) {
    if (FBuffer.size() >= MaxRecordBytes)
      throw EDataError(TPlace::AtLine(File(), FLine, 1), "expected a line of at most " + std::to_string(MaxRecordBytes >> 20) + " MiB, found a longer one");
    FBuffer.resize(FBuffer.size() * 2);
  }
  // A block at a time, so that progress is told and a stop obeyed as often with a larger
  // buffer.
  const std::size_t wanted = FBuffer.size() - FEnd;
  std::size_t got = 0;
  while (got < wanted) {
    const std::size_t step = std::min(TextBlockBytes, wanted - got);
    const std::size_t piece = FFile.Read(FBuffer.data() + FEnd + got, step);
    got += piece;
    if (FGate) FGate->Pass(FFile.FileOffsetOf(FFile.BytesRead()), FFile.FileSize());
    if (piece < step) break;
  }
  FEnd += got;
  FEof = got < wanted;
  EndLoneCarriageReturns();
}

// A carriage return that is the last byte read stays one until the next block shows
// whether a line feed follows it; no record ends before it meanwhile, as the splitter
// takes a line to end only at a line feed.
void TTextSource::EndLoneCarriageReturns() {
  char* const end = FBuffer.data() + FEnd;
  for (char* cr = FBuffer.data() + FChecked; (cr = static_cast<char*>(std::memchr(cr, '\r', end - cr))); ++cr) {
    if (cr + 1 == end && !FEof) {
      FChecked = static_cast<std::size_t>(cr - FBuffer.data());
      return;
    }
    if (cr + 1 == end || cr[1] != '\n') *cr = '\n';
  }
  FChecked = FEnd;
}

void TTextSource::SkipToLine(std::uint64_t line) {
  while (FLine < line) {
    const auto* newline = static_cast<const char*>(std::memchr(FBuffer.data() + FPos, '\n', FEnd - FPos));
    if (newline) {
      FPos = static_cast<std::size_t>(newline - FBuffer.data()) + 1;
      ++FLine;
      continue;
    }
    if (FEof)
      throw EDataError(TPlace::AtLine(File(), FLine, 1), "expected the header on line " + std::to_string(line) +
                                                             ", found the end of the file");
    FPos = FChecked;  // nothing of a line that goes on needs keeping but a carriage return at the end
    Refill();
  }
  // The head is a whole block again from the header on.
  if (!FEof && FPos > 0) Refill();
}

bool TTextSource::Next(TRecord& record) {
  for (;;) {
    if (FPos == FEnd && FEof) return false;
    const char* begin = FBuffer.data() + FPos;
    TSplitEnd where;
    const TSplit split = FSplitter->Split(begin, FBuffer.data() + FEnd, FEof, record, where);
    if (split == TSplit::NeedMore) {
      Refill();
      continue;
    }
    FRecordLine = FLine;
    if (split == TSplit::UnclosedQuote) throw EDataError(PlaceOf(record, record.ProblemAt), UnclosedQuoteReason);
    FPos = static_cast<std::size_t>(where.Next - FBuffer.data());
    FLine += where.LineBreaks;
    if (split == TSplit::Record) return true;
  }
}

void TTextSource::ConsumeLine(const char* next) {
  FRecordLine = FLine;
  FPos = static_cast<std::size_t>(next - FBuffer.data());
  ++FLine;
}

void TTextSource::Advance(const char* next, std::uint64_t lineBreaks) {
  FPos = static_cast<std::size_t>(next - FBuffer.data());
  FLine += lineBreaks;
}

void TTextSource::GrowBlock(std::size_t bytes) {
  if (bytes > FBuffer.size()) FBuffer.resize(bytes);
}

TPlace TTextSource::PlaceOf(const TRecord& record, const char* at) const {
  const TLineColumn where = LocateInRecord(record.Begin, FRecordLine, at);
  return TPlace::AtLine(File(), where.Line, where.Column);
}

}  // namespace rot3d::data
