// The speed button's toggle rules and the bit button's glyph, on their own widgets.
#include <rot3d/host/Buttons.h>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>

#include <rot3d/host/Form.h>

#include "../ParamName.h"

namespace {

// One setting of the rules and the Down state expected after each click. The length of
// DownAfterEachClick also sets how many clicks are sent and how many OnClick calls must come.
struct TToggleCase {
  const char* Name;
  int GroupIndex;
  bool AllowAllUp;
  std::vector<bool> DownAfterEachClick;
};

void PrintTo(const TToggleCase& c, std::ostream* os) { *os << c.Name; }

class SpeedButtonToggle : public ::testing::TestWithParam<TToggleCase> {};

TEST_P(SpeedButtonToggle, ClicksMoveDownAsTheGroupRulesSayAndEachRaisesOneClick) {
  const TToggleCase& c = GetParam();
  rot3d::host::TSpeedButton button(nullptr);
  button.SetGroupIndex(c.GroupIndex);
  button.SetAllowAllUp(c.AllowAllUp);
  // The cast is unchecked, so Handle() must point to a QPushButton here.
  auto& widget = *static_cast<QPushButton*>(button.Handle());
  // mouseClick aims at the widget's centre by default, so the widget gets a definite size first.
  widget.resize(80, 25);
  int clicks = 0;
  std::vector<bool> seenInHandler;
  button.OnClick = [&](rot3d::platform::TObject*) {
    ++clicks;
    seenInHandler.push_back(button.Down());
  };
  for (std::size_t i = 0; i < c.DownAfterEachClick.size(); ++i) {
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(button.Down(), c.DownAfterEachClick[i]) << "click " << i + 1;
  }
  EXPECT_EQ(clicks, static_cast<int>(c.DownAfterEachClick.size()));
  EXPECT_EQ(seenInHandler, c.DownAfterEachClick);  // Down has changed before the handler runs
}

// Group 0 keeps the button up. In group 99 with AllowAllUp three clicks give down, up, down;
// without it the button stays down, yet the later clicks still raise OnClick.
INSTANTIATE_TEST_SUITE_P(
    Rules, SpeedButtonToggle,
    ::testing::Values(TToggleCase{"PlainButton", 0, false, {false, false}},
                      TToggleCase{"ToggleAllowingAllUp", 99, true, {true, false, true}},
                      TToggleCase{"StaysDownWithoutAllUp", 99, false, {true, true, true}}),
    rot3d::testing::CaseName);

// The counter must stay at 0 through both writes, so code can set Down without setting off the
// click handler.
TEST(SpeedButton, WritingDownRaisesNoClick) {
  rot3d::host::TSpeedButton button(nullptr);
  button.SetGroupIndex(99);
  button.SetAllowAllUp(true);
  int clicks = 0;
  button.OnClick = [&](rot3d::platform::TObject*) { ++clicks; };
  button.SetDown(true);
  EXPECT_TRUE(button.Down());
  button.SetDown(false);
  EXPECT_FALSE(button.Down());
  EXPECT_EQ(clicks, 0);
}

// a and b share group 1, so pressing b must lift a; other is in group 2 and must stay down through
// both presses.
TEST(SpeedButton, GoingDownReleasesTheOthersOfItsGroup) {
  rot3d::host::TForm form(nullptr);
  auto* a = new rot3d::host::TSpeedButton(&form);
  auto* b = new rot3d::host::TSpeedButton(&form);
  auto* other = new rot3d::host::TSpeedButton(&form);
  for (auto* button : {a, b}) button->SetGroupIndex(1);
  other->SetGroupIndex(2);
  other->SetDown(true);
  a->SetDown(true);
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(other->Down());
}

// Each character is one pixel and each newline ends a row, so this text gives 3 x 2 pixels in
// AARRGGBB order. The digit 8 becomes 0, with no alpha at all.
TEST(BitBtn, SilverIsTransparentAndTheOtherColoursKeepTheirValues) {
  const rot3d::platform::TPixmap glyph = rot3d::host::ParseGlyph("8F6\n0C8\n");
  ASSERT_EQ(glyph.Width(), 3);
  ASSERT_EQ(glyph.Height(), 2);
  EXPECT_EQ(glyph.At(0, 0), 0u);
  EXPECT_EQ(glyph.At(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(glyph.At(2, 0), 0xFF008080u);  // teal
  EXPECT_EQ(glyph.At(0, 1), 0xFF000000u);
  EXPECT_EQ(glyph.At(1, 1), 0xFF0000FFu);  // blue
  EXPECT_EQ(glyph.At(2, 1), 0u);
}

}  // namespace
