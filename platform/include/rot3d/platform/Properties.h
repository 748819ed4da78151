#pragma once
// Published properties: each class describes the properties it publishes (name, type,
// read, write, and for listings the range a write clamps to) so that form descriptions,
// scenes and bindings set them by name, in order, through their setters. Everything that
// writes a property by name goes through SetPropertyByName, whose errors all read
// "property X: ...".
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/Events.h>
#include <rot3d/platform/Font.h>
#include <rot3d/platform/Types.h>

namespace rot3d::platform {

class TObject;
class TComponent;

enum class TPropType { Boolean, Integer, Float, String, Color, Enumeration, Set, Component };

// A property value as a description gives it: enumeration values and colour names as
// identifiers (strings), sets as lists of identifiers, references as resolved objects.
using TPropValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>, TComponent*>;

// The values a property's setter keeps as they are; it clamps the others into the range,
// except that a range IgnoringBelow() leaves the property unchanged for a value below Low.
struct TPropRange {
  constexpr TPropRange(double low, double high) : Low(low), High(high) {}
  // The upper bound is the current value of another property, such as "Width".
  constexpr TPropRange(double low, std::string_view highProperty) : Low(low), HighProperty(highProperty) {}
  constexpr TPropRange IgnoringBelow() const {
    TPropRange range = *this;
    range.BelowIgnored = true;
    return range;
  }

  double Low = 0;
  double High = 0;
  std::string_view HighProperty;
  bool BelowIgnored = false;

  std::string Text() const;  // "0..2000", "0..Width", "0..15 (below 0 ignored)"
};

// Width and Height of controls and forms.
inline constexpr TPropRange ControlSizeRange{0, MaxControlSize};

struct TPropInfo {
  TPropInfo(std::string name, TPropType type, std::int64_t min = 0, std::int64_t max = 0)
      : Name(std::move(name)), Type(type), Min(min), Max(max) {}

  std::string Name;
  TPropType Type = TPropType::Integer;
  std::int64_t Min = 0;            // Integer, Color: the values the stored type holds; others are refused
  std::int64_t Max = 0;
  std::string TypeName;            // Enumeration, Set: the enumeration's type
  std::vector<std::string> Names;  // Enumeration, Set: value names in ordinal order
  std::optional<TPropRange> Range;
  std::function<TPropValue(const TObject&)> Read;
  std::function<void(TObject&, const TPropValue&)> Write;

  TPropInfo WithRange(TPropRange range) && {
    Range = std::move(range);
    return std::move(*this);
  }
};

enum class TEventType { Notify, Mouse, MouseMove };
using TEventHandler = std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent>;

struct TEventInfo {
  TEventInfo(std::string name, TEventType type) : Name(std::move(name)), Type(type) {}

  std::string Name;
  TEventType Type = TEventType::Notify;
  std::function<void(TObject&, const TEventHandler&)> Bind;  // EPropertyError on a wrong type
};

struct TClassInfo {
  TClassInfo(std::string name, const TClassInfo* parent = nullptr, std::vector<TPropInfo> properties = {},
             std::vector<TEventInfo> events = {})
      : Name(std::move(name)), Parent(parent), Properties(std::move(properties)), Events(std::move(events)) {}

  std::string Name;
  const TClassInfo* Parent = nullptr;
  std::vector<TPropInfo> Properties;  // published by this class, in order
  std::vector<TEventInfo> Events;

