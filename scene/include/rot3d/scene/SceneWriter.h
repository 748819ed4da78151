#pragma once
// The chart's current view and data as a JSON scene of rot3d-render, which draws the
// same picture from it: the chart's size, every property the chart publishes of its own,
// in the order it publishes them, and its items, each with the shortest number text that
// reads back as the same double, or instead the data files they were read from. Items
// with a coordinate that is not finite are left out: the chart neither draws them nor
// lets them take part in its scaling. A model origin beyond the chart's bounds, where a
// pan drag can take it and the CentX and CentY properties cannot, is reached by pan drags
// replayed as mouse moves.
#include <span>
#include <string>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/SafeSave.h>
#include <rot3d/scene/SceneData.h>

namespace rot3d::scene {

// Hands the scene's text to the sink in pieces, holding about a mebibyte of it at a time.
// With `data`, the scene names these files instead of listing the chart's items: the
// caller vouches that reading them gives the chart's list. Raises std::invalid_argument
// for a file name that is not UTF-8, which JSON cannot hold.
void WriteScene(const TRot3D& chart, const platform::TByteSink& sink, std::span<const TSceneData> data = {});

// Writes the scene to exactly this file, replacing it only once complete; raises what
// WriteScene and platform::SaveFileSafely raise.
void SaveScene(const TRot3D& chart, const std::string& fileName, std::span<const TSceneData> data = {});

}  // namespace rot3d::scene
