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

import copy as _copy
import enum as _enum
import errno as _errno
import os as _os
import re as _re
import tempfile as _tempfile
import threading as _threading
import typing as _typing
import warnings as _warnings

import numpy as _np

from . import _animation, _interactive, _rot3d

__version__ = _rot3d.__version__
__all__ = ["Animation", "Chart", "ColorBar", "Interactive", "UnseenDataWarning", "View", "Window", "scatter", "show",
           "MARKERS"]
Animation = _animation.Animation
Interactive = _interactive.Interactive


# Type aliases of the stub (__init__.pyi), for annotations in users' code.
# A colour: 0xRRGGBB, (r, g, b) of 0..255, or a colour name.
Color = _typing.Union[int, _typing.Tuple[int, int, int], str]
# One colour, or one per point as an array of shape (N,) of 0xRRGGBB or (N, 3) of r, g, b.
Colors = _typing.Union[None, Color, _typing.Sequence[Color], _np.ndarray]
Button = _typing.Literal["left", "right"]


def _snake_case(name):
    """ViewAngleX -> view_angle_x, ColorCubeHidLin -> color_cube_hid_lin, Font.Name -> font_name."""
    words = _re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", name.replace(".", ""))
    return words.lower()


_PROPERTIES = _rot3d.Chart._property_table()
_ATTRIBUTE_OF = {p["name"]: _snake_case(p["name"]) for p in _PROPERTIES}
_PUBLISHED_OF = {attribute: name for name, attribute in _ATTRIBUTE_OF.items()}


def _enum_name(type_name):
    """TFrameStyle -> FrameStyle; MouseActMode stays."""
    return type_name[1:] if _re.match(r"T[A-Z]", type_name) else type_name


class _Names(str, _enum.Enum):
    """An enumeration of the chart's value names, which print as those names."""

    def __str__(self):
        return self.value

    __format__ = str.__format__


def _make_enums():
    """One enum per enumeration type of the published properties, named after the type;
    its members are the value names, as strings."""
    by_type, of_property = {}, {}
    for p in _PROPERTIES:
        if p["kind"] in ("enum", "set"):
            if p["type"] not in by_type:
                names = [(n, n) for n in p["names"]]
                by_type[p["type"]] = _Names(_enum_name(p["type"]), names, module=__name__)
            of_property[p["name"]] = by_type[p["type"]]
    return list(by_type.values()), of_property


_ENUMS, _ENUM_OF = _make_enums()
for _e in _ENUMS:
    globals()[_e.__name__] = _e
    __all__.append(_e.__name__)


def _did_you_mean(name, candidates):
    near = _rot3d._nearest_name(name, list(candidates))
    return "; did you mean %s?" % near if near else ""


def _unknown_attribute(name):
    return "Chart has no attribute %s%s" % (name, _did_you_mean(name, _ATTRIBUTE_OF.values()))


def _published(name):
    """The published name of a property given by its attribute name ("view_angle_x"); any
    other name as it is, for the chart to take or refuse."""
    return _PUBLISHED_OF.get(name, name) if isinstance(name, str) else name


# The chart's marks by name, each at the sizes it comes in (pixels across): the mark codes
# of add_points. A character mark is the character itself (mark="A").
MARKERS = {
    "pixel": {1: 0},
    "plus": {3: 1, 5: 2, 7: 3},
    "x": {3: 4, 5: 5, 7: 6},
    "square": {3: 7, 5: 8, 7: 9},
    "open_square": {3: 10, 5: 11, 7: 12},
    "diamond": {3: 13, 5: 14, 7: 15},
    "circle": {5: 16, 7: 17},
    "disc": {7: 24},
    "checker": {7: 18},
    "open_diamond": {7: 19},
    "triangle": {5: 20, 7: 21},
    "triangle_down": {5: 22, 7: 23},
    "bold_x": {7: 25},
}
Marker = _typing.Literal[tuple(MARKERS)]