  std::vector<const TPropInfo*> AllProperties() const;  // inherited ones first
  const TPropInfo* FindProperty(std::string_view name) const;
  const TEventInfo* FindEvent(std::string_view name) const;
  bool InheritsFrom(const TClassInfo& other) const;
};

std::string PropValueToString(const TPropValue& value);

// ---- Writing and reading by name -----------------------------------------------------------

// Writes the property `name` through its setter. An unknown name raises EUnknownProperty
// ("property ViewAngelX: unknown; did you mean ViewAngleX?"); a value the property refuses
// raises EPropertyError ("property BoundBoxStyle: unknown value bbCube; the values are ...").
void SetPropertyByName(TObject& object, std::string_view name, const TPropValue& value);
// The same with the value made for the property found, once its type is known; errors that
// `makeValue` raises come out in the same form.
using TPropValueMaker = std::function<TPropValue(const TPropInfo&)>;
void SetPropertyByName(TObject& object, std::string_view name, const TPropValueMaker& makeValue);
TPropValue GetPropertyByName(const TObject& object, std::string_view name);

// A published property with the value that a newly constructed object holds.
struct TPropListing {
  const TPropInfo* Property;
  TPropValue Default;
};
// Every published property of `fresh`'s class, inherited ones first, with its value in
// `fresh`: pass a newly constructed object, so that the values are the defaults.
std::vector<TPropListing> ListProperties(const TObject& fresh);

// Conversions used by the property builders; each raises EPropertyError naming what it expected.
namespace propvalue {
bool ToBoolean(const TPropValue& v);
std::int64_t ToInteger(const TPropValue& v, std::int64_t min, std::int64_t max);
double ToFloat(const TPropValue& v);
std::string ToString(const TPropValue& v);
TColor ToColor(const TPropValue& v);
int ToOrdinal(const TPropValue& v, const std::vector<std::string>& names);
std::uint32_t ToSetBits(const TPropValue& v, const std::vector<std::string>& names);
std::vector<std::string> SetBitsToNames(std::uint32_t bits, const std::vector<std::string>& names);
}  // namespace propvalue

// Builders: one line per published property in a class's description, e.g.
//   props::Integer("CentX", &TRot3D::CentX, &TRot3D::SetCentX)
namespace props {

template <class C, class R, class A>
TPropInfo Integer(std::string name, R (C::*get)() const, void (C::*set)(A)) {
  using T = std::remove_cvref_t<A>;
  static_assert(std::is_integral_v<T>);
  TPropInfo p{std::move(name), TPropType::Integer, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
  p.Read = [get](const TObject& o) { return TPropValue{std::int64_t{(static_cast<const C&>(o).*get)()}}; };
  const auto min = p.Min, max = p.Max;
  p.Write = [set, min, max](TObject& o, const TPropValue& v) {
    (static_cast<C&>(o).*set)(static_cast<T>(propvalue::ToInteger(v, min, max)));
  };
  return p;
}

template <class C, class R, class A>
TPropInfo Boolean(std::string name, R (C::*get)() const, void (C::*set)(A)) {
  TPropInfo p{std::move(name), TPropType::Boolean};
  p.Read = [get](const TObject& o) { return TPropValue{bool{(static_cast<const C&>(o).*get)()}}; };
  p.Write = [set](TObject& o, const TPropValue& v) { (static_cast<C&>(o).*set)(propvalue::ToBoolean(v)); };
  return p;
}

template <class C, class R, class A>
TPropInfo Float(std::string name, R (C::*get)() const, void (C::*set)(A)) {
  TPropInfo p{std::move(name), TPropType::Float};
  p.Read = [get](const TObject& o) { return TPropValue{double{(static_cast<const C&>(o).*get)()}}; };
  p.Write = [set](TObject& o, const TPropValue& v) { (static_cast<C&>(o).*set)(propvalue::ToFloat(v)); };
  return p;
}

template <class C, class R, class A>
TPropInfo String(std::string name, R (C::*get)() const, void (C::*set)(A)) {
  TPropInfo p{std::move(name), TPropType::String};
  p.Read = [get](const TObject& o) { return TPropValue{std::string((static_cast<const C&>(o).*get)())}; };
  p.Write = [set](TObject& o, const TPropValue& v) { (static_cast<C&>(o).*set)(propvalue::ToString(v)); };
  return p;
}

template <class C, class R, class A>
TPropInfo Color(std::string name, R (C::*get)() const, void (C::*set)(A)) {
  TPropInfo p{std::move(name), TPropType::Color,
              std::numeric_limits<TColor>::min(), std::numeric_limits<TColor>::max()};
  p.Read = [get](const TObject& o) { return TPropValue{std::int64_t{(static_cast<const C&>(o).*get)()}}; };
  p.Write = [set](TObject& o, const TPropValue& v) { (static_cast<C&>(o).*set)(propvalue::ToColor(v)); };
  return p;
}

// The value names of enumeration E, from the EnumNames beside it.
template <class E>
void SetEnumNames(TPropInfo& p) {
  constexpr auto names = EnumNames(E{});
  static_assert(std::ranges::none_of(names.Values, &std::string_view::empty), "every value needs its name");
  p.TypeName = names.Type;
  p.Names.assign(names.Values.begin(), names.Values.end());
}

template <class C, class E, class A>
TPropInfo Enumeration(std::string name, E (C::*get)() const, void (C::*set)(A)) {
  TPropInfo p{std::move(name), TPropType::Enumeration};
  SetEnumNames<E>(p);
  p.Read = [get, list = p.Names](const TObject& o) {
    const auto ordinal = static_cast<std::size_t>((static_cast<const C&>(o).*get)());
    return TPropValue{ordinal < list.size() ? list[ordinal] : std::to_string(ordinal)};
  };
  p.Write = [set, list = p.Names](TObject& o, const TPropValue& v) {
    (static_cast<C&>(o).*set)(static_cast<E>(propvalue::ToOrdinal(v, list)));
  };
  return p;
}

template <class C, class E, class A>
TPropInfo Set(std::string name, TSet<E> (C::*get)() const, void (C::*set)(A)) {
  TPropInfo p{std::move(name), TPropType::Set};
  SetEnumNames<E>(p);
  p.Read = [get, list = p.Names](const TObject& o) {
    return TPropValue{propvalue::SetBitsToNames((static_cast<const C&>(o).*get)().ToBits(), list)};
  };
  p.Write = [set, list = p.Names](TObject& o, const TPropValue& v) {
    (static_cast<C&>(o).*set)(TSet<E>::FromBits(propvalue::ToSetBits(v, list)));
  };
  return p;
}

// A reference to another component of the form; the loader resolves names to objects.
template <class C, class T>
TPropInfo Component(std::string name, T* (C::*get)() const, void (C::*set)(T*)) {
  TPropInfo p{std::move(name), TPropType::Component};
  p.Read = [get](const TObject& o) { return TPropValue{static_cast<TComponent*>((static_cast<const C&>(o).*get)())}; };
  p.Write = [set](TObject& o, const TPropValue& v) {
    auto* const* ref = std::get_if<TComponent*>(&v);
    T* target = ref ? dynamic_cast<T*>(*ref) : nullptr;
    if (!ref || (*ref && !target)) throw EPropertyError("a reference to a " + T::StaticClassInfo().Name + " expected");
    (static_cast<C&>(o).*set)(target);
  };
  return p;
}

template <class C, class F>
TEventInfo Event(std::string name, TEventType type, F C::*field) {
  TEventInfo e{std::move(name), type};
  e.Bind = [field](TObject& o, const TEventHandler& h) {
    const F* handler = std::get_if<F>(&h);
    if (!handler) throw EPropertyError("the handler does not fit this event");
    static_cast<C&>(o).*field = *handler;
  };
  return e;
}

// Font.Name, Font.Height, Font.Size, Font.Color and Font.Style: the parts of an object's
// font, each written on its own through the object's font setter.
std::vector<TPropInfo> FontParts(std::function<const TFont&(const TObject&)> get,
                                 std::function<void(TObject&, const TFont&)> set);

// Left, Top, Width and Height of a control or a form, first in its list: sizes clamped to
// 0..MaxControlSize.
template <class C>
void PrependBounds(std::vector<TPropInfo>& list) {
  list.insert(list.begin(), {Integer("Left", &C::Left, &C::SetLeft), Integer("Top", &C::Top, &C::SetTop),
                             Integer("Width", &C::Width, &C::SetWidth).WithRange(ControlSizeRange),
                             Integer("Height", &C::Height, &C::SetHeight).WithRange(ControlSizeRange)});
}

template <class C>
void AppendFontParts(std::vector<TPropInfo>& list) {
  auto parts = FontParts([](const TObject& o) -> const TFont& { return static_cast<const C&>(o).Font(); },
                         [](TObject& o, const TFont& f) { static_cast<C&>(o).SetFont(f); });
  list.insert(list.end(), parts.begin(), parts.end());
}

}  // namespace props
}  // namespace rot3d::platform
