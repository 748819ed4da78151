// The compiled part of the Python package rot3d: the chart, its published properties by
// name, NumPy arrays in and pictures out. rot3d/__init__.py builds the Python face on it
// (enumerations, snake_case attributes).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <rot3d/Version.h>
#include <rot3d/data/ClassColors.h>
#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/Pixmap.h>
#include <rot3d/platform/Text.h>
#include <rot3d/platform/ValueText.h>

#include "Animation.h"
#include "Interactive.h"
#include "Keys.h"
#include "Arrays.h"
#include "ChartInput.h"
#include "HeadlessChart.h"
#include "Layers.h"
#include "Values.h"

namespace rot3d::python {
namespace {

// The size of a Chart made without arguments, and of the chart whose values PropertyTable reports
// as defaults.
constexpr int DefaultWidth = DefaultChartSize.Width, DefaultHeight = DefaultChartSize.Height;

using platform::TPropInfo;
using platform::TPropType;

// The word PropertyTable puts under "kind". The switch has no default case, so a compiler can warn
// when an enumerator is added without a word here.
const char* KindName(TPropType type) {
  switch (type) {
    case TPropType::Boolean: return "bool";
    case TPropType::Integer: return "int";
    case TPropType::Float: return "float";
    case TPropType::String: return "str";
    case TPropType::Color: return "color";
    case TPropType::Enumeration: return "enum";
    case TPropType::Set: return "set";
    case TPropType::Component: return "component";
  }
  return "";
}

// One dict per published property Python can write (references to other components are
// left out), in the order the chart publishes them: name, kind, type (of enumerations and
// sets), names (their values), range (what a write clamps to) and default (the value of
// a new Chart of the default size).
py::list PropertyTable() {
  py::list table;
  // Nothing has been written to this chart, so the values listed from it are the defaults
  // themselves.
  const THeadlessChart fresh(DefaultWidth, DefaultHeight);
  for (const platform::TPropListing& entry : platform::ListProperties(fresh.Control())) {
    const TPropInfo& p = *entry.Property;
    if (p.Type == TPropType::Component) continue;
    // A property without a range gets None there, so a reader of the table can tell "no limits"
    // from a range text.
    table.append(py::dict(py::arg("name") = p.Name, py::arg("kind") = KindName(p.Type), py::arg("type") = p.TypeName,
                          py::arg("names") = p.Names,
                          py::arg("range") = p.Range ? py::object(py::str(p.Range->Text())) : py::object(py::none()),
                          py::arg("default") = FromPropValue(p, entry.Default)));
  }
  return table;
}

// "left", "right", or any iterable of them; None or an empty one for no button.
TShiftState Buttons(py::handle buttons) {
  TShiftState shift;
  if (buttons.is_none()) return shift;
  // A str is itself iterable, so a lone "left" is wrapped in a tuple first; otherwise the loop
  // below would take it letter by letter and refuse "l".
  const py::object list = py::isinstance<py::str>(buttons) ? py::make_tuple(buttons) : py::reinterpret_borrow<py::object>(buttons);
  if (!py::isinstance<py::iterable>(list))
    throw py::value_error("buttons: " + platform::MouseButtonChoice("a list of them") + " expected, not " + Shown(buttons));
  for (const py::handle b : list) {
    // An element that is not a str becomes nullopt like an unknown name, so both raise the same
    // ValueError, which shows the element.
    const auto button = py::isinstance<py::str>(b) ? platform::MouseButtonOfName(b.cast<std::string>()) : std::nullopt;
    if (!button) throw py::value_error("buttons: " + platform::MouseButtonChoice() + " expected, not " + Shown(b));
    shift.Include(*button);
  }
  return shift;
}

// Replays one mouse move. Buttons and coordinates are converted while Python's lock is held, and
// only the chart's own work runs without it.
void Mouse(THeadlessChart& chart, py::handle buttons, py::handle x, py::handle y) {
  const TOneThread::Use use(chart.Users());
  const TShiftState shift = Buttons(buttons);
  const auto at = [](py::handle value, const char* place) {
    return static_cast<int>(Integer(value, place, platform::MinMouseCoordinate, platform::MaxMouseCoordinate));
  };
  // x is converted before y, so when both are wrong the error names x.
  const int atX = at(x, "x"), atY = at(y, "y");
  py::gil_scoped_release unlocked;
  chart.Control().MouseMove(shift, atX, atY);
}

// The picture as rows of RGB bytes, the one copy it takes from the chart's bitmap, which
// has the chart's size.
py::array_t<std::uint8_t> Render(THeadlessChart& chart) {
  const TOneThread::Use use(chart.Users());
  // Allocated before the lock is released, since making a NumPy array needs it. The drawing below
  // then writes through the raw pointer, while no Python code has seen the array yet.
  py::array_t<std::uint8_t> rgb({chart.Control().Height(), chart.Control().Width(), 3});
  std::uint8_t* out = rgb.mutable_data();
  {
    py::gil_scoped_release unlocked;
    const platform::TPixmap& pixels = chart.Draw();
    // `out` moves on by three bytes a pixel, so rows follow each other without padding: at a width
    // of 200 each row starts 600 bytes after the one before.
    for (int y = 0; y < pixels.Height(); ++y, out += 3 * static_cast<std::size_t>(pixels.Width()))
      platform::PixelsToRgb(pixels.Row(y), static_cast<std::size_t>(pixels.Width()), out);
  }
  return rgb;
}

// A file name as the system spells it: str or os.PathLike, encoded as os.fsencode does.
// The system would end the name at a NUL character and write another file.
std::string FileName(py::handle path) {
  std::string name;
  try {
    name = py::module_::import("os").attr("fsencode")(path).cast<std::string>();
  } catch (py::error_already_set& e) {
    // Only a name that cannot be encoded is reworded as ValueError. Other errors pass unchanged,
    // such as the TypeError os.fsencode raises for a number.
    if (!e.matches(PyExc_UnicodeEncodeError)) throw;
    throw py::value_error("save: the file name " + Shown(path) + " has no form in the system's encoding");
  }
  // The string carries its length, so a NUL inside it survives the cast and can be found here.
  if (name.find('\0') != std::string::npos)
    throw py::value_error("save: a file name with a NUL character cannot be written, not " + Shown(path));
  return name;
}

// The enlargement that Save and Encode share: 1 leaves the picture at its own size, and the upper
// limit is the image writer's.
int Scale(py::handle scale) { return static_cast<int>(Integer(scale, "scale", 1, platform::MaxImageScale)); }

// "png" or "bmp" in any case; None for the format of the file name.
std::optional<platform::TImageFormat> Format(py::handle format) {
  // What a missing format means is left to the caller: Save passes the nullopt on to the chart,
  // while Encode puts PNG in its place.
  if (format.is_none()) return std::nullopt;
  const std::string name = py::isinstance<py::str>(format) ? py::str(format.attr("lower")()).cast<std::string>() : "";
  if (name == "png") return platform::TImageFormat::ifPng;
  if (name == "bmp") return platform::TImageFormat::ifBmp;
  throw py::value_error("format: 'png' or 'bmp' expected, not " + py::repr(format).cast<std::string>());
}

// The name, scale and format are all converted before any drawing, so a wrong argument raises
// before the file is touched. Drawing and writing then run without Python's lock.
void Save(THeadlessChart& chart, py::handle path, py::handle scale, py::handle format) {
  const TOneThread::Use use(chart.Users());
  const std::string name = FileName(path);
  const int times = Scale(scale);
  const auto chosen = Format(format);
  py::gil_scoped_release unlocked;
  chart.Save(name, times, chosen);
}

// The picture as the bytes of a file in `format` (PNG when None).
py::bytes Encode(THeadlessChart& chart, py::handle scale, py::handle format) {
  const TOneThread::Use use(chart.Users());
  const int times = Scale(scale);
  const auto chosen = Format(format).value_or(platform::TImageFormat::ifPng);
  // Filled without the lock, then copied into a Python bytes object once the inner block has taken
  // the lock back.
  std::vector<std::uint8_t> file;
  {
    py::gil_scoped_release unlocked;
    file = chart.Encode(chosen, times);
  }
  return {reinterpret_cast<const char*>(file.data()), file.size()};
}

// The picture as a PNG file's bytes; none for a chart of no pixels, which a notebook then
// shows by its text.
py::object Png(THeadlessChart& chart) {
  if (chart.Control().Width() == 0 || chart.Control().Height() == 0) return py::none();
  return Encode(chart, py::int_(1), py::none());
}

// The data items as arrays, for copies and pickles: kind (TItemKind), own (keeps its own
// colour), x y z, the second end x2 y2 z2 (of ikLine), colour (TColor), mark; and how many
// of them the last make_visible took.
py::tuple Items(THeadlessChart& chart) {
  // Held for the whole copy, so no other thread can append through the module between sizing the
  // arrays and filling them.
  const TOneThread::Use use(chart.Users());
  const TDataList& list = chart.Control().DataList();
  const auto n = static_cast<py::ssize_t>(list.Size());
  py::array_t<std::uint8_t> kind(n), own(n), mark(n);
  // Each row has six numbers whatever the kind. A line from (0, 0, 0) to (1, 2, 3) gives 0 0 0 1 2
  // 3, and a mark at (4, 5, 6) gives 4 5 6 0 0 0.
  py::array_t<double> xyz({n, py::ssize_t{6}});
  py::array_t<std::int32_t> color(n);
  // These accessors do no bounds checks: `i` must stay below n, which holds because n is the size
  // of the very list the loop walks.
  auto k = kind.mutable_unchecked<1>(), o = own.mutable_unchecked<1>(), m = mark.mutable_unchecked<1>();
  auto p = xyz.mutable_unchecked<2>();
  auto c = color.mutable_unchecked<1>();
  py::ssize_t i = 0;
  for (const DataItem& item : list) {
    k(i) = item.Kind;
    o(i) = item.OwnColor;
    // The mark, like the second end below, is read only for the kind that uses it. The others get
    // 0, so the arrays do not depend on what those fields happen to hold.
    m(i) = item.Kind == ikMark ? item.Mark : 0;
    const bool line = item.Kind == ikLine;
    const double values[6] = {item.X, item.Y, item.Z, line ? item.End.X2 : 0, line ? item.End.Y2 : 0, line ? item.End.Z2 : 0};
    for (py::ssize_t j = 0; j < 6; ++j) p(i, j) = values[j];
    c(i) = item.Color;
    ++i;
  }
  // RestoreItems takes its arguments in this order, so a change here has to be made there and in
  // the Python code that passes the tuple along.
  return py::make_tuple(kind, own, xyz, color, mark, chart.Control().ItemCount());
}

// Appends items as Items gave them, marks that keep their own colour in runs, the others
// one by one in their colour; make_visible after the first `visible`.
void RestoreItems(THeadlessChart& chart, const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>& kind,
                  const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>& own,
                  const py::array_t<double, py::array::c_style | py::array::forcecast>& xyz,
                  const py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>& color,
                  const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>& mark, std::size_t visible) {
  const TOneThread::Use use(chart.Users());
  const auto n = static_cast<std::size_t>(kind.size());
  // Every length is compared with that of `kind` before anything is appended, since the loop below
  // reads through raw pointers. For xyz only the total counts: six numbers an item, in rows or
  // flat.
  if (own.size() != kind.size() || color.size() != kind.size() || mark.size() != kind.size() ||
      xyz.size() != kind.size() * 6 || visible > n)
    throw py::value_error("items: arrays of one length expected");
  TRot3D& c = chart.Control();
  // Items outside the runs are appended by setting the chart's DataColor, a property of the chart,
  // so its value is kept here and put back after the loop.
  const TColor before = c.DataColor();
  const double* p = xyz.data();
  const auto* colors = reinterpret_cast<const TColor*>(color.data());
  // The header has no increment, because a run advances `i` by its length and a single item by
  // one.
  for (std::size_t i = 0; i < n;) {
    // Makes the first `visible` items visible before the next one is appended, so the rest stay
    // pending as they were in the source chart. When `visible` equals n the loop ends before this
    // is reached, and the call after it does the work.
    if (i == visible && visible > 0) c.MakeVisible();
    // A run may not cross the visible boundary, or the test above would never see `i` equal to
    // `visible`. With 10 marks of their own colour and `visible` 4, the runs are items 0 to 3 and
    // 4 to 9, with MakeVisible between them.
    const std::size_t end = i < visible ? visible : n;
    std::size_t run = i;
    while (run < end && kind.data()[run] == ikMark && own.data()[run]) ++run;
    if (run > i) {
      // The rows keep their width of six numbers, so 6 is also the step from one mark to the next.
      const std::span<const double> rows(p + 6 * i, 6 * (run - i));
      c.AddMarkedPoints(TPointArrays::Interleaved(rows, 6), std::span<const std::uint8_t>(mark.data() + i, run - i),
                        std::span<const TColor>(colors + i, run - i));
      i = run;
      continue;
    }
    const double* at = p + 6 * i;
    // The calls below take no colour argument, so the chart's current colour has to be set before
    // each. Moves, draws and lines come this way whatever `own` says, and so do marks without a
    // colour of their own.
    c.SetDataColor(colors[i]);
    switch (kind.data()[i]) {
      case ikMark: c.AddMarkedPoint(at[0], at[1], at[2], mark.data()[i]); break;
      case ikMoveTo: c.AddMoveTo(at[0], at[1], at[2]); break;
      case ikDrawTo: c.AddDrawTo(at[0], at[1], at[2]); break;
      case ikLine: c.AddLine(at[0], at[1], at[2], at[3], at[4], at[5]); break;
      default: throw py::value_error("items: unknown kind " + std::to_string(kind.data()[i]));
    }
    ++i;
  }
  c.SetDataColor(before);
  // Covers the case the loop cannot: all items were visible. With `visible` 0 nothing is made
  // visible at all.
  if (visible == n && visible > 0) c.MakeVisible();
}

// The chart of a Python Chart. Chart.__new__ alone makes an object whose chart was never
// built (and pybind11 would hand its methods unbuilt memory): every method refuses it.
THeadlessChart& ChartOf(py::handle self) {
  // This has to come first: the cast below is valid only for an object pybind11 itself laid out.
  if (!py::isinstance<THeadlessChart>(self)) throw py::type_error("a Chart expected, not " + TypeName(self));
  // The type check passes for an object from Chart.__new__ as well, so the holder's state is asked
  // before its pointer is used. This relies on pybind11's detail namespace, which may change
  // between its releases.
  const auto holder = reinterpret_cast<py::detail::instance*>(self.ptr())->get_value_and_holder();
  if (holder.holder_constructed()) return *holder.value_ptr<THeadlessChart>();
  throw py::type_error("a Chart made by Chart.__new__ without Chart.__init__ has no chart; make it with Chart(...)");
}

// A method of Chart: `method` on the chart of self.
template <class R, class... A>
auto OnChart(R (*method)(THeadlessChart&, A...)) {
  // Wraps a function taking a THeadlessChart& as one taking self, so that each call goes through
  // ChartOf. R and A are deduced from a function pointer, which is why the lambdas in the bindings
  // carry a leading +: a bare lambda would not match the parameter.
  return [method](py::handle self, A... args) -> R { return method(ChartOf(self), std::forward<A>(args)...); };
}

// A method that works on the chart alone, without Python's lock.
template <class F>
auto Unlocked(F&& work) {
  // The chart is looked up and its Use taken with the lock held. Destruction runs in reverse, so
  // the lock is back before the Use ends. `work` must not touch Python objects.
  return [work](py::handle self) {
    THeadlessChart& chart = ChartOf(self);
    const TOneThread::Use use(chart.Users());
    py::gil_scoped_release unlocked;
    work(chart.Control());
  };
}

// Turns the two file errors into OSError. Any other exception leaves the function uncaught, which
// tells pybind11 to try the translators registered before this one.
void TranslateErrors(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const platform::EFCreateError& e) {
    PyErr_SetString(PyExc_OSError, e.what());
  } catch (const platform::EWriteError& e) {
    PyErr_SetString(PyExc_OSError, e.what());
  }
}

}  // namespace
}  // namespace rot3d::python

