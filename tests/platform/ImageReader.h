#pragma once
// A picture file as an independent reader (PIL, from /usr/bin/python3) sees it.
#include <string>

#include "../CommandOutput.h"

namespace rot3d::testing {

// "FORMAT width height mode", then one line a row, top row first, of RRGGBB values.
inline std::string ReadWithPil(const std::string& file) {
  return CommandOutput("/usr/bin/python3 '" + SourcePath("tests/platform/read_image.py") + "' '" + file + "'");
}

}  // namespace rot3d::testing
