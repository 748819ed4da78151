"""3D rotation charts from NumPy arrays: exact pictures, at C++ speed."""

import enum
import os
from typing import Any, BinaryIO, Dict, Iterable, List, Literal, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

# A colour: an integer 0xRRGGBB, a tuple (r, g, b) of 0..255, or a colour name such as
# "clRed" or the system colour "clBtnFace". Colours read back as 0xRRGGBB, system
# colours by their name.
Color = Union[int, Tuple[int, int, int], str]
# Colours for add_points and add_path: one colour, or one per point as an integer array
# of shape (N,) holding 0xRRGGBB or (N, 3) holding r, g, b.
Colors = Union[None, Color, npt.ArrayLike]
Button = Literal["left", "right"]
Marker = Literal["pixel", "plus", "x", "square", "open_square", "diamond", "circle", "disc", "checker",
                 "open_diamond", "triangle", "triangle_down", "bold_x"]

class FontStyle(str, enum.Enum):
    fsBold = "fsBold"
    fsItalic = "fsItalic"
    fsUnderline = "fsUnderline"
    fsStrikeOut = "fsStrikeOut"

class ColorScheme(str, enum.Enum):
    csBWG = "csBWG"
    csSystem = "csSystem"

class FrameStyle(str, enum.Enum):
    fsNone = "fsNone"
    fsSimple = "fsSimple"
    fsLowered = "fsLowered"
    fsRaised = "fsRaised"
    fsEmbossed = "fsEmbossed"
    fsEngraved = "fsEngraved"

class MouseActMode(str, enum.Enum):
    maNone = "maNone"
    maRotate = "maRotate"
    maZoom = "maZoom"
    maRotAndZoom = "maRotAndZoom"
    maPan = "maPan"

class BoundingBox(str, enum.Enum):
    bbNone = "bbNone"
    bbFrame = "bbFrame"
    bbFaces = "bbFaces"

class Aspect(str, enum.Enum):
    asPerAxis = "asPerAxis"
    asEqual = "asEqual"

class DrawOrder(str, enum.Enum):
    doList = "doList"
    doNearestInFront = "doNearestInFront"

class Animation:
    """A sequence of views of a chart, each frame drawn as the chart's still of that view."""

    views: List[Tuple[float, float, float, float]]
    fps: float
    loop: int
    scale: int
    def __len__(self) -> int: ...
    def save(self, path: Union[str, os.PathLike[str]], format: Optional[str] = None, *,
             quality: Optional[int] = None) -> None:
        """Writes a GIF, WebP or MP4 (by the extension or `format`), or a folder of PNG frames
        for a name ending in "/"."""
    def to_bytes(self, format: str = "gif", *, quality: Optional[int] = None) -> bytes: ...
    def frames(self) -> npt.NDArray[np.uint8]:
        """Every frame, shape (frames, height, width, 3), RGB."""

class Interactive:
    """A chart served to a browser: its page's address, its view, and stop()."""

    chart: Chart
    @property
    def url(self) -> str: ...
    @property
    def running(self) -> bool: ...
    @property
    def view(self) -> View: ...
    @view.setter
    def view(self, view: Tuple[float, float, float, float]) -> None: ...
    def stop(self) -> None: ...

class ColorBar(NamedTuple):
    """A colour bar in the picture: the ramp of `cmap` from `vmin` (foot) to `vmax` (head),
    logarithmic with `log`, ticks at round numbers and `label` above it."""

    label: str = ""
    cmap: str = "viridis"
    vmin: float = 0.0
    vmax: float = 1.0
    log: bool = False

