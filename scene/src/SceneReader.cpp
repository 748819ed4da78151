#include <rot3d/scene/SceneReader.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <istream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include <rot3d/platform/ColorMap.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/Text.h>
#include <rot3d/platform/ValueText.h>

#include "SceneNames.h"
#include "ScenePlainItems.h"

namespace rot3d::scene {

bool ReadPlainItemsDirectly = true;

namespace {

using nlohmann::json;

constexpr std::size_t ItemBatchSize = 4096;

const char* TypeName(const json& v) {
  if (v.is_number_integer()) return "an integer";
  if (v.is_number_float()) return "a number with a fraction";
  return v.type_name();
}

[[noreturn]] void Expected(const std::string& place, const std::string& what, const json& v) {
  throw ESceneError(place, what + " expected, not " + TypeName(v));
}

// The parser's message with the token it quotes as last read abridged: "...; last read:
// '<token>'" and perhaps "; expected <what>" after it.
std::string AbridgedLastRead(std::string message) {
  constexpr std::string_view lastRead = "; last read: '";
  const std::size_t from = message.find(lastRead);
  if (from == std::string::npos) return message;
  const std::size_t start = from + lastRead.size();
  std::size_t end = message.rfind("'; expected");
  if (end == std::string::npos || end < start) end = message.ends_with('\'') ? message.size() - 1 : std::string::npos;
  if (end == std::string::npos || end < start) return message;
  return message.substr(0, start) + platform::Abridged(std::string_view(message).substr(start, end - start)) +
         message.substr(end);
}

// A refused value as its message shows it: a scalar as written (abridged), a list or an
// object by its type, since its text may nest deeper than a dump recurses safely.
std::string Shown(const json& v) { return v.is_structured() ? TypeName(v) : platform::Abridged(v.dump()); }

// A key that the scene gives, as its messages quote it.
std::string QuotedKey(std::string_view key) { return '"' + platform::Abridged(key) + '"'; }

// Both append to the place they are given, so that a path built a step at a time from a
// moved place grows in place rather than being copied at each step.
std::string Key(std::string place, std::string_view key) {
  if (!place.empty()) place += '.';
  place += platform::Abridged(key);
  return place;
}

std::string Index(std::string place, std::size_t i) {
  place += '[';
  place += std::to_string(i);
  place += ']';
  return place;
}

const json& Object(const json& v, const std::string& place, std::span<const std::string_view> known) {
  if (!v.is_object()) Expected(place, "an object", v);
  for (const auto& [key, value] : v.items())
    if (std::find(known.begin(), known.end(), key) == known.end()) throw ESceneError(place, "unknown key " + QuotedKey(key));
  return v;
}

const json& Array(const json& v, const std::string& place) {
  if (!v.is_array()) Expected(place, "a list", v);
  return v;
}

std::int64_t Integer(const json& v, const std::string& place, std::int64_t min, std::int64_t max) {
  const std::string range = platform::RangeText(min, max);
  if (!v.is_number_integer()) Expected(place, "an integer " + range, v);
  // Large positive values only fit an unsigned read; every max here is at least 0.
  const bool inRange = v.is_number_unsigned()
                           ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                 (min <= 0 || v.get<std::uint64_t>() >= static_cast<std::uint64_t>(min))
                           : v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
  if (!inRange) throw ESceneError(place, "an integer " + range + " expected, not " + Shown(v));
  return v.get<std::int64_t>();
}

std::int64_t Integer(const json& obj, std::string_view key, const std::string& place, std::int64_t min,
                     std::int64_t max, std::int64_t absent) {
  const auto it = obj.find(key);
  return it == obj.end() ? absent : Integer(*it, Key(place, key), min, max);
}

// JSON values as a form description gives them: booleans, integers, numbers, names, lists
// of names; nullopt for any other value.
std::optional<platform::TPropValue> PropValue(const json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
    return v.get<double>();
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  if (v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); }))
    return v.get<std::vector<std::string>>();
  return std::nullopt;
}

TColor ColorValue(const json& v, const std::string& place) {
  if (!v.is_number_integer() && !v.is_string()) Expected(place, "a colour (an integer or a name)", v);
  // Beyond the signed 64-bit range a colour would reach the property layer as a double.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
    Integer(v, place, std::numeric_limits<TColor>::min(), std::numeric_limits<TColor>::max());
  try {
    return platform::propvalue::ToColor(*PropValue(v));
  } catch (const platform::EPropertyError& e) {
    throw ESceneError(place, e.Message());
  }
}

TSceneProperty ParseProperty(const json& v, std::size_t index) {
  const std::string place = Index(std::string(keys::Properties), index);
  if (!v.is_array() || v.size() != 2 || !v[0].is_string())
    throw ESceneError(place, "a pair [\"PropertyName\", value] expected");
  TSceneProperty p{place, v[0].get<std::string>(), {}};
  // The size comes only from "width" and "height", which are held to 1..MaxSceneSize.
  if (p.Name == "Width" || p.Name == "Height")
    throw ESceneError(p.Place, "property " + p.Name + ": the size is given by the scene's \"width\" and \"height\"");
  const auto value = PropValue(v[1]);
  if (!value)
    Expected(p.Place, "property " + platform::Abridged(p.Name) + ": a boolean, a number, a name or a list of names", v[1]);
  p.Value = *value;
  return p;
}

