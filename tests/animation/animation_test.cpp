// Animations written to files and read back by independent readers (PIL for GIF, WebP
// and PNG, ffprobe for MP4): every lossless frame equals the still of its view.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <thread>

#include <rot3d/animation/Animation.h>

#include <rot3d/platform/SafeSave.h>

#include "../../animation/src/FrameEncoder.h"
#include "../CommandOutput.h"
#include "../TempDir.h"

namespace rot3d::animation {
namespace {

using testing::CommandOutput;
using testing::SourcePath;
using testing::TempDir;

// A picture as the frame reader prints it: one line a row of RRGGBB values.
std::string Rows(const platform::TPixmap& p) {
  std::string text;
  char hex[8];
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      // The mask drops the top byte of the pixel, so each value has exactly six digits, and hex
      // holds them with the ending zero.
      std::snprintf(hex, sizeof hex, "%06X", p.At(x, y) & 0xFFFFFF);
      if (x) text += ' ';
      text += hex;
    }
    text += "\n";
  }
  return text;
}

// A chart with points in a few colours, its box and axes.
struct TCloud {
  int Width, Height, Points, Colors;
};
// The generator starts from the same seed on each call, so two charts filled from one cloud hold
// the same points in the same colours. The comparison of the fixture's chart with Stills rests on
// this.
void Fill(TRot3D& chart, const TCloud& cloud) {
  const auto [width, height, points, colors] = cloud;
  chart.SetBounds(0, 0, width, height);
  chart.SetCentX(static_cast<std::int16_t>(width / 2));
  chart.SetCentY(static_cast<std::int16_t>(height / 2));
  std::mt19937 random(7);
  std::normal_distribution<double> normal;
  for (int i = 0; i < points; ++i) {
    chart.SetDataColor(static_cast<platform::TColor>((i % colors) * 0x0F1F3F % 0xFFFFFF));
    chart.AddMarkedPoint(normal(random), normal(random), normal(random), static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 0));
  }
  chart.MakeVisible();
}

// The still of each view, drawn as a picture of that view on its own.
std::vector<std::string> Stills(const TCloud& cloud, const std::vector<TView>& views) {
  std::vector<std::string> stills;
  for (const TView& v : views) {
    // A fresh chart for each view, so that nothing of an earlier view or of a drag can reach the
    // still.
    TRot3D still(nullptr);
    Fill(still, cloud);
    still.SetMagnification(v.Magnification);
    still.SetViewAngles(v.AngleX, v.AngleY, v.AngleZ);
    stills.push_back(Rows(still.DrawPicture().Pixels()));
  }
  return stills;
}

struct TReadFrames {
  std::string Header;
  std::vector<int> Durations;
  std::vector<std::string> Frames;
};

// Expects a header line, then for each frame a line with its duration and height lines of pixels.
// The height must be that of the written frames: with a smaller one, a row of pixels would be read
// as the next duration. Empty output gives an empty header and no frames.
TReadFrames ReadFrames(const std::string& file, int height) {
  const std::string reader = SourcePath("tests/animation/read_frames.py");
  std::istringstream in(CommandOutput("/usr/bin/python3 '" + reader + "' '" + file + "'"));
  TReadFrames read;
  std::getline(in, read.Header);
  for (std::string line; std::getline(in, line);) {
    read.Durations.push_back(std::stoi(line));
    std::string frame;
    // getline removes the line end; it is put back so that the frame has the form that Rows gives.
    for (int y = 0; y < height && std::getline(in, line); ++y) frame += line + "\n";
    read.Frames.push_back(frame);
  }
  return read;
}

class AnimationFile : public ::testing::Test {
 protected:
  // The members are initialized in the order of their declaration, before this body runs: views
  // needs chart declared above it, and takes the chart's view before Fill adds the points.
  AnimationFile() { Fill(chart, cloud); }
  const TCloud cloud{48, 36, 300, 5};
  TRot3D chart{nullptr};
  TempDir dir;
  // A full turn stops one step short of its start, so the 8 views lie 45 degrees apart and the
  // last is at 315.
  const std::vector<TView> views = Turntable(ViewOf(chart), TTurnAxis::Y, 360, 8);
};

