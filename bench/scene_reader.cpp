// The JSON scene's items: read beside the parser (the default) against every item through
// the parser's events, in the same iterations. Goal: the counter "parser_over_direct" at
// least 3. The scene is what the render command's scene benchmark writes: 10^5 marks.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>

#include <rot3d/scene/SceneReader.h>

#include "../scene/src/ScenePlainItems.h"
#include "Floor.h"

namespace rot3d::bench {
namespace {

std::string Scene(int items) {
  std::mt19937 random(2);
  std::uniform_real_distribution<double> unit(0, 1);
  std::string text = R"({"width": 457, "height": 345, "items": [)";
  char item[160];
  for (int i = 0; i < items; ++i) {
    std::snprintf(item, sizeof item, R"(%s{"kind": "mark", "x": %.6f, "y": %.6f, "z": %.6f, "mark": 0})", i ? "," : "",
                  unit(random), unit(random), unit(random));
    text += item;
  }
  return text + "]}";
}

std::size_t ReadItems(const std::string& text, bool direct) {
  scene::ReadPlainItemsDirectly = direct;
  std::istringstream in(text);
  std::size_t count = 0;
  scene::ReadScene(in, [&](std::span<const scene::TSceneItem> batch) { count += batch.size(); });
  scene::ReadPlainItemsDirectly = true;
  return count;
}

void BM_SceneItems(benchmark::State& state) {
  const std::string text = Scene(100000);
  const auto [parser, direct] = TimeSideBySide(
      state, [&] { benchmark::DoNotOptimize(ReadItems(text, false)); },
      [&] { benchmark::DoNotOptimize(ReadItems(text, true)); });
  state.counters["MB_per_s"] = text.size() * static_cast<double>(state.iterations()) / direct / 1e6;
  state.counters["parser_over_direct"] = direct > 0 ? parser / direct : 0;
}
BENCHMARK(BM_SceneItems)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rot3d::bench