TShiftState Buttons(const json& obj, const std::string& place) {
  TShiftState shift;
  const auto it = obj.find(keys::Buttons);
  if (it == obj.end()) return shift;
  const std::string listPlace = Key(place, keys::Buttons);
  for (std::size_t i = 0; i < Array(*it, listPlace).size(); ++i) {
    const json& b = (*it)[i];
    const auto button = b.is_string() ? platform::MouseButtonOfName(b.get_ref<const std::string&>()) : std::nullopt;
    if (!button) throw ESceneError(Index(listPlace, i), platform::MouseButtonChoice() + " expected, not " + Shown(b));
    shift.Include(*button);
  }
  return shift;
}

TSceneMouseMove ParseMouseMove(const json& v, std::size_t index) {
  const std::string place = Index(std::string(keys::Mouse), index);
  Object(v, place, keys::MouseMove);
  TSceneMouseMove move;
  move.Shift = Buttons(v, place);
  using platform::MaxMouseCoordinate, platform::MinMouseCoordinate;
  move.X = static_cast<int>(Integer(v, keys::X, place, MinMouseCoordinate, MaxMouseCoordinate, 0));
  move.Y = static_cast<int>(Integer(v, keys::Y, place, MinMouseCoordinate, MaxMouseCoordinate, 0));
  return move;
}

// ---- Data files ----

// A column by its 1-based number or by its name in the header row.
std::optional<data::TColumn> Column(const json& obj, std::string_view key, const std::string& place) {
  const auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  if (it->is_string() && !it->get_ref<const std::string&>().empty())
    return data::TColumn::Named(it->get<std::string>());
  const std::string keyPlace = Key(place, key);
  if (!it->is_number_integer()) Expected(keyPlace, "a column number from 1 or a header name", *it);
  return data::TColumn::AtIndex(static_cast<std::size_t>(Integer(*it, keyPlace, 1, data::MaxColumns)));
}

bool Flag(const json& obj, std::string_view key, const std::string& place) {
  const auto it = obj.find(key);
  if (it == obj.end()) return false;
  if (!it->is_boolean()) Expected(Key(place, key), "true or false", *it);
  return it->get<bool>();
}

// One of the names that nameOf gives the values first..last; the first when absent.
template <class T, class NameOf, class ValueOf>
T Choice(const json& obj, std::string_view key, const std::string& place, T last, NameOf nameOf, ValueOf valueOf) {
  const auto it = obj.find(key);
  if (it == obj.end()) return T{};
  if (it->is_string())
    if (const auto value = valueOf(it->get_ref<const std::string&>())) return *value;
  std::string names;
  for (int v = 0; v <= static_cast<int>(last); ++v) {
    if (v > 0) names += v == static_cast<int>(last) ? " or " : ", ";
    names += Quoted(nameOf(static_cast<T>(v)));
  }
  throw ESceneError(Key(place, key), names + " expected, not " + Shown(*it));
}

// "color-range": [LO, HI], two finite numbers.
std::optional<std::array<double, 2>> Range(const json& obj, const std::string& place) {
  const auto it = obj.find(keys::ColorRange);
  if (it == obj.end()) return std::nullopt;
  const std::string rangePlace = Key(place, keys::ColorRange);
  const bool pair = it->is_array() && it->size() == 2 && std::all_of(it->begin(), it->end(), [](const json& e) {
    return e.is_number() && std::isfinite(e.get<double>());
  });
  if (!pair) Expected(rangePlace, "a pair [LO, HI] of numbers", *it);
  return std::array<double, 2>{(*it)[0].get<double>(), (*it)[1].get<double>()};
}

// Value colours as a data file and a colour bar give them: "colormap" (viridis when
// absent), "color-range" and "log-color", refused here when no scale can take them.
data::TValueColors ValueColors(const json& obj, const std::string& place) {
  data::TValueColors colors;
  if (const auto it = obj.find(keys::ColorMap); it != obj.end()) {
    if (!it->is_string()) Expected(Key(place, keys::ColorMap), "the name of a colour map", *it);
    try {
      colors.Map = platform::TColorMap(it->get_ref<const std::string&>()).Name();
    } catch (const platform::EColorMapName& e) {
      throw ESceneError(Key(place, keys::ColorMap), e.what());
    }
  }
  colors.Range = Range(obj, place);
  colors.Log = Flag(obj, keys::LogColor, place);
  if (colors.Range) try {
      platform::TColorScale(platform::TColorMap(colors.Map), (*colors.Range)[0], (*colors.Range)[1], colors.Log);
    } catch (const std::invalid_argument& e) {
      throw ESceneError(Key(place, keys::ColorRange), e.what());
    }
  return colors;
}