// Header is the format name the reader prints; the test appends width, height and frame count, as
// in "GIF 48 36 8".
struct TLosslessCase {
  const char* Name;
  TAnimationFormat Format;
  const char* File;
  const char* Header;
};

class LosslessAnimation : public AnimationFile, public ::testing::WithParamInterface<TLosslessCase> {};

TEST_P(LosslessAnimation, EveryFrameIsTheStillOfItsView) {
  const auto& c = GetParam();
  const auto stills = Stills(cloud, views);
  WriteAnimation(chart, views, dir / c.File, c.Format, {.FramesPerSecond = 20});
  const TReadFrames read = ReadFrames(dir / c.File, 36);
  EXPECT_EQ(read.Header, std::string(c.Header) + " 48 36 8");
  ASSERT_EQ(read.Frames.size(), stills.size());
  for (std::size_t i = 0; i < stills.size(); ++i) {
    EXPECT_EQ(read.Frames[i], stills[i]) << "frame " << i;
    // 20 frames a second give 1000 / 20 = 50 milliseconds each.
    EXPECT_EQ(read.Durations[i], 50) << "frame " << i;
  }
  EXPECT_EQ(animation::ViewOf(chart), views.front()) << "the chart's view is put back";
}

// MP4 has a test of its own, which checks codec, size, frame count and length but no pixels.
INSTANTIATE_TEST_SUITE_P(Formats, LosslessAnimation,
                         ::testing::Values(TLosslessCase{"Gif", TAnimationFormat::Gif, "a.gif", "GIF"},
                                           TLosslessCase{"WebP", TAnimationFormat::WebP, "a.webp", "WEBP"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Frames of a colour ramp that moves: 64 x 16 pixels, each frame with 1024 colours.
std::vector<platform::TPixmap> RampFrames(int frames) {
  std::vector<platform::TPixmap> ramp;
  for (int f = 0; f < frames; ++f) {
    platform::TPixmap p(64, 16);
    // Red is (x + f) * 4 and green y * 16, so 64 reds and 16 greens make the 1024 colours. In
    // frame 1, column 63 gives 256, which leaves 0 in the red byte: the ramp wraps round instead
    // of reaching a new red.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 64; ++x) p.Row(y)[x] = static_cast<std::uint32_t>(((x + f) * 4) << 16 | (y * 16) << 8 | 0x40);
    ramp.push_back(p);
  }
  return ramp;
}

// An encoder takes all frames through Add, then EndPass tells whether it needs them once more.
// Here the first pass ends with true and the second with false, and only then is Finish called.
TEST(GifEncoder, FramesOfManyColoursShareOnePaletteOfTheirNearest) {
  const auto frames = RampFrames(3);
  const auto encoder = MakeGifEncoder({64, 16}, 3, {});
  for (const auto& frame : frames) encoder->Add(frame);
  ASSERT_TRUE(encoder->EndPass()) << "with more than 256 colours the frames come again";
  for (const auto& frame : frames) encoder->Add(frame);
  EXPECT_FALSE(encoder->EndPass());
  const auto bytes = encoder->Finish();
  // One global colour table of 256 entries (flags: a table, 8 bits), and no local one.
  ASSERT_GT(bytes.size(), 13u);
  // Byte 10 follows the 6 bytes of signature and the 2 each of width and height. Its top bit
  // announces the table, and the low three bits n give 2^(n+1) entries: 7 means 256.
  EXPECT_EQ(bytes[10] & 0x87, 0x87);
  TempDir dir;
  platform::SaveFileSafely(dir / "ramp.gif", bytes);
  const TReadFrames read = ReadFrames(dir / "ramp.gif", 16);
  ASSERT_EQ(read.Frames.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    std::istringstream pixels(read.Frames[i]);
    std::string hex;
    int worst = 0;
    for (int k = 0; pixels >> hex; ++k) {
      // The pixels come row by row, 64 to a row: k = 70 is x 6, y 1.
      const std::uint32_t got = std::stoul(hex, nullptr, 16), want = frames[i].At(k % 64, k / 64);
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)));
    }
    EXPECT_LE(worst, 24) << "frame " << i << ": each pixel is near its colour";
  }
}

