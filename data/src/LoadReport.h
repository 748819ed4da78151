#pragma once
// The parts of a load's report that every format fills the same way.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <rot3d/data/Errors.h>
#include <rot3d/data/Report.h>

#include "ClassLegend.h"
#include "PointWriter.h"

namespace rot3d::data {

// Bad rows: the first one stops the load, unless they are to be skipped and counted.
class TSkippedRows {
 public:
  explicit TSkippedRows(bool skip) : FSkip(skip) {}
  void Add(const EDataError& error);  // raises the error when rows are not skipped
  // Rows skipped after those added, whose errors are past the first ones anyway.
  void AddUnlisted(std::uint64_t rows) { FCount += rows; }

  std::uint64_t Count() const { return FCount; }
  const std::vector<std::string>& First() const { return FFirst; }

 private:
  bool FSkip;
  std::uint64_t FCount = 0;
  std::vector<std::string> FFirst;
};

// The lines of a text file's points as they are read, for TLoadReport::Lines.
class TLineRuns {
 public:
  // The next point comes from this line.
  void Add(std::uint64_t line) {
    if (line != FNextLine) FRuns.push_back({FPoints, line});
    FNextLine = line + 1;
    ++FPoints;
  }
  // The points of `later` next, their lines lineOffset on.
  void Append(const TLineRuns& later, std::uint64_t lineOffset) {
    for (std::size_t i = 0; i < later.FRuns.size(); ++i) {
      const std::uint64_t end = i + 1 < later.FRuns.size() ? later.FRuns[i + 1].First : later.FPoints;
      const std::uint64_t line = later.FRuns[i].Line + lineOffset;
      if (line != FNextLine) FRuns.push_back({FPoints, line});
      FPoints += end - later.FRuns[i].First;
      FNextLine = line + (end - later.FRuns[i].First);
    }
  }
  std::vector<TLineRun> Take() { return std::move(FRuns); }

 private:
  std::vector<TLineRun> FRuns;
  std::uint64_t FPoints = 0;
  std::uint64_t FNextLine = 0;  // lines count from 1: the first point starts a run
};

// A load that found no data row: raises EDataError at `place` with `reason`, or with
// AllowEmpty set, warns in the report.
void NoDataRows(TLoadReport& report, const TReadOptions& options, const TPlace& place, const std::string& reason);

// Once the last point has been written (TPointWriter::Finish): the points' colours from
// the legend, and the counts, the legend and the warnings of the report.
void Complete(TLoadReport& report, TPointWriter& writer, const TSkippedRows& skipped, TClassLegend& legend);

}  // namespace rot3d::data
