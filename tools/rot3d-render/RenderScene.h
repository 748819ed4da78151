#pragma once
// rot3d-render: draws a chart described by a JSON scene and saves it as a BMP file.
// ParseScene checks the whole description before anything is drawn; BuildChart replays
// it on a new chart; RunRender is the command itself, with its exit statuses.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Properties.h>

namespace rot3d::render {

inline constexpr int MaxSceneSize = 8192;  // largest width and height, in pixels

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;   // an unexpected failure (for instance out of memory)
inline constexpr int ExitBadInput = 2;  // a bad command line, scene or output file

// What is wrong in a scene, and where: Place() is like `properties[2]` or `items[0].x`.
class SceneError : public std::runtime_error {
 public:
  SceneError(std::string place, const std::string& message)
      : std::runtime_error(place.empty() ? message : place + ": " + message), FPlace(std::move(place)) {}
  const std::string& Place() const { return FPlace; }

 private:
  std::string FPlace;
};

struct SceneProperty {
  std::string Name;
  platform::TPropValue Value;
};

struct SceneItem {
  TItemKind Kind = ikMark;
  double X = 0, Y = 0, Z = 0;
  double X2 = 0, Y2 = 0, Z2 = 0;  // ikLine only
  std::optional<TColor> Color;    // written to DataColor before the item is appended
  std::uint8_t Mark = 0;          // ikMark only
};

struct SceneMouseMove {
  TShiftState Shift;
  int X = 0, Y = 0;
};

struct Scene {
  int Width = 0;
  int Height = 0;
  std::vector<SceneProperty> Properties;
  std::vector<SceneItem> Items;
  std::vector<SceneMouseMove> Mouse;
};

// Raises SceneError for malformed JSON, missing or unknown keys, wrong types and values
// out of range. Property values are only checked by BuildChart, against the property.
Scene ParseScene(std::string_view json);

// A chart of the scene's size with its properties written in order, its items appended,
// MakeVisible run and its mouse moves replayed. Raises SceneError for a property write
// the chart refuses.
std::unique_ptr<TRot3D> BuildChart(const Scene& scene);

// The command line `rot3d-render SCENE.json OUT.bmp` or `rot3d-render --help`: writes
// help to `out` and one error line to `err`; returns the exit status.
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const RenderHelp;

}  // namespace rot3d::render
