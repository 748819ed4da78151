#pragma once
// The chart's current view and data as a JSON scene of rot3d-render, which draws the
// same picture from it: the chart's size, every property the chart publishes of its own,
// in the order it publishes them, and its items, each with the shortest number text that
// reads back as the same double. Items with a coordinate that is not finite are left
// out: the chart neither draws them nor lets them take part in its scaling. A model
// origin beyond the chart's bounds, where a pan drag can take it and the CentX and CentY
// properties cannot, is reached by pan drags replayed as mouse moves.
#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/SafeSave.h>

#include <string>

namespace rot3d::scene {

// Hands the scene's text to the sink in pieces, holding about a mebibyte of it at a time.
void WriteScene(const TRot3D& chart, const platform::TByteSink& sink);

// Writes the scene to exactly this file, replacing it only once complete; raises what
// platform::SaveFileSafely raises.
void SaveScene(const TRot3D& chart, const std::string& fileName);

}  // namespace rot3d::scene
