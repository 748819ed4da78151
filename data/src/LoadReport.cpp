/*
 * Fills the parts of a load report that don't depend on the file format. Bad rows are gathered
 * while points are read, and Complete then draws the counts, legend and warnings together from the
 * writer, the skipped rows and the legend.
 */
#include "LoadReport.h"

#include <algorithm>

#include <rot3d/platform/Text.h>

namespace rot3d::data {

std::uint64_t TLoadReport::LineOf(std::uint64_t point) const {
  const auto after = std::upper_bound(Lines.begin(), Lines.end(), point,
                                      [](std::uint64_t p, const TLineRun& run) { return p < run.First; });
  if (after == Lines.begin()) return 0;
  const TLineRun& run = *(after - 1);
  return run.Line + (point - run.First);
}

void TSkippedRows::Add(const EDataError& error) {
  if (!FSkip) throw error;
  ++FCount;
  // The count goes on past this limit; only the kept texts are bounded.
  if (FFirst.size() < MaxReportedSkips) FFirst.push_back(error.what());
}

void NoDataRows(TLoadReport& report, const TReadOptions& options, const TPlace& place, const std::string& reason) {
  if (!options.AllowEmpty) throw EDataError(place, reason);
  report.Warnings.push_back("the file holds no data rows");
}

void Complete(TLoadReport& report, TPointWriter& writer, const TSkippedRows& skipped, TClassLegend& legend) {
  legend.Recolor(writer);
  report.ColorScale = legend.Scale();
  report.Values = legend.TakeValues();
  report.RowsRead = writer.Points();
  report.NonFinite = writer.NonFinite();
  report.RowsSkipped = skipped.Count();
  report.FirstSkipped = skipped.First();
  report.Legend = legend.Entries();
  if (report.RowsSkipped)
    report.Warnings.push_back(platform::CountText(report.RowsSkipped, "bad row", "bad rows") + " skipped, the first: " +
                              report.FirstSkipped.front());
  if (report.NonFinite)
    report.Warnings.push_back(platform::CountText(report.NonFinite,
                                                  "point has a coordinate that is NaN or infinite: it is",
                                                  "points have a coordinate that is NaN or infinite: they are") +
                              " kept but not drawn");
  if (auto warning = legend.Warning()) report.Warnings.push_back(*warning);
}

}  // namespace rot3d::data
