/*
 * Sums the time of named phases in a list kept in order of first mention and prints it as a table.
 * A repeated phase adds to its entry, while its peak memory is overwritten with the latest
 * reading.
 */
#include "PhaseStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace rot3d::render {
namespace {

long PeakMemoryKiB() {
  // A failed query counts as 0. The peak belongs to the whole process, so it never falls from one
  // phase to the next.
  rusage usage{};
  return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

}  // namespace

void TPhaseStats::Add(const std::string& phase, Clock::duration time) {
  auto it = std::find_if(FPhases.begin(), FPhases.end(), [&](const TPhase& p) { return p.Name == phase; });
  if (it == FPhases.end()) it = FPhases.insert(it, TPhase{phase});
  it->Time += time;
  it->PeakKiB = PeakMemoryKiB();
}

void TPhaseStats::Print(std::ostream& out) const {
  for (const TPhase& p : FPhases) {
    char line[96];
    std::snprintf(line, sizeof line, "%-12s %10.3f ms   peak %8.1f MiB\n", p.Name.c_str(),
                  std::chrono::duration<double, std::milli>(p.Time).count(), static_cast<double>(p.PeakKiB) / 1024);
    out << line;
  }
}

}  // namespace rot3d::render
