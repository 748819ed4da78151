#pragma once
// The point between two blocks of a load where progress is told and a stop is obeyed.
#include <cstdint>
#include <stop_token>
#include <string>

#include <rot3d/data/Options.h>

#include "PointWriter.h"

namespace rot3d::data {

class TLoadGate {
 public:
  TLoadGate(std::string file, TProgress progress, std::stop_token stop, const TPieces* pieces = nullptr)
      : FFile(std::move(file)), FProgress(std::move(progress)), FStop(std::move(stop)), FPieces(pieces) {}

  // Where the load's points go piece by piece instead of staying in its list, if anywhere.
  const TPieces* Pieces() const { return FPieces; }

  // Raises ELoadCancelled once a stop has been requested; tells the progress otherwise.
  void Pass(std::uint64_t bytesRead, std::uint64_t totalBytes) const;

 private:
  std::string FFile;
  TProgress FProgress;
  std::stop_token FStop;
  const TPieces* FPieces;
};

}  // namespace rot3d::data
