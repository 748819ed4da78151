// The form as the surface and font source of its graphic controls.
#include <rot3d/host/Form.h>

#include <gtest/gtest.h>

#include <rot3d/platform/Control.h>

namespace {

TEST(Form, GraphicControlsTakeItsFontUnlessTheyKeepTheirOwn) {
  rot3d::host::TForm form(nullptr);
  rot3d::platform::TFont font = form.Font();
  font.SetHeight(-20);
  // The font is set before the controls are inserted, so follows must get -20 from its parent,
  // while own, with ParentFont off, still has the height of a default TFont.
  form.SetFont(font);
  auto* follows = new rot3d::platform::TGraphicControl(&form);
  auto* own = new rot3d::platform::TGraphicControl(&form);
  own->SetParentFont(false);
  form.InsertControl(follows);
  form.InsertControl(own);
  EXPECT_EQ(follows->Font().Height(), -20);
  EXPECT_EQ(own->Font().Height(), rot3d::platform::TFont().Height());
  EXPECT_EQ(follows->Parent(), &form);
  EXPECT_EQ(own->Parent(), &form);
}

}  // namespace
