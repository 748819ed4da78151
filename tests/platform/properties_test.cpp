/*
 * Exercises reading, writing and listing an object's properties by name, on a small component made
 * for the purpose. Its class info pairs names with getters and setters and points to the parent's
 * class info, so a lookup reaches inherited properties as well. A value travels as a TPropValue,
 * is checked against the property's kind and range, and reaches the setter only if it fits;
 * otherwise an error naming the property is raised and the object stays as it was. Events are
 * found through the same class info but bound by handler type.
 */
#include <rot3d/platform/Properties.h>

#include <gtest/gtest.h>

#include <rot3d/platform/Component.h>

#include "../ThrownMessage.h"

namespace rot3d::platform {
namespace {

using rot3d::testing::MessageOf;

enum class TWidgetStyle { stOne, stTwo, stThree };
// The parameter has no name because only its type counts: it selects the overload for this
// enumeration. The names are matched to enumerators by position, so they must keep the
// enumerators' order; swapping two would make "stTwo" set another style without any compile error.
constexpr TEnumNames<3> EnumNames(TWidgetStyle) { return {"TWidgetStyle", {"stOne", "stTwo", "stThree"}}; }
enum class TWidgetOption { opA, opB, opC };
constexpr TEnumNames<3> EnumNames(TWidgetOption) { return {"TWidgetOption", {"opA", "opB", "opC"}}; }
using TWidgetOptions = TSet<TWidgetOption>;

// A component publishing one property of every kind.
class TWidget : public TComponent {
 public:
  using TComponent::TComponent;
  // The class info is a function-local static, built on the first call and shared by all widgets
  // afterwards. Asking for the parent's through its own function makes sure that one exists first,
  // whatever the order of initialisation between source files.
  static const TClassInfo& StaticClassInfo() {
    using C = TWidget;
    // The order of this list is visible outside: AllProperties returns it after the inherited
    // entries, and a test below compares the whole sequence.
    static const TClassInfo info{
        "TWidget",
        &TComponent::StaticClassInfo(),
        {
            props::Integer("Count", &C::Count, &C::SetCount),
            props::Boolean("Enabled", &C::Enabled, &C::SetEnabled),
            props::Float("Scale", &C::Scale, &C::SetScale),
            props::String("Caption", &C::Caption, &C::SetCaption),
            props::Color("Color", &C::Color, &C::SetColor),
            props::Enumeration("Style", &C::Style, &C::SetStyle),
            props::Set("Options", &C::Options, &C::SetOptions),
            props::Component("Buddy", &C::Buddy, &C::SetBuddy),
        },
        {props::Event("OnClick", TEventType::Notify, &C::OnClick)}};
    return info;
  }
  // Virtual, so code holding just a TComponent reference still gets the widget's own table and
  // finds Count or Buddy, not only Name and Tag.
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // The 16-bit type is what sets the limits: no range is given in the class info, yet the tests
  // expect -32768..32767 as Min and Max.
  std::int16_t Count() const { return FCount; }
  void SetCount(std::int16_t v) { FCount = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  double Scale() const { return FScale; }
  void SetScale(double v) { FScale = v; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  TWidgetStyle Style() const { return FStyle; }
  void SetStyle(TWidgetStyle v) { FStyle = v; }
  TWidgetOptions Options() const { return FOptions; }
  void SetOptions(TWidgetOptions v) { FOptions = v; }
  TWidget* Buddy() const { return FBuddy; }
  // Stores the pointer and nothing more: the widget does not own its buddy, so the buddy has to
  // outlive any use of it through here.
  void SetBuddy(TWidget* v) { FBuddy = v; }
  // A public field with no getter or setter; the class info refers to it by member pointer, and
  // binding a handler assigns it.
  TNotifyEvent OnClick;

 private:
  // The tests for refused writes and for listed defaults repeat these initial values, so changing
  // one here means changing it there.
  std::int16_t FCount = 5;
  bool FEnabled = true;
  double FScale = 1.0;
  std::string FCaption = "caption";
  TColor FColor = clWhite;
  TWidgetStyle FStyle = TWidgetStyle::stOne;
  TWidgetOptions FOptions;
  TWidget* FBuddy = nullptr;
};

using Names = std::vector<std::string>;

TEST(Properties, WritesByNameGoThroughTheSetters) {
  TWidget w(nullptr), buddy(nullptr);
  SetPropertyByName(w, "Count", std::int64_t{-32768});
  SetPropertyByName(w, "Enabled", false);
  SetPropertyByName(w, "Scale", std::int64_t{3});  // an integer is a fine number
  SetPropertyByName(w, "Caption", std::string("Alpha"));
  SetPropertyByName(w, "Style", std::string("stThree"));
  // Given out of order on purpose: the set keeps no order, and the read below returns opA before
  // opC, as the enumeration declares them.
  SetPropertyByName(w, "Options", Names{"opC", "opA"});
  // References are passed as TComponent pointers, the form a TPropValue carries, and the property
  // checks that the object really is a TWidget.
  SetPropertyByName(w, "Buddy", static_cast<TComponent*>(&buddy));
  SetPropertyByName(w, "Name", std::string("Widget1"));  // inherited
  SetPropertyByName(w, "Tag", std::int64_t{42});
  EXPECT_EQ(w.Count(), -32768);
  EXPECT_FALSE(w.Enabled());
  EXPECT_EQ(w.Scale(), 3.0);
  EXPECT_EQ(w.Caption(), "Alpha");
  EXPECT_EQ(w.Style(), TWidgetStyle::stThree);
  EXPECT_EQ(w.Options(), (TWidgetOptions{TWidgetOption::opA, TWidgetOption::opC}));
  EXPECT_EQ(w.Buddy(), &buddy);
  EXPECT_EQ(w.Name(), "Widget1");
  EXPECT_EQ(w.Tag(), 42);

  EXPECT_EQ(GetPropertyByName(w, "Style"), TPropValue{std::string("stThree")});
  EXPECT_EQ(GetPropertyByName(w, "Options"), (TPropValue{Names{"opA", "opC"}}));
  EXPECT_EQ(GetPropertyByName(w, "Count"), TPropValue{std::int64_t{-32768}});
  SetPropertyByName(w, "Options", Names{});
  EXPECT_TRUE(w.Options().IsEmpty());
  // A null reference is a valid value and clears the property; the cast gives the bare nullptr the
  // pointer type the value needs.
  SetPropertyByName(w, "Buddy", static_cast<TComponent*>(nullptr));
  EXPECT_EQ(w.Buddy(), nullptr);
}

TEST(Properties, ColoursByNameOrNumber) {
  struct TCase {
    TPropValue Value;
    TColor Expected;
  };
  // Integers here are TColor values as they stand, not red-first RGB, so 0x123456 is stored
  // unchanged. The last two rows are the ends of the 32-bit range, both accepted.
  const TCase cases[] = {
      {std::string("clOlive"), clOlive},        {std::string("clBtnShadow"), clBtnShadow},
      {std::int64_t{0x123456}, 0x123456},       {std::int64_t{-21}, clBtnHighlight},
      {std::int64_t{INT32_MIN}, INT32_MIN},     {std::int64_t{INT32_MAX}, INT32_MAX},
  };
  TWidget w(nullptr);
  for (const auto& c : cases) {
    SetPropertyByName(w, "Color", c.Value);
    EXPECT_EQ(w.Color(), c.Expected) << PropValueToString(c.Value);
    // Reading gives a number even when the colour was written by name: after "clOlive" the value
    // is the integer of clOlive.
    EXPECT_EQ(GetPropertyByName(w, "Color"), TPropValue{std::int64_t{c.Expected}});
  }
}

TEST(Properties, BadWritesNameThePropertyAndChangeNothing) {
  struct TCase {
    std::string Property;
    TPropValue Value;
    std::string Message;
  };
  TWidget other(nullptr);
  // A component that is no TWidget: the value has the right kind for Buddy but the wrong class.
  TComponent plain(nullptr);
  // Quoted names and values are cut to 40 characters plus "...", so a million digits cannot flood
  // a message. The cut counts the text as displayed: for the list of three it is the bracket, 20
  // letters, comma and space, then 17 letters, 1 + 20 + 2 + 17 = 40. Integer rows sit one step
  // past each limit, such as 32768 for Count.
  const TCase cases[] = {
      {"Nope", std::int64_t{1}, "property Nope: unknown"},
      {"count", std::int64_t{1}, "property count: unknown; did you mean Count?"},
      {"Captoin", std::string("x"), "property Captoin: unknown; did you mean Caption?"},
      {"Count", std::string("abc"), "property Count: an integer expected, not abc"},
      {"Count", std::int64_t{32768}, "property Count: the integer 32768 is outside -32768..32767"},
      {"Count", std::int64_t{-32769}, "property Count: the integer -32769 is outside -32768..32767"},
      {"Count", 2.5, "property Count: an integer expected, not 2.5"},
      {"Enabled", 0.1, "property Enabled: a boolean expected, not 0.1"},
      {"Enabled", 2.5e-7, "property Enabled: a boolean expected, not 2.5e-07"},
      {"Enabled", 1e300, "property Enabled: a boolean expected, not 1e+300"},
      {"Count", std::string(1'000'000, '7'), "property Count: an integer expected, not " + std::string(40, '7') + "..."},
      {std::string(100'000, 'Q'), true, "property " + std::string(40, 'Q') + "...: unknown"},
      {"Style", std::string(50, 's'), "property Style: unknown value " + std::string(40, 's') + "...; the values are stOne, stTwo, stThree"},
      {"Enabled", Names(3, std::string(20, 'o')),
       "property Enabled: a boolean expected, not [" + std::string(20, 'o') + ", " + std::string(17, 'o') + "..."},
      {"Enabled", std::int64_t{1}, "property Enabled: a boolean expected, not 1"},
      {"Scale", std::string("x"), "property Scale: a number expected, not x"},
      {"Caption", true, "property Caption: a string expected, not true"},
      {"Color", std::string("clNoSuch"), "property Color: unknown colour \"clNoSuch\""},
      {"Color", std::string("clSliver"), "property Color: unknown colour \"clSliver\"; did you mean clSilver?"},
      {"Color", std::int64_t{1} << 32, "property Color: the integer 4294967296 is outside -2147483648..2147483647"},
      {"Color", false, "property Color: a colour expected, not false"},
      {"Style", std::string("stFour"), "property Style: unknown value stFour; the values are stOne, stTwo, stThree"},
      {"Style", std::int64_t{1}, "property Style: an identifier expected, not 1"},
      {"Options", Names{"opA", "opZ"}, "property Options: unknown value opZ; the values are opA, opB, opC"},
      {"Options", std::string("opA"), "property Options: a set expected, not opA"},
      {"Buddy", static_cast<TComponent*>(&plain), "property Buddy: a reference to a TWidget expected"},
      {"Buddy", std::string("other"), "property Buddy: a reference to a TWidget expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Property + " := " + PropValueToString(c.Value));
    // A new widget for each row, so the checks below compare with the initial values and one row's
    // failure cannot spoil the next.
    TWidget w(nullptr);
    EXPECT_EQ(MessageOf<EPropertyError>([&] { SetPropertyByName(w, c.Property, c.Value); }), c.Message);
    EXPECT_EQ(w.Count(), 5);
    EXPECT_TRUE(w.Enabled());
    EXPECT_EQ(w.Color(), clWhite);
    EXPECT_EQ(w.Style(), TWidgetStyle::stOne);
    // Matters for the row with opA and opZ: the valid first name must not be applied before the
    // second is refused.
    EXPECT_TRUE(w.Options().IsEmpty());
    EXPECT_EQ(w.Buddy(), nullptr);
  }
  TWidget w(nullptr);
  EXPECT_EQ(MessageOf<EUnknownProperty>([&] { GetPropertyByName(w, "Missing"); }), "property Missing: unknown");
  EXPECT_EQ(MessageOf<EUnknownProperty>([&] { GetPropertyByName(w, "Sytle"); }),
            "property Sytle: unknown; did you mean Style?");
}

TEST(Properties, ValuesMadeForThePropertyFoundFailInTheSameForm) {
  TWidget w(nullptr);
  std::string seenType;
  // This form takes a function instead of a value. It is called with the property found, so the
  // value can depend on the type or the permitted names; here the last name, stThree, is chosen.
  SetPropertyByName(w, "Style", [&](const TPropInfo& p) {
    seenType = p.TypeName;
    return TPropValue{p.Names.back()};
  });
  EXPECT_EQ(seenType, "TWidgetStyle");
  EXPECT_EQ(w.Style(), TWidgetStyle::stThree);
  // The return type has to be written out: the body only throws, so it would otherwise be deduced
  // as void. The bare message gains the "property Buddy: " prefix on its way out.
  const auto refuse = [](const TPropInfo&) -> TPropValue { throw EPropertyError("no such control"); };
  EXPECT_EQ(MessageOf<EPropertyError>([&] { SetPropertyByName(w, "Buddy", refuse); }), "property Buddy: no such control");
  // An unknown name is reported before any value is made.
  EXPECT_EQ(MessageOf<EUnknownProperty>([&] { SetPropertyByName(w, "Budy", refuse); }),
            "property Budy: unknown; did you mean Buddy?");
}

TEST(Properties, ListingsGiveTypesValueNamesAndTheDefaultsOfAFreshObject) {
  const TWidget fresh(nullptr);
  const std::vector<TPropListing> listing = ListProperties(fresh);
  // Two inherited properties, Name and Tag, and the widget's eight; the event OnClick is not
  // counted.
  ASSERT_EQ(listing.size(), 10u);
  const auto find = [&](const std::string& name) -> const TPropListing& {
    for (const TPropListing& entry : listing)
      if (entry.Property->Name == name) return entry;
    // Throwing reports which name is absent and avoids returning a reference to nothing.
    throw std::runtime_error("not listed: " + name);
  };
  EXPECT_EQ(find("Count").Default, TPropValue{std::int64_t{5}});
  EXPECT_EQ(find("Count").Property->Min, -32768);
  EXPECT_EQ(find("Count").Property->Max, 32767);
  EXPECT_EQ(find("Caption").Default, TPropValue{std::string("caption")});
  EXPECT_EQ(find("Scale").Default, TPropValue{1.0});
  EXPECT_EQ(find("Style").Default, TPropValue{std::string("stOne")});
  EXPECT_EQ(find("Style").Property->TypeName, "TWidgetStyle");
  EXPECT_EQ(find("Style").Property->Names, (Names{"stOne", "stTwo", "stThree"}));
  // For a set the type name is that of its elements, TWidgetOption, not of the set type.
  EXPECT_EQ(find("Options").Property->TypeName, "TWidgetOption");
  EXPECT_EQ(find("Options").Default, TPropValue{Names{}});
  EXPECT_EQ(find("Buddy").Default, TPropValue{static_cast<TComponent*>(nullptr)});
}

TEST(Properties, RangesReadAsTheyAreWritten) {
  EXPECT_EQ(TPropRange(0, 2000).Text(), "0..2000");
  // Bounds are written in short form, 5 and not 5.0; an upper bound can also be a name, as in the
  // next line, and is then shown as given.
  EXPECT_EQ(TPropRange(0.1, 5).Text(), "0.1..5");
  EXPECT_EQ(TPropRange(0, "Width").Text(), "0..Width");
  EXPECT_EQ(TPropRange(0, 15).IgnoringBelow().Text(), "0..15 (below 0 ignored)");
}

TEST(Properties, InheritedPropertiesComeFirst) {
  std::vector<std::string> names;
  for (const TPropInfo* p : TWidget::StaticClassInfo().AllProperties()) names.push_back(p->Name);
  EXPECT_EQ(names, (Names{"Name", "Tag", "Count", "Enabled", "Scale", "Caption", "Color", "Style", "Options", "Buddy"}));
}

TEST(Properties, EventsBindOnlyHandlersOfTheirType) {
  TWidget w(nullptr);
  const TEventInfo* click = w.ClassInfo().FindEvent("OnClick");
  // Stops the test here if the event is absent, since the pointer is dereferenced below.
  ASSERT_NE(click, nullptr);
  TObject* sender = nullptr;
  // The handler is wrapped in TNotifyEvent explicitly because Bind judges it by that type; the
  // mouse handler further down is refused for having another. The lambda refers to the local
  // sender, so it may be called only within this test.
  click->Bind(w, TNotifyEvent([&](TObject* s) { sender = s; }));
  w.OnClick(&w);
  EXPECT_EQ(sender, &w);
  EXPECT_THROW(click->Bind(w, TMouseMoveEvent([](TObject*, TShiftState, int, int) {})), EPropertyError);
  EXPECT_EQ(w.ClassInfo().FindEvent("OnMissing"), nullptr);
}

}  // namespace
}  // namespace rot3d::platform