def _mark_code(mark, marker, s):
    """The mark code of add_points' mark, or of marker (a name of MARKERS) at size s."""
    if marker is None and s is None:
        return mark
    if mark is not None:
        raise ValueError("mark and marker/s: give a mark code or a marker name and size, not both")
    if marker is None:
        marker = "open_square"
    if not isinstance(marker, str) or marker not in MARKERS:
        raise ValueError("marker: one of %s expected, not %r%s" % (", ".join(MARKERS), marker,
                         _did_you_mean(marker, MARKERS) if isinstance(marker, str) else ""))
    sizes = MARKERS[marker]
    if s is None:
        return sizes[min(sizes)]
    if isinstance(s, bool) or not isinstance(s, (int, float, _np.integer, _np.floating)) or not s > 0:
        raise ValueError("s: a size in pixels above 0 expected, not %r" % (s,))
    return sizes[min(sizes, key=lambda size: (abs(size - s), size))]


def _coordinates(xyz, place="xyz"):
    """xyz as the compiled chart reads it, with masked values as NaN, and the rows to keep:
    None when every row has numbers, else a boolean array (False for a row with a NaN)."""
    if _np.ma.isMaskedArray(xyz):
        xyz = _np.ma.filled(xyz.astype(_np.float64), _np.nan)
    elif not isinstance(xyz, _np.ndarray):
        try:
            xyz = _np.asarray(xyz)
        except (ValueError, TypeError) as error:
            raise ValueError("%s: an array of shape (N, 3) expected (%s)" % (place, error)) from None
        if xyz.dtype == object and xyz.ndim == 2:
            try:
                xyz = xyz.astype(_np.float64)  # None as NaN, as NumPy reads it
            except (ValueError, TypeError):
                pass  # refused by the chart, which names the dtype
    if xyz.dtype.kind != "f" or xyz.ndim != 2 or xyz.size == 0:
        return xyz, None
    _rot3d._refuse_beyond_memory(len(xyz))
    if not _np.isnan(_np.min(xyz)):  # NaN wins a minimum, and the minimum takes no copy
        return xyz, None
    return xyz, ~_np.isnan(xyz).any(axis=1)


def _per_row(value, rows, count):
    """A per-point value without the rows left out; a single value as it is."""
    if rows is None or isinstance(value, (str, tuple)) or _np.ndim(value) == 0:
        return value
    array = _np.asarray(value)
    return array[rows] if len(array) == count else value


def _natural_key(label):
    """Text in natural order, as the data readers sort classes: digit runs by their number."""
    return [(0, int(part), part) if part.isdigit() else (1, 0, part) for part in _re.split(r"(\d+)", str(label))]


def _class_ranks(distinct):
    """The rank of each of the distinct classes (as numpy.unique gives them) in sorted
    order: numbers by value, text in natural order."""
    rank = _np.arange(len(distinct))
    if distinct.dtype.kind not in "biuf":
        order = sorted(range(len(distinct)), key=lambda i: (_natural_key(distinct[i]), str(distinct[i])))
        rank[order] = _np.arange(len(distinct))
    return rank


def _class_colors(classes, count, distinct=None):
    """One colour per point: the distinct classes in sorted order take the readers' class
    colours in turn, each its own. `distinct`, as numpy.unique gives them, are those of all
    points when these are some of them."""
    labels = _np.asarray(classes)
    if labels.ndim != 1 or len(labels) != count:
        raise ValueError("classes: one class per point (%d) expected, not shape %s" % (count, labels.shape))
    if distinct is None:
        distinct, index = _np.unique(labels, return_inverse=True)
    else:
        index = _np.searchsorted(distinct, labels)
    colors = _np.array(_rot3d._class_colors(len(distinct)), dtype=_np.int64)
    return colors[_class_ranks(distinct)[index]]


def _class_lines(distinct):
    """The legend of the distinct classes (as numpy.unique gives them): (label, colour) in
    sorted order, each in the colour _class_colors gives its points."""
    colors = _rot3d._class_colors(len(distinct))
    return [(label, colors[rank]) for rank, label in sorted(zip(_class_ranks(distinct).tolist(), map(str, distinct)))]


