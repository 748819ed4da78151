#pragma once
// OFF files, as Geomview defined them and mesh tools write them: a keyword line
// ([ST][C][N][4]OFF), the counts of vertices, faces and edges, then the vertices.
#include <string_view>

namespace rot3d::data {

// The file starts with an OFF keyword as a word of its own.
bool IsOffStart(std::string_view head);

}  // namespace rot3d::data
