/*
 * Builds the text of a load's errors, place first and then reason: `a.npy: byte 128` when there is
 * an offset, else `a.csv:3:7`, else the file alone.
 */
#include <rot3d/data/Errors.h>

namespace rot3d::data {

std::string TPlace::ToString() const {
  if (HasOffset) return File + ": byte " + std::to_string(Offset);
  if (Line) return File + ":" + std::to_string(Line) + ":" + std::to_string(Column);
  return File;
}

// The base is built before the members, so place and reason are still whole when the message is
// made.
EDataError::EDataError(TPlace place, std::string reason)
    : EInputError(place.ToString() + ": " + reason, true), FPlace(std::move(place)), FReason(std::move(reason)) {}

ELoadCancelled::ELoadCancelled(const std::string& file) : Exception(file + ": the load was cancelled") {}

}  // namespace rot3d::data
