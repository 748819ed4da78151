// rot3d-render's picture options: the defaults a picture of --data files takes (a box
// around the data, ticks, the header's names, the view fitted), the options that turn
// them off or say more, and a picture without --data left at the chart's own defaults.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RenderFixture.h"

namespace rot3d::render {
namespace {

class RenderPictureTest : public RenderTest {
 protected:
  std::unique_ptr<TRot3D> Built(std::vector<std::string> args) {
    std::istringstream in;
    return BuildChart(args, in, err);
  }
  void SetUp() override {
    WriteText(dir / "cloud.csv", "length,width,depth\n1,10,100\n2,30,150\n4,20,120\n3,25,180\n");
  }
};

TEST_F(RenderPictureTest, DataFilesGetABoxAroundTheDataTicksTheColumnNamesAndAFittedView) {
  const auto chart = Built({"--data", dir / "cloud.csv", dir / "out.png", "--size", "1600x1200"});
  EXPECT_TRUE(chart->BoxFitsData());
  EXPECT_TRUE(chart->ShowTicks());
  EXPECT_TRUE(chart->ShowAxisTitles());
  EXPECT_EQ(chart->AxisTitleX(), "length");
  EXPECT_EQ(chart->AxisTitleY(), "width");
  EXPECT_EQ(chart->AxisTitleZ(), "depth");
  const TFit fit = chart->Fitting();
  EXPECT_EQ(chart->ViewDistance(), TRot3D::ViewDistanceFor(fit.Magnification));
  EXPECT_EQ(chart->CentX(), fit.CentX);
  EXPECT_EQ(chart->CentY(), fit.CentY);
  EXPECT_GT(chart->Magnification(), 2.0);  // the cloud fills 1600 x 1200, not the demo's size
}

TEST_F(RenderPictureTest, OptionsTurnTheDefaultsOffOrSayMore) {
  const auto plain = Built({"--data", dir / "cloud.csv", dir / "out.png", "--size", "300x200", "--no-fit", "--no-ticks",
                            "--no-axis-titles"});
  EXPECT_FALSE(plain->ShowTicks());
  EXPECT_FALSE(plain->ShowAxisTitles());
  EXPECT_EQ(plain->CentX(), 150);
  EXPECT_EQ(plain->Magnification(), TRot3D(nullptr).Magnification());

  const auto more = Built({"--data", dir / "cloud.csv", dir / "out.png", "--title", "Caf\xC3\xA9", "--axis-titles",
                           "a,b b,c", "--aspect", "equal", "--depth-order"});
  EXPECT_EQ(more->Title(), "Caf\xE9");  // in the canvas's code page
  EXPECT_EQ(more->AxisTitleY(), "b b");
  EXPECT_EQ(more->Aspect(), TAspect::asEqual);
  EXPECT_EQ(more->DrawOrder(), TDrawOrder::doNearestInFront);

  // --set has the last word.
  const auto set = Built({"--data", dir / "cloud.csv", dir / "out.png", "--set", "ShowTicks=false"});
  EXPECT_FALSE(set->ShowTicks());
}

TEST_F(RenderPictureTest, WithoutDataTheChartKeepsItsDefaultsUnlessTold) {
  WriteText(dir / "scene.json", SceneWith(""));
  const auto chart = Built({dir / "scene.json", dir / "out.png"});
  EXPECT_FALSE(chart->BoxFitsData());
  EXPECT_FALSE(chart->ShowTicks());
  EXPECT_FALSE(chart->ShowAxisTitles());
  EXPECT_EQ(chart->Magnification(), TRot3D(nullptr).Magnification());
  const auto told = Built({dir / "scene.json", dir / "out.png", "--ticks", "--title", "T"});
  EXPECT_TRUE(told->ShowTicks());
  EXPECT_EQ(told->Title(), "T");
}

TEST_F(RenderPictureTest, AxisTitlesNeedThreeNames) {
  for (const char* titles : {"a,b", "a,,c", "a,b,c,d"})
    ExpectBadInput({"--data", dir / "cloud.csv", dir / "out.png", "--axis-titles", titles}, "rot3d-render: --axis-titles: ",
                   {"cloud.csv"});
}

}  // namespace
}  // namespace rot3d::render
