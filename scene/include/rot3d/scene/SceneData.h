#pragma once
// A data file that a scene's points come from, named by the scene instead of listing
// every point: the scene's "data" entries, read as rot3d-render --data reads a file.
#include <string>

#include <rot3d/data/Options.h>

namespace rot3d::scene {

struct TSceneData {
  std::string File;  // as the scene gives it
  // The columns, the mark and colour of every point, an archive's array, the delimiter,
  // the header, the decimal comma, whether bad rows are skipped and an empty file allowed.
  // The mark column, Progress and Stop are not part of a scene.
  data::TReadOptions Options;
};

// The path a scene's file name means: a relative name starts in the folder of the scene
// file `scenePath`, or in the working directory for a scene read from a stream.
std::string DataPath(const std::string& file, const std::string& scenePath);

}  // namespace rot3d::scene
