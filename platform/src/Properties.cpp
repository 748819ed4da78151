/*
 * Gives access to published properties by name, through the tables of class descriptions linked by
 * Parent. SetPropertyByName finds the entry, has the value made and hands it to the entry's Write;
 * GetPropertyByName and ListProperties go through Read. The propvalue functions turn the variant
 * value into the type a setter needs and throw EPropertyError when it does not fit. FontParts
 * builds entries that present the parts of one font as separate properties.
 */
#include <rot3d/platform/Properties.h>

#include <rot3d/platform/ColorText.h>

#include <cmath>

#include <rot3d/platform/Component.h>
#include <rot3d/platform/Text.h>

namespace rot3d::platform {
namespace {

// Searches the class and its ancestors. A failed search collects all published names, inherited
// ones included, so that the message can suggest the nearest.
const TPropInfo& PublishedProperty(const TClassInfo& info, std::string_view name) {
  if (const TPropInfo* prop = info.FindProperty(name)) return *prop;
  std::vector<std::string> names;
  for (const TPropInfo* p : info.AllProperties()) names.push_back(p->Name);
  const std::string nearest = NearestName(name, names);
  throw EUnknownProperty("property " + Abridged(name) + ": unknown" +
                         (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
}

// A refused value as its message shows it.
std::string Refused(const TPropValue& value) { return Abridged(PropValueToString(value)); }

}  // namespace

// With Low 1 and a HighProperty of Count the text is 1..Count: the name of the limiting property
// takes the place of the fixed upper limit.
std::string TPropRange::Text() const {
  std::string text = ShortestText(Low) + ".." + (HighProperty.empty() ? ShortestText(High) : std::string(HighProperty));
  return BelowIgnored ? text + " (below " + ShortestText(Low) + " ignored)" : text;
}

// Ancestors' properties come first, the root's at the front. The pointers refer into the
// Properties vectors, which must not change while the result is in use.
std::vector<const TPropInfo*> TClassInfo::AllProperties() const {
  std::vector<const TPropInfo*> all = Parent ? Parent->AllProperties() : std::vector<const TPropInfo*>{};
  for (const auto& p : Properties) all.push_back(&p);
  return all;
}

// The class's own entries are searched before the parent's, so a redeclared property hides the
// inherited one here, though AllProperties lists both.
const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  for (const auto& p : Properties)
    if (p.Name == name) return &p;
  return Parent ? Parent->FindProperty(name) : nullptr;
}

const TEventInfo* TClassInfo::FindEvent(std::string_view name) const {
  for (const auto& e : Events)
    if (e.Name == name) return &e;
  return Parent ? Parent->FindEvent(name) : nullptr;
}

// Compares addresses, so each class must have a single description object. A class counts as
// inheriting from itself.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &other) return true;
  return false;
}

std::string PropValueToString(const TPropValue& value) {
  struct TValueText {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return ShortestText(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::vector<std::string>& list) const {
      std::string text = "[";
      text += JoinNames(list);
      return text + "]";
    }
    // A component is shown only as present or nil, so this text cannot be turned back into the
    // reference.
    std::string operator()(TComponent* c) const { return c ? "(component)" : "nil"; }
  };
  return std::visit(TValueText{}, value);
}

void SetPropertyByName(TObject& object, std::string_view name, const TPropValue& value) {
  SetPropertyByName(object, name, [&value](const TPropInfo&) { return value; });
}

// The value is made only once the property is known, so makeValue can choose by the property's
// type or limits.
void SetPropertyByName(TObject& object, std::string_view name, const TPropValueMaker& makeValue) {
  const TPropInfo& prop = PublishedProperty(object.ClassInfo(), name);
  // Making the value lies inside the try as well, so its errors also gain the property's name. The
  // lookup stays outside because its message already carries the name.
  try {
    prop.Write(object, makeValue(prop));
  } catch (const Exception& e) {
    throw EPropertyError("property " + prop.Name + ": " + e.Message());
  }
}

TPropValue GetPropertyByName(const TObject& object, std::string_view name) {
  return PublishedProperty(object.ClassInfo(), name).Read(object);
}

// The listing holds pointers to the class's entries beside the values read from this object.
std::vector<TPropListing> ListProperties(const TObject& fresh) {
  std::vector<TPropListing> listing;
  for (const TPropInfo* prop : fresh.ClassInfo().AllProperties()) listing.push_back({prop, prop->Read(fresh)});
  return listing;
}

namespace props {

// Each part is written by copying the whole font, changing one field and passing the copy to set,
// so the owner's setter sees a complete font and can compare it with the old one.
std::vector<TPropInfo> FontParts(std::function<const TFont&(const TObject&)> get,
                                 std::function<void(TObject&, const TFont&)> set) {
  constexpr int MaxHeight = 32767;
  const auto part = [&](TPropInfo p, auto read, auto change) {
    // The accessors outlive this call, so they capture get, set and the part's functions by value.
    p.Read = [get, read](const TObject& o) { return TPropValue{read(get(o))}; };
    p.Write = [get, set, change](TObject& o, const TPropValue& v) {
      TFont font = get(o);
      change(font, v);
      set(o, font);
    };
    return p;
  };
  // Shared by Font.Height and Font.Size, which therefore accept the same range, negative values
  // included.
  const auto toHeight = [](const TPropValue& v) {
    return static_cast<int>(propvalue::ToInteger(v, -MaxHeight, MaxHeight));
  };
  TPropInfo style{"Font.Style", TPropType::Set};
  SetEnumNames<TFontStyle>(style);
  // Copied now because style is moved into its part below, while both accessors still need the
  // names.
  const std::vector<std::string> styleNames = style.Names;
  std::vector<TPropInfo> parts;
  parts.push_back(part(
      {"Font.Name", TPropType::String}, [](const TFont& f) { return f.Name(); },
      [](TFont& f, const TPropValue& v) { f.SetName(propvalue::ToString(v)); }));
  parts.push_back(part(
      {"Font.Height", TPropType::Integer, -MaxHeight, MaxHeight}, [](const TFont& f) { return std::int64_t{f.Height()}; },
      [toHeight](TFont& f, const TPropValue& v) { f.SetHeight(toHeight(v)); }));
  parts.push_back(part(
      {"Font.Size", TPropType::Integer, -MaxHeight, MaxHeight}, [](const TFont& f) { return std::int64_t{f.Size()}; },
      [toHeight](TFont& f, const TPropValue& v) { f.SetSize(toHeight(v)); }));
  parts.push_back(part(
      {"Font.Color", TPropType::Color, std::numeric_limits<TColor>::min(), std::numeric_limits<TColor>::max()},
      [](const TFont& f) { return std::int64_t{f.Color()}; },
      [](TFont& f, const TPropValue& v) { f.SetColor(propvalue::ToColor(v)); }));
  parts.push_back(part(
      std::move(style), [styleNames](const TFont& f) { return propvalue::SetBitsToNames(f.Style().ToBits(), styleNames); },
      [styleNames](TFont& f, const TPropValue& v) {
        f.SetStyle(TFontStyles::FromBits(propvalue::ToSetBits(v, styleNames)));
      }));
  return parts;
}

}  // namespace props

namespace propvalue {

bool ToBoolean(const TPropValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  throw EPropertyError("a boolean expected, not " + Refused(v));
}

// Both limits are inclusive. Only an integer value is accepted: a floating-point 3.0 is refused,
// not converted.
std::int64_t ToInteger(const TPropValue& v, std::int64_t min, std::int64_t max) {
  const std::int64_t* i = std::get_if<std::int64_t>(&v);
  if (!i) throw EPropertyError("an integer expected, not " + Refused(v));
  if (*i < min || *i > max)
    throw EPropertyError("the integer " + std::to_string(*i) + " is outside " + RangeText(min, max));
  return *i;
}

// Integers are accepted too; beyond 2^53 in magnitude they may be rounded to the nearest double.
double ToFloat(const TPropValue& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  throw EPropertyError("a number expected, not " + Refused(v));
}

std::string ToString(const TPropValue& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  throw EPropertyError("a string expected, not " + Refused(v));
}

// Takes a colour text or an integer within TColor's range. A text error is rethrown as
// EPropertyError, so callers meet one kind of error for a refused value.
TColor ToColor(const TPropValue& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) {
    try {
      return ColorOfText(*s);
    } catch (const EColorText& e) {
      throw EPropertyError(e.what());
    }
  }
  // Testing the type first lets other kinds of value reach the message about colours instead of
  // ToInteger's about integers.
  if (std::get_if<std::int64_t>(&v))
    return static_cast<TColor>(ToInteger(v, std::numeric_limits<TColor>::min(), std::numeric_limits<TColor>::max()));
  throw EPropertyError("a colour expected, not " + Refused(v));
}

// The result is the name's position in names, so their order must match the enumeration's values
// from 0 up. The match is exact, including case.
int ToOrdinal(const TPropValue& v, const std::vector<std::string>& names) {
  const std::string* s = std::get_if<std::string>(&v);
  if (!s) throw EPropertyError("an identifier expected, not " + Refused(v));
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == *s) return static_cast<int>(i);
  throw EPropertyError("unknown value " + Abridged(*s) + "; the values are " + JoinNames(names));
}

// Bit i stands for names[i]: with names a, b, c the list c, a gives 4 | 1 = 5. Repeated names
// change nothing, an empty list gives 0, and an unknown name throws from ToOrdinal. The shift
// requires names to hold at most 32 entries.
std::uint32_t ToSetBits(const TPropValue& v, const std::vector<std::string>& names) {
  const auto* list = std::get_if<std::vector<std::string>>(&v);
  if (!list) throw EPropertyError("a set expected, not " + Refused(v));
  std::uint32_t bits = 0;
  for (const auto& name : *list) bits |= std::uint32_t{1} << ToOrdinal(TPropValue{name}, names);
  return bits;
}

// The reverse of ToSetBits, in the order of names: 5 gives a, c whatever order was written. Bits
// beyond the last name are dropped.
std::vector<std::string> SetBitsToNames(std::uint32_t bits, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (bits & (std::uint32_t{1} << i)) out.push_back(names[i]);
  return out;
}

}  // namespace propvalue
}  // namespace rot3d::platform
