"""3D rotation charts from NumPy arrays: exact pictures, at C++ speed.

    import numpy as np
    import rot3d

    chart = rot3d.Chart(width=457, height=345)
    chart.add_points(np.random.default_rng(1).normal(size=(1000, 3)), mark=10, color=0x0000FF)
    chart.make_visible()
    chart.view_angle_x = 170
    chart.save("cloud.png")

Every published property of the chart can be reached by its published name
(``chart.set("ViewAngleX", 170)``, ``chart.get("ViewAngleX")``) and as a snake_case
attribute (``chart.view_angle_x``). Enumerations are the enums of this module or their
names as strings; colours are integers 0xRRGGBB, tuples (r, g, b) or colour names.
"""

import enum as _enum
import re as _re
import threading as _threading
import typing as _typing

from . import _animation, _rot3d

__version__ = _rot3d.__version__
__all__ = ["Animation", "Chart", "View", "show"]
Animation = _animation.Animation


def _snake_case(name):
    """ViewAngleX -> view_angle_x, ColorCubeHidLin -> color_cube_hid_lin, Font.Name -> font_name."""
    words = _re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", name.replace(".", ""))
    return words.lower()


_PROPERTIES = _rot3d.Chart._property_table()
_ATTRIBUTE_OF = {p["name"]: _snake_case(p["name"]) for p in _PROPERTIES}


def _enum_name(type_name):
    """TFrameStyle -> FrameStyle; MouseActMode stays."""
    return type_name[1:] if _re.match(r"T[A-Z]", type_name) else type_name


def _make_enums():
    """One enum per enumeration type of the published properties, named after the type;
    its members are the value names, as strings."""
    by_type, of_property = {}, {}
    for p in _PROPERTIES:
        if p["kind"] in ("enum", "set"):
            if p["type"] not in by_type:
                names = [(n, n) for n in p["names"]]
                by_type[p["type"]] = _enum.Enum(_enum_name(p["type"]), names, type=str, module=__name__)
            of_property[p["name"]] = by_type[p["type"]]
    return list(by_type.values()), of_property


_ENUMS, _ENUM_OF = _make_enums()
for _e in _ENUMS:
    globals()[_e.__name__] = _e
    __all__.append(_e.__name__)


def _unknown_attribute(name):
    near = _rot3d._nearest_name(name, list(_ATTRIBUTE_OF.values()))
    return "Chart has no attribute %s%s" % (name, "; did you mean %s?" % near if near else "")


class Chart(_rot3d.Chart):
    """A 3D rotation chart with no window, width x height pixels (1..32767 each).

    The model origin starts at the centre of the chart. Properties written with data
    on the chart redraw it (the chart repaints on every write), so with large data set
    them before the data or after make_visible() as the picture needs.

    A chart takes one thread at a time: its long calls (add_points, make_visible, render,
    save ...) let other threads run, and a call from another thread meanwhile raises
    RuntimeError. Charts on different threads are independent.
    """

    __slots__ = ()

    def get(self, name):
        """The value of the published property `name` (KeyError for an unknown name)."""
        value = super().get(name)
        enum = _ENUM_OF.get(name)
        if enum is None:
            return value
        if isinstance(value, list):
            return frozenset(enum(v) for v in value)
        return enum(value)

    def __getattr__(self, name):
        raise AttributeError(_unknown_attribute(name))

    def __setattr__(self, name, value):
        if not hasattr(type(self), name):
            raise AttributeError(_unknown_attribute(name))
        super().__setattr__(name, value)

    def __repr__(self):
        return "<rot3d.Chart %dx%d>" % (self.width, self.height)


def _attribute_doc(p):
    kind = _ENUM_OF[p["name"]].__name__ if p["name"] in _ENUM_OF else p["kind"]
    clamp = ", clamped to %s" % p["range"] if p["range"] else ""
    default = p["default"]
    if kind == "color" and isinstance(default, int):
        default = "0x%06X" % default
    elif isinstance(default, list):
        default = "{%s}" % ", ".join(default)
    else:
        default = repr(default)
    return "The published property %s (%s%s; a new Chart holds %s)." % (p["name"], kind, clamp, default)


def _attach_properties():
    for p in _PROPERTIES:
        name = p["name"]
        getter = lambda self, name=name: self.get(name)
        setter = lambda self, value, name=name: self.set(name, value)
        setattr(Chart, _ATTRIBUTE_OF[name], property(getter, setter, doc=_attribute_doc(p)))


_attach_properties()
Chart.animate = _animation.animate

_PUBLISHED_OF = {attribute: name for name, attribute in _ATTRIBUTE_OF.items()}


class View(_typing.NamedTuple):
    """The view a window closed with."""

    view_angle_x: float
    view_angle_y: float
    view_angle_z: float
    magnification: float


def _published_name(keyword):
    """The published name of a show() keyword: a snake_case attribute or a published name."""
    name = _PUBLISHED_OF.get(keyword, keyword if keyword in _ATTRIBUTE_OF else None)
    if name is None:
        near = _rot3d._nearest_name(keyword, list(_PUBLISHED_OF))
        raise KeyError("property %s: unknown%s" % (keyword, "; did you mean %s?" % near if near else ""))
    if name in ("Width", "Height"):
        raise ValueError("property %s: the size is given by show()'s width and height" % name)
    return name


def show(xyz, mark=10, color=None, *, width=457, height=345, title="rot3d", close_after=None, **properties):
    """Shows the points of `xyz` in a window of their own, to be turned, zoomed and moved
    with the mouse, and returns the View once the window is closed.

    `xyz`, `mark` and `color` are those of Chart.add_points; `width` and `height` give the
    chart's size in pixels; the other keywords are properties, by attribute or published
    name (``view_angle_x=170``, ``BoundBoxStyle="bbFrame"``), written before the points.
    `close_after` closes the window by itself after that many seconds. Blocks until the
    window is closed; runs on the main thread only. RuntimeError when there is no display
    (set QT_QPA_PLATFORM=offscreen to run unseen) or when rot3d was built without Qt.
    """
    if _threading.current_thread() is not _threading.main_thread():
        raise RuntimeError("show: a window opens on the main thread only")
    published = [(_published_name(keyword), value) for keyword, value in properties.items()]
    if close_after is not None and not close_after >= 0:
        raise ValueError("close_after: a number of seconds from 0 expected, not %r" % (close_after,))
    try:
        from . import _window
    except ImportError as error:
        raise RuntimeError("show: this rot3d was built without Qt and has no window") from error
    close_ms = 0 if close_after is None else max(1, round(close_after * 1000))
    return View(*_window.show(xyz, mark, color, published, width, height, title, close_ms))
