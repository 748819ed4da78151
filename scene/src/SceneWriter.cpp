#include <rot3d/scene/SceneWriter.h>

#include <rot3d/platform/Properties.h>
#include <rot3d/platform/SafeSave.h>
#include <rot3d/platform/Text.h>
#include <rot3d/platform/ValueText.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <tuple>
#include <string_view>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "SceneNames.h"

namespace rot3d::scene {
namespace {

using platform::TPropValue;

// The scene's text, handed to the sink in pieces of about a mebibyte, so that the scene
// of any number of items takes that much memory.
class TSceneOut {
 public:
  explicit TSceneOut(const platform::TByteSink& sink) : FSink(sink) { FText.reserve(PieceSize + 256); }

  TSceneOut& operator+=(std::string_view text) {
    FText += text;
    if (FText.size() >= PieceSize) Flush();
    return *this;
  }
  TSceneOut& operator+=(char c) { return *this += std::string_view(&c, 1); }
  void Flush() {
    FSink({reinterpret_cast<const std::uint8_t*>(FText.data()), FText.size()});
    FText.clear();
  }

 private:
  static constexpr std::size_t PieceSize = std::size_t{1} << 20;
  const platform::TByteSink& FSink;
  std::string FText;
};

// A JSON reader takes "-0" for the integer 0: a negative zero keeps its sign as "-0.0".
void Append(TSceneOut& out, double value) {
  out += value == 0 && std::signbit(value) ? std::string("-0.0") : platform::ShortestText(value);
}

void Append(TSceneOut& out, std::int64_t value) { out += std::to_string(value); }

// The scene's own names (keys, kinds, buttons, property, enumeration and set value names)
// need no escapes.
void AppendName(TSceneOut& out, std::string_view name) { out += Quoted(name); }

// Any text, with JSON's escapes. Raises std::invalid_argument for text that is not UTF-8,
// which a JSON file cannot hold.
void AppendText(TSceneOut& out, const std::string& text) {
  try {
    out += nlohmann::json(text).dump();
  } catch (const nlohmann::json::type_error&) {
    throw std::invalid_argument("a scene holds only UTF-8 text, which " + platform::EscapeControls(text) + " is not");
  }
}

// "key": 
void AppendKey(TSceneOut& out, std::string_view key) {
  AppendName(out, key);
  out += ": ";
}

// , "key": value
template <class T>
void AppendField(TSceneOut& out, std::string_view key, T value) {
  out += ", ";
  AppendKey(out, key);
  Append(out, value);
}

void AppendValue(TSceneOut& out, const TPropValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
          Append(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          AppendText(out, v);  // a name, or a title of any text
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          out += '[';
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            AppendName(out, v[i]);
          }
          out += ']';
        }
      },
      value);
}

// Where the scene's CentX and CentY writes leave the origin of a new chart of this size
// (they hold it to the bounds, and a write of the value a new chart has does nothing).
TPoint OriginAfterWrites(const TRot3D& chart) {
  TRot3D fresh(nullptr);
  fresh.SetBounds(0, 0, chart.Width(), chart.Height());
  fresh.SetCentX(chart.CentX());
  fresh.SetCentY(chart.CentY());
  return {fresh.CentX(), fresh.CentY()};
}

bool PanNeeded(const TRot3D& chart) { return OriginAfterWrites(chart) != TPoint{chart.CentX(), chart.CentY()}; }

// The properties written as [name, value] pairs. Where pan drags must finish the origin,
// the properties put it as near as they can and the drags need MouseAction maPan, which
// does not change the picture.
void AppendProperties(TSceneOut& out, const TRot3D& chart) {
  out += "  ";
  AppendKey(out, keys::Properties);
  out += '[';
  bool first = true;
  for (const platform::TPropInfo& property : TRot3D::StaticClassInfo().Properties) {
    if (property.Type == platform::TPropType::Component) continue;
    TPropValue value = property.Read(chart);
    if (property.Name == "MouseAction" && PanNeeded(chart)) value = std::string("maPan");
    out += first ? "\n    [" : ",\n    [";
    first = false;
    AppendName(out, property.Name);
    out += ", ";
    AppendValue(out, value);
    out += ']';
  }
  out += "\n  ]";
}