// Apart from the constructor and the static _property_table, every method of Chart is bound
// through OnChart or Unlocked and so refuses an object without a chart. Most arguments arrive as
// plain handles, so the module's own readers convert them and word the errors, instead of pybind11
// refusing the call with a list of signatures.
PYBIND11_MODULE(_rot3d, m) {
  using namespace rot3d::python;
  m.doc() = "The compiled chart of the rot3d package; use the package itself (import rot3d).";
  m.attr("__version__") = rot3d::Version;
  py::register_exception_translator(&TranslateErrors);

  py::class_<THeadlessChart>(m, "Chart")
      .def(py::init([](py::handle width, py::handle height) {
             // pybind11 takes ownership of the returned pointer and deletes the chart with its
             // Python object.
             return new THeadlessChart(static_cast<int>(Integer(width, "width", 1, rot3d::platform::MaxControlSize)),
                                      static_cast<int>(Integer(height, "height", 1, rot3d::platform::MaxControlSize)));
           }),
           py::arg("width") = DefaultWidth, py::arg("height") = DefaultHeight)
      .def("set",
           OnChart(+[](THeadlessChart& c, py::handle name, py::handle v) {
             // Python's lock is kept for the whole call, because the value is a Python object that
             // is converted on the way.
             const TOneThread::Use use(c.Users());
             SetProperty(c.Control(), StrArgument(name, "name"), v);
           }),
           py::arg("name"), py::arg("value"),
           "Writes the published property `name` (\"ViewAngleX\") through its write rule.\n"
           "KeyError for an unknown name, ValueError for a value it cannot take.")
      .def("get",
           OnChart(+[](THeadlessChart& c, py::handle name) {
             const TOneThread::Use use(c.Users());
             return GetProperty(c.Control(), StrArgument(name, "name"));
           }),
           py::arg("name"),
           "The value of the published property `name`; KeyError for an unknown name.")
      .def("add_points",
           OnChart(+[](THeadlessChart& c, py::handle xyz, py::handle mark, py::handle color, py::handle values,
                       py::handle cmap, py::handle vmin, py::handle vmax, bool log) {
             const TOneThread::Use use(c.Users());
             // Points in plain colours return here, so the scale kept from an earlier call with
             // `values` stays as it is.
             if (values.is_none()) return AddPoints(c.Control(), xyz, mark, color);
             if (!color.is_none()) throw py::value_error("color and values: give one of them, not both");
             // The right side is evaluated first, so a call that raises leaves the former scale in
             // place.
             c.LastColoring().Scale = AddPointsByValue(c.Control(), xyz, mark, {values, cmap, vmin, vmax, log});
           }),
           py::arg("xyz"), py::arg("mark") = 10, py::arg("color") = py::none(), py::kw_only(),
           py::arg("values") = py::none(), py::arg("cmap") = py::none(), py::arg("vmin") = py::none(),
           py::arg("vmax") = py::none(), py::arg("log") = false,
           "Appends one mark per row of `xyz`, an array of shape (N, 3), float64 or float32\n"
           "with any strides (lists of numbers are converted). `mark` is a mark code 0..255 or\n"
           "one character. Each point keeps its own colour: `color` is one colour for all\n"
           "(black when None) or one per point, each 0xRRGGBB, \"#rrggbb\", a colour name or\n"
           "(r, g, b) of integers 0..255 or numbers 0..1, as arrays of shape (N,) or (N, 3).\n"
           "Or `values`, one number a point, coloured through the colour map `cmap`\n"
           "(viridis unless told; plasma, inferno, magma, cividis, turbo, greys, coolwarm,\n"
           "rdbu, each reversed with _r) from `vmin` to `vmax` (the finite minimum and maximum\n"
           "unless told), held to the map's ends, on a logarithmic scale with `log`; NaN, and\n"
           "with `log` a value at or below 0, is drawn light grey. The points show after the\n"
           "next make_visible().")
      .def("add_path",
           OnChart(+[](THeadlessChart& c, py::handle xyz, py::handle color) {
             const TOneThread::Use use(c.Users());
             AddPath(c.Control(), xyz, color);
           }),
           py::arg("xyz"), py::arg("color") = py::none(),
           "Appends a path: a move to the first row of `xyz` and a line to each further row,\n"
           "drawn in the colour of the row it ends at. Colours as for add_points.")
      .def("make_visible", Unlocked([](rot3d::TRot3D& chart) { chart.MakeVisible(); }),
           "Rescales everything appended so far into the chart's model space, for drawing.")
      .def("fit_view", Unlocked([](rot3d::TRot3D& chart) { chart.FitView(); }),
           "Sets the magnification and the centre that make the box (without a box, the\n"
           "points) fill the chart with a small margin and room for ticks and titles.")
      .def("clear",
           OnChart(+[](THeadlessChart& c) {
             const TOneThread::Use use(c.Users());
             // The kept colouring describes points that are about to go, so it is reset with them.
             c.LastColoring() = {};
             py::gil_scoped_release unlocked;
             c.Control().ClearData();
             // ClearData empties the list; this call then takes the points of the earlier
             // make_visible out of the picture too.
             c.Control().MakeVisible();
           }),
           "Removes every data item, and with them their points from the picture; the properties\n"
           "and the keys stay.")
      .def("render", OnChart(&Render), "Draws the chart and returns the picture, shape (height, width, 3), RGB.")
      .def("save", OnChart(&Save), py::arg("path"), py::arg("scale") = 1, py::arg("format") = py::none(),
           "Draws the chart and writes it to `path` as PNG or BMP: `format` (\"png\", \"bmp\"), or\n"
           "by the extension (.png, .bmp, any case), each pixel enlarged to scale x scale (1..16).\n"
           "ValueError for another extension or scale, OSError when writing fails; a file already\n"
           "there stays as it was.")
      .def("_encode", OnChart(&Encode), py::arg("scale") = 1, py::arg("format") = py::none(),
           "The picture as the bytes of a PNG (or `format`) file.")
      .def("_items", OnChart(&Items))
      .def("_item_count", OnChart(+[](THeadlessChart& c) {
             // Counts everything appended, shown or not, while _visible_count gives what the last
             // make_visible took: after 5 visible items and 3 more appended, the two are 8 and 5.
             const TOneThread::Use use(c.Users());
             return c.Control().DataList().Size();
           }))
      .def("_visible_count", OnChart(+[](THeadlessChart& c) {
             const TOneThread::Use use(c.Users());
             return c.Control().ItemCount();
           }))
      .def("_restore_items", OnChart(&RestoreItems))
      .def("_make_visible_with", OnChart(&MakeVisibleWith), py::arg("extent"))
      .def("_data_layer", OnChart(&DataLayer))
      .def("_set_layers", OnChart(&SetLayers), py::arg("layers"))
      .def("_repr_png_", OnChart(&Png),
           "The picture as PNG bytes, for notebooks; None for a chart of no pixels.")
      .def("mouse", OnChart(&Mouse), py::arg("buttons"), py::arg("x"), py::arg("y"),
           "One mouse move over the chart at (x, y) with the buttons held (\"left\", \"right\",\n"
           "a list of them, or None), as a drag replays it; what it does depends on mouse_action.")
      .def_static("_property_table", &PropertyTable);
  // ChartOf is local to this file, so the other parts of the module get it as a pointer and refuse
  // unbuilt charts in the same way.
  DefineAnimation(m, &ChartOf);
  DefineInteractive(m, &ChartOf);
  // Meant to be chained: the first call gets None as the extent, and each later one gets the tuple
  // the call before returned.
  m.def("_extent_step", &ExtentStep, py::arg("extent"), py::arg("xyz"));
  m.def("_extent_of_ranges", &ExtentOfRanges, py::arg("ranges"));
  DefineKeys(m, &ChartOf);
  m.def("_refuse_beyond_memory", &RefuseBeyondMemory, py::arg("count"),
        "MemoryError when the chart cannot hold `count` points on this machine.");
  // Each colour depends on its rank alone, so a larger count only adds colours at the end: 3 gives
  // ranks 0, 1 and 2, and 0 gives an empty list.
  m.def("_class_colors", [](std::size_t count) {
    std::vector<std::uint32_t> colors;
    for (std::size_t rank = 0; rank < count; ++rank) colors.push_back(rot3d::platform::RgbOfColor(rot3d::data::ClassColor(rank)));
    return colors;
  }, py::arg("count"), "The colours (0xRRGGBB) of the classes of ranks 0..count - 1 in sorted order, as the readers give them.");
  // The name is encoded by hand, because pybind11's own conversion to std::string fails on a lone
  // surrogate. PyUnicode_AsEncodedString returns a new reference, which reinterpret_steal takes
  // over without counting it twice.
  m.def("_nearest_name",
        [](const py::str& name, const std::vector<std::string>& candidates) {
          // A lone surrogate, which no candidate holds, as '?'.
          const auto utf8 = py::reinterpret_steal<py::bytes>(PyUnicode_AsEncodedString(name.ptr(), "utf-8", "replace"));
          return rot3d::platform::NearestName(utf8.cast<std::string>(), candidates);
        },
        py::arg("name"), py::arg("candidates"),
        "The candidate that `name` most likely misspells, or \"\" when none is near.");
}