def _is_values(c):
    """Whether c is one number a point (for a colour map) rather than colours."""
    if isinstance(c, (str, tuple)):
        return False
    array = _np.asarray(c)
    return array.ndim == 1 and array.dtype.kind in "iuf"


def _reason(error, path):
    """The OSError of a failed save with the system's errno and reason: the target's folder
    is tried with a temporary file, which fails as the save did."""
    if _os.path.isdir(path):
        return IsADirectoryError(_errno.EISDIR, _os.strerror(_errno.EISDIR), path)
    folder = _os.path.dirname(_os.path.abspath(path))
    try:
        handle, name = _tempfile.mkstemp(dir=folder, prefix=".rot3d-probe-")
    except OSError as reason:
        return type(reason)(reason.errno, reason.strerror, path)
    _os.close(handle)
    _os.unlink(name)
    return error


class UnseenDataWarning(UserWarning):
    """A picture drawn while data appended since the last make_visible() is not in it."""


def _rebuild(width, height, values, items, keys=None):
    chart = Chart(width, height)
    chart._restore(values, items, keys)
    return chart


class ColorBar(_typing.NamedTuple):
    """A colour bar in the picture: the ramp of the colour map `cmap` from `vmin` (at its
    foot) to `vmax` (at its head), on a logarithmic scale with `log`, with ticks at round
    numbers and `label` above it."""

    label: str = ""
    cmap: str = "viridis"
    vmin: float = 0.0
    vmax: float = 1.0
    log: bool = False


