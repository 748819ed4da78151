#pragma once
// The records of a delimited text file, read in large blocks through one buffer that
// grows only to hold a record longer than a block. A line ends in a line feed, a carriage
// return and a line feed, or a carriage return alone (as old Mac spreadsheets wrote them),
// mixed in any way: each lone carriage return becomes a line feed as the bytes arrive, so
// that the splitter sees only LF and CR LF ("\r\r\n" is a line end and a blank line).
// UTF-16 text is refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <rot3d/data/Errors.h>

#include "FileReader.h"
#include "LoadGate.h"
#include "TextSplit.h"

namespace rot3d::data {

inline constexpr std::size_t TextBlockBytes = std::size_t{1} << 20;
inline constexpr std::size_t MaxRecordBytes = std::size_t{64} << 20;

class TTextSource {
 public:
  // The text starts at the file's read position, on line firstLine.
  TTextSource(TFileReader& file, const TLoadGate* gate, std::uint64_t firstLine = 1);

  // The first block of the file, after a UTF-8 byte order mark, for the detection; and
  // whether it is the whole file.
  std::string_view Head() const;
  bool HeadIsWholeFile() const { return FEof; }

  void SetDelimiter(TDelimiter delimiter) { FSplitter.emplace(delimiter); }
  // Passes over whole lines, as they stand, up to the start of line `line`, which the head
  // then starts with. Raises EDataError when the file ends before it.
  void SkipToLine(std::uint64_t line);
  // The next record, valid until the next call; false at the end of the file.
  bool Next(TRecord& record);
  // For a reader that takes a line as it stands: the bytes from the read position to the
  // end of the buffer, and the step past one whole line, to just after its line break,
  // after which that line counts as the last record.
  std::string_view Unread() const { return {FBuffer.data() + FPos, FEnd - FPos}; }
  void ConsumeLine(const char* next);
  // For a reader that splits the bytes itself: whether the file ends at the end of
  // Unread(); the step to `next`, a record's start lineBreaks lines on; more bytes after
  // those unread, the buffer growing only when they fill it.
  bool AtEof() const { return FEof; }
  void Advance(const char* next, std::uint64_t lineBreaks);
  void ReadMore() { Refill(); }
  // Lets later blocks be up to `bytes` long, a power of two from TextBlockBytes to
  // MaxRecordBytes, so that a record is refused at the same length with any block.
  void GrowBlock(std::size_t bytes);
  // The place of a byte of the record Next gave last.
  TPlace PlaceOf(const TRecord& record, const char* at) const;
  std::uint64_t RecordLine() const { return FRecordLine; }
  // The line at the read position: after the last record, the line after its break.
  std::uint64_t Line() const { return FLine; }
  const std::string& File() const { return FFile.Path(); }

 private:
  void Refill();
  void EndLoneCarriageReturns();

  TFileReader& FFile;
  const TLoadGate* FGate;
  std::optional<TSplitter> FSplitter;
  std::vector<char> FBuffer;
  std::size_t FPos = 0, FEnd = 0;
  bool FEof = false;
  std::size_t FChecked = 0;  // the bytes before it hold no lone carriage return
  std::uint64_t FLine = 1;        // the line at FPos
  std::uint64_t FRecordLine = 0;  // the first line of the last record
};

}  // namespace rot3d::data