TEST(GifEncoder, FramesOfFewColoursAreWrittenAfterOnePass) {
  platform::TPixmap white(8, 4), black(8, 4, 0);
  const auto encoder = MakeGifEncoder({8, 4}, 2, {});
  encoder->Add(white);
  encoder->Add(black);
  EXPECT_FALSE(encoder->EndPass());
  // The low bits are 0, so the table has 2^1 entries, one for each colour.
  EXPECT_EQ(encoder->Finish()[10] & 0x87, 0x80) << "a table of 2 entries";
}

TEST_F(AnimationFile, AFolderOfFramesHoldsEachStillAsANumberedPng) {
  WriteAnimation(chart, views, dir / "frames/", TAnimationFormat::PngFrames, {});
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"frames"});
  const auto stills = Stills(cloud, views);
  for (std::size_t i = 0; i < stills.size(); ++i) {
    char name[40];
    // File numbers start at 1 and have at least four digits: view 0 is frame0001.png.
    std::snprintf(name, sizeof name, "frames/frame%04zu.png", i + 1);
    EXPECT_EQ(ReadFrames(dir / name, 36).Frames.at(0), stills[i]) << name;
  }
}

// A drag under a point budget shows some of the points; the frames of an animation
// written meanwhile have every one.
TEST_F(AnimationFile, FramesWrittenDuringAThinnedDragHoldEveryPoint) {
  chart.SetDragPointBudget(30);
  chart.MouseMove(platform::TShiftState{platform::TShiftFlag::ssLeft}, 20, 10);
  // Without this check the test could pass with no point ever left out. The drag may turn the
  // chart, but views was computed before it.
  ASSERT_TRUE(chart.Thinned());
  WriteAnimation(chart, views, dir / "frames/", TAnimationFormat::PngFrames, {});
  const auto stills = Stills(cloud, views);
  for (std::size_t i = 0; i < stills.size(); ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "frames/frame%04zu.png", i + 1);
    EXPECT_EQ(ReadFrames(dir / name, 36).Frames.at(0), stills[i]) << name;
  }
}

TEST_F(AnimationFile, AnMp4HasTheFramesSizeAndLength) {
  // Scale 2 makes 96 x 72 of 48 x 36, and 8 frames at 20 a second last 0.4 seconds.
  WriteAnimation(chart, views, dir / "a.mp4", TAnimationFormat::Mp4, {.FramesPerSecond = 20, .Scale = 2});
  EXPECT_EQ(CommandOutput("ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,nb_read_frames:"
                   "format=duration -of default=noprint_wrappers=1 '" + dir / "a.mp4" + "'"),
            "codec_name=h264\nwidth=96\nheight=72\nnb_read_frames=8\nduration=0.400000\n");
}

TEST_F(AnimationFile, TheFileIsTheSameAtEveryThreadCount) {
  TRot3D big(nullptr);
  Fill(big, {120, 90, 150000, 7});  // enough items for the chart to draw on several threads
  const auto bigViews = Turntable(ViewOf(big), TTurnAxis::ScreenVertical, 360, 6);
  for (const auto format : {TAnimationFormat::Gif, TAnimationFormat::WebP, TAnimationFormat::Mp4}) {
    big.SetThreadCount(1);
    // The bytes from one thread are the reference for those from four; they are compared in
    // memory, without a file.
    const auto one = EncodeAnimation(big, bigViews, format, {});
    big.SetThreadCount(4);
    EXPECT_EQ(EncodeAnimation(big, bigViews, format, {}), one) << static_cast<int>(format);
  }
}

