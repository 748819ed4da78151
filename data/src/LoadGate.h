#pragma once
// The point between two blocks of a load where progress is told and a stop is obeyed.
#include <cstdint>
#include <stop_token>
#include <string>

#include <rot3d/data/Options.h>

namespace rot3d::data {

class TLoadGate {
 public:
  TLoadGate(std::string file, TProgress progress, std::stop_token stop)
      : FFile(std::move(file)), FProgress(std::move(progress)), FStop(std::move(stop)) {}

  // Raises ELoadCancelled once a stop has been requested; tells the progress otherwise.
  void Pass(std::uint64_t bytesRead, std::uint64_t totalBytes) const;

 private:
  std::string FFile;
  TProgress FProgress;
  std::stop_token FStop;
};

}  // namespace rot3d::data