class Chart:
    """A 3D rotation chart with no window, width x height pixels (1..32767 each).

    The model origin starts at the centre of the chart. Every property write redraws the
    chart, as the control does, so with much data set properties before adding it.

    A chart takes one thread at a time: its long calls (add_points, make_visible, render,
    save ...) let other threads run, and a call from another thread meanwhile raises
    RuntimeError. Charts on different threads are independent.
    """

    def __init__(self, width: int = 457, height: int = 345) -> None: ...
    def set(self, name: str, value: object) -> None:
        """Writes the property `name`, published ("ViewAngleX") or as its attribute
        ("view_angle_x"), through its write rule. KeyError for an unknown name, ValueError
        for a value it cannot take."""
    def get(self, name: str) -> object:
        """The value of the property `name`, published or as its attribute."""
    def add_points(
        self,
        xyz: npt.ArrayLike,
        mark: Union[int, str, None] = None,
        color: Colors = None,
        *,
        values: Optional[npt.ArrayLike] = None,
        cmap: Optional[str] = None,
        vmin: Optional[float] = None,
        vmax: Optional[float] = None,
        log: bool = False,
        c: Union[Colors, npt.ArrayLike] = None,
        s: Optional[float] = None,
        marker: Optional[Marker] = None,
        classes: Optional[npt.ArrayLike] = None,
    ) -> None:
        """Appends one mark per row of `xyz`, an (N, 3) array of any real dtype (rows with
        a NaN or a masked value left out): `mark` a code or a character, or `marker` at
        size `s`; `color`, `values` through `cmap`, `c` (values or colours) or `classes`."""
    def add_path(self, xyz: npt.ArrayLike, color: Colors = None) -> None:
        """Appends a path: a move to the first row of `xyz` and a line to each further row,
        drawn in the colour of the row it ends at; a row with a NaN breaks it."""
    def make_visible(self) -> None:
        """Rescales everything appended so far into the chart's model space, for drawing."""
    def fit_view(self) -> None:
        """Sets the magnification and the centre that make the box (without a box, the
        points) fill the chart with a small margin and room for ticks and titles."""
    def clear(self) -> None:
        """Removes every data item, and with them their points from the picture; the
        properties and the keys stay."""
    @property
    def colorbar(self) -> Optional[ColorBar]:
        """The colour bar the picture shows at its right, or None."""
    @colorbar.setter
    def colorbar(self, bar: Union[ColorBar, Tuple[str, str, float, float, bool], None]) -> None: ...
    def show_colorbar(self, label: str = "", *, cmap: Optional[str] = None, vmin: Optional[float] = None,
                      vmax: Optional[float] = None, log: Optional[bool] = None) -> None:
        """Shows the colour bar of the points last coloured by value, with `label` above it;
        `cmap`, `vmin`, `vmax` and `log` replace what they give."""
    @property
    def legend(self) -> List[Tuple[str, Color]]:
        """The legend the picture shows at its right, (text, 0xRRGGBB) a line; [] for none."""
    @legend.setter
    def legend(self, lines: Union[None, Dict[str, Color], Iterable[Tuple[str, Color]]]) -> None: ...
    def show_legend(self, lines: Union[None, Dict[str, Color], Iterable[Tuple[str, Color]]] = None) -> None:
        """Shows a legend of the lines, by default of the classes of the points last given
        `classes`, in their sorted order and colours."""
    def render(self) -> npt.NDArray[np.uint8]:
        """Draws the chart and returns the picture, shape (height, width, 3), RGB."""
    def save(self, file: Union[str, bytes, os.PathLike[str], BinaryIO], scale: int = 1,
             format: Optional[Literal["png", "bmp"]] = None) -> None:
        """Draws the chart and writes it to a path or a binary file object, as PNG or BMP
        (`format`, else the extension, else PNG), each pixel enlarged to scale x scale."""
    def _repr_png_(self) -> Union[bytes, None]:
        """The picture as PNG bytes, for notebooks; None for a chart of no pixels."""
    def mouse(self, buttons: Union[None, Button, Iterable[Button]], x: int, y: int) -> None:
        """One mouse move over the chart at (x, y), with the buttons held, as a drag replays
        it: what it does depends on mouse_action."""
    def animate(self, turn: Tuple[str, float] = ("screen", 360), frames: int = 120, fps: float = 30, *,
                path: Optional[Sequence[Tuple[float, float, float, float]]] = None, auto_rotation: bool = False,
                loop: int = 0, scale: int = 1) -> Animation:
        """An Animation of this chart from its current view: a turn (axis "x", "y", "z" or
        "screen", degrees), a path through key views (angle_x, angle_y, angle_z,
        magnification), or the demo's automatic rotation."""
    def interactive(self, *, bind: str = "127.0.0.1", port: int = 0, title: str = "") -> Interactive:
        """Serves this chart to a browser (a notebook shows the page) while Python goes on."""
    # Published properties (chart.set("ViewAngleX", v) is chart.view_angle_x = v).
    name: str
    tag: int
    left: int
    top: int
    width: int
    height: int
    visible: bool
    hint: str
    show_hint: bool
    font_name: str
    font_height: int
    font_size: int
    font_color: Color
    font_style: Union[frozenset[FontStyle], Iterable[Union[FontStyle, str]]]
    cent_x: int
    cent_y: int
    color_frame: Color
    color_chart: Color
    color_scheme: Union[ColorScheme, str]
    color_cube_frame: Color
    color_cube_hid_lin: Color
    color_cube_face_low: Color
    color_cube_face_high: Color
    frame_style: Union[FrameStyle, str]
    magnification: float
    mouse_action: Union[MouseActMode, str]
    bound_box_style: Union[BoundingBox, str]
    bound_box_size: int
    ax_size: int
    show_axes: bool
    text_font_style: Union[frozenset[FontStyle], Iterable[Union[FontStyle, str]]]
    text_mark_size: int
    view_angle_x: float
    view_angle_y: float
    view_angle_z: float
    title: str
    show_axis_titles: bool
    axis_title_x: str
    axis_title_y: str
    axis_title_z: str
    show_ticks: bool
    box_fits_data: bool
    aspect: Union[Aspect, str]
    draw_order: Union[DrawOrder, str]
    drag_point_budget: int

# The chart's marks by name, each at the sizes (pixels across) it comes in, to mark codes.
MARKERS: Dict[str, Dict[int, int]]

def scatter(
    x: npt.ArrayLike,
    y: Optional[npt.ArrayLike] = None,
    z: Optional[npt.ArrayLike] = None,
    *,
    c: Union[Colors, npt.ArrayLike] = None,
    cmap: Optional[str] = None,
    vmin: Optional[float] = None,
    vmax: Optional[float] = None,
    s: Optional[float] = None,
    marker: Optional[Marker] = None,
    classes: Optional[npt.ArrayLike] = None,
    colorbar: Union[bool, str] = False,
    legend: bool = False,
    title: Optional[str] = None,
    labels: Optional[Tuple[str, str, str]] = None,
    width: int = 457,
    height: int = 345,
    fit: bool = True,
    interactive: bool = False,
    **properties: Any,
) -> Union[Chart, Interactive]: ...

# View and show are Python (__init__.py), whose docstrings editors read.
class View(NamedTuple):
    view_angle_x: float
    view_angle_y: float
    view_angle_z: float
    magnification: float

def show(
    xyz: npt.ArrayLike,
    mark: Union[int, str] = 10,
    color: Colors = None,
    *,
    width: int = 457,
    height: int = 345,
    title: str = "rot3d",
    close_after: Union[float, None] = None,
    **properties: Any,
) -> View: ...