class Chart(_rot3d.Chart):
    """A 3D rotation chart with no window, width x height pixels (1..32767 each).

    The model origin starts at the centre of the chart. Properties written with data
    on the chart redraw it (the chart repaints on every write), so with large data set
    them before the data or after make_visible() as the picture needs.

    A chart takes one thread at a time: its long calls (add_points, make_visible, render,
    save ...) let other threads run, and a call from another thread meanwhile raises
    RuntimeError. Charts on different threads are independent.

    copy.copy, copy.deepcopy and pickle give a chart of the same properties and data,
    which draws the same picture.
    """

    __slots__ = ()

    def __init__(self, width=457, height=345):
        super().__init__(width, height)

    def set(self, name, value):
        """Writes the property `name`, published ("ViewAngleX") or as its attribute
        ("view_angle_x"), through its write rule. KeyError for an unknown name, ValueError
        for a value it cannot take."""
        super().set(_published(name), value)

    def get(self, name):
        """The value of the property `name`, published or as its attribute (KeyError for an
        unknown name)."""
        name = _published(name)
        value = super().get(name)
        enum = _ENUM_OF.get(name)
        if enum is None:
            return value
        if isinstance(value, list):
            return frozenset(enum(v) for v in value)
        return enum(value)

    def add_points(self, xyz, mark=None, color=None, *, values=None, cmap=None, vmin=None, vmax=None, log=False,
                   c=None, s=None, marker=None, classes=None):
        """Appends one mark per row of `xyz`, an (N, 3) array of any real dtype and any
        strides (lists, masked arrays, pandas frames and other array-likes are converted).
        Rows with a NaN, or a masked value, are left out.

        The mark is `mark`, a mark code 0..255 or one character (10, a 3 x 3 open square,
        when neither it nor `marker` is given), or `marker`, a name of rot3d.MARKERS, at
        the size nearest `s` pixels across.

        Each point keeps its own colour: `color` is one colour for all (black when None)
        or one per point, each 0xRRGGBB, "#rrggbb", a colour name or (r, g, b) of integers
        0..255 or numbers 0..1, as arrays of shape (N,) or (N, 3). Or `values`, one number
        a point, coloured through the colour map `cmap` (viridis unless told; plasma,
        inferno, magma, cividis, turbo, greys, coolwarm, rdbu, each reversed with _r) from
        `vmin` to `vmax` (the finite minimum and maximum unless told), held to the map's
        ends, on a logarithmic scale with `log`; NaN, and with `log` a value at or below
        0, is drawn light grey. `c` is either, as in other plotting libraries: one number a
        point is values, anything else colours. `classes`, one label a point, gives each
        distinct label a colour of its own in sorted order (numbers by value, text in
        natural order), the palette of the render command's --class. The points show after the next
        make_visible().
        """
        code = _mark_code(mark, marker, s)
        code = 10 if code is None else code
        chosen = [name for name, v in (("color", color), ("values", values), ("c", c), ("classes", classes))
                  if v is not None]
        if len(chosen) > 1:
            raise ValueError("%s: give one of them, not both" % " and ".join(chosen))
        if c is not None:
            values, color = (c, None) if _is_values(c) else (None, c)
        xyz, rows = _coordinates(xyz)
        count = len(xyz) if xyz.ndim else 0
        if rows is not None:
            xyz = xyz[rows]
        lines = None
        if classes is not None:
            distinct = _np.unique(_np.asarray(classes))
            color = _class_colors(classes, count, distinct)
            lines = _class_lines(distinct)
        if values is not None:
            return super().add_points(xyz, code, values=_per_row(values, rows, count), cmap=cmap, vmin=vmin, vmax=vmax,
                                      log=log)
        super().add_points(xyz, code, _per_row(color, rows, count))
        if lines is not None:
            scale, _ = _rot3d._last_coloring(self)
            _rot3d._set_last_coloring(self, scale, lines)

    def add_path(self, xyz, color=None):
        """Appends a path: a move to the first row of `xyz` and a line to each further row,
        drawn in the colour of the row it ends at. A row with a NaN (or a masked value)
        breaks the path: the next row starts a new one. Colours as for add_points."""
        xyz, rows = _coordinates(xyz)
        if rows is None:
            return super().add_path(xyz, color)
        per_point = not (color is None or isinstance(color, (str, tuple)) or _np.ndim(color) == 0)
        colors = _np.asarray(color) if per_point else None
        if per_point and len(colors) != len(xyz):
            return super().add_path(xyz, color)  # refused by the chart, by name
        edges = _np.flatnonzero(_np.diff(_np.concatenate([[False], rows, [False]]).astype(_np.int8)))
        for start, stop in zip(edges[::2], edges[1::2]):
            super().add_path(xyz[start:stop], colors[start:stop] if per_point else color)

    def make_visible(self):
        """Rescales everything appended so far into the chart's model space, for drawing."""
        super().make_visible()

    def fit_view(self):
        """Sets the magnification and centre at which the box (or, with none, the drawn
        items) fills the chart, less a margin, with one repaint."""
        super().fit_view()

    def clear(self):
        """Removes every data item, and with them their points from the picture; the
        properties and the keys (colorbar, legend) stay."""
        super().clear()

    @property
    def colorbar(self):
        """The colour bar the picture shows at its right, a ColorBar, or None (a new
        chart's). Set a ColorBar, or a tuple of its fields, to show one (ValueError for an
        unknown cmap, a range that is not finite, or log with vmin at or below 0); None
        takes it away."""
        bar = _rot3d._colorbar(self)
        return None if bar is None else ColorBar(*bar)

    @colorbar.setter
    def colorbar(self, bar):
        _rot3d._set_colorbar(self, None if bar is None else tuple(ColorBar(*bar)))

    def show_colorbar(self, label="", *, cmap=None, vmin=None, vmax=None, log=None):
        """Shows the colour bar of the points last appended with `values` (their colour
        map, range and scale), with `label` above it; `cmap`, `vmin`, `vmax` and `log`
        replace what they give. ValueError when no points were coloured by value and
        `vmin` or `vmax` is not given."""
        scale, _ = _rot3d._last_coloring(self)
        if scale is None:
            if vmin is None or vmax is None:
                raise ValueError("show_colorbar: no points were coloured by value; give vmin and vmax")
            scale = ("viridis", vmin, vmax, False)
        given = (cmap, vmin, vmax, log)
        self.colorbar = ColorBar(label, *(own if new is None else new for own, new in zip(scale, given)))

    @property
    def legend(self):
        """The legend the picture shows at its right: a list of (text, colour) pairs,
        colours as 0xRRGGBB; [] (a new chart's) for none. Set a list of pairs or a dict
        {text: colour}, each colour in a form add_points takes, to show one; [] or None
        takes it away. Past 16 lines the legend ends with a line "+N more"."""
        return _rot3d._legend(self)

    @legend.setter
    def legend(self, lines):
        lines = [] if lines is None else lines.items() if isinstance(lines, dict) else lines
        _rot3d._set_legend(self, [tuple(line) if isinstance(line, list) else line for line in lines])

    def show_legend(self, lines=None):
        """Shows a legend: `lines` as `legend` takes them, by default the classes of the
        points last appended with `classes`, in their sorted order and colours. ValueError
        when none were and no lines are given."""
        if lines is None:
            _, lines = _rot3d._last_coloring(self)
            if not lines:
                raise ValueError("show_legend: no points were coloured by class; give the lines")
        self.legend = lines

    def _warn_unseen(self):
        unseen = self._item_count() - self._visible_count()
        if unseen > 0:
            _warnings.warn("%d data item%s appended since the last make_visible() %s not drawn; call make_visible() "
                           "to draw them" % (unseen, "" if unseen == 1 else "s", "is" if unseen == 1 else "are"),
                           UnseenDataWarning, stacklevel=3)

    def render(self):
        """Draws the chart and returns the picture: uint8, shape (height, width, 3), RGB.
        Warns (UnseenDataWarning) when data appended since make_visible() is not drawn."""
        self._warn_unseen()
        return super().render()

    def mouse(self, buttons, x, y):
        """One mouse move over the chart at (x, y) with the buttons held ("left", "right",
        a list of them, or None), as a drag replays it; what it does depends on
        mouse_action."""
        super().mouse(buttons, x, y)

    def _repr_png_(self):
        """The picture as PNG bytes, for notebooks; None for a chart of no pixels."""
        self._warn_unseen()
        return super()._repr_png_()

    def save(self, file, scale=1, format=None):
        """Draws the chart and writes it, each pixel enlarged to scale x scale (1..16), to
        `file`: a path (str, bytes or os.PathLike) or a file object open for binary writing.
        The format is `format` ("png" or "bmp"), else the path's extension (.png, .bmp, any
        case), else PNG for a file object. A file already at the path stays as it was
        when the save fails, with FileNotFoundError, PermissionError, IsADirectoryError or
        another OSError carrying the system's errno and reason."""
        self._warn_unseen()
        if hasattr(file, "write"):
            file.write(self._encode(scale, format))
            return
        try:
            super().save(file, scale, format)
        except OSError as error:
            raise _reason(error, _os.fsdecode(file)) from None

    def _restore(self, values, items, keys):
        for name, value in values:
            self.set(name, value)
        self._restore_items(*items)
        if keys is not None:
            bar, legend, (scale, classes) = keys
            _rot3d._set_colorbar(self, bar)
            _rot3d._set_legend(self, legend)
            _rot3d._set_last_coloring(self, scale, classes)

    def _state(self):
        names = [p["name"] for p in _PROPERTIES if p["name"] not in ("Width", "Height")]
        keys = _rot3d._colorbar(self), _rot3d._legend(self), _rot3d._last_coloring(self)
        return [(name, _rot3d.Chart.get(self, name)) for name in names], self._items(), keys

    def __reduce__(self):
        return _rebuild, (self.width, self.height, *self._state())

    def __copy__(self):
        return _rebuild(self.width, self.height, *self._state())

    def __deepcopy__(self, memo):
        return self.__copy__()

    def __getattr__(self, name):
        raise AttributeError(_unknown_attribute(name))

    def __setattr__(self, name, value):
        if not hasattr(type(self), name):
            raise AttributeError(_unknown_attribute(name))
        super().__setattr__(name, value)

    def __repr__(self):
        try:
            items = self._item_count()
        except TypeError:
            return "<rot3d.Chart without a chart: made by Chart.__new__ alone>"
        return "<rot3d.Chart %dx%d, %d item%s, view_angle_x=%s, view_angle_y=%s, view_angle_z=%s, magnification=%s>" % (
            self.width, self.height, items, "" if items == 1 else "s", _number(self.view_angle_x),
            _number(self.view_angle_y), _number(self.view_angle_z), _number(self.magnification))


