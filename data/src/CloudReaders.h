#pragma once
// The point-cloud formats: PLY, OFF and LAS, each opened as a table of points (see
// PointTable.h) that the one table load reads.
#include <memory>

#include "FileReader.h"
#include "PointTable.h"
#include "TextSource.h"

namespace rot3d::data {

// A format's points ready to be read: the rows, and the text source they come from when
// the points are text.
struct TCloudTable {
  TTableSchema Schema;
  std::unique_ptr<TTextSource> Text;
  std::unique_ptr<TTableRows> Rows;
};

// Each reads its format's header and leaves the file at the first point; raises EDataError
// at the place of a fault in the header.
TCloudTable OpenPly(TFileReader& file);
TCloudTable OpenOff(TFileReader& file);
TCloudTable OpenLas(TFileReader& file);

}  // namespace rot3d::data