// A data file's "color-by" column takes the place of "class", its values read as numbers
// through the scale of "colormap", "color-range" and "log-color", which need it.
void ParseColorBy(const json& v, const std::string& place, data::TReadOptions& o) {
  const auto colorBy = Column(v, keys::ColorBy, place);
  if (!colorBy) {
    for (const std::string_view key : keys::ValueColors)
      if (v.contains(key)) throw ESceneError(Key(place, key), "needs " + Quoted(keys::ColorBy));
    return;
  }
  if (o.Class) throw ESceneError(place, "give " + Quoted(keys::Class) + " or " + Quoted(keys::ColorBy) + ", not both");
  o.Class = colorBy;
  o.ValueColors = ValueColors(v, place);
}

TSceneData ParseData(const json& v, std::size_t index) {
  const std::string place = Index(std::string(keys::Data), index);
  Object(v, place, keys::DataFile);
  const auto file = v.find(keys::File);
  if (file == v.end()) throw ESceneError(place, "the key " + Quoted(keys::File) + " is missing");
  if (!file->is_string() || file->get_ref<const std::string&>().empty())
    Expected(Key(place, keys::File), "a file name", *file);
  TSceneData d{file->get<std::string>(), {}};
  data::TReadOptions& o = d.Options;
  o.X = Column(v, keys::X, place);
  o.Y = Column(v, keys::Y, place);
  o.Z = Column(v, keys::Z, place);
  o.Class = Column(v, keys::Class, place);
  ParseColorBy(v, place, o);
  o.DefaultMark = static_cast<std::uint8_t>(Integer(v, keys::Mark, place, 0, 255, 0));
  if (const auto color = v.find(keys::Color); color != v.end()) o.DefaultColor = ColorValue(*color, Key(place, keys::Color));
  if (const auto array = v.find(keys::Array); array != v.end()) {
    if (!array->is_string()) Expected(Key(place, keys::Array), "the name of an archive's array", *array);
    o.Array = array->get<std::string>();
  }
  o.Delimiter = Choice(v, keys::Delimiter, place, data::TDelimiter::Blanks, data::DelimiterName, data::ParseDelimiter);
  o.Header = Choice(v, keys::Header, place, data::THeader::Absent, data::HeaderName, data::ParseHeader);
  o.DecimalComma = Flag(v, keys::DecimalComma, place);
  o.SkipBadRows = Flag(v, keys::SkipBadRows, place);
  o.AllowEmpty = Flag(v, keys::AllowEmpty, place);
  return d;
}

// The elements of a list, each read by parse(element, index).
template <class T, class Parse>
std::vector<T> List(const json& list, const std::string& place, Parse parse) {
  std::vector<T> values;
  for (std::size_t i = 0; i < Array(list, place).size(); ++i) values.push_back(parse(list[i], i));
  return values;
}

// ---- Keys ----

// {"colormap": NAME, "color-range": [LO, HI], "log-color": true, "name": TEXT}: the range
// is needed, since a bar shows one.
TColorBar ParseColorBar(const json& v) {
  const std::string place(keys::ColorBar);
  Object(v, place, keys::ColorBarKeys);
  if (!v.contains(keys::ColorRange))
    throw ESceneError(place, "the key " + Quoted(keys::ColorRange) + " is missing");
  const data::TValueColors colors = ValueColors(v, place);
  TColorBar bar{platform::TColorScale(platform::TColorMap(colors.Map), (*colors.Range)[0], (*colors.Range)[1], colors.Log),
                {}};
  if (const auto name = v.find(keys::Name); name != v.end()) {
    if (!name->is_string()) Expected(Key(place, keys::Name), "the value's name", *name);
    bar.Name = name->get<std::string>();
  }
  return bar;
}

// {"text": TEXT, "color": COLOUR}
TLegendEntry ParseLegendLine(const json& v, std::size_t index) {
  const std::string place = Index(std::string(keys::Legend), index);
  Object(v, place, keys::LegendLine);
  for (const std::string_view key : keys::LegendLine)
    if (!v.contains(key)) throw ESceneError(place, "the key " + Quoted(key) + " is missing");
  const json& text = v[std::string(keys::Text)];
  if (!text.is_string()) Expected(Key(place, keys::Text), "a text", text);
  return {text.get<std::string>(), ColorValue(v[std::string(keys::Color)], Key(place, keys::Color))};
}

// One item, built from its keys' values as they arrive; checked as a whole at its end.
class TItemReader {
 public:
  void Begin(std::size_t index) {
    FIndex = index;
    FItem = TSceneItem{};
    FSeen = 0;
  }

  void Key(const std::string& key) {
    const auto it = std::find(keys::Item.begin(), keys::Item.end(), key);
    if (it == keys::Item.end()) throw ESceneError(Place(), "unknown key " + QuotedKey(key));
    FKey = static_cast<TItemKey>(it - keys::Item.begin());
    if (Seen(FKey)) throw ESceneError(Place(), "the key " + QuotedKey(key) + " appears twice");
    FSeen |= 1u << FKey;
  }

