// Loading the main form from its description, and descriptions that must not load.
#include <rot3d/host/FormLoader.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <string>

#include "Random.h"
#include "Rot3data.h"
#include <rot3d/host/Buttons.h>

#include "../ParamName.h"
#include "../ThrownMessage.h"

namespace {

using rot3d::testing::MessageOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

// The loader's error for a description of the demo's main form.
std::string LoadError(const std::string& description) {
  // Building the form is what loads it, so the constructor itself has to raise the error. The form
  // lives only inside the callable, and what comes back to the test is the message alone.
  return MessageOf<rot3d::host::EFormError>([&] { demo::TForm1 form(nullptr, description); });
}

// The one-argument constructor loads the form's own description, and the numbers below are the
// ones written there. CentX 240, for example, is also the text that BrokenDescription searches
// for, so a change to the description has to be followed in both places.
TEST(FormLoader, AppliesTheValuesAndBindsTheEventsWithoutRunningAHandler) {
  demo::TForm1 form(nullptr);
  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption(), "3D Rotation of Data");
  EXPECT_EQ(form.Color(), rot3d::platform::clSilver);
  EXPECT_EQ(form.Font().Height(), -13);
  // Not activated yet, and no change handler ran while the bars got their positions.
  EXPECT_EQ(form.Rot3D1->ItemCount(), 0u);
  EXPECT_EQ(form.Rot3D1->ViewAngleY(), -10);
  EXPECT_EQ(form.Rot3D1->BoundBoxSize(), 700);
  EXPECT_EQ(form.SBAngY->Position(), 350);
  // The chart's own write rules ran: the divisor and half size come from its setters.
  EXPECT_EQ(form.Rot3D1->ViewDistance(), 2500);
  // Derived from the box size checked above: 700 / 2 = 350. The same value in the bar's position
  // is a separate property.
  EXPECT_EQ(form.Rot3D1->HalfBoxSize(), 350);
  EXPECT_EQ(form.Rot3D1->ColorChart(), 16775392);
  EXPECT_EQ(form.Rot3D1->CentX(), 240);
  EXPECT_EQ(form.NumLab4->LeftSpace(), 50);
  EXPECT_EQ(form.NLabAlpha->OverflowIndicator(), "*********");
  EXPECT_EQ(form.RadioGroup1->Caption(), " Bounding Box ");
  // Controls take the form's font unless they are given their own.
  EXPECT_EQ(form.NLabAlpha->Font().Height(), -13);
  EXPECT_EQ(form.SBAngX->Font().Height(), -13);
  EXPECT_EQ(form.Label1->Font().Color(), rot3d::platform::clNavy);
  EXPECT_TRUE(form.Label1->Font().Style().Contains(rot3d::platform::TFontStyle::fsBold));
  EXPECT_EQ(form.SBAutoRot->GroupIndex(), 99);
  EXPECT_TRUE(form.SBAutoRot->AllowAllUp());
  // An ASSERT, because the next line indexes entry 3 and must not run on a shorter list.
  ASSERT_EQ(form.PopupMenu1->Items().size(), 4u);
  EXPECT_EQ(form.PopupMenu1->Items()[3], form.copy1);
  // Compared by pointer: the submenu must hold the very objects the form's members point to, in
  // this order.
  EXPECT_EQ(form.copy1->Items(), (std::vector<rot3d::platform::TMenuItem*>{form.ToClipboard1, form.ToBMPFile1}));
  // These three show only that something is bound to each event, not which handler it is.
  EXPECT_TRUE(form.SBAngX->OnChange);
  EXPECT_TRUE(form.Rot3D1->OnMouseMove);
  EXPECT_TRUE(form.OnActivate);
}