def _number(value):
    """A number in its shortest form: 45 for 45.0, 0.1 for 0.1."""
    return repr(int(value)) if float(value).is_integer() else repr(float(value))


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
Chart.interactive = _interactive.interactive


def _property_writes(properties, where):
    """(published name, value) of property keywords; TypeError naming an unknown one."""
    writes = []
    for keyword, value in properties.items():
        name = _published(keyword)
        if name not in _ATTRIBUTE_OF:
            raise TypeError("%s got an unexpected keyword argument %r%s" % (
                where, keyword, _did_you_mean(keyword, _PUBLISHED_OF)))
        if name in ("Width", "Height"):
            raise TypeError("%s: the size is given by width and height, not %s" % (where, keyword))
        writes.append((name, value))
    return writes


def _columns(x, y, z):
    """One (N, 3) array of x alone or of the three columns x, y, z."""
    if y is None and z is None:
        return x
    if y is None or z is None:
        raise TypeError("scatter: x and y and z, or x alone as an (N, 3) array")
    columns = []
    for name, column in (("x", x), ("y", y), ("z", z)):
        masked = _np.ma.isMaskedArray(column)
        array = _np.ma.filled(column.astype(_np.float64), _np.nan) if masked else _np.asarray(column)
        if array.ndim != 1:
            raise ValueError("%s: one number per point expected, not shape %s" % (name, array.shape))
        columns.append(array)
    if not len(columns[0]) == len(columns[1]) == len(columns[2]):
        raise ValueError("x, y, z: columns of one length expected, not %d, %d and %d" % tuple(map(len, columns)))
    return _np.column_stack(columns)