  void Value(const json& v) {
    if (FKey >= kyX && FKey <= kyZ2 && v.is_number()) {  // the common case, without building a place
      double* const coordinates[] = {&FItem.X, &FItem.Y, &FItem.Z, &FItem.X2, &FItem.Y2, &FItem.Z2};
      *coordinates[FKey - kyX] = v.get<double>();
      return;
    }
    if (const auto kind = FKey == kyKind ? Kind(v) : std::nullopt) {
      FItem.Kind = *kind;
      return;
    }
    if (FKey == kyMark && v.is_number_unsigned() && v.get<std::uint64_t>() <= 255) {
      FItem.Mark = static_cast<std::uint8_t>(v.get<std::uint64_t>());
      return;
    }
    // What is left is a colour, or a fault to name.
    const std::string place = ValuePlace();
    switch (FKey) {
      case kyKind:
        throw ESceneError(place, Alternatives(KindNames) + " expected, not " + Shown(v));
      case kyColor:
        FItem.Color = ColorValue(v, place);
        break;
      case kyMark:
        Integer(v, place, 0, 255);  // raises: the valid codes were taken above
        break;
      default:
        Expected(place, "a number", v);
    }
  }

  // The place of the value of the key just read.
  std::string ValuePlace() const { return scene::Key(Place(), KeyName(FKey)); }

  const TSceneItem& End() const {
    if (!Seen(kyKind)) throw ESceneError(Place(), "the key " + Quoted(KeyName(kyKind)) + " is missing");
    for (const TItemKey key : {kyX2, kyY2, kyZ2})
      if (FItem.Kind != ikLine && Seen(key))
        throw ESceneError(scene::Key(Place(), KeyName(key)), "only a " + Quoted(NameOf(KindNames, ikLine)) + " has a second point");
    if (FItem.Kind != ikMark && Seen(kyMark))
      throw ESceneError(scene::Key(Place(), KeyName(kyMark)), "only a " + Quoted(NameOf(KindNames, ikMark)) + " has a mark code");
    return FItem;
  }

 private:
  bool Seen(TItemKey key) const { return FSeen & (1u << key); }
  std::string Place() const { return Index(std::string(keys::Items), FIndex); }

  static std::optional<TItemKind> Kind(const json& v) {
    return v.is_string() ? ValueNamed(KindNames, v.get_ref<const std::string&>()) : std::nullopt;
  }

  std::size_t FIndex = 0;
  TSceneItem FItem;
  TItemKey FKey = kyKind;
  std::uint32_t FSeen = 0;
};

// A small JSON value built from parser events: the settings around the items. A key that
// appears twice in one object is refused with its place, as the parser itself keeps only
// the last value.
class TValueBuilder {
 public:
  bool Active() const { return FActive; }
  void Begin(std::string place) {
    FRoot = json();
    FRootPlace = std::move(place);
    FActive = true;
  }
  // Each returns true when the value is complete.
  bool Value(json v) {
    if (FOpen.empty()) {
      FRoot = std::move(v);
      return Complete();
    }
    Add(std::move(v));
    return false;
  }
  void Open(json container) {
    if (FOpen.empty()) {
      FOpen.push_back({&(FRoot = std::move(container)), {}});
      return;
    }
    std::string key = FOpen.back().Container->is_object() ? FKey : std::string();
    FOpen.push_back({&Add(std::move(container)), std::move(key)});
  }
  bool Close() {
    FOpen.pop_back();
    return FOpen.empty() && Complete();
  }
  void Key(std::string key) { FKey = std::move(key); }
  json Take() { return std::move(FRoot); }

  // Where the next value goes: the setting itself, the next element of the innermost
  // open list, or the key just read in the innermost open object.
  std::string NextPlace() const {
    if (FOpen.empty()) return FRootPlace;
    const json& container = *FOpen.back().Container;
    return container.is_array() ? Index(Place(), container.size()) : scene::Key(Place(), FKey);
  }

 private:
  struct TOpen {
    json* Container;
    std::string Key;  // its key in the object that holds it
  };

  // Where the innermost open container stands, worked out only for a fault: each open
  // list's last element or each open object's key is the way in.
  std::string Place() const {
    std::string place = FRootPlace;
    for (std::size_t i = 1; i < FOpen.size(); ++i) {
      const json& parent = *FOpen[i - 1].Container;
      place =
          parent.is_array() ? Index(std::move(place), parent.size() - 1) : scene::Key(std::move(place), FOpen[i].Key);
    }
    return place;
  }

  json& Add(json v) {
    json& container = *FOpen.back().Container;
    if (container.is_array()) {
      container.push_back(std::move(v));
      return container.back();
    }
    if (container.contains(FKey)) throw ESceneError(Place(), "the key " + QuotedKey(FKey) + " appears twice");
    return container[FKey] = std::move(v);
  }
  bool Complete() {
    FActive = false;
    return true;
  }

  json FRoot;
  std::string FRootPlace;
  std::vector<TOpen> FOpen;  // the containers still open, innermost last
  std::string FKey;
  bool FActive = false;
};

// The characters of a stream, read a block at a time: the parser takes them one by one,
// which a stream's own per-character reads make several times slower.
class TBlockReader {
 public:
  explicit TBlockReader(std::istream& in) : FIn(in) { Refill(); }
  bool AtEnd() const { return FPos == FSize; }
  char Current() const { return FBlock[FPos]; }
  void Advance() {
    FLast = FBlock[FPos];
    if (FLast == '\n') {
      ++FLine;
      FPreviousLineStart = FLineStart;
      FLineStart = FTaken + 1;
    }
    ++FTaken;
    if (++FPos == FSize) Refill();
  }