bool Finite(const DataItem& item) {
  const bool point = std::isfinite(item.X) && std::isfinite(item.Y) && std::isfinite(item.Z);
  if (item.Kind != ikLine) return point;
  return point && std::isfinite(item.End.X2) && std::isfinite(item.End.Y2) && std::isfinite(item.End.Z2);
}

void AppendItems(TSceneOut& out, const TRot3D& chart) {
  out += ",\n  ";
  AppendKey(out, keys::Items);
  out += '[';
  bool first = true;
  TColor color = platform::clBlack;  // the data colour a scene starts with
  for (const DataItem item : chart.DataList()) {
    if (!Finite(item)) continue;
    out += first ? "\n    {" : ",\n    {";
    AppendKey(out, KeyName(kyKind));
    AppendName(out, NameOf(KindNames, static_cast<TItemKind>(item.Kind)));
    AppendField(out, KeyName(kyX), item.X);
    AppendField(out, KeyName(kyY), item.Y);
    AppendField(out, KeyName(kyZ), item.Z);
    if (item.Kind == ikLine) {
      AppendField(out, KeyName(kyX2), item.End.X2);
      AppendField(out, KeyName(kyY2), item.End.Y2);
      AppendField(out, KeyName(kyZ2), item.End.Z2);
    }
    if (first || item.Color != color) {
      AppendField(out, KeyName(kyColor), std::int64_t{item.Color});
      color = item.Color;
    }
    if (item.Kind == ikMark && item.Mark != 0) AppendField(out, KeyName(kyMark), std::int64_t{item.Mark});
    out += '}';
    first = false;
  }
  out += "\n  ]";
}

// A mouse move: {"buttons": [...], "x": x, "y": y}.
void AppendMouseMove(TSceneOut& out, std::span<const std::string_view> buttons, int x, int y) {
  out += "    {";
  AppendKey(out, keys::Buttons);
  out += '[';
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (i) out += ", ";
    AppendName(out, buttons[i]);
  }
  out += ']';
  AppendField(out, keys::X, std::int64_t{x});
  AppendField(out, keys::Y, std::int64_t{y});
  out += '}';
}

void AppendColumn(TSceneOut& out, std::string_view key, const std::optional<data::TColumn>& column) {
  if (!column) return;
  if (column->IsIndex()) return AppendField(out, key, static_cast<std::int64_t>(column->Index()));
  out += ", ";
  AppendKey(out, key);
  AppendText(out, column->Name());
}

void AppendFlag(TSceneOut& out, std::string_view key, bool on) {
  if (!on) return;
  out += ", ";
  AppendKey(out, key);
  out += "true";
}

// , "colormap": NAME, "color-range": [LO, HI], "log-color": true; the map when it is not
// the default, the range when there is one.
void AppendValueColors(TSceneOut& out, const std::string& map, const std::optional<std::array<double, 2>>& range,
                       bool log) {
  if (map != data::TValueColors{}.Map) {
    out += ", ";
    AppendKey(out, keys::ColorMap);
    AppendName(out, map);
  }
  if (range) {
    out += ", ";
    AppendKey(out, keys::ColorRange);
    out += '[';
    Append(out, (*range)[0]);
    out += ", ";
    Append(out, (*range)[1]);
    out += ']';
  }
  AppendFlag(out, keys::LogColor, log);
}

// The keys the chart draws: its colour bar's scale and name, its legend's lines.
void AppendKeys(TSceneOut& out, const TRot3D& chart) {
  if (const auto& bar = chart.ColorBar()) {
    const platform::TColorScale& scale = bar->Scale;
    out += ",\n  ";
    AppendKey(out, keys::ColorBar);
    out += "{";
    AppendKey(out, keys::Name);
    AppendText(out, bar->Name);
    AppendValueColors(out, scale.Map().Name(), std::array{scale.Low(), scale.High()}, scale.Log());
    out += '}';
  }
  if (chart.Legend().empty()) return;
  out += ",\n  ";
  AppendKey(out, keys::Legend);
  out += '[';
  for (std::size_t i = 0; i < chart.Legend().size(); ++i) {
    const TLegendEntry& line = chart.Legend()[i];
    out += i ? ",\n    {" : "\n    {";
    AppendKey(out, keys::Text);
    AppendText(out, line.Text);
    AppendField(out, keys::Color, std::int64_t{line.Color});
    out += '}';
  }
  out += "\n  ]";
}

