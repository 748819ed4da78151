// The read-out's state: construction, published properties, setter rules and copying.
#include <rot3d/components/NumLab.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Errors.h>

#include "../ParamName.h"
#include "../ThrownMessage.h"

namespace {

using namespace rot3d::numlab;
using rot3d::platform::EConvertError;
using rot3d::testing::MessageOf;
using rot3d::platform::clBlack;
using rot3d::platform::clGray;
using rot3d::platform::clSilver;
using rot3d::platform::clWhite;

// Counts the paints the setters ask for; draws nothing itself.
class CountingNumLab : public TNumLab {
 public:
  using TNumLab::TNumLab;
  // Replaces the base class's painting, so a case can count repaint requests without the side
  // effects of a real paint, such as the height being set from the font.
  void Paint() override { ++Paints; }
  // Counts from construction on. A test that prepares a label through its setters puts this back
  // to 0 before the step it wants to measure.
  int Paints = 0;
};

// A class of its own below TNumLab, for the copy direction rules.
class TDerivedLab : public TNumLab {
 public:
  using TNumLab::TNumLab;
  // The second member links to TNumLab's info, which makes this class a descendant of TNumLab in
  // the run-time class data as well as in C++. The name given here is the one that appears in the
  // conversion error messages checked below.
  static const rot3d::platform::TClassInfo& StaticClassInfo() {
    static const rot3d::platform::TClassInfo info{"TDerivedLab", &TNumLab::StaticClassInfo()};
    return info;
  }
  // Must be overridden along with StaticClassInfo: without it an object of this class, seen
  // through a base reference, would report the inherited class info and no longer count as a class
  // of its own.
  const rot3d::platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

// 10 digits, 26 small letters and 24 capitals, no character twice, so a cut at the wrong end or
// the wrong length cannot give the expected text by accident.
const std::string Sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";  // 60 characters
// Ends with "N": 36 digits and small letters plus 14 capitals. It must stay below Sixty, because
// constants in one source file are initialised in the order they are defined.
const std::string FirstFifty = Sixty.substr(0, 50);

// Both headers are included here, so this also shows that the two namespaces can declare
// enumerations of the same name side by side. The numeric values are pinned one by one; csSytem
// and csSystem are spelled differently but both stand at 1.
TEST(NumLabTypes, CoexistWithTheChartsTypes) {
  static_assert(!std::is_same_v<rot3d::numlab::TFrameStyle, rot3d::TFrameStyle>);
  static_assert(!std::is_same_v<rot3d::numlab::TColorScheme, rot3d::TColorScheme>);
  EXPECT_EQ(static_cast<int>(rot3d::numlab::TColorScheme::csBWG), 0);
  EXPECT_EQ(static_cast<int>(rot3d::numlab::TColorScheme::csSytem), 1);
  EXPECT_EQ(static_cast<int>(rot3d::TColorScheme::csSystem), 1);
  EXPECT_EQ(static_cast<int>(rot3d::numlab::TFrameStyle::fsEngraved), static_cast<int>(rot3d::TFrameStyle::fsEngraved));
  EXPECT_EQ(static_cast<int>(TDisplay::dtInt), 5);
  EXPECT_EQ(static_cast<int>(TAlignment::taCenter), 2);
}

// Covers a text above the limit, one exactly at it and one far below: 60 characters become 50,
// while 50 and 2 stay as they are.
TEST(LabelStr, KeepsTheFirstFiftyCharacters) {
  EXPECT_EQ(LabelStr(Sixty).Str(), FirstFifty);
  EXPECT_EQ(LabelStr(FirstFifty).Str(), FirstFifty);
  EXPECT_EQ(LabelStr("X:").Str(), "X:");
}

// The setter cases further down rely on these values: a write counts as "equal" there because it
// repeats a default listed here, such as 35 for LeftSpace or 2 for Precision.
TEST(NumLab, ConstructsWithItsDefaultsAndDoesNotPaint) {
  TNumLab lab(nullptr);
  EXPECT_EQ(lab.Width(), 160);
  EXPECT_EQ(lab.Height(), 28);  // a paint would have set it from the font
  EXPECT_EQ(lab.LeftText(), "X:");
  EXPECT_EQ(lab.RightText(), "");
  EXPECT_EQ(lab.LeftSpace(), 35);
  EXPECT_EQ(lab.LabelWidth(), 80);
  EXPECT_EQ(lab.Precision(), 2);
  EXPECT_EQ(lab.DisplayType(), TDisplay::dtFixP);
  EXPECT_EQ(lab.FrameStyle(), TFrameStyle::fsLowered);
  EXPECT_EQ(lab.Alignment(), TAlignment::taCenter);
  EXPECT_EQ(lab.Value(), 0.0);
  EXPECT_FALSE(lab.Empty());
  EXPECT_EQ(lab.OverflowIndicator(), "*********");
  EXPECT_EQ(lab.ColorLabBakG(), clSilver);
  EXPECT_EQ(lab.ColorOutBakG(), clSilver);
  EXPECT_EQ(lab.ColorLabText(), clBlack);
  EXPECT_EQ(lab.ColorOutText(), clBlack);
  EXPECT_EQ(lab.ColorScheme(), TColorScheme::csBWG);
  EXPECT_EQ(lab.ColorDark(), clBlack);
  EXPECT_EQ(lab.ColorShadow(), clGray);
  EXPECT_EQ(lab.ColorHighlight(), clWhite);
}

// One row of the setter table: Write acts on a newly made label, Paints is the exact number of
// repaints that all its writes together may ask for, and Check looks at the stored result through
// a const reference.
struct SetterCase {
  const char* Name;
  std::function<void(TNumLab&)> Write;
  int Paints;
  std::function<void(const TNumLab&)> Check;
};

// googletest finds this overload through the argument's namespace and uses it to show the
// parameter in its output; otherwise it would fall back on a generic dump of the struct.
void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.Name; }

class SetterRules : public testing::TestWithParam<SetterCase> {};

// Each case gets its own label, so no write carries over to the next one. The count starts at 0 in
// any event, since a virtual call made during TNumLab's construction cannot reach the override in
// CountingNumLab.
TEST_P(SetterRules, StoreAndRepaintAsTheRuleSays) {
  const SetterCase& c = GetParam();
  CountingNumLab lab(nullptr);
  c.Write(lab);
  EXPECT_EQ(lab.Paints, c.Paints);
  c.Check(lab);
}

INSTANTIATE_TEST_SUITE_P(
    NumLab, SetterRules,
    testing::Values(
        SetterCase{"LeftSpaceNegativeIgnored", [](TNumLab& l) { l.SetLeftSpace(-1); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftSpace(), 35); }},
        SetterCase{"LeftSpaceEqualIgnored", [](TNumLab& l) { l.SetLeftSpace(35); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftSpace(), 35); }},
        SetterCase{"LeftSpaceAboveWidthStoresWidth", [](TNumLab& l) { l.SetLeftSpace(500); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftSpace(), 160); }},
        // 500 differs from the stored 160, so the second write stores 160 again and repaints
        SetterCase{"LeftSpaceAboveWidthTwice", [](TNumLab& l) { l.SetLeftSpace(500); l.SetLeftSpace(500); }, 2,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftSpace(), 160); }},
        SetterCase{"LeftSpaceZero", [](TNumLab& l) { l.SetLeftSpace(0); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftSpace(), 0); }},
        SetterCase{"LeftSpaceLimitedByWidthAtThatMoment",
                   [](TNumLab& l) { l.SetWidth(50); l.SetLeftSpace(70); l.SetWidth(20); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftSpace(), 50); }},
        SetterCase{"PrecisionAbove15Stores15", [](TNumLab& l) { l.SetPrecision(20); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.Precision(), 15); }},
        // 20 differs from the stored 15: compared before the limit, so it repaints again
        SetterCase{"PrecisionAbove15Twice", [](TNumLab& l) { l.SetPrecision(20); l.SetPrecision(20); }, 2,
                   [](const TNumLab& l) { EXPECT_EQ(l.Precision(), 15); }},
        SetterCase{"PrecisionNegativeIgnored", [](TNumLab& l) { l.SetPrecision(-3); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.Precision(), 2); }},
        SetterCase{"PrecisionEqualIgnored", [](TNumLab& l) { l.SetPrecision(2); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.Precision(), 2); }},
        SetterCase{"PrecisionZero", [](TNumLab& l) { l.SetPrecision(0); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.Precision(), 0); }},
        SetterCase{"LabelWidthNegativeAccepted", [](TNumLab& l) { l.SetLabelWidth(-5); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.LabelWidth(), -5); }},
        SetterCase{"LabelWidthEqualIgnored", [](TNumLab& l) { l.SetLabelWidth(80); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.LabelWidth(), 80); }},
        SetterCase{"LeftTextCutTo50", [](TNumLab& l) { l.SetLeftText(Sixty); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftText(), FirstFifty); }},
        SetterCase{"LeftTextSameLongTextTwice", [](TNumLab& l) { l.SetLeftText(Sixty); l.SetLeftText(Sixty); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftText(), FirstFifty); }},
        SetterCase{"LeftTextEqualIgnored", [](TNumLab& l) { l.SetLeftText("X:"); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.LeftText(), "X:"); }},
        SetterCase{"RightTextSameLongTextTwice", [](TNumLab& l) { l.SetRightText(Sixty); l.SetRightText(Sixty); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.RightText(), FirstFifty); }},
        SetterCase{"OverflowIndicatorCutTo50",
                   [](TNumLab& l) { l.SetOverflowIndicator(Sixty); l.SetOverflowIndicator(FirstFifty); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.OverflowIndicator(), FirstFifty); }},
        SetterCase{"ValueEqualIgnored", [](TNumLab& l) { l.SetValue(0.0); l.SetValue(-0.0); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.Value(), 0.0); }},
        SetterCase{"ValueNaNIgnored", [](TNumLab& l) { l.SetValue(std::nan("")); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.Value(), 0.0); }},
        SetterCase{"ValueStored", [](TNumLab& l) { l.SetValue(170); l.SetValue(170); }, 1,
                   [](const TNumLab& l) { EXPECT_EQ(l.Value(), 170.0); }},
        SetterCase{"ColorSchemeSystem", [](TNumLab& l) { l.SetColorScheme(TColorScheme::csSytem); }, 1,
                   [](const TNumLab& l) {
                     // The scheme setter fills the three frame colours itself. The shadow's -17 is
                     // the value that later tests compare with clBtnShadow.
                     EXPECT_EQ(l.ColorShadow(), -17);
                     EXPECT_EQ(l.ColorHighlight(), -21);
                     EXPECT_EQ(l.ColorDark(), 0);
                   }},
        SetterCase{"ColorSchemeBackToBWG",
                   [](TNumLab& l) {
                     // Each of the two writes differs from the scheme stored at that moment, hence
                     // two repaints, although the label ends with the colours it started with.
                     l.SetColorScheme(TColorScheme::csSytem);
                     l.SetColorScheme(TColorScheme::csBWG);
                   },
                   2,
                   [](const TNumLab& l) {
                     EXPECT_EQ(l.ColorShadow(), clGray);
                     EXPECT_EQ(l.ColorHighlight(), clWhite);
                     EXPECT_EQ(l.ColorDark(), 0);
                   }},
        SetterCase{"ColorSchemeEqualIgnored", [](TNumLab& l) { l.SetColorScheme(TColorScheme::csBWG); }, 0,
                   [](const TNumLab& l) { EXPECT_EQ(l.ColorShadow(), clGray); }},
        SetterCase{"EmptyAndBackPaintsTwice", [](TNumLab& l) { l.SetEmpty(true); l.SetEmpty(true); l.SetEmpty(false); }, 2,
                   [](const TNumLab& l) { EXPECT_FALSE(l.Empty()); }},
        SetterCase{"EnumerationsEqualIgnored",
                   [](TNumLab& l) {
                     // All three writes repeat the defaults, so the repaint count of 0 is the
                     // whole check and the last function stays empty.
                     l.SetFrameStyle(TFrameStyle::fsLowered);
                     l.SetAlignment(TAlignment::taCenter);
                     l.SetDisplayType(TDisplay::dtFixP);
                   },
                   0, [](const TNumLab&) {}},
        SetterCase{"EnumerationsStored",
                   [](TNumLab& l) {
                     // Three changes give three repaints: setters do not gather their requests, so
                     // a caller that changes several properties pays for each one.
                     l.SetFrameStyle(TFrameStyle::fsRaised);
                     l.SetAlignment(TAlignment::taRightJustify);
                     l.SetDisplayType(TDisplay::dtHex);
                   },
                   3,
                   [](const TNumLab& l) {
                     EXPECT_EQ(l.FrameStyle(), TFrameStyle::fsRaised);
                     EXPECT_EQ(l.Alignment(), TAlignment::taRightJustify);
                     EXPECT_EQ(l.DisplayType(), TDisplay::dtHex);
                   }},
        SetterCase{"ColorsEqualIgnored",
                   [](TNumLab& l) {
                     l.SetColorLabBakG(clSilver);
                     l.SetColorLabText(clBlack);
                     l.SetColorOutBakG(clSilver);
                     l.SetColorOutText(clBlack);
                   },
                   0, [](const TNumLab&) {}},
        SetterCase{"ColorsStoredAsWholeValues",
                   [](TNumLab& l) {
                     l.SetColorLabBakG(rot3d::platform::clBtnShadow);
                     l.SetColorLabText(rot3d::platform::clRed);
                     // The top byte must survive: the value is kept whole, and the expected four
                     // repaints show that this write counts as a change from the default clSilver.
                     l.SetColorOutBakG(0x01C0C0C0);
                     l.SetColorOutText(clWhite);
                   },
                   4,
                   [](const TNumLab& l) {
                     EXPECT_EQ(l.ColorLabBakG(), rot3d::platform::clBtnShadow);
                     EXPECT_EQ(l.ColorLabText(), rot3d::platform::clRed);
                     EXPECT_EQ(l.ColorOutBakG(), 0x01C0C0C0);
                     EXPECT_EQ(l.ColorOutText(), clWhite);
                   }}),
    rot3d::testing::CaseName);

