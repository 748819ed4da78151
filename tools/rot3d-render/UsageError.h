#pragma once
#include <stdexcept>

namespace rot3d::render {

// A command line that cannot be carried out; the message names the option. The command
// prints it after "rot3d-render: " and exits with status 2.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace rot3d::render