// One fault, made by a single text replacement in a description that otherwise loads, together
// with what the error message must contain. Detail is matched as a substring, so it may be a
// fragment of the message.
struct TBroken {
  const char* Fault;
  std::string Find;     // text of the valid description
  std::string Replace;  // what it becomes
  std::string Control;  // the control the message must name
  std::string Detail;   // and what it must say
  std::string At = {};  // the text on the line the message names, when not Replace
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside
// TBroken. Failures then show the fault's name instead of the raw bytes of the struct.
void PrintTo(const TBroken& c, std::ostream* os) { *os << c.Fault; }

class BrokenDescription : public ::testing::TestWithParam<TBroken> {};

// Breaks a copy of the demo's description, works out the line on which the fault now stands, and
// compares that with the line, control and detail in the loader's message.
TEST_P(BrokenDescription, StopsWithAMessageNamingTheControlAndTheLine) {
  const TBroken& c = GetParam();
  std::string description(demo::Form1Description);
  // The first occurrence is the one replaced, so Find has to be long enough for its first match to
  // be the intended place.
  const auto at = description.find(c.Find);
  // Stops a row whose text has gone from the description; without this the replacement would have
  // no valid position.
  ASSERT_NE(at, std::string::npos) << c.Find;
  description.replace(at, c.Find.size(), c.Replace);
  // Searched in the changed text, from the replacement onwards. For the class given twice, At is
  // "class: TForm1" followed by a line with "properties": the first of the two lines is followed
  // by the other class line and does not match, so the second is found, one line further down.
  auto lineAt = c.At.empty() ? at : description.find(c.At, at);
  // Reached only when At does not occur from the replacement onwards. The bad glyph pixel needs
  // it: the message names the line of "Glyph: |", which stands above the changed row, and rfind
  // takes the nearest such text going back.
  if (lineAt == std::string::npos) lineAt = description.rfind(c.At, at);  // a value that begins above
  ASSERT_NE(lineAt, std::string::npos) << c.At;
  const int line = 1 + static_cast<int>(std::count(description.begin(), description.begin() + static_cast<long>(lineAt), '\n'));
  const std::string message = LoadError(description);
  EXPECT_THAT(message, ContainsRegex("line " + std::to_string(line) + "[,:]"));
  EXPECT_THAT(message, HasSubstr(c.Control));
  EXPECT_THAT(message, HasSubstr(c.Detail));
}

// Fault becomes the test's name through ParamName, and GoogleTest wants names to be unique, so a
// new row needs a Fault of its own. The rows with 100000 letters expect the message to quote the
// first 40 and then "...". The nesting row opens 600 lists, past the limit of 500 that its message
// states.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenDescription,
    ::testing::Values(
        TBroken{"unknown class", "class: TRot3D", "class: TRot4D", "Rot3D1", "unknown class TRot4D"},
        TBroken{"unknown property", "CentX: 240", "CenterX: 240", "Rot3D1 (TRot3D)", "property CenterX: unknown; did you mean CentX?"},
        TBroken{"unknown handler", "OnChange: SBAngXChange", "OnChange: SBAngXMoved", "SBAngX (TScrollBar)",
                "unknown handler SBAngXMoved"},
        TBroken{"unknown event", "OnChange: SBAngYChange", "OnScroll: SBAngYChange", "SBAngY", "unknown event OnScroll"},
        TBroken{"handler of another kind", "OnMouseMove: Rot3D1MouseMove", "OnMouseMove: FormActivate", "Rot3D1",
                "does not fit"},
        TBroken{"text for an integer", "Position: 170", "Position: middle", "SBAngX", "an integer expected"},
        TBroken{"integer out of its type", "CentX: 240", "CentX: 40000", "Rot3D1", "outside"},
        TBroken{"text for a number", "Magnification: 0.8", "Magnification: large", "Rot3D1", "a number expected"},
        TBroken{"text for a boolean", "ShowAxes: true", "ShowAxes: 1", "Rot3D1", "true or false"},
        TBroken{"unknown enumeration value", "BoundBoxStyle: bbFaces", "BoundBoxStyle: bbCube", "Rot3D1", "bbCube"},
        TBroken{"unknown colour", "ColorFrame: clOlive", "ColorFrame: clOliveGreen", "Rot3D1", "clOliveGreen"},
        TBroken{"a value for a set", "TextFontStyle: []", "TextFontStyle: fsBold", "Rot3D1", "list"},
        TBroken{"unknown reference", "PopupMenu: PopupMenu1", "PopupMenu: PopupMenu7", "Rot3D1", "PopupMenu7"},
        TBroken{"reference of another class", "PopupMenu: PopupMenu1", "PopupMenu: SBAngX", "Rot3D1", "TPopupMenu"},
        TBroken{"name used twice", "object: NLabBeta", "object: NLabAlpha", "NLabAlpha", "twice", "NLabAlpha"},
        TBroken{"bad glyph pixel", "888888888888888888888\n", "88888888888888888888X\n", "BButExit", "glyph row 1", "Glyph: |"},
        TBroken{"unknown key", "    events:\n        OnClick: BButExitClick", "    event:\n        OnClick: BButExitClick",
                "BButExit", "unknown key event"},
        TBroken{"item outside a menu", "object: SaveDialog1\n    class: TSaveDialog",
                "object: SaveDialog1\n    class: TSaveDialog\n    items: []", "SaveDialog1", "only menus", "items: []"},
        // What the description language itself allows but a form description does not.
        TBroken{"class given as a mapping", "class: TRot3D", "class: {a: 1}", "Rot3D1", "class: a name expected"},
        TBroken{"class given as a list", "class: TForm1", "class: [TForm1]", "form Form1", "class: a name expected"},
        TBroken{"form name given as a mapping", "object: Form1", "object: {a: 1}", "form", "object: a name expected"},
        TBroken{"control name given as a list", "object: SBAngX\n", "object: [SBAngX]\n", "control",
                "object: a name expected"},
        TBroken{"form without a name", "object: Form1\n", "", "form", "the key object is missing", "class: TForm1"},
        TBroken{"key given twice", "class: TForm1\n", "class: TForm1\nclass: TForm1\n", "form Form1",
                "the key class is given twice", "class: TForm1\nproperties"},
        TBroken{"property given twice", "CentX: 240", "CentX: 240\n        CentX: 241", "Rot3D1",
                "the key CentX is given twice", "CentX: 241"},
        TBroken{"key that is a list", "CentX: 240", "[CentX]: 240", "Rot3D1", "a key must be a name"},
        TBroken{"second document", "  - object: SaveDialog1\n    class: TSaveDialog",
                "  - object: SaveDialog1\n    class: TSaveDialog\n---\nobject: Form2\nclass: TForm1", "",
                "a second document", "object: Form2"},
        TBroken{"nan for a number", "Magnification: 0.8", "Magnification: nan", "Rot3D1",
                "property Magnification: a number expected, not nan"},
        TBroken{"infinity for a number", "Magnification: 0.8", "Magnification: -inf", "Rot3D1",
                "a number expected, not -inf"},
        TBroken{"long value abridged", "ShowAxes: true", "ShowAxes: " + std::string(100000, 'y'), "Rot3D1",
                "true or false expected, not " + std::string(40, 'y') + "..."},
        TBroken{"long class abridged", "class: TRot3D", "class: " + std::string(100000, 'T'), "Rot3D1",
                "unknown class " + std::string(40, 'T') + "..."},
        TBroken{"deep nesting", "TextFontStyle: []",
                "TextFontStyle: " + std::string(600, '[') + std::string(600, ']'), "", "nested more than 500 levels deep"}),
    [](const auto& test) { return rot3d::testing::ParamName(test.param.Fault); });