// Properties holds only what the class itself publishes, while FindProperty and FindEvent also
// reach the names inherited from TGraphicControl.
TEST(NumLabProperties, ArePublishedInOrderAfterTheInheritedOnes) {
  const auto& info = TNumLab::StaticClassInfo();
  EXPECT_EQ(info.Name, "TNumLab");
  EXPECT_EQ(info.Parent, &rot3d::platform::TGraphicControl::StaticClassInfo());
  // Collected into a list, not a set, so that the comparison checks the order and the number of
  // names as well as the names.
  std::vector<std::string> own;
  for (const auto& p : info.Properties) own.push_back(p.Name);
  const std::vector<std::string> expected = {
      "ParentFont",   "LeftSpace",    "Empty",        "FrameStyle",   "LabelWidth",  "ParentShowHint",
      "Precision",    "LeftText",     "RightText",    "Value",        "Alignment",   "DisplayType",
      "ColorLabBakG", "ColorLabText", "ColorOutBakG", "ColorOutText", "ColorScheme", "OverflowIndicator"};
  EXPECT_EQ(own, expected);
  for (const char* inherited : {"Font.Height", "ShowHint", "Visible", "Width", "Name"})
    EXPECT_NE(info.FindProperty(inherited), nullptr) << inherited;
  for (const char* event : {"OnClick", "OnDblClick", "OnMouseMove", "OnMouseDown", "OnMouseUp"})
    EXPECT_NE(info.FindEvent(event), nullptr) << event;
}