  // For a reader of its own beside the parser: the characters not yet taken; more of them
  // after these (false at the end of the stream, or when they fill the block); the next n
  // taken, n at least 1.
  std::string_view Rest() const { return {FBlock.data() + FPos, FSize - FPos}; }
  bool Fetch() {
    const std::size_t kept = FSize - FPos;
    if (kept == FBlock.size()) return false;
    std::memmove(FBlock.data(), FBlock.data() + FPos, kept);
    FIn.read(FBlock.data() + kept, static_cast<std::streamsize>(FBlock.size() - kept));
    const auto got = static_cast<std::size_t>(FIn.gcount());
    FPos = 0;
    FSize = kept + got;
    return got > 0;
  }
  void Take(std::size_t n) {
    const char* const from = FBlock.data() + FPos;
    const char* const end = from + n;
    for (const char* q = from; (q = static_cast<const char*>(std::memchr(q, '\n', end - q))); ++q) {
      ++FLine;
      FPreviousLineStart = FLineStart;
      FLineStart = FTaken + static_cast<std::uint64_t>(q - from) + 1;
    }
    FTaken += n;
    FLast = end[-1];
    FPos += n;
    if (FPos == FSize) Refill();
  }
  // The line of the next character, and the characters taken before it on that line.
  std::uint64_t Line() const { return FLine; }
  std::uint64_t LineChars() const { return FTaken - FLineStart; }

  // The parser has taken this many characters, the last of them `Last()`.
  std::uint64_t Taken() const { return FTaken; }
  char Last() const { return FLast; }
  // "line 2, column 7" for the character at `offset` (counted from 0), on the line of the
  // last character taken or the one before; columns count bytes, as the parser's own
  // messages do.
  std::string PlaceOf(std::uint64_t offset) const {
    const bool previous = offset < FLineStart;
    return "line " + std::to_string(previous ? FLine - 1 : FLine) + ", column " +
           std::to_string(offset - (previous ? FPreviousLineStart : FLineStart) + 1);
  }

  // The parser's view: an input iterator; any two at the end compare equal.
  class TIterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    explicit TIterator(TBlockReader* reader = nullptr) : FReader(reader) {}
    char operator*() const { return FReader->Current(); }
    TIterator& operator++() {
      FReader->Advance();
      return *this;
    }
    friend bool operator==(const TIterator& a, const TIterator& b) { return a.AtEnd() == b.AtEnd(); }

   private:
    bool AtEnd() const { return !FReader || FReader->AtEnd(); }
    TBlockReader* FReader;
  };

 private:
  void Refill() {
    FIn.read(FBlock.data(), static_cast<std::streamsize>(FBlock.size()));
    FSize = static_cast<std::size_t>(FIn.gcount());
    FPos = 0;
  }

  std::istream& FIn;
  std::array<char, 1 << 16> FBlock;
  std::size_t FPos = 0;
  std::size_t FSize = 0;
  std::uint64_t FTaken = 0;
  char FLast = 0;
  std::uint64_t FLine = 1, FLineStart = 0, FPreviousLineStart = 0;  // offsets of the lines' first characters
};


// An item of the common shape at the start of a text, with the blanks and the comma up to
// the next item or the blanks up to the list's end: an object of the item's keys, each
// once, strings of plain ASCII without escapes, numbers as JSON writes them that a double
// holds, a mark code 0..255, a colour the chart takes, and the checks of TItemReader::End
// met. Whatever is not so is left to the parser, which reads it as it reads every item.
class TPlainItemScan {
 public:
  enum TResult { Plain, NotPlain, RunsPast };

  explicit TPlainItemScan(std::string_view text) : FBegin(text.data()), FP(text.data()), FEnd(text.data() + text.size()) {}

  TResult Scan(TSceneItem& item) {
    item = TSceneItem{};
    std::uint32_t seen = 0;
    if (!Char('{')) return Failed();
    do {
      std::string_view name;
      if (!Char('"') || !String(name)) return Failed();
      const auto known = std::find(keys::Item.begin(), keys::Item.end(), name);
      if (known == keys::Item.end()) return NotPlain;
      const auto key = static_cast<TItemKey>(known - keys::Item.begin());
      if (seen & (1u << key)) return NotPlain;
      seen |= 1u << key;
      if (!Char(':') || !Value(key, item)) return Failed();
    } while (Char(','));
    if (FRunsPast || !Char('}')) return Failed();
    constexpr std::uint32_t secondPoint = 1u << kyX2 | 1u << kyY2 | 1u << kyZ2;
    if (!(seen & 1u << kyKind) || (item.Kind != ikLine && (seen & secondPoint)) ||
        (item.Kind != ikMark && (seen & 1u << kyMark)))
      return NotPlain;
    return Follows();
  }
  // The characters of the item and what follows it, after Plain.
  std::size_t Length() const { return static_cast<std::size_t>(FP - FBegin); }

 private:
  TResult Failed() const { return FRunsPast ? RunsPast : NotPlain; }
  // The list's end, or another item after a comma; the text up to either is the item's.
  TResult Follows() {
    Blanks();
    if (FP == FEnd) return RunsPast;
    if (*FP == ']') return Plain;
    if (*FP != ',') return NotPlain;
    ++FP;
    Blanks();
    if (FP == FEnd) return RunsPast;
    return *FP == '{' ? Plain : NotPlain;
  }

