// The form class's members written from a form description: every control, menu items
// too, and every handler once with its event's parameters; descriptions they cannot come
// from are refused at their place.
#include "FormMembers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../ParamName.h"
#include "../ThrownMessage.h"

namespace {

using ::testing::HasSubstr;

// The two tests below run the generator on this one sample and look for exact runs of lines in its
// two outputs; the table after them feeds it broken descriptions and compares whole error
// messages. The sample binds Start twice, to the form's OnActivate and to the menu item's OnClick,
// which both pass only the sender, so one method can serve both. OnMouseMove stands before
// OnMouseDown so that description order differs from alphabetical order.
constexpr const char* SmallForm = R"(object: Form2
class: TForm2
events: {OnActivate: Start}
controls:
  - object: Chart
    class: TRot3D
    events:
        OnMouseMove: Track
        OnMouseDown: Press
  - object: Menu
    class: TPopupMenu
    items:
      - object: Open
        class: TMenuItem
        events: {OnClick: Start}
)";

TEST(FormMembers, DeclareEachControlAndEachHandlerOnce) {
  const std::string declarations = demo::FormMembers(SmallForm, "Form2.h", "app").Declarations;
  // One unbroken run of text, so order counts too: controls come first, with Open after the menu
  // that holds it, then handlers as first met, the form's own before those of its controls.
  EXPECT_THAT(declarations, HasSubstr("  TRot3D* Chart;\n"
                                      "  TPopupMenu* Menu;\n"
                                      "  TMenuItem* Open;\n"
                                      "  void Start(TObject* sender);\n"
                                      "  void Track(TObject* sender, rot3d::platform::TShiftState shift, int x, int y);\n"
                                      "  void Press(TObject* sender, rot3d::platform::TMouseButton button, "
                                      "rot3d::platform::TShiftState shift, int x, int y);\n"));
  // The first and last occurrence coincide only if the name appears once. Two misses would also
  // compare equal, but the check above already requires the name to be there.
  EXPECT_EQ(declarations.find("Start"), declarations.rfind("Start"));
}

TEST(FormMembers, FindEachControlAndPublishEachHandlerInTheFormsClass) {
  const std::string definitions = demo::FormMembers(SmallForm, "Form2.h", "app").Definitions;
  // The second argument becomes the include and the third the namespace.
  EXPECT_THAT(definitions, HasSubstr("#include \"Form2.h\"\n\nnamespace app {\n"));
  EXPECT_THAT(definitions, HasSubstr("void TForm2::FindControls() {\n"
                                     "  Chart = &FindControl<TRot3D>(\"Chart\");\n"
                                     "  Menu = &FindControl<TPopupMenu>(\"Menu\");\n"
                                     "  Open = &FindControl<TMenuItem>(\"Open\");\n"
                                     "}\n"));
  EXPECT_THAT(definitions, HasSubstr("void TForm2::PublishHandlers() {\n"
                                     "  PublishHandler(\"Start\", &TForm2::Start);\n"
                                     "  PublishHandler(\"Track\", &TForm2::Track);\n"
                                     "  PublishHandler(\"Press\", &TForm2::Press);\n"
                                     "}\n"));
}

// One broken description. Fault labels the case in test names and failure output, so it must stay
// distinct within the table.
struct TBadForm {
  std::string Fault;
  std::string Description;
  std::string Message;
};

void PrintTo(const TBadForm& c, std::ostream* os) { *os << c.Fault; }

class BadFormMembers : public ::testing::TestWithParam<TBadForm> {};

TEST_P(BadFormMembers, AreRefusedAtTheirPlace) {
  // Compares the whole message, so a change of wording or position in the generator needs the same
  // change in the table.
  EXPECT_EQ(rot3d::testing::MessageOf<demo::EFormMembersError>(
                [&] { demo::FormMembers(GetParam().Description, "Form2.h", "app"); }),
            GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, BadFormMembers,
    ::testing::Values(
        TBadForm{"empty", "", "1:1: the description must be a mapping"},
        TBadForm{"a list", "- a\n- b\n", "1:1: the description must be a mapping"},
        TBadForm{"syntax", "object: Form2\nclass: [TForm2\n", "3:1: end of sequence flow not found"},
        TBadForm{"no class", "object: Form2\n", "1:1: the key class is missing"},
        TBadForm{"class not a C++ name", "object: Form2\nclass: T Form2\n", "2:8: class: a C++ name expected"},
        TBadForm{"control not a C++ name", "class: TForm2\ncontrols:\n  - {object: 2nd, class: TLabel}\n",
                 "3:14: object: a C++ name expected"},
        TBadForm{"controls not a list", "class: TForm2\ncontrols: {object: A}\n", "2:11: controls must be a list"},
        TBadForm{"control not a mapping", "class: TForm2\ncontrols: [A]\n", "2:12: a control must be a mapping"},
        TBadForm{"events not a mapping", "class: TForm2\nevents: [Start]\n", "2:9: events must be a mapping"},
        TBadForm{"unknown event", "class: TForm2\nevents: {OnHover: Start}\n", "2:10: unknown event OnHover"},
        TBadForm{"handler not a name", "class: TForm2\nevents: {OnActivate: [Start]}\n",
                 "2:22: event OnActivate: a C++ name expected"},
        TBadForm{"handler of two kinds",
                 "class: TForm2\nevents: {OnActivate: Start}\ncontrols:\n"
                 "  - {object: A, class: TRot3D, events: {OnMouseMove: Start}}\n",
                 "4:54: the handler Start is bound to events with other parameters too"}),
    [](const auto& test) { return rot3d::testing::ParamName(test.param.Fault); });

}  // namespace