TEST(NumLabProperties, WritesByNameGoThroughTheSetters) {
  CountingNumLab lab(nullptr);
  // The braces make the argument a 64-bit integer, the type that integer properties take. The 20
  // is cut to 15 further down, which shows that the write went through SetPrecision.
  rot3d::platform::SetPropertyByName(lab, "Precision", std::int64_t{20});
  rot3d::platform::SetPropertyByName(lab, "ColorScheme", std::string("csSytem"));
  rot3d::platform::SetPropertyByName(lab, "DisplayType", std::string("dtZeroInt"));
  rot3d::platform::SetPropertyByName(lab, "LeftText", Sixty);
  rot3d::platform::SetPropertyByName(lab, "Value", 12.5);
  rot3d::platform::SetPropertyByName(lab, "ColorLabBakG", std::string("clWhite"));
  // One repaint for each of the six writes above. The count is taken before the two refused writes
  // at the end of the test.
  EXPECT_EQ(lab.Paints, 6);
  EXPECT_EQ(lab.Precision(), 15);
  EXPECT_EQ(lab.ColorShadow(), rot3d::platform::clBtnShadow);
  EXPECT_EQ(lab.DisplayType(), TDisplay::dtZeroInt);
  EXPECT_EQ(lab.LeftText(), FirstFifty);
  EXPECT_EQ(lab.Value(), 12.5);
  EXPECT_EQ(lab.ColorLabBakG(), clWhite);
  EXPECT_EQ(std::get<std::string>(rot3d::platform::GetPropertyByName(lab, "Alignment")), "taCenter");
  // An unknown enumeration name raises an error and does not fall back on a default.
  EXPECT_THROW(rot3d::platform::SetPropertyByName(lab, "FrameStyle", std::string("fsBogus")), rot3d::platform::EPropertyError);
  // Unlike the 500 in the setter cases, which is cut to the width, 40000 is refused by the write
  // by name.
  EXPECT_THROW(rot3d::platform::SetPropertyByName(lab, "LeftSpace", std::int64_t{40000}), rot3d::platform::EPropertyError);
}

