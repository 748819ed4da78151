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