def _scatter_chart(width, height, title, labels, writes):
    """The chart of scatter before its points: its title, axis names and property writes."""
    chart = Chart(width, height)
    if title is not None:
        chart.title = title
    if labels is not None:
        if isinstance(labels, str) or len(labels) != 3:
            raise ValueError("labels: three axis names (x, y, z) expected, not %r" % (labels,))
        chart.axis_title_x, chart.axis_title_y, chart.axis_title_z = labels
        chart.show_axis_titles = True
    for name, value in writes:
        chart.set(name, value)
    return chart


def scatter(x, y=None, z=None, *, c=None, cmap=None, vmin=None, vmax=None, s=None, marker=None, classes=None,
            colorbar=False, legend=False, title=None, labels=None, width=457, height=345, fit=True,
            interactive=False, **properties):
    """A chart of the points (x, y, z), made visible and fitted, ready to save or show.

    `x`, `y` and `z` are one number per point each (arrays, lists, pandas columns), or `x`
    alone an (N, 3) array. Rows with a NaN or a masked value are left out. `c`, `cmap`,
    `vmin`, `vmax`, `s`, `marker` and `classes` are those of Chart.add_points (with
    neither `s` nor `marker`, each point is one pixel). colorbar=True, or a label, shows
    the colour bar of `c` as values (Chart.show_colorbar), legend=True the legend of
    `classes` (Chart.show_legend), both at the right of the plot. `title` is the line above the
    plot, `labels` the names of the three axes, shown at their ends. `fit` sets the
    magnification and centre at which the box fills the chart (fit=False keeps the
    chart's own). interactive=True serves the chart to a browser and returns its
    Interactive (see Chart.interactive). The other keywords are properties, by attribute or published name
    (``view_angle_x=170``, ``BoundBoxStyle="bbFrame"``), written before the points.

        chart = rot3d.scatter(x, y, z, c=values, cmap="viridis")
        chart.save("cloud.png")
    """
    writes = _property_writes(properties, "scatter()")
    xyz = _columns(x, y, z)
    chart = _scatter_chart(width, height, title, labels, writes)
    if marker is None and s is None:
        marker = "pixel"
    chart.add_points(xyz, c=c, cmap=cmap, vmin=vmin, vmax=vmax, s=s, marker=marker, classes=classes)
    if colorbar is not False:
        chart.show_colorbar("" if colorbar is True else colorbar)
    if legend:
        chart.show_legend()
    chart.make_visible()
    if fit:
        chart.fit_view()
    return chart.interactive() if interactive else chart


