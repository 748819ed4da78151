#pragma once
#include <string>

#include <rot3d/platform/Errors.h>

namespace rot3d::render {

// A command line that cannot be carried out; the message names the option. The command
// prints it after "rot3d-render: " and exits with status 2.
class EUsageError : public platform::EInputError {
 public:
  explicit EUsageError(const std::string& message) : EInputError(message) {}
};

}  // namespace rot3d::render