// The opening bracket is never closed, so the fault may be noticed well below the changed line.
// For that reason the test asks for a line in the message but not for a particular number.
TEST(FormLoader, SyntaxErrorsNameTheLine) {
  std::string description(demo::Form1Description);
  const std::string find = "Caption: 3D Rotation of Data";
  description.replace(description.find(find), find.size(), "Caption: [3D Rotation of Data");
  EXPECT_THAT(LoadError(description), HasSubstr("Form description, line "));
}

TEST(FormLoader, EmptyOrNonMappingDescriptionsAreRefused) {
  for (const char* description : {"", "- just\n- a list\n", "plain text"}) {
    EXPECT_THAT(LoadError(description), HasSubstr("Form description, line 1, form")) << description;
  }
}

TEST(FormLoader, DescriptionOfAnotherFormClassIsRefused) {
  std::string description(demo::Form1Description);
  // 13 is the length of "class: TForm1". The first occurrence is the form's own class line, which
  // the TForm1 constructor compares with the class it builds.
  description.replace(description.find("class: TForm1"), 13, "class: TForm2");
  EXPECT_THROW(demo::TForm1(nullptr, description), rot3d::host::EFormError);
}

// The 1-based line of the description on which `text` starts.
int LineOfText(const std::string& description, const std::string& text) {
  // `text` must occur in the description, since the result of find goes straight into the iterator
  // arithmetic. With several occurrences the first one counts.
  return 1 + static_cast<int>(std::count(description.begin(), description.begin() + description.find(text), '\n'));
}

