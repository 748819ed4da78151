// Frames drawn on several threads at once: each is the still the chart draws of its view,
// the file is the one the stills give through the encoder one after another, byte for byte,
// at every thread count, and the chart itself is left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <thread>

#include <rot3d/animation/Animation.h>
#include <rot3d/platform/ImageFile.h>

#include "../../animation/src/FrameEncoder.h"
#include "../TempDir.h"
#include "../components/CountingChart.h"

namespace rot3d::animation {
namespace {

using testing::TempDir;

// A picture with a box, axes, ticks and a title; points enough for the chart's own
// pictures to be drawn in parts, in a few table colours or in colours of their own by
// value (more than 256 colours: a GIF of two passes).
void Fill(TRot3D& chart, bool byValue) {
  chart.SetBounds(0, 0, 120, 90);
  chart.SetCentX(60);
  chart.SetCentY(45);
  chart.SetShowTicks(true);
  chart.SetTitle("Frames");
  std::mt19937 random(11);
  std::normal_distribution<double> normal;
  std::vector<double> xyz(3 * 150'000), values(150'000);
  for (double& v : xyz) v = normal(random);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = xyz[3 * i + 1];
  if (byValue) {
    chart.AddMarkedPoints(TPointArrays::Interleaved(xyz), 0, std::span<const double>(values),
                          platform::TColorScale(platform::TColorMap("turbo"), -2.5, 2.5));
  } else {
    for (std::size_t i = 0; i < values.size(); ++i) {
      chart.SetDataColor(static_cast<platform::TColor>((i % 5) * 0x2F1F0F));
      chart.AddMarkedPoint(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], static_cast<std::uint8_t>(i % 4 == 0 ? 2 : 0));
    }
  }
  chart.MakeVisible();
}

// The independent path: the chart set to each view in turn, its own picture taken.
std::vector<platform::TPixmap> Stills(TRot3D& chart, const std::vector<TView>& views) {
  std::vector<platform::TPixmap> stills;
  for (const TView& v : views) {
    chart.SetMagnification(v.Magnification);
    chart.SetViewAngles(v.AngleX, v.AngleY, v.AngleZ);
    stills.push_back(chart.ChartBitmap().Pixels());
  }
  return stills;
}

// The frames through the format's encoder one after another, in as many passes as it asks.
std::vector<std::uint8_t> EncodedInTurn(TAnimationFormat format, const std::vector<platform::TPixmap>& frames) {
  const TFrameSize size{frames.front().Width(), frames.front().Height()};
  const int count = static_cast<int>(frames.size());
  const auto encoder = format == TAnimationFormat::Gif    ? MakeGifEncoder(size, count, {})
                       : format == TAnimationFormat::WebP ? MakeWebPEncoder(size, count, {})
                                                          : MakeMp4Encoder(size, count, {});
  do {
    for (const platform::TPixmap& frame : frames) encoder->Add(frame);
  } while (encoder->EndPass());
  return encoder->Finish();
}

class ParallelFrames : public ::testing::TestWithParam<bool> {
 protected:
  ParallelFrames() {
    Fill(chart, GetParam());
    Fill(still, GetParam());
  }
  TRot3D chart{nullptr}, still{nullptr};
  const std::vector<TView> views = Turntable(ViewOf(chart), TTurnAxis::ScreenVertical, 360, 9);
  static constexpr int ThreadCounts[] = {1, 2, 4, 7};
};

TEST_P(ParallelFrames, EachFrameIsTheStillOfItsView) {
  const auto stills = Stills(still, views);
  for (const int threads : ThreadCounts) {
    chart.SetThreadCount(threads);
    const auto frames = DrawFrames(chart, views);
    ASSERT_EQ(frames.size(), stills.size());
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i] == stills[i]) << threads << " threads, frame " << i;
  }
}

// Fewer frames than threads: each frame's data layer draws its items on a share of them.
TEST_P(ParallelFrames, FewerFramesThanThreadsAreStillsAsWell) {
  const auto stills = Stills(still, views);
  chart.SetThreadCount(7);
  for (const std::size_t count : {1u, 2u}) {
    const auto frames = DrawFrames(chart, std::vector<TView>(views.begin(), views.begin() + count));
    ASSERT_EQ(frames.size(), count);
    for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(frames[i] == stills[i]) << count << " frames, frame " << i;
  }
}

TEST_P(ParallelFrames, EnlargedFramesRepeatEachPixelOfTheStill) {
  const auto stills = Stills(still, views);
  chart.SetThreadCount(4);
  const auto frames = DrawFrames(chart, views, 3);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].Width(), 360);
    for (int y = 0; y < frames[i].Height(); ++y)
      for (int x = 0; x < frames[i].Width(); ++x)
        ASSERT_EQ(frames[i].At(x, y), stills[i].At(x / 3, y / 3)) << "frame " << i << " at " << x << ", " << y;
  }
}