// A source label with every copied field away from its default.
void MakeDistinct(TNumLab& src) {
  // Below the default width of 160, so the setter stores 150 uncut.
  src.SetLeftSpace(150);
  src.SetEmpty(true);
  src.SetLabelWidth(-7);
  src.SetPrecision(9);
  src.SetLeftText("left");
  src.SetRightText("right");
  src.SetFrameStyle(TFrameStyle::fsEngraved);
  src.SetAlignment(TAlignment::taRightJustify);
  src.SetOverflowIndicator("##");
  src.SetValue(-42.25);
  src.SetColorLabBakG(rot3d::platform::clYellow);
  src.SetColorLabText(rot3d::platform::clNavy);
  src.SetColorOutBakG(rot3d::platform::clTeal);
  src.SetColorOutText(rot3d::platform::clMaroon);
  // The dark, shadow and highlight colours are not written one by one here; they come with the
  // scheme.
  src.SetColorScheme(TColorScheme::csSytem);
  src.SetDisplayType(TDisplay::dtExp);
}

// Compares the sixteen properties that MakeDistinct writes and the three colours that follow from
// the scheme. Size, visibility and hint are left out on purpose, since a copy does not carry them.
// A new copied field needs a line both here and in MakeDistinct.
void ExpectSameFields(const TNumLab& a, const TNumLab& b) {
  EXPECT_EQ(a.LeftSpace(), b.LeftSpace());
  EXPECT_EQ(a.Empty(), b.Empty());
  EXPECT_EQ(a.LabelWidth(), b.LabelWidth());
  EXPECT_EQ(a.Precision(), b.Precision());
  EXPECT_EQ(a.LeftText(), b.LeftText());
  EXPECT_EQ(a.RightText(), b.RightText());
  EXPECT_EQ(a.FrameStyle(), b.FrameStyle());
  EXPECT_EQ(a.Alignment(), b.Alignment());
  EXPECT_EQ(a.OverflowIndicator(), b.OverflowIndicator());
  EXPECT_EQ(a.Value(), b.Value());
  EXPECT_EQ(a.ColorLabBakG(), b.ColorLabBakG());
  EXPECT_EQ(a.ColorLabText(), b.ColorLabText());
  EXPECT_EQ(a.ColorOutBakG(), b.ColorOutBakG());
  EXPECT_EQ(a.ColorOutText(), b.ColorOutText());
  EXPECT_EQ(a.ColorDark(), b.ColorDark());
  EXPECT_EQ(a.ColorShadow(), b.ColorShadow());
  EXPECT_EQ(a.ColorHighlight(), b.ColorHighlight());
  EXPECT_EQ(a.ColorScheme(), b.ColorScheme());
  EXPECT_EQ(a.DisplayType(), b.DisplayType());
}

