#pragma once
// NumPy .npy arrays: the load into a data list, and the preview of the first rows.
#include <cstddef>

#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

#include "FileReader.h"
#include "LoadGate.h"
#include "PointWriter.h"

namespace rot3d::data {

TLoadReport ReadNpy(TFileReader& file, const TReadOptions& options, const TLoadGate& gate, TDataList& list);
TPreview PreviewNpy(TFileReader& file, const TReadOptions& options, std::size_t maxRows);

}  // namespace rot3d::data