// The controls the demo's form looks up after loading: one missing, or of another class.
TEST(FormLoader, AControlTheFormNeedsIsRefusedOnItsLine) {
  std::string renamed(demo::Form1Description);
  // Both names have 14 characters, so only the name changes. The description stays loadable, and
  // the fault shows when the form looks for SBAngZ.
  renamed.replace(renamed.find("object: SBAngZ"), 14, "object: SBAngW");
  // A control that is absent has no line of its own, so the message names the line of the form
  // instead.
  EXPECT_EQ(LoadError(renamed), "Form description, line " + std::to_string(LineOfText(renamed, "object: Form1")) +
                                    ", form Form1 (TForm1): no TScrollBar named SBAngZ, which the form needs");

  std::string otherClass(demo::Form1Description);
  const std::size_t chart = otherClass.find("object: Rot3D1");
  // The search starts at the chart's object line so that it finds this control's class and no
  // earlier one.
  otherClass.replace(otherClass.find("class: TRot3D", chart), 13, "class: TLabel");
  // Only its own properties may stay: a label keeps those a label has.
  std::string label = otherClass.substr(0, otherClass.find("properties", chart)) + "properties: {}\n";
  // The chart's own "  - " lies before `chart`, so this finds the control after it. Joining from
  // there drops the chart's properties and events, which would otherwise raise an error of their
  // own before the check under test.
  const std::size_t next = otherClass.find("  - object:", chart);
  label += otherClass.substr(next);
  // Here the control exists but has the wrong class, so the message names its own line and not the
  // form's.
  EXPECT_EQ(LoadError(label), "Form description, line " + std::to_string(LineOfText(label, "object: Rot3D1")) +
                                  ", control Rot3D1 (TLabel): the form TForm1 needs a TRot3D of this name");
}

struct TGlyphCase {
  const char* Name;
  const char* Text;
  const char* Detail;
};

void PrintTo(const TGlyphCase& c, std::ostream* os) { *os << c.Name; }

class BadGlyph : public ::testing::TestWithParam<TGlyphCase> {};

// Calls the glyph parser directly, without a form, so the error is the plain EPropertyError. The
// same kind of fault inside a description must come out as EFormError, as the bad glyph pixel row
// above checks.
TEST_P(BadGlyph, IsRefusedNamingTheRow) {
  EXPECT_THAT(MessageOf<rot3d::platform::EPropertyError>([&] { rot3d::host::ParseGlyph(GetParam().Text); }),
              HasSubstr(GetParam().Detail));
}

// The first row sets the width: "808" makes it 3, so "80" in row 2 is too short. Rows are numbered
// from 1 in the messages.
INSTANTIATE_TEST_SUITE_P(Glyphs, BadGlyph,
                         ::testing::Values(TGlyphCase{"ShortRow", "808\n80\n", "row 2 is not 3 pixels wide"},
                                           TGlyphCase{"UnknownPixel", "808\n8G8\n", "row 2: 'G'"}),
                         rot3d::testing::CaseName);

TEST(FormLoader, ExitGlyphIsATealArrowWithBlackOutlineToTheLowerLeft) {
  demo::TForm1 form(nullptr);
  const rot3d::platform::TPixmap& glyph = form.BButExit->GlyphPixels();
  // ASSERTs, because the loops and the fixed positions below rely on 21 by 21 pixels.
  ASSERT_EQ(glyph.Width(), 21);
  ASSERT_EQ(glyph.Height(), 21);
  // The top byte is the opacity: FF for the two drawn colours, while a transparent pixel is zero
  // throughout.
  constexpr std::uint32_t teal = 0xFF008080, black = 0xFF000000, transparent = 0;
  int tealLowerLeft = 0, tealUpperRight = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      const std::uint32_t p = glyph.At(x, y);
      ASSERT_TRUE(p == teal || p == black || p == transparent) << x << "," << y;
      if (p != teal) continue;
      // x from 0 to 7 and y from 13 to 20, with y growing downwards. The tip at (3, 17) falls in
      // this square.
      if (x < 8 && y > 12) ++tealLowerLeft;  // the corner squares of 8 x 8 pixels
      if (x > 12 && y < 8) ++tealUpperRight;
      // Every teal pixel lies inside the outline: its neighbours are teal or black.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_NE(glyph.At(x + dx, y + dy), transparent) << x << "," << y;
    }
  // The head covers more pixels than the shaft, so the larger count tells which end points where.
  EXPECT_GT(tealLowerLeft, tealUpperRight);  // the head is in the lower left corner
  EXPECT_GT(tealUpperRight, 0);              // and the shaft comes from the upper right
  // (3, 17) and (17, 3) are the same place with x and y exchanged. Teal at one and not at the
  // other shows that rows and columns were not swapped.
  EXPECT_EQ(glyph.At(3, 17), teal);          // the tip
  EXPECT_NE(glyph.At(17, 3), teal);
  EXPECT_EQ(glyph.At(0, 0), transparent);
  EXPECT_EQ(glyph.At(20, 20), transparent);
}

}  // namespace
