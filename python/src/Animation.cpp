/*
 * Binds the animation functions to Python: it computes paths of views, and draws, encodes or saves
 * the frames along them. Views cross the border as tuples of four numbers and become TView values
 * before the work starts. Long encodings run without Python's lock but regain it briefly at each
 * progress report to look for signals. When layers are given, the frames are composed first, with
 * the lock held, and the encoder then receives finished pictures instead of the chart.
 */
#include "Animation.h"

#include <Python.h>

#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <rot3d/animation/Animation.h>
#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/Pixmap.h>

#include "Layers.h"


namespace rot3d::python {
namespace {

namespace py = pybind11;
using animation::TView;
using TViewTuple = std::tuple<double, double, double, double>;

// The order, three angles and then the magnification, is what Python sees; Views reads it back in
// the same order.
std::vector<TViewTuple> Tuples(const std::vector<TView>& views) {
  std::vector<TViewTuple> tuples;
  for (const TView& v : views) tuples.emplace_back(v.AngleX, v.AngleY, v.AngleZ, v.Magnification);
  return tuples;
}

std::vector<TView> Views(const std::vector<TViewTuple>& tuples) {
  std::vector<TView> views;
  for (const auto& [x, y, z, m] : tuples) views.push_back({x, y, z, m});
  return views;
}

// Runs `work` without Python's lock on a chart that one thread holds; the work is
// cancelled as soon as Python has a signal to raise (Ctrl+C), which it then raises.
template <class F>
auto Interruptible(THeadlessChart& chart, F&& work) {
  // Declared outside the try block, so the chart stays held until the lock has been retaken and
  // any error translated.
  const TOneThread::Use use(chart.Users());
  bool interrupted = false;
  // Called by the work while the lock is released, so it must take the lock before touching
  // Python. Returning false asks the work to stop, which arrives below as ECancelled.
  const animation::TProgress progress = [&](int, int) {
    const py::gil_scoped_acquire locked;
    interrupted = PyErr_CheckSignals() != 0;
    if (interrupted) PyErr_Clear();  // raised again below, once the lock is released and retaken
    return !interrupted;
  };
  try {
    // Its scope ends with the try block: unwinding retakes the lock before a handler runs, and the
    // handlers need it for their Python calls.
    const py::gil_scoped_release unlocked;
    return work(progress);
  } catch (const animation::ECancelled&) {
    // The error was cleared in the progress callback, so the interrupt is marked again and
    // PyErr_CheckSignals runs its handler. That leaves the pending error, KeyboardInterrupt by
    // default, which error_already_set picks up.
    if (interrupted) PyErr_SetInterrupt();
    PyErr_CheckSignals();
    throw py::error_already_set();
  } catch (const animation::EAnimationError& e) {
    throw py::value_error(e.Message());
  }
}

animation::TAnimationFormat FormatOf(const std::string& name) {
  const auto format = animation::AnimationFormatOfText(name);
  if (!format)
    throw py::value_error("format: \"gif\", \"webp\", \"mp4\" or \"png\" (a folder of frames) expected, not \"" +
                          name + "\"");
  return *format;
}

// Filled by position: the order here must match that of TAnimationOptions.
animation::TAnimationOptions Options(double fps, int loop, int scale, std::optional<int> quality) {
  return {fps, loop, scale, quality};
}

// The frames of the views: drawn from the chart's own data, or for layers (a list of
// layers a frame, drawn elsewhere) the chart's pictures with them laid over its data.
std::vector<platform::TPixmap> FramesOf(THeadlessChart& chart, const std::vector<TView>& views, int scale,
                                        py::handle layers) {
  // Drawing from the chart's own data touches no Python object, so the lock can go. Layers are
  // Python objects, so composing them below keeps it.
  if (layers.is_none()) {
    const py::gil_scoped_release unlocked;
    return animation::DrawFrames(chart.Control(), views, scale);
  }
  std::vector<platform::TPixmap> frames = ComposedFrames(chart, views, layers);
  // ComposedFrames is not told the scale, so its pictures are enlarged afterwards, while
  // DrawFrames takes the scale itself.
  if (scale != 1)
    for (platform::TPixmap& frame : frames) frame = platform::ScalePixmap(frame, scale);
  return frames;
}

}  // namespace

// Registers the functions on the module. chartOf, which finds the chart behind a Python object, is
// captured by value, since the lambdas outlive this call.
void DefineAnimation(py::module_& m, THeadlessChart& (*chartOf)(py::handle)) {
  // An unrecognised name gives None, not an error; a folder of frames is reported as "png".
  m.def(
      "_animation_format_of_name",
      [](const std::string& path) -> std::optional<std::string> {
        const auto format = animation::AnimationFormatOfName(path);
        if (!format) return std::nullopt;
        switch (*format) {
          case animation::TAnimationFormat::Gif: return "gif";
          case animation::TAnimationFormat::WebP: return "webp";
          case animation::TAnimationFormat::Mp4: return "mp4";
          case animation::TAnimationFormat::PngFrames: break;
        }
        return "png";
      },
      py::arg("path"));
  // The turn starts from the view the chart has now. An unknown axis raises ValueError before the
  // chart is looked up.
  m.def(
      "_turntable",
      [chartOf](py::handle self, const std::string& axis, double degrees, int frames) {
        animation::TTurnAxis a{};
        if (!animation::TurnAxisOfName(axis, a))
          throw py::value_error("turn: the axis is \"x\", \"y\", \"z\" or \"screen\", not \"" + axis + "\"");
        return Tuples(animation::Turntable(animation::ViewOf(chartOf(self).Control()), a, degrees, frames));
      },
      py::arg("chart"), py::arg("axis"), py::arg("degrees"), py::arg("frames"));
  // Needs no chart: the path follows from the key views and the number of frames.
  m.def(
      "_key_path", [](const std::vector<TViewTuple>& keys, int frames) { return Tuples(animation::KeyViewPath(Views(keys), frames)); },
      py::arg("keys"), py::arg("frames"));
  m.def(
      "_auto_rotation",
      [chartOf](py::handle self, int frames) {
        return Tuples(animation::AutoRotationSteps(chartOf(self).Control().Magnification(), frames));
      },
      py::arg("chart"), py::arg("frames"));
  m.def(
      "_encode_animation",
      [chartOf](py::handle self, const std::vector<TViewTuple>& views, const std::string& format, double fps, int loop,
         int scale, std::optional<int> quality, py::handle layers) {
        THeadlessChart& chart = chartOf(self);
        const auto f = FormatOf(format);
        // Refused here because the result must be one byte string; _save_animation accepts this
        // format.
        if (f == animation::TAnimationFormat::PngFrames) throw py::value_error("format: a folder of frames is no bytes");
        const auto options = Options(fps, loop, scale, quality);
        // With layers, the frames are made in the lambda's capture, so they are composed before
        // Interruptible releases the lock. They are passed unscaled, with the scale in the
        // options. In both cases the views are already C++ values, so the work can read them
        // without the lock.
        const auto bytes = layers.is_none()
            ? Interruptible(chart, [&](const animation::TProgress& progress) {
                return animation::EncodeAnimation(chart.Control(), Views(views), f, options, progress);
              })
            : Interruptible(chart, [&, frames = ComposedFrames(chart, Views(views), layers)](
                                       const animation::TProgress& progress) {
                return animation::EncodeAnimation(frames, f, options, progress);
              });
        // Interruptible has returned, so the lock is held again for creating the Python object,
        // which copies the bytes.
        return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      },
      py::arg("chart"), py::arg("views"), py::arg("format"), py::arg("fps"), py::arg("loop"), py::arg("scale"),
      py::arg("quality"), py::arg("layers") = py::none());
  m.def(
      "_save_animation",
      [chartOf](py::handle self, const std::vector<TViewTuple>& views, const std::string& path,
                const std::string& format, double fps, int loop, int scale, std::optional<int> quality,
                py::handle layers) {
        THeadlessChart& chart = chartOf(self);
        // The format comes from its own argument and is not derived from the path.
        const auto f = FormatOf(format);
        const auto options = Options(fps, loop, scale, quality);
        if (layers.is_none())
          Interruptible(chart, [&](const animation::TProgress& progress) {
            return animation::WriteAnimation(chart.Control(), Views(views), path, f, options, progress);
          });
        else
          Interruptible(chart, [&, frames = ComposedFrames(chart, Views(views), layers)](
                                   const animation::TProgress& progress) {
            return animation::WriteAnimation(frames, path, f, options, progress);
          });
      },
      py::arg("chart"), py::arg("views"), py::arg("path"), py::arg("format"), py::arg("fps"), py::arg("loop"),
      py::arg("scale"), py::arg("quality"), py::arg("layers") = py::none());
  // Returns an array indexed by frame, row, column and colour: two views of a 400 by 300 chart at
  // scale 2 give the shape (2, 600, 800, 3).
  m.def(
      "_animation_frames",
      [chartOf](py::handle self, const std::vector<TViewTuple>& tuples, int scale, py::handle layers) {
        THeadlessChart& chart = chartOf(self);
        const std::vector<TView> views = Views(tuples);
        // Held to the end, since both the drawing and the size read below use the chart.
        const TOneThread::Use use(chart.Users());
        const std::vector<platform::TPixmap> drawn = FramesOf(chart, views, scale, layers);
        // These must equal the size of the drawn frames: the copy below advances by this width for
        // every row of a frame, 2400 bytes for 800 pixels.
        const int width = chart.Control().Width() * scale, height = chart.Control().Height() * scale;
        py::array_t<std::uint8_t> frames({static_cast<py::ssize_t>(views.size()), static_cast<py::ssize_t>(height),
                                          static_cast<py::ssize_t>(width), py::ssize_t{3}});
        // Fetched while the lock is held; the loop then writes through the plain pointer and needs
        // no Python call.
        std::uint8_t* out = frames.mutable_data();
        // Declared after the array, so the lock is back before any cleanup of the array itself.
        const py::gil_scoped_release unlocked;
        for (const platform::TPixmap& frame : drawn)
          for (int y = 0; y < frame.Height(); ++y, out += 3 * static_cast<std::size_t>(width))
            platform::PixelsToRgb(frame.Row(y), static_cast<std::size_t>(width), out);
        return frames;
      },
      py::arg("chart"), py::arg("views"), py::arg("scale"), py::arg("layers") = py::none());
  m.def(
      "_data_layers",
      [chartOf](py::handle self, const std::vector<TViewTuple>& views) { return DataLayers(chartOf(self), Views(views)); },
      py::arg("chart"), py::arg("views"));
}

}  // namespace rot3d::python
