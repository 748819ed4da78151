#pragma once
// What a file holds, told by its first bytes, never by its name: a gzip stream is read
// inflated and a .npz archive as the member chosen, and what they hold is told the same way.
#include <string>

#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

#include "FileReader.h"

namespace rot3d::data {

struct TContent {
  TFormat Format = TFormat::Text;
  bool Gzip = false;
  std::string Member;  // of a .npz archive, the array read
};

// Leaves the file reading the content from its start. Raises EDataError for binary data of
// no format read here ("not a text table", with its first bytes), compressed LAS point data
// and a .npz archive without a member that fits.
TContent OpenContent(TFileReader& file, const TReadOptions& options);

}  // namespace rot3d::data
