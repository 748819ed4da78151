// A chart that holds its items only (MakeItemsOnly): the same pictures without the data
// list, every call that needs the list refused with nothing changed, and a list given
// back by SetDataList or ClearData.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>

#include "PixelChecks.h"

namespace rot3d {
namespace {

using platform::TPixmap;
using testing::SamePixels;

// Points in colours of their own, per-item points in table colours, and a polyline.
std::unique_ptr<TRot3D> Chart() {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, 160, 120);
  chart->SetCentX(80);
  chart->SetCentY(60);
  // The fixed seed gives each call the same points, so the tests can build two charts and compare
  // their pictures.
  std::mt19937 engine(4);
  std::uniform_real_distribution<double> uniform(-3, 7);
  std::vector<double> xyz(3 * 5000);
  std::vector<TColor> colors(5000);
  for (double& v : xyz) v = uniform(engine);
  // The multiplier is odd, so the low 24 bits differ for all 5000 values of i and no two bulk
  // points share a colour; i = 1 gives 0x3779B1.
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = static_cast<TColor>(i * 2654435761u & 0xFFFFFF);
  chart->AddMarkedPoints(TPointArrays::Interleaved(xyz), std::uint8_t{8}, TPointValues<TColor>(std::span<const TColor>(colors)));
  chart->SetDataColor(platform::clRed);
  chart->AddMoveTo(0, 0, 0);
  chart->AddDrawTo(7, 7, 7);
  for (int i = 0; i < 50; ++i) chart->AddMarkedPoint(uniform(engine), uniform(engine), uniform(engine), 14);
  return chart;
}

TEST(ItemsOnly, DrawsTheSamePicturesWithoutTheList) {
  auto chart = Chart();
  chart->MakeVisible();
  const TPixmap before = chart->DrawPicture().Pixels();
  const std::array<TAxisMap, 3> maps = {chart->AxisMap(0), chart->AxisMap(1), chart->AxisMap(2)};
  const std::size_t items = chart->ItemCount();

  auto itemsOnly = Chart();
  // MakeVisible has not run on this chart, so the items, axis maps and picture compared below must
  // come from MakeItemsOnly itself.
  itemsOnly->MakeItemsOnly();
  EXPECT_TRUE(itemsOnly->ItemsOnly());
  EXPECT_TRUE(itemsOnly->DataList().Empty());
  EXPECT_EQ(itemsOnly->ItemCount(), items);
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(itemsOnly->AxisMap(axis), maps[axis]);
  EXPECT_TRUE(SamePixels(itemsOnly->DrawPicture().Pixels(), before));
  // Turning both charts shows that a new view is drawn from the items alone, not just that an
  // earlier picture was kept.
  chart->SetViewAngles(10, 200, 30);
  itemsOnly->SetViewAngles(10, 200, 30);
  EXPECT_TRUE(SamePixels(itemsOnly->DrawPicture().Pixels(), chart->DrawPicture().Pixels()));
}

struct TRefusedCall {
  // The prefix expected in the exception's text, which can differ from the method called: a second
  // MakeItemsOnly is refused under the name MakeVisible, and SetAspect under Aspect.
  const char* Name;
  std::function<void(TRot3D&)> Call;
};

// Each call names itself, and the chart draws what it drew before.
TEST(ItemsOnly, RefusesEveryCallThatNeedsTheListAndChangesNothing) {
  const std::vector<double> xyz = {1, 2, 3};
  const TRefusedCall calls[] = {
      {"MakeVisible", [](TRot3D& c) { c.MakeVisible(); }},
      {"MakeVisible", [](TRot3D& c) { c.MakeVisible({c.AxisMap(0), c.AxisMap(1), c.AxisMap(2)}); }},
      {"MakeVisible", [](TRot3D& c) { c.MakeItemsOnly(); }},
      {"Aspect", [](TRot3D& c) { c.SetAspect(TAspect::asEqual); }},
      {"AddMarkedPoint", [](TRot3D& c) { c.AddMarkedPoint(1, 2, 3, 1); }},
      {"AddMoveTo", [](TRot3D& c) { c.AddMoveTo(1, 2, 3); }},
      {"AddDrawTo", [](TRot3D& c) { c.AddDrawTo(1, 2, 3); }},
      {"AddLine", [](TRot3D& c) { c.AddLine(1, 2, 3, 4, 5, 6); }},
      {"AddMarkedPoints", [&](TRot3D& c) { c.AddMarkedPoints(TPointArrays::Interleaved(xyz), std::uint8_t{1}); }},
      {"TakeDataList", [](TRot3D& c) { c.TakeDataList(); }},
  };
  for (const TRefusedCall& c : calls) {
    // A new chart for each call keeps a change made by one call from hiding or causing a failure
    // in the next.
    auto chart = Chart();
    chart->MakeItemsOnly();
    const TPixmap before = chart->DrawPicture().Pixels();
    try {
      c.Call(*chart);
      // Reached only when the call returns without throwing; the failure is not fatal, so the
      // state checks below still run.
      ADD_FAILURE() << c.Name << " was not refused";
    } catch (const EItemsOnly& e) {
      // Searching backwards from position 0 can match only at the start, so this tests the prefix
      // and leaves the rest of the message free.
      EXPECT_EQ(std::string(e.what()).rfind(std::string(c.Name) + ": the chart holds its items only", 0), 0u)
          << e.what();
    }
    EXPECT_TRUE(chart->ItemsOnly() && chart->DataList().Empty()) << c.Name;
    // Chart() never sets the aspect, so a SetAspect that stored asEqual before throwing would show
    // here.
    EXPECT_EQ(chart->Aspect(), TAspect::asPerAxis);
    EXPECT_TRUE(SamePixels(chart->DrawPicture().Pixels(), before)) << c.Name;
  }
}

TEST(ItemsOnly, SetDataListAndClearDataGiveTheChartAListAgain) {
  const std::function<void(TRot3D&)> ends[] = {
      [](TRot3D& c) { c.ClearData(); },
      [](TRot3D& c) { c.SetDataList(TDataList()); },
  };
  for (const auto& end : ends) {
    auto chart = Chart();
    chart->MakeItemsOnly();
    end(*chart);
    EXPECT_FALSE(chart->ItemsOnly());
    chart->AddMarkedPoint(1, 2, 3, 1);
    chart->MakeVisible();
    // The single new point is the only item: nothing of the 5052 items held before comes back with
    // the new list.
    EXPECT_EQ(chart->ItemCount(), 1u);
  }
}

}  // namespace
}  // namespace rot3d
