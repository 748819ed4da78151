/*
 * Ends a load between blocks; the stop is tested first, so a cancelled load reports no further
 * progress.
 */
#include "LoadGate.h"

#include <rot3d/data/Errors.h>

namespace rot3d::data {

void TLoadGate::Pass(std::uint64_t bytesRead, std::uint64_t totalBytes) const {
  if (FStop.stop_requested()) throw ELoadCancelled(FFile);
  if (FProgress) FProgress(bytesRead, totalBytes);
}

}  // namespace rot3d::data