TEST(NumLabCopy, CopiesAllFieldsWithoutLimitsAndPaintsOnce) {
  CountingNumLab src(nullptr);
  MakeDistinct(src);
  CountingNumLab dest(nullptr);
  dest.SetWidth(100);  // narrower than the source's LeftSpace
  dest.SetVisible(false);
  dest.SetHint("keep");
  // Drops whatever the preparation above asked for, so that only the copy is counted.
  dest.Paints = 0;

  dest.CopyFrom(&src);

  EXPECT_EQ(dest.Paints, 1);
  ExpectSameFields(dest, src);
  // The setter would have cut this to the destination's width of 100, so 150 shows that the copy
  // stores the field directly.
  EXPECT_EQ(dest.LeftSpace(), 150);
  EXPECT_EQ(dest.ColorShadow(), rot3d::platform::clBtnShadow);
  // Size, visibility and hints are not copied.
  EXPECT_EQ(dest.Width(), 100);
  EXPECT_FALSE(dest.Visible());
  EXPECT_EQ(dest.Hint(), "keep");
}

TEST(NumLabCopy, CopyToALabelCopiesIntoIt) {
  CountingNumLab src(nullptr);
  MakeDistinct(src);
  CountingNumLab dest(nullptr);
  src.CopyTo(dest);
  EXPECT_EQ(dest.Paints, 1);
  ExpectSameFields(dest, src);
}