TEST_F(AnimationFile, ACancelledExportLeavesNothing) {
  for (const char* name : {"a.gif", "a.webp", "a.mp4", "frames/"}) {
    const auto format = *AnimationFormatOfName(name);
    // The callback returns false at the third of 8 frames, so the export stops midway.
    EXPECT_THROW(WriteAnimation(chart, views, dir / name, format, {}, [](int drawn, int) { return drawn < 3; }),
                 ECancelled);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << name;
  }
}

struct TBadOptionCase {
  const char* Name;
  TAnimationFormat Format;
  int Width;
  TAnimationOptions Options;
  int Frames;
};

class BadAnimationOption : public AnimationFile, public ::testing::WithParamInterface<TBadOptionCase> {};

TEST_P(BadAnimationOption, IsRefusedBeforeAnyFrame) {
  const auto& c = GetParam();
  chart.SetBounds(0, 0, c.Width, 36);
  // Turntable itself refuses a count of 0 with another exception type, so the list is made with 8
  // views and then cut to c.Frames, which must not exceed 8.
  const auto some = Turntable(ViewOf(chart), TTurnAxis::Y, 360, 8);
  int drawn = 0;
  EXPECT_THROW(WriteAnimation(chart, std::vector<TView>(some.begin(), some.begin() + c.Frames), dir / "x", c.Format,
                              c.Options, [&](int, int) { return ++drawn, true; }),
               EAnimationError);
  // The callback would count each frame and let the export go on; a count of 0 shows that the
  // refusal came first.
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

// A GIF delay counts whole hundredths of a second, and 60 frames a second would need 1.67 of them.
INSTANTIATE_TEST_SUITE_P(
    Options, BadAnimationOption,
    ::testing::Values(TBadOptionCase{"NoFrames", TAnimationFormat::Gif, 48, {}, 0},
                      TBadOptionCase{"OddWidthForMp4", TAnimationFormat::Mp4, 47, {}, 8},
                      TBadOptionCase{"GifFasterThanItsDelays", TAnimationFormat::Gif, 48, {.FramesPerSecond = 60}, 8},
                      TBadOptionCase{"ZeroRate", TAnimationFormat::WebP, 48, {.FramesPerSecond = 0}, 8},
                      TBadOptionCase{"ScaleOutOfRange", TAnimationFormat::WebP, 48, {.Scale = 0}, 8},
                      TBadOptionCase{"Mp4QualityOutOfRange", TAnimationFormat::Mp4, 48, {.Quality = 101}, 8}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AnimationFile, AKilledExportLeavesNoFileAndTheNextCleansUp) {
  TRot3D big(nullptr);
  Fill(big, {200, 150, 20000, 3});
  // So many views that the export is still running when the signal comes.
  const auto many = Turntable(ViewOf(big), TTurnAxis::Y, 360, 100000);
  for (const char* name : {"a.gif", "frames/"}) {
    const pid_t child = ::fork();
    // The child is a copy of the test process. It swallows exceptions and leaves by _exit, so that
    // it neither goes on with the tests nor runs the destructors of the fixture.
    if (child == 0) {
      try {
        WriteAnimation(big, many, dir / name, *AnimationFormatOfName(name), {});
      } catch (...) {
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that finished or threw exits normally and fails here, since then the kill would have
    // tested nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << name << ": the export ended before it was killed";
    std::vector<std::string> left = dir.Names();
    // The one leftover allowed is the hidden partial folder; a file or folder under the final name
    // would pass for a complete export.
    EXPECT_TRUE(left.empty() || left == std::vector<std::string>{".frames.partial"}) << name;
  }
  // Writing to the same folder name again must also remove that partial folder.
  WriteAnimation(chart, views, dir / "frames/", TAnimationFormat::PngFrames, {});
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"frames"});
}

}  // namespace
}  // namespace rot3d::animation
