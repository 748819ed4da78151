/*
 * Turns the text of a JSON scene into a chart and the chart into a BMP file. RunRender reads the
 * scene file whole, ParseScene parses it to a JSON tree and copies that into a Scene, and
 * BuildChart replays the Scene on a new chart, which is then saved. The readers are handed the
 * place of their value, such as items[0].x, so that a SceneError says where the fault stands.
 * Whether a property accepts its value is judged only when BuildChart writes it. RunRender alone
 * turns exceptions into an error line and an exit status.
 */
#include "RenderScene.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include <rot3d/platform/Errors.h>

namespace rot3d::render {
namespace {

using nlohmann::json;
using platform::TShiftFlag;

const char* TypeName(const json& v) {
  if (v.is_number_integer()) return "an integer";
  if (v.is_number_float()) return "a number with a fraction";
  return v.type_name();
}

// A string given for the x of the first item reads "items[0].x: a number expected, not string". It
// never returns, so callers need no value after it.
[[noreturn]] void Expected(const std::string& place, const std::string& what, const json& v) {
  throw SceneError(place, what + " expected, not " + TypeName(v));
}

std::string Key(const std::string& place, std::string_view key) {
  return place.empty() ? std::string(key) : place + "." + std::string(key);
}

std::string Index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

// Refuses keys outside the list, so that a misspelt optional key is reported instead of silently
// taking its default. Missing keys pass here; the readers of required keys look for them.
const json& Object(const json& v, const std::string& place, std::initializer_list<std::string_view> keys) {
  if (!v.is_object()) Expected(place.empty() ? "scene" : place, "an object", v);
  for (const auto& [key, value] : v.items())
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      throw SceneError(place.empty() ? "scene" : place, "unknown key \"" + key + "\"");
  return v;
}

// List and Buttons call this in their loop condition, so the type is checked even before the first
// element: a string has size 1 in the library and would otherwise be indexed like a list.
const json& Array(const json& v, const std::string& place) {
  if (!v.is_array()) Expected(place, "a list", v);
  return v;
}

// The type is checked before the range, and the message gives the limits: a mark code of 300 fails
// 300 <= 255 and reads "an integer 0..255 expected, not 300".
std::int64_t Integer(const json& v, const std::string& place, std::int64_t min, std::int64_t max) {
  const std::string range = std::to_string(min) + ".." + std::to_string(max);
  if (!v.is_number_integer()) Expected(place, "an integer " + range, v);
  // Large positive values only fit an unsigned read; every max here is at least 0.
  const bool inRange = v.is_number_unsigned()
                           ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                 (min <= 0 || v.get<std::uint64_t>() >= static_cast<std::uint64_t>(min))
                           : v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
  if (!inRange) throw SceneError(place, "an integer " + range + " expected, not " + v.dump());
  // The value is now known to lie within min..max, both signed, so this read cannot wrap.
  return v.get<std::int64_t>();
}

std::int64_t Integer(const json& obj, std::string_view key, const std::string& place, std::int64_t min,
                     std::int64_t max, std::int64_t absent) {
  const auto it = obj.find(key);
  return it == obj.end() ? absent : Integer(*it, Key(place, key), min, max);
}

double Number(const json& obj, std::string_view key, const std::string& place) {
  const auto it = obj.find(key);
  if (it == obj.end()) return 0;
  if (!it->is_number()) Expected(Key(place, key), "a number", *it);  // the parser refuses infinities
  return it->get<double>();
}

// JSON values as a form description gives them: booleans, integers, numbers, names, lists of names.
platform::TPropValue PropValue(const json& v, const std::string& place) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer())
    return Integer(v, place, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
  if (v.is_number_float()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  // all_of holds for an empty list, so [] becomes an empty list of names, which can stand for a
  // set without members.
  if (v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); }))
    return v.get<std::vector<std::string>>();
  Expected(place, "a boolean, a number, a name or a list of names", v);
}

// Where a property write stands in the scene: properties[2] ("Magnification").
std::string PropertyPlace(std::size_t index, const std::string& name) {
  return Index("properties", index) + " (\"" + name + "\")";
}

