/*
 * Turns the options about titles, ticks, aspect, draw order and fit into writes on the chart.
 * Parsing fills a TPictureOptions, which the later functions read without changing. A later write
 * replaces an earlier one, so the data defaults go first, the given options next, and the column
 * names last, once the data has been read. Titles are converted from UTF-8 before the chart takes
 * them.
 */
#include "PictureOptions.h"

#include <CLI/CLI.hpp>

#include <rot3d/platform/Text.h>

#include "UsageError.h"

namespace rot3d::render {

void DescribePictureOptions(CLI::App& app, TPictureOptions& o) {
  app.add_option("--title", o.Title, "a title line above the chart")->type_name("TEXT");
  auto* titles = app.add_option("--axis-titles", o.AxisTitles, "the names at the ends of the axes (default with --data: the columns')")
                     ->type_name("X,Y,Z");
  app.add_flag("--no-axis-titles", o.NoAxisTitles, "no names at the ends of the axes")->excludes(titles);
  auto* ticks = app.add_flag("--ticks", o.Ticks, "ticks with values along the box (the default with --data)");
  app.add_flag("--no-ticks", o.NoTicks, "no ticks")->excludes(ticks);
  app.add_option("--aspect", o.Aspect, "equal: one scale for the three axes, so that a sphere stays round")
      ->check(CLI::IsMember({"per-axis", "equal"}).description(""))
      ->type_name("per-axis|equal");
  app.add_flag("--depth-order", o.DepthOrder, "where marks overlap, the one nearer the viewer wins");
  app.add_flag("--no-fit", o.NoFit, "keep the view as given instead of fitting it to the chart (the default with --data)");
}

void WriteDataDefaults(TRot3D& chart) {
  chart.SetBoxFitsData(true);
  chart.SetShowTicks(true);
  chart.SetShowAxisTitles(true);
}

namespace {

// "X,Y,Z": three names, none empty, in UTF-8.
std::array<std::string, 3> ParseAxisTitles(const std::string& text) {
  // Traced on "a,b,c": the commas at 1 and 3 end the first two names, and the text's size, 5, ends
  // the third.
  std::array<std::string, 3> names;
  std::size_t from = 0;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const std::size_t comma = axis < 2 ? text.find(',', from) : text.size();
    // Too few commas give npos, as for "a,b". For the last name a further comma is looked for, so
    // that "a,b,c,d" is refused and not read with a third name "c,d".
    if (comma == std::string::npos || (axis == 2 && text.find(',', from) != std::string::npos))
      throw EUsageError("--axis-titles: three names X,Y,Z expected, not " + platform::Abridged(text));
    names[axis] = text.substr(from, comma - from);
    if (names[axis].empty()) throw EUsageError("--axis-titles: an empty name in " + platform::Abridged(text));
    from = comma + 1;
  }
  return names;
}

void SetAxisTitles(TRot3D& chart, const std::array<std::string, 3>& utf8) {
  chart.SetAxisTitleX(platform::Utf8ToAnsi(utf8[0]));
  chart.SetAxisTitleY(platform::Utf8ToAnsi(utf8[1]));
  chart.SetAxisTitleZ(platform::Utf8ToAnsi(utf8[2]));
}

}  // namespace

void WritePictureOptions(TRot3D& chart, const TPictureOptions& o) {
  if (!o.Title.empty()) chart.SetTitle(platform::Utf8ToAnsi(o.Title));
  if (!o.AxisTitles.empty()) {
    SetAxisTitles(chart, ParseAxisTitles(o.AxisTitles));
    // Giving titles also switches them on, since a scene may have turned ShowAxisTitles off.
    chart.SetShowAxisTitles(true);
  }
  if (o.NoAxisTitles) chart.SetShowAxisTitles(false);
  if (o.Ticks) chart.SetShowTicks(true);
  if (o.NoTicks) chart.SetShowTicks(false);
  if (!o.Aspect.empty()) chart.SetAspect(o.Aspect == "equal" ? TAspect::asEqual : TAspect::asPerAxis);
  if (o.DepthOrder) chart.SetDrawOrder(TDrawOrder::doNearestInFront);
}

void FinishPicture(TRot3D& chart, const TPictureOptions& o, bool withData, const std::array<std::string, 3>& names) {
  // One title already set is enough to keep all three column names out, so the two sources are not
  // mixed on one chart.
  const bool untitled = chart.AxisTitleX().empty() && chart.AxisTitleY().empty() && chart.AxisTitleZ().empty();
  if (chart.ShowAxisTitles() && untitled) SetAxisTitles(chart, names);
  if (withData && !o.NoFit) chart.FitView();
}

}  // namespace rot3d::render
