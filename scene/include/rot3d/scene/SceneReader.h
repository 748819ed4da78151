#pragma once
// The JSON scene that rot3d-render draws, read as a stream: the items go out in batches while the
// text is being parsed, so that a scene of millions of items never exists as a whole; the
// few settings around them (size, property writes, mouse moves) are kept and returned.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DKeys.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/Properties.h>
#include <rot3d/platform/Text.h>
#include <rot3d/scene/SceneData.h>

namespace rot3d::scene {

inline constexpr int MaxSceneSize = 8192;  // largest width and height, in pixels

// What is wrong in a scene, and where: Place() is like `properties[2]` or `items[0].x`.
// The text holds no control character (a name's NUL would cut it short, a line break
// split it): they are escaped, as \x00 or \n.
class ESceneError : public platform::EInputError {
 public:
  ESceneError(std::string place, const std::string& message)
      : EInputError(platform::EscapeControls(place.empty() ? message : place + ": " + message)),
        FPlace(std::move(place)) {}
  const std::string& Place() const { return FPlace; }

 private:
  std::string FPlace;
};

// A property write as the scene gives it. A JSON integer above the 64-bit signed range
// arrives as a double, so that it reaches a number property as the number it is.
struct TSceneProperty {
  std::string Place;  // where it stands: properties[2]
  std::string Name;
  platform::TPropValue Value;
};

struct TSceneItem {
  TItemKind Kind = ikMark;
  double X = 0, Y = 0, Z = 0;
  double X2 = 0, Y2 = 0, Z2 = 0;  // ikLine only
  std::optional<TColor> Color;    // written to DataColor before the item is appended
  std::uint8_t Mark = 0;          // ikMark only
};

struct TSceneMouseMove {
  TShiftState Shift;
  int X = 0, Y = 0;
};

// Everything of a scene but its items.
struct TSceneSettings {
  int Width = 0;
  int Height = 0;
  std::vector<TSceneProperty> Properties;
  std::vector<TSceneMouseMove> Mouse;
  std::vector<TSceneData> Data;  // appended after the items, in order
  // The keys the picture shows (TRot3D::SetColorBar, SetLegend); none when absent.
  std::optional<TColorBar> ColorBar;
  std::vector<TLegendEntry> Legend;
};

// Receives the items in scene order, a bounded batch at a time.
using TSceneItemSink = std::function<void(std::span<const TSceneItem>)>;

// Reads a whole scene from `in`, handing its items to `sink` as they are read. Raises
// ESceneError for malformed JSON, missing, repeated or unknown keys, wrong types and values
// out of range; items handed out before the error stay handed out. Property values are
// only checked when they are written to a chart.
TSceneSettings ReadScene(std::istream& in, const TSceneItemSink& sink);

// Appends one item to the chart: its colour (if it has one) becomes the data colour first.
void AppendSceneItem(TRot3D& chart, const TSceneItem& item);

}  // namespace rot3d::scene