  bool Value(TItemKey key, TSceneItem& item) {
    switch (key) {
      case kyKind: {
        std::string_view name;
        if (!Char('"') || !String(name)) return false;
        const auto kind = ValueNamed(KindNames, name);
        if (kind) item.Kind = *kind;
        return kind.has_value();
      }
      case kyMark: return Mark(item.Mark);
      case kyColor: return Color(item.Color);
      default: {
        double* const coordinates[] = {&item.X, &item.Y, &item.Z, &item.X2, &item.Y2, &item.Z2};
        return Number(*coordinates[key - kyX]);
      }
    }
  }

  void Blanks() {
    while (FP < FEnd && (*FP == ' ' || *FP == '\n' || *FP == '\r' || *FP == '\t')) ++FP;
  }
  bool Past() {
    FRunsPast = true;
    return false;
  }
  // Each is false where the text is not plain, or ends (FRunsPast).
  bool Char(char c) {
    Blanks();
    if (FP == FEnd) return Past();
    if (*FP != c) return false;
    ++FP;
    return true;
  }
  bool String(std::string_view& text) {
    const char* const start = FP;
    for (; FP < FEnd && *FP != '"'; ++FP)
      if (*FP < 0x20 || *FP > 0x7E || *FP == '\\') return false;
    if (FP == FEnd) return Past();
    text = {start, static_cast<std::size_t>(FP - start)};
    ++FP;
    return true;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  // A JSON number's characters from FP: whether it is one that ends before the text does
  // (at a blank, a comma or a closing bracket), its end, and whether it is an integer.
  bool NumberToken(const char*& stop, bool& integer) {
    Blanks();
    const char* q = FP;
    const auto digits = [&] {
      const char* first = q;
      while (q < FEnd && IsDigit(*q)) ++q;
      return q > first;
    };
    if (q < FEnd && *q == '-') ++q;
    if (q < FEnd && *q == '0') {
      ++q;
    } else if (!digits()) {
      return q == FEnd ? Past() : false;
    }
    integer = true;
    if (q < FEnd && *q == '.') {
      integer = false;
      ++q;
      if (!digits()) return q == FEnd ? Past() : false;
    }
    if (q < FEnd && (*q == 'e' || *q == 'E')) {
      integer = false;
      ++q;
      if (q < FEnd && (*q == '+' || *q == '-')) ++q;
      if (!digits()) return q == FEnd ? Past() : false;
    }
    if (q == FEnd) return Past();
    stop = q;
    return *q == ',' || *q == '}' || *q == ']' || *q == ' ' || *q == '\n' || *q == '\r' || *q == '\t';
  }
  // As the parser takes a number: an integer as a signed or unsigned 64-bit one, anything
  // else (or beyond those) as a double, which must be finite.
  bool Number(double& value) {
    const char* stop;
    bool integer;
    if (!NumberToken(stop, integer)) return false;
    if (integer) {
      std::int64_t i;
      std::uint64_t u;
      if (*FP == '-' ? std::from_chars(FP, stop, i).ec == std::errc() : false) {
        value = static_cast<double>(i);
        FP = stop;
        return true;
      }
      if (*FP != '-' && std::from_chars(FP, stop, u).ec == std::errc()) {
        value = static_cast<double>(u);
        FP = stop;
        return true;
      }
    }
    if (std::from_chars(FP, stop, value).ec != std::errc()) return false;
    FP = stop;
    return true;
  }
  bool Mark(std::uint8_t& mark) {
    const char* stop;
    bool integer;
    unsigned code;
    if (!NumberToken(stop, integer) || !integer || *FP == '-' || std::from_chars(FP, stop, code).ec != std::errc() ||
        code > 255)
      return false;
    mark = static_cast<std::uint8_t>(code);
    FP = stop;
    return true;
  }
  // A colour as the parser's value would give it; one the chart refuses is the parser's
  // to name.
  bool Color(std::optional<TColor>& color) {
    json value;
    Blanks();
    if (FP < FEnd && *FP == '"') {
      std::string_view name;
      ++FP;
      if (!String(name)) return false;
      value = std::string(name);
    } else {
      const char* stop;
      bool integer;
      std::int64_t i;
      std::uint64_t u;
      if (!NumberToken(stop, integer) || !integer) return false;
      if (*FP == '-' ? std::from_chars(FP, stop, i).ec != std::errc() : std::from_chars(FP, stop, u).ec != std::errc())
        return false;
      value = *FP == '-' ? json(i) : json(u);
      FP = stop;
    }
    try {
      color = ColorValue(value, std::string());
    } catch (const ESceneError&) {
      return false;
    }
    return true;
  }

  const char* FBegin;
  const char* FP;
  const char* FEnd;
  bool FRunsPast = false;
};

// The characters read beside the parser, which counts lines and columns only of what it
// reads itself: the places in its messages from then on are moved on by them.
struct TReadBeside {
  std::uint64_t Chars = 0;
  std::uint64_t FromLine = 0, FromColumn = 0;  // the parser's place when they began
  std::uint64_t ToLine = 0, ToColumn = 0;      // the place after them