// The message names the source class first and the target class second, whichever of CopyFrom and
// CopyTo was called; a null source appears as "a nil".
TEST(NumLabCopy, FailsWithTheConversionErrorAndKeepsItsState) {
  CountingNumLab lab(nullptr);
  lab.SetValue(3);
  lab.Paints = 0;
  rot3d::platform::TGraphicControl plain(nullptr);
  TNumLab source(nullptr);
  TDerivedLab derived(nullptr);

  EXPECT_EQ(MessageOf<EConvertError>([&] { lab.CopyFrom(nullptr); }), "Cannot assign a nil to a TNumLab");
  EXPECT_EQ(MessageOf<EConvertError>([&] { plain.CopyFrom(&source); }), "Cannot assign a TNumLab to a TGraphicControl");
  EXPECT_EQ(MessageOf<EConvertError>([&] { source.CopyTo(plain); }), "Cannot assign a TNumLab to a TGraphicControl");
  EXPECT_EQ(MessageOf<EConvertError>([&] { lab.CopyFrom(&plain); }), "Cannot assign a TGraphicControl to a TNumLab");
  // CopyTo only copies into the source's own class or a base of it.
  EXPECT_EQ(MessageOf<EConvertError>([&] { source.CopyTo(derived); }), "Cannot assign a TNumLab to a TDerivedLab");

  // Two of the failed copies had lab as their target. Neither repainted it nor changed its value
  // of 3.
  EXPECT_EQ(lab.Paints, 0);
  EXPECT_EQ(lab.Value(), 3.0);
}

TEST(NumLabCopy, DerivedLabelsCopyBothWaysThroughCopyFrom) {
  TDerivedLab derived(nullptr);
  MakeDistinct(derived);
  CountingNumLab lab(nullptr);
  lab.CopyFrom(&derived);
  ExpectSameFields(lab, derived);

  TDerivedLab target(nullptr);
  // CopyFrom accepts a plain TNumLab as the source of a derived label, the direction that CopyTo
  // refuses in the test above.
  target.CopyFrom(&lab);
  ExpectSameFields(target, lab);
  derived.CopyTo(lab);  // a TDerivedLab is a TNumLab
  // One repaint for each copy into lab. The second copy brings values that lab already holds, so a
  // copy repaints without comparing, unlike the setters.
  EXPECT_EQ(lab.Paints, 2);
}

}  // namespace