TEST_P(ParallelFrames, TheFileIsTheStillsEncodedInTurnAtEveryThreadCount) {
  const auto stills = Stills(still, views);
  for (const auto format : {TAnimationFormat::Gif, TAnimationFormat::WebP, TAnimationFormat::Mp4}) {
    const auto expected = EncodedInTurn(format, stills);
    for (const int threads : ThreadCounts) {
      chart.SetThreadCount(threads);
      EXPECT_TRUE(EncodeAnimation(chart, views, format, {}) == expected)
          << "format " << static_cast<int>(format) << ", " << threads << " threads";
    }
  }
}

TEST_P(ParallelFrames, AFolderOfFramesHoldsTheStillsAsPngAtEveryThreadCount) {
  const auto stills = Stills(still, views);
  for (const int threads : ThreadCounts) {
    TempDir dir;
    chart.SetThreadCount(threads);
    WriteAnimation(chart, views, dir / "frames/", TAnimationFormat::PngFrames, {});
    for (std::size_t i = 0; i < stills.size(); ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "frames/frame%04zu.png", i + 1);
      EXPECT_TRUE(testing::ReadBytes(dir / name) == platform::EncodeImage(stills[i], platform::TImageFormat::ifPng))
          << threads << " threads, " << name;
    }
  }
}

// Frames drawn elsewhere go through the same encoding: enlarged by the scale, in as many
// passes as the encoder asks, into the file or the folder the chart's own frames make.
TEST_P(ParallelFrames, GivenFramesMakeTheFileOfTheStillsEnlargedByTheScale) {
  const auto stills = Stills(still, views);
  std::vector<platform::TPixmap> enlarged;
  for (const platform::TPixmap& still : stills) enlarged.push_back(platform::ScalePixmap(still, 2));
  for (const auto format : {TAnimationFormat::Gif, TAnimationFormat::WebP, TAnimationFormat::Mp4})
    EXPECT_TRUE(EncodeAnimation(stills, format, {}) == EncodedInTurn(format, stills)) << static_cast<int>(format);
  // Not MP4: at this size its encoder's threads do not give the same bytes every time.
  for (const auto format : {TAnimationFormat::Gif, TAnimationFormat::WebP})
    EXPECT_TRUE(EncodeAnimation(stills, format, {.Scale = 2}) == EncodedInTurn(format, enlarged))
        << static_cast<int>(format);
  TempDir dir;
  WriteAnimation(stills, dir / "frames/", TAnimationFormat::PngFrames, {});
  for (std::size_t i = 0; i < stills.size(); ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "frames/frame%04zu.png", i + 1);
    EXPECT_TRUE(testing::ReadBytes(dir / name) == platform::EncodeImage(stills[i], platform::TImageFormat::ifPng))
        << name;
  }
}

TEST(GivenFrames, NoneOrOfTwoSizesAreRefusedAndNothingIsWritten) {
  TempDir dir;
  const std::vector<platform::TPixmap> twoSizes{platform::TPixmap(8, 6), platform::TPixmap(8, 7)};
  for (const auto& frames : {std::vector<platform::TPixmap>{}, twoSizes}) {
    EXPECT_THROW(WriteAnimation(frames, dir / "a.gif", TAnimationFormat::Gif, {}), EAnimationError);
    EXPECT_THROW(WriteAnimation(frames, dir / "frames/", TAnimationFormat::PngFrames, {}), EAnimationError);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(Colours, ParallelFrames, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OwnByValue" : "FewInTheTable"; });

// The frames come from copies of the chart's picture state: the chart is neither turned nor
// repainted, and the progress is told on the caller's thread, frame by frame in order.
TEST(ParallelFramesChart, IsLeftAloneAndTellsTheProgressOnTheCallersThread) {
  rot3d::testing::CountingChart chart;
  Fill(chart, true);
  chart.SetThreadCount(4);
  const auto views = Turntable(ViewOf(chart), TTurnAxis::Y, 90, 12);
  const TView before = ViewOf(chart);
  const auto matrix = chart.RotMatrix();
  chart.ResetCounts();
  std::vector<int> told;
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  EncodeAnimation(chart, views, TAnimationFormat::WebP, {}, [&](int drawn, int total) {
    told.push_back(drawn);
    elsewhere |= std::this_thread::get_id() != caller || total != 12;
    return true;
  });
  EXPECT_EQ(told, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(chart.Paints, 0);
  EXPECT_EQ(chart.MatrixComputations, 0);
  EXPECT_EQ(ViewOf(chart), before);
  EXPECT_EQ(chart.RotMatrix(), matrix);
}

// Cancelled early in a long animation: the frames drawn ahead are finished and the call
// returns at once, without drawing the rest.
TEST(ParallelFramesChart, ACancelReturnsWithoutDrawingTheRest) {
  TRot3D chart(nullptr);
  Fill(chart, false);
  chart.SetThreadCount(4);
  const auto views = Turntable(ViewOf(chart), TTurnAxis::Y, 360, 100000);
  int told = 0;
  EXPECT_THROW(EncodeAnimation(chart, views, TAnimationFormat::Gif, {}, [&](int drawn, int) { return ++told, drawn < 5; }),
               ECancelled);
  EXPECT_EQ(told, 5);
}

}  // namespace
}  // namespace rot3d::animation