  // A message's "at line L, column C" as the file has it.
  std::string Moved(std::string message) const {
    constexpr std::string_view atLine = "at line ", column = ", column ";
    const std::size_t at = message.find(atLine);
    if (!Chars || at == std::string::npos) return message;
    std::uint64_t line = 0, col = 0;
    const char* const text = message.data();
    const char* const end = text + message.size();
    const auto [afterLine, e1] = std::from_chars(text + at + atLine.size(), end, line);
    if (e1 != std::errc() || std::string_view(afterLine, end - afterLine).substr(0, column.size()) != column) return message;
    const auto [afterColumn, e2] = std::from_chars(afterLine + column.size(), end, col);
    if (e2 != std::errc()) return message;
    const bool sameLine = line == FromLine;
    const std::string place = std::string(atLine) + std::to_string(sameLine ? ToLine : line + ToLine - FromLine) +
                              std::string(column) + std::to_string(sameLine ? ToColumn + col - FromColumn : col);
    return message.replace(at, static_cast<std::size_t>(afterColumn - (text + at)), place);
  }
};

// The parser's events for a whole scene: the top object's settings are built as small
// values, the items are read one by one and passed on in batches.
class TSceneHandler : public nlohmann::json_sax<json> {
 public:
  TSceneHandler(const TSceneItemSink& sink, TBlockReader& reader) : FSink(sink), FReader(reader) {
    FBatch.reserve(ItemBatchSize);
  }

  TSceneSettings Finish() {
    TSceneSettings s;
    s.Width = Size(keys::Width);
    s.Height = Size(keys::Height);
    if (const json* list = Setting(keys::Properties))
      s.Properties = List<TSceneProperty>(*list, std::string(keys::Properties), ParseProperty);
    if (const json* list = Setting(keys::Mouse))
      s.Mouse = List<TSceneMouseMove>(*list, std::string(keys::Mouse), ParseMouseMove);
    if (const json* list = Setting(keys::Data)) s.Data = List<TSceneData>(*list, std::string(keys::Data), ParseData);
    if (const json* bar = Setting(keys::ColorBar)) s.ColorBar = ParseColorBar(*bar);
    if (const json* list = Setting(keys::Legend))
      s.Legend = List<TLegendEntry>(*list, std::string(keys::Legend), ParseLegendLine);
    return s;
  }

  bool null() override { return Scalar(json()); }
  bool boolean(bool v) override { return Scalar(json(v)); }
  bool number_integer(number_integer_t v) override { return Scalar(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Scalar(json(v)); }
  bool string(string_t& v) override { return Scalar(json(std::move(v))); }
  bool binary(binary_t&) override { return true; }  // JSON text has no binary values

  bool start_object(std::size_t) override {
    if (FValue.Active()) {
      FValue.Open(json::object());
    } else if (FAt == TAt::Start) {
      FAt = TAt::Top;
    } else if (FAt == TAt::ItemList) {
      FItem.Begin(FItemCount);
      FAt = TAt::Item;
    } else {
      Unexpected(json::object());
    }
    return true;
  }

  bool end_object() override {
    if (FValue.Active()) {
      if (FValue.Close()) Keep();
    } else if (FAt == TAt::Item) {
      Push(FItem.End());
      FAt = TAt::ItemList;
    } else {
      FAt = TAt::End;
    }
    return true;
  }

  bool start_array(std::size_t) override {
    if (FValue.Active()) {
      FValue.Open(json::array());
    } else if (FAt == TAt::ItemsValue) {
      FAt = TAt::ItemList;
      if (ReadPlainItemsDirectly) ReadPlainItems();
    } else {
      Unexpected(json::array());
    }
    return true;
  }

  bool end_array() override {
    if (FValue.Active()) {
      if (FValue.Close()) Keep();
    } else {
      Flush();
      FAt = TAt::Top;
    }
    return true;
  }

  bool key(string_t& key) override {
    if (FValue.Active()) {
      FValue.Key(std::move(key));
    } else if (FAt == TAt::Item) {
      FItem.Key(key);
    } else {
      TopKey(std::move(key));
    }
    return true;
  }

  // `position` is just after the token the parser took last.
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::json::exception& e) override {
    RefuseNul();
    constexpr int NumberOverflow = 406;  // the one fault after a whole value: a number beyond double
    if (e.id == NumberOverflow)
      throw ESceneError(ValuePlace(), "a number within the range of a double expected, not " +
                                          platform::Abridged(token) + " (at " +
                                          FReader.PlaceOf(position + FBeside.Chars - token.size()) +
                                          ")");
    // Drop the library's "[json.exception.parse_error.101] " prefix, and abridge the text
    // it quotes as last read, which may be a whole long string.
    std::string message = e.what();
    const auto start = message.find("] ");
    if (start != std::string::npos) message.erase(0, start + 2);
    throw ESceneError("JSON", AbridgedLastRead(FBeside.Moved(std::move(message))));
  }