class View(_typing.NamedTuple):
    """The view of a window: its angles and magnification."""

    view_angle_x: float
    view_angle_y: float
    view_angle_z: float
    magnification: float


def _window_module():
    if _threading.current_thread() is not _threading.main_thread():
        raise RuntimeError("show: a window opens on the main thread only")
    try:
        from . import _window
    except ImportError as error:
        raise RuntimeError("show: this rot3d was built without Qt and has no window") from error
    return _window


class Window:
    """A window of show(block=False), open while Python goes on: its events run while
    the terminal waits for input, in a running asyncio loop (a notebook's, say), and in
    wait(). Its view can be read and set; close() closes it."""

    _PUMP_SECONDS = 0.02

    def __init__(self, window):
        self._window = window
        window.show()
        self._pump_in_asyncio()

    def _pump_in_asyncio(self):
        import asyncio

        try:
            loop = asyncio.get_running_loop()
        except RuntimeError:
            return

        def pump():
            if not self._window.closed():
                _window_module().process_events(10)
                loop.call_later(self._PUMP_SECONDS, pump)

        loop.call_soon(pump)

    @property
    def view(self):
        """The View the window shows now; set it to turn and zoom the window's chart."""
        return View(*self._window.view())

    @view.setter
    def view(self, view):
        self._window.set_view(*View(*view))

    @property
    def closed(self):
        """Whether the window was closed, by its user, by close() or by its timer."""
        return self._window.closed()

    def close(self):
        """Closes the window; its view stays readable."""
        self._window.close()

    def wait(self):
        """Blocks until the window is closed and returns its View then; Ctrl+C closes the
        window and raises KeyboardInterrupt with that View as its `view`."""
        return _finished(*self._window.wait())

    def __repr__(self):
        return "<rot3d.Window %s, %r>" % ("closed" if self.closed else "open", self.view)


def _finished(view, interrupt):
    view = View(*view)
    if interrupt is not None:
        interrupt.view = view
        raise interrupt
    return view


def show(xyz, mark=10, color=None, *, width=457, height=345, title="rot3d", close_after=None, block=True,
         **properties):
    """Shows the points of `xyz` in a window of their own, to be turned, zoomed and moved
    with the mouse, and returns the View once the window is closed.

    `xyz`, `mark` and `color` are those of Chart.add_points; `width` and `height` give the
    chart's size in pixels; the other keywords are properties, by attribute or published
    name (``view_angle_x=170``, ``BoundBoxStyle="bbFrame"``), written before the points.
    `close_after` closes the window by itself after that many seconds. Blocks until the
    window is closed, or until Ctrl+C (a notebook's "interrupt kernel"), which closes the
    window within a second and raises KeyboardInterrupt with the View then as its `view`.
    With block=False it returns a Window at once instead, open while Python goes on.
    Runs on the main thread only. RuntimeError when there is no display (set
    QT_QPA_PLATFORM=offscreen to run unseen) or when rot3d was built without Qt.
    """
    published = _property_writes(properties, "show()")
    if close_after is not None and not close_after >= 0:
        raise ValueError("close_after: a number of seconds from 0 expected, not %r" % (close_after,))
    module = _window_module()
    close_ms = 0 if close_after is None else max(1, round(close_after * 1000))
    window = module.Window(xyz, mark, color, published, width, height, title, close_ms)
    return _finished(*window.wait()) if block else Window(window)