SceneProperty ParseProperty(const json& v, std::size_t index) {
  // The tests run left to right, so v[0] is looked at only once v is known to be a list of two.
  if (!v.is_array() || v.size() != 2 || !v[0].is_string())
    throw SceneError(Index("properties", index), "a pair [\"PropertyName\", value] expected");
  SceneProperty p{v[0].get<std::string>(), {}};
  const std::string named = PropertyPlace(index, p.Name);
  // The size comes only from "width" and "height", which are held to 1..MaxSceneSize.
  if (p.Name == "Width" || p.Name == "Height")
    throw SceneError(named, "the size is given by the scene's \"width\" and \"height\"");
  p.Value = PropValue(v[1], named);
  return p;
}

TItemKind ItemKind(const json& item, const std::string& place) {
  const auto it = item.find("kind");
  if (it == item.end()) throw SceneError(place, "the key \"kind\" is missing");
  if (it->is_string()) {
    const auto kind = it->get<std::string>();
    if (kind == "mark") return ikMark;
    if (kind == "moveto") return ikMoveTo;
    if (kind == "drawto") return ikDrawTo;
    if (kind == "line") return ikLine;
  }
  throw SceneError(Key(place, "kind"), "\"mark\", \"moveto\", \"drawto\" or \"line\" expected, not " + it->dump());
}

// No colour is different from black: nullopt leaves the chart's data colour as the items before
// have set it.
std::optional<TColor> ItemColor(const json& item, const std::string& place) {
  const auto it = item.find("color");
  if (it == item.end()) return std::nullopt;
  const std::string colorPlace = Key(place, "color");
  if (!it->is_number_integer() && !it->is_string()) Expected(colorPlace, "a colour (an integer or a name)", *it);
  // ToColor reports a fault in the property layer's own exception, which knows nothing of the
  // scene; it is raised again with the item's place.
  try {
    return platform::propvalue::ToColor(PropValue(*it, colorPlace));
  } catch (const platform::EPropertyError& e) {
    throw SceneError(colorPlace, e.Message());
  }
}

// The keys and the kind are checked before the other values are read, because the kind decides
// which keys may appear. x2, y2, z2 and mark are refused by their mere presence, even with the
// value 0 that they have by default.
SceneItem ParseItem(const json& v, const std::string& place) {
  Object(v, place, {"kind", "x", "y", "z", "x2", "y2", "z2", "color", "mark"});
  SceneItem item;
  item.Kind = ItemKind(v, place);
  for (std::string_view key : {"x2", "y2", "z2"})
    if (item.Kind != ikLine && v.contains(key)) throw SceneError(Key(place, key), "only a \"line\" has a second point");
  if (item.Kind != ikMark && v.contains("mark"))
    throw SceneError(Key(place, "mark"), "only a \"mark\" has a mark code");
  item.X = Number(v, "x", place);
  item.Y = Number(v, "y", place);
  item.Z = Number(v, "z", place);
  item.X2 = Number(v, "x2", place);
  item.Y2 = Number(v, "y2", place);
  item.Z2 = Number(v, "z2", place);
  item.Color = ItemColor(v, place);
  item.Mark = static_cast<std::uint8_t>(Integer(v, "mark", place, 0, 255, 0));
  return item;
}

TShiftState Buttons(const json& obj, const std::string& place) {
  TShiftState shift;
  const auto it = obj.find("buttons");
  if (it == obj.end()) return shift;
  const std::string listPlace = Key(place, "buttons");
  for (std::size_t i = 0; i < Array(*it, listPlace).size(); ++i) {
    const json& b = (*it)[i];
    // A value that is not a string compares unequal to both names, so 1 or null reaches the error
    // below without a type check of its own.
    if (b == "left")
      shift.Include(TShiftFlag::ssLeft);
    else if (b == "right")
      shift.Include(TShiftFlag::ssRight);
    else
      throw SceneError(Index(listPlace, i), "\"left\" or \"right\" expected, not " + b.dump());
  }
  return shift;
}

SceneMouseMove ParseMouseMove(const json& v, const std::string& place) {
  Object(v, place, {"buttons", "x", "y"});
  SceneMouseMove move;
  move.Shift = Buttons(v, place);
  move.X = static_cast<int>(Integer(v, "x", place, -32768, 32767, 0));
  move.Y = static_cast<int>(Integer(v, "y", place, -32768, 32767, 0));
  return move;
}

// Both sizes are required. The test for the key must come first, as operator[] on a constant JSON
// object may not be used with a key that is absent.
int Size(const json& scene, std::string_view key) {
  if (!scene.contains(key)) throw SceneError(std::string(key), "the key is missing");
  return static_cast<int>(Integer(scene[key], std::string(key), 1, MaxSceneSize));
}