// A data file with the options that differ from the reader's defaults.
void AppendDataFile(TSceneOut& out, const TSceneData& d) {
  const data::TReadOptions& o = d.Options;
  out += "    {";
  AppendKey(out, keys::File);
  AppendText(out, d.File);
  AppendColumn(out, keys::X, o.X);
  AppendColumn(out, keys::Y, o.Y);
  AppendColumn(out, keys::Z, o.Z);
  AppendColumn(out, o.ValueColors ? keys::ColorBy : keys::Class, o.Class);
  if (o.ValueColors) AppendValueColors(out, o.ValueColors->Map, o.ValueColors->Range, o.ValueColors->Log);
  if (o.DefaultMark != 0) AppendField(out, keys::Mark, std::int64_t{o.DefaultMark});
  if (o.DefaultColor != platform::clBlack) AppendField(out, keys::Color, std::int64_t{o.DefaultColor});
  if (!o.Array.empty()) {
    out += ", ";
    AppendKey(out, keys::Array);
    AppendText(out, o.Array);
  }
  for (const auto& [key, name, defaultName] :
       {std::tuple{keys::Delimiter, data::DelimiterName(o.Delimiter), data::DelimiterName(data::TDelimiter::Auto)},
        std::tuple{keys::Header, data::HeaderName(o.Header), data::HeaderName(data::THeader::Auto)}}) {
    if (name == defaultName) continue;
    out += ", ";
    AppendKey(out, key);
    AppendName(out, name);
  }
  AppendFlag(out, keys::DecimalComma, o.DecimalComma);
  AppendFlag(out, keys::SkipBadRows, o.SkipBadRows);
  AppendFlag(out, keys::AllowEmpty, o.AllowEmpty);
  out += '}';
}

void AppendData(TSceneOut& out, std::span<const TSceneData> files) {
  out += ",\n  ";
  AppendKey(out, keys::Data);
  out += '[';
  for (std::size_t i = 0; i < files.size(); ++i) {
    out += i ? ",\n" : "\n";
    AppendDataFile(out, files[i]);
  }
  out += "\n  ]";
}

// Pan drags, each as a buttonless move that sets the drag's origin and a move with the
// left button held, both within the chart: a drag moves the origin by at most the chart's
// width and height.
void AppendPanDrags(TSceneOut& out, const TRot3D& chart) {
  const int width = chart.Width(), height = chart.Height();
  const TPoint start = OriginAfterWrites(chart);
  int x = start.X, y = start.Y;
  const std::string_view left[] = {platform::MouseButtonName(platform::TShiftFlag::ssLeft)};
  out += ",\n  ";
  AppendKey(out, keys::Mouse);
  out += '[';
  bool first = true;
  while (x != chart.CentX() || y != chart.CentY()) {
    const int dx = std::clamp(chart.CentX() - x, -width, width);
    const int dy = std::clamp(chart.CentY() - y, -height, height);
    if (dx == 0 && dy == 0) break;  // a chart without width or height cannot be panned
    const int fromX = dx < 0 ? width : 0, fromY = dy < 0 ? height : 0;
    out += first ? "\n" : ",\n";
    first = false;
    AppendMouseMove(out, {}, fromX, fromY);
    out += ",\n";
    AppendMouseMove(out, left, fromX + dx, fromY + dy);
    x += dx;
    y += dy;
  }
  out += "\n  ]";
}

}  // namespace

void WriteScene(const TRot3D& chart, const platform::TByteSink& sink, std::span<const TSceneData> data) {
  TSceneOut out(sink);
  out += "{\n  ";
  AppendKey(out, keys::Width);
  Append(out, std::int64_t{chart.Width()});
  AppendField(out, keys::Height, std::int64_t{chart.Height()});
  out += ",\n";
  AppendProperties(out, chart);
  AppendKeys(out, chart);
  if (data.empty())
    AppendItems(out, chart);
  else
    AppendData(out, data);
  if (PanNeeded(chart)) AppendPanDrags(out, chart);
  out += "\n}\n";
  out.Flush();
}

void SaveScene(const TRot3D& chart, const std::string& fileName, std::span<const TSceneData> data) {
  platform::SaveFileSafely(fileName, [&](const platform::TByteSink& sink) { WriteScene(chart, sink, data); });
}

}  // namespace rot3d::scene