  // The parser takes a NUL byte for the end of the text: it reports an unexpected end, or
  // ends the scene there and ignores what follows. JSON holds a NUL only in a string,
  // written \u0000.
  void RefuseNul() const {
    if (FReader.Taken() > 0 && FReader.Last() == '\0')
      throw ESceneError("JSON", "parse error at " + FReader.PlaceOf(FReader.Taken() - 1) +
                                    ": a NUL byte, which JSON text holds only as \\u0000 in a string");
  }

 private:
  enum class TAt { Start, Top, ItemsValue, ItemList, Item, End };

  void TopKey(std::string key) {
    if (std::find(keys::Scene.begin(), keys::Scene.end(), key) == keys::Scene.end())
      throw ESceneError("scene", "unknown key " + QuotedKey(key));
    if (std::find(FKeys.begin(), FKeys.end(), key) != FKeys.end())
      throw ESceneError("scene", "the key " + QuotedKey(key) + " appears twice");
    FKeys.push_back(key);
    if (key == keys::Items) {
      FAt = TAt::ItemsValue;
    } else {
      FValue.Begin(key);
      FSettingKey = std::move(key);
    }
  }

  bool Scalar(json v) {
    if (FValue.Active()) {
      if (FValue.Value(std::move(v))) Keep();
    } else if (FAt == TAt::Item) {
      FItem.Value(v);
    } else {
      Unexpected(v);
    }
    return true;
  }

  // Where the value being read stands.
  std::string ValuePlace() const {
    if (FValue.Active()) return FValue.NextPlace();
    switch (FAt) {
      case TAt::Item:
        return FItem.ValuePlace();
      case TAt::ItemsValue:
        return "items";
      case TAt::ItemList:
        return Index("items", FItemCount);
      default:
        return "scene";
    }
  }

  // A value where the scene's shape wants another.
  [[noreturn]] void Unexpected(const json& v) {
    switch (FAt) {
      case TAt::ItemsValue:
        Expected(std::string(keys::Items), "a list", v);
      case TAt::ItemList:
        Expected(Index(std::string(keys::Items), FItemCount), "an object", v);
      case TAt::Item:
        FItem.Value(v);
        break;  // raises the key's own type error
      default:
        break;
    }
    Expected("scene", "an object", v);
  }

  void Keep() { FSettings.emplace_back(std::move(FSettingKey), FValue.Take()); }

  const json* Setting(std::string_view key) const {
    for (const auto& [name, value] : FSettings)
      if (name == key) return &value;
    return nullptr;
  }

  int Size(std::string_view key) const {
    const json* v = Setting(key);
    if (!v) throw ESceneError(std::string(key), "the key is missing");
    return static_cast<int>(Integer(*v, std::string(key), 1, MaxSceneSize));
  }

  // The parser has just taken the items list's opening bracket, and expects an item or
  // the list's end: the items of the common shape are read here, up to the first that is
  // not, which the parser then reads as the list's next element.
  void ReadPlainItems() {
    FBeside.FromLine = FReader.Line();
    FBeside.FromColumn = FReader.LineChars();
    for (TSceneItem item;;) {
      TPlainItemScan scan(FReader.Rest());
      const TPlainItemScan::TResult result = scan.Scan(item);
      if (result == TPlainItemScan::RunsPast && FReader.Fetch()) continue;
      if (result != TPlainItemScan::Plain) break;
      FBeside.Chars += scan.Length();
      FReader.Take(scan.Length());
      Push(item);
    }
    FBeside.ToLine = FReader.Line();
    FBeside.ToColumn = FReader.LineChars();
  }

  void Push(const TSceneItem& item) {
    FBatch.push_back(item);
    ++FItemCount;
    if (FBatch.size() == ItemBatchSize) Flush();
  }

  void Flush() {
    if (!FBatch.empty()) FSink(FBatch);
    FBatch.clear();
  }

  const TSceneItemSink& FSink;
  TBlockReader& FReader;
  TReadBeside FBeside;
  TAt FAt = TAt::Start;
  TValueBuilder FValue;
  std::string FSettingKey;
  std::vector<std::string> FKeys;
  std::vector<std::pair<std::string, json>> FSettings;
  TItemReader FItem;
  std::size_t FItemCount = 0;
  std::vector<TSceneItem> FBatch;
};

}  // namespace

std::string DataPath(const std::string& file, const std::string& scenePath) {
  const std::filesystem::path path(file);
  if (path.is_absolute() || scenePath.empty()) return file;
  return (std::filesystem::path(scenePath).parent_path() / path).string();
}

TSceneSettings ReadScene(std::istream& in, const TSceneItemSink& sink) {
  TBlockReader reader(in);
  TSceneHandler handler(sink, reader);
  json::sax_parse(TBlockReader::TIterator(&reader), TBlockReader::TIterator(), &handler);
  handler.RefuseNul();
  return handler.Finish();
}

void AppendSceneItem(TRot3D& chart, const TSceneItem& item) {
  if (item.Color) chart.SetDataColor(*item.Color);
  switch (item.Kind) {
    case ikMark:  // a point keeps its own colour, as the points of every front end do
      chart.AddMarkedPoints({1, {&item.X, 0}, {&item.Y, 0}, {&item.Z, 0}}, item.Mark);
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
    case ikEnd:
      break;
  }
}

}  // namespace rot3d::scene
