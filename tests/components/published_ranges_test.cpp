// The ranges that the controls' listings give are the ones their setters keep: a value
// beyond either end is clamped to it, or left alone where the listing says it is ignored.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include <rot3d/components/NumLab.h>
#include <rot3d/components/Rot3D.h>

#include "../ParamName.h"

namespace rot3d {
namespace {

using platform::GetPropertyByName;
using platform::SetPropertyByName;
using platform::TPropType;
using platform::TPropValue;

// Integer properties arrive as std::int64_t and are widened so that one comparison serves both
// kinds. For a value that is neither integer nor double, std::get throws, which fails the test.
double Number(const TPropValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  return std::get<double>(value);
}

// Only Float keeps its fraction; any other type is cut toward zero, so 2.5 would be written as 2.
TPropValue Typed(TPropType type, double value) {
  if (type == TPropType::Float) return value;
  return static_cast<std::int64_t>(value);
}

struct TRangedClass {
  const char* Name;
  std::function<std::unique_ptr<platform::TGraphicControl>()> Create;
  std::set<std::string> Ranged;  // the properties whose write rules clamp or ignore
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter
// instead of its raw bytes.
void PrintTo(const TRangedClass& c, std::ostream* os) { *os << c.Name; }

class PublishedRanges : public ::testing::TestWithParam<TRangedClass> {};

TEST_P(PublishedRanges, AreTheOnesTheSettersKeep) {
  const TRangedClass& c = GetParam();
  std::set<std::string> ranged;
  for (const auto& entry : platform::ListProperties(*c.Create())) {
    const platform::TPropInfo& prop = *entry.Property;
    if (!prop.Range) continue;
    ranged.insert(prop.Name);
    SCOPED_TRACE(prop.Name + " " + prop.Range->Text());
    // A fresh control for each property keeps the out-of-range writes of one check from moving the
    // limits of the next.
    const auto control = c.Create();
    control->SetBounds(0, 0, 300, 200);
    // The upper end may be another property's current value, so it is read from this control,
    // after SetBounds has fixed the size.
    const double high = prop.Range->HighProperty.empty()
                            ? prop.Range->High
                            : Number(GetPropertyByName(*control, prop.Range->HighProperty));
    SetPropertyByName(*control, prop.Name, Typed(prop.Type, high + 1));
    EXPECT_EQ(Number(GetPropertyByName(*control, prop.Name)), high);

    // If the clamp above held, this is the upper end, so a write that is ignored can be told from
    // one clamped to Low.
    const double before = Number(GetPropertyByName(*control, prop.Name));
    SetPropertyByName(*control, prop.Name, Typed(prop.Type, prop.Range->Low - 1));
    EXPECT_EQ(Number(GetPropertyByName(*control, prop.Name)), prop.Range->BelowIgnored ? before : prop.Range->Low);
  }
  // Equality works both ways: a property that gains a range in the listing fails here, and so does
  // one that loses it and was skipped by the loop.
  EXPECT_EQ(ranged, c.Ranged);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PublishedRanges,
    ::testing::Values(TRangedClass{"TRot3D", [] { return std::make_unique<TRot3D>(nullptr); },
                                   {"Width", "Height", "CentX", "CentY", "Magnification", "BoundBoxSize", "AxSize",
                                    "DragPointBudget"}},
                      TRangedClass{"TNumLab", [] { return std::make_unique<numlab::TNumLab>(nullptr); },
                                   {"Width", "Height", "LeftSpace", "Precision"}}),
    rot3d::testing::CaseName);

}  // namespace
}  // namespace rot3d