// The elements of an optional list, each read by parse(element, index).
template <class T, class Parse>
std::vector<T> List(const json& scene, std::string_view key, Parse parse) {
  // A missing key gives an empty list; a present one must hold a list, so null is refused too. An
  // exception from parse ends the reading at the first bad element.
  std::vector<T> list;
  const auto it = scene.find(key);
  if (it == scene.end()) return list;
  for (std::size_t i = 0; i < Array(*it, std::string(key)).size(); ++i) list.push_back(parse((*it)[i], i));
  return list;
}

// Through the chart's published properties, which check the value against their type;
// the message names the property.
void WriteProperty(TRot3D& chart, const SceneProperty& property, std::size_t index) {
  try {
    platform::SetPropertyByName(chart, property.Name, property.Value);
  } catch (const platform::EPropertyError& e) {
    throw SceneError(Index("properties", index), e.Message());
  }
}

json ParseJson(std::string_view text) {
  try {
    return json::parse(text);
  } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    const std::string message = e.what();
    const auto start = message.find("] ");
    throw SceneError("JSON", start == std::string::npos ? message : message.substr(start + 2));
  }
}

// The colour is set first because it applies to this item too, and it stays set: with the colours
// red, none, blue, the second item is red as well.
void Append(TRot3D& chart, const SceneItem& item) {
  if (item.Color) chart.SetDataColor(*item.Color);
  switch (item.Kind) {
    case ikMark:
      chart.AddMarkedPoint(item.X, item.Y, item.Z, item.Mark);
      break;
    case ikMoveTo:
      chart.AddMoveTo(item.X, item.Y, item.Z);
      break;
    case ikDrawTo:
      chart.AddDrawTo(item.X, item.Y, item.Z);
      break;
    case ikLine:
      chart.AddLine(item.X, item.Y, item.Z, item.X2, item.Y2, item.Z2);
      break;
    // ItemKind never gives ikEnd, so no parsed item comes this way.
    case ikEnd:
      break;
  }
}

std::string ReadFile(const std::string& path) {
  // A directory opens like a file and reads as empty.
  std::error_code ignored;
  // With an error_code the check does not throw for a path it cannot examine: it answers false,
  // and the open below reports the trouble.
  if (std::filesystem::is_directory(path, ignored))
    throw SceneError("", std::string("cannot read the file: ") + std::strerror(EISDIR));
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // The input stream is tested, not `text`: inserting an empty file sets the failure bit of `text`
  // alone. An empty file thus gives an empty string, which ParseJson then refuses.
  if (!in || in.bad()) throw SceneError("", std::string("cannot read the file: ") + std::strerror(errno));
  return text.str();
}

// The error line as printed: control characters from names, values or paths are
// escaped, so that the message stays one line.
std::string OneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    // Where char is signed, bytes of UTF-8 text from 0x80 up are negative and would pass for
    // control characters in the test against 0x20; as unsigned they are copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      static constexpr char Hex[] = "0123456789ABCDEF";
      // Two hexadecimal digits, high half first: the byte 0x1B gives 1 and 11, written as \x1B.
      line += {'\\', 'x', Hex[u >> 4], Hex[u & 0xF]};
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

// The first fault ends the parse, in the order of the reads below and not that of the text: a bad
// width is reported before a bad item. The Scene holds copies, so it needs neither the text nor
// the JSON tree afterwards.
Scene ParseScene(std::string_view text) {
  const json scene = ParseJson(text);
  Object(scene, "", {"width", "height", "properties", "items", "mouse"});
  Scene s;
  s.Width = Size(scene, "width");
  s.Height = Size(scene, "height");
  s.Properties = List<SceneProperty>(scene, "properties", ParseProperty);
  s.Items =
      List<SceneItem>(scene, "items", [](const json& v, std::size_t i) { return ParseItem(v, Index("items", i)); });
  s.Mouse = List<SceneMouseMove>(scene, "mouse",
                                 [](const json& v, std::size_t i) { return ParseMouseMove(v, Index("mouse", i)); });
  return s;
}

