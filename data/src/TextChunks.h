#pragma once
// Delimited text read on several threads. The unread bytes are cut into one chunk a
// thread at line starts; each thread reads the records that start in its chunk as if one
// started at its first byte, into buffers of its own. The chunks are then taken in file
// order, each only where the record before it really ended: a chunk whose first byte lies
// inside a record of the one before (a quoted field that holds line breaks) is read again
// from that record's end. So the points, the bad rows and the first error are those of
// one thread reading record after record.
#include <cstddef>

#include <rot3d/data/Options.h>

#include "ClassLegend.h"
#include "LoadReport.h"
#include "PointWriter.h"
#include "TextRows.h"
#include "TextSource.h"

namespace rot3d::data {

// The bytes the threads share at a time; 0 (the default) gives 4 MiB a thread. Tests make
// it small, so that chunk borders fall everywhere in a small file.
extern std::size_t TextWindowBytes;

// How each record is read, the same for every thread.
struct TTextRules {
  const TReadOptions& Options;
  TDelimiter Delimiter;
  const TRowReader& Rows;
  const std::optional<TPlainRows>& Plain;
  bool PerPointColors, PerPointMarks;
};

// Where the rows go.
struct TTextLoad {
  TPointWriter& Writer;
  TClassLegend& Legend;
  TSkippedRows& Skipped;
  TLineRuns& Lines;
};

// Reads the records from the source's read position to the end of the file on `threads`
// threads (2 or more).
void ReadChunks(TTextSource& source, const TTextRules& rules, int threads, const TTextLoad& load);

}  // namespace rot3d::data