// The size and the properties are in place before the first item, and the mouse moves come after
// MakeVisible, once all items are in. If a property is refused, the exception leaves before any
// item is appended, and the unique_ptr frees the chart.
std::unique_ptr<TRot3D> BuildChart(const Scene& scene) {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, scene.Width, scene.Height);
  for (std::size_t i = 0; i < scene.Properties.size(); ++i) WriteProperty(*chart, scene.Properties[i], i);
  for (const auto& item : scene.Items) Append(*chart, item);
  chart->MakeVisible();
  for (const auto& move : scene.Mouse) chart->MouseMove(move.Shift, move.X, move.Y);
  return chart;
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    out << RenderHelp;
    return ExitOk;
  }
  // The count is tested first, so args[0] and args[1] exist when they are read. A leading dash is
  // kept for options; a file called -a.json can be given as ./-a.json.
  if (args.size() != 2 || args[0].starts_with("-") || args[1].starts_with("-")) {
    err << "usage: rot3d-render SCENE.json OUT.bmp (rot3d-render --help explains the scene format)\n";
    return ExitBadInput;
  }
  const std::string& scenePath = args[0];
  try {
    // The chart is complete before SaveAsBMP runs, so a bad scene leaves an existing picture
    // alone.
    const auto chart = BuildChart(ParseScene(ReadFile(scenePath)));
    chart->SaveAsBMP(args[1]);
    return ExitOk;
  } catch (const SceneError& e) {
    // SceneError derives from std::exception, so its handler must stand before the general one. A
    // fault of the file itself has no place and reads "scene.json: cannot read the file: ...".
    err << OneLine(scenePath + ": " + e.what()) << "\n";
    return ExitBadInput;
  } catch (const platform::Exception& e) {  // the picture could not be saved
    err << OneLine("rot3d-render: " + e.Message()) << "\n";
    return ExitBadInput;
  } catch (const std::exception& e) {
    err << OneLine(std::string("rot3d-render: ") + e.what()) << "\n";
    return ExitFailure;
  }
}

// The header's extern declaration gives this constant external linkage, which a const at namespace
// scope lacks by default; it also lets RunRender use the text above its definition.
const char* const RenderHelp = R"(usage: rot3d-render SCENE.json OUT.bmp
       rot3d-render --help

Draws a 3D rotation chart described by SCENE.json and saves its picture as a BMP
file. The file name is OUT with its extension replaced by ".bmp" (OUT.png writes
OUT.bmp); an existing file is replaced.

The scene is one JSON object; only "width" and "height" are required:

  { "width": 457, "height": 345,
    "properties": [["CentX", 240], ["FrameStyle", "fsLowered"],
                   ["ColorChart", 16775392], ["Magnification", 0.8],
                   ["TextFontStyle", ["fsBold"]], ["ShowAxes", false]],
    "items": [ {"kind": "mark", "x": 1.5, "y": 2, "z": 3, "color": 16711680, "mark": 10},
               {"kind": "moveto", "x": 0, "y": 0, "z": 0, "color": "clBlack"},
               {"kind": "drawto", "x": 1, "y": 1, "z": 1, "color": 255},
               {"kind": "line", "x": 0, "y": 0, "z": 0, "x2": 1, "y2": 2, "z2": 3} ],
    "mouse": [ {"buttons": [], "x": 10, "y": 10},
               {"buttons": ["left"], "x": 200, "y": 40} ] }

  width, height  the chart's size in pixels, integers 1..8192.
  properties     published properties of the chart, written in the order given,
                 each as a pair [name, value]: enumeration values by their names
                 ("fsLowered", "bbFrame", "maPan"), colours as integers 0x00BBGGRR
                 or colour names ("clRed"), booleans as true/false, numbers as
                 numbers, sets such as TextFontStyle as lists of names. The size
                 is not a property here; CentX and CentY keep their initial 225
                 and 150 unless written.
  items          data items, appended in order, then made visible: "kind" is
                 "mark", "moveto", "drawto" or "line"; x, y, z (and x2, y2, z2
                 for a line) default to 0; "mark" is a mark code 0..255
                 (default 0, one pixel); "color" sets the data colour for this
                 and the following items (initially black).
  mouse          mouse moves over the chart, replayed after the items: x and y
                 in chart pixels (default 0), "buttons" a list of "left" and
                 "right" held during the move (default none).

Exit status: 0 when the picture was saved; 2 for a bad command line, an
unreadable or invalid scene, or a picture that cannot be saved, with one line
on stderr that names the place, for example
  scene.json: properties[2]: property Magnification: a number expected, not fast
  rot3d-render: Cannot create file pictures/chart.bmp
and 1 for any other failure. Nothing is written unless the whole scene is valid.
)";

}  // namespace rot3d::render
