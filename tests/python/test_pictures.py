"""A chart built from Python draws, pixel for pixel, what rot3d-render draws for the same
scene: the same properties, the same items in the same order, the same mouse moves."""
from dataclasses import dataclass, field

import numpy as np
import pytest

import rot3d
from conftest import read_picture, tcolor

RNG = np.random.default_rng(2024)


@dataclass
class Points:
    xyz: np.ndarray
    mark: object = 10
    color: object = None  # None, 0xRRGGBB, or one 0xRRGGBB per point
    path: bool = False  # a move to the first point and lines to the others


@dataclass
class Case:
    name: str
    width: int = 457
    height: int = 345
    properties: list = field(default_factory=list)  # (published name, value as Python writes it)
    items: list = field(default_factory=list)  # Points
    mouse: list = field(default_factory=list)  # (buttons, x, y)


def scene_value(value):
    """A Python property value as the scene file writes it."""
    if isinstance(value, tuple):  # (r, g, b)
        return tcolor(value[0] << 16 | value[1] << 8 | value[2])
    if isinstance(value, (set, frozenset)):
        return sorted(value)
    return value


def scene_of(case, colour_properties):
    """The render command's scene for a case, built without the module."""
    properties = [["CentX", case.width // 2], ["CentY", case.height // 2]]
    for name, value in case.properties:
        if name in colour_properties and isinstance(value, int):
            value = tcolor(value)
        properties.append([name, scene_value(value)])
    items = []
    for points in case.items:
        colors = np.broadcast_to(0 if points.color is None else np.asarray(points.color), len(points.xyz))
        for i, (x, y, z) in enumerate(points.xyz.tolist()):
            item = {"x": x, "y": y, "z": z, "color": tcolor(int(colors[i]))}
            if points.path:
                item["kind"] = "moveto" if i == 0 else "drawto"
            else:
                mark = points.mark
                item.update(kind="mark", mark=ord(mark) if isinstance(mark, str) else mark)
            items.append(item)
    mouse = [{"buttons": list(b), "x": x, "y": y} for b, x, y in case.mouse]
    return {"width": case.width, "height": case.height, "properties": properties, "items": items, "mouse": mouse}


def chart_of(case):
    chart = rot3d.Chart(width=case.width, height=case.height)
    for name, value in case.properties:
        chart.set(name, value)
    for points in case.items:
        if points.path:
            chart.add_path(points.xyz, color=points.color)
        else:
            chart.add_points(points.xyz, mark=points.mark, color=points.color)
    chart.make_visible()
    for buttons, x, y in case.mouse:
        chart.mouse(buttons, x, y)
    return chart


def spiral(n):
    t = np.linspace(0, 6 * np.pi, n)
    return np.column_stack([np.cos(t), np.sin(t), t / 10])


CASES = [
    Case("empty chart"),
    Case(
        "two groups in two colours",
        items=[Points(RNG.normal(0, 1, (100, 3)), 10, 0x0000FF), Points(RNG.normal(3, 0.5, (50, 3)), 10, 0x008000)],
    ),
    Case(
        "every mark code",
        items=[Points(RNG.uniform(-1, 1, (3, 3)), mark, 0xFF0000) for mark in [*range(0, 34), "A", "z", 200, 255]],
    ),
    Case(
        "properties of every kind",
        properties=[
            ("FrameStyle", rot3d.FrameStyle.fsRaised),
            ("BoundBoxStyle", "bbFrame"),
            ("ShowAxes", False),
            ("Magnification", 1.3),
            ("ColorChart", (255, 250, 205)),
            ("ColorCubeFrame", 0x0000FF),
            ("ColorScheme", "csSystem"),
            ("TextFontStyle", {"fsBold", "fsItalic"}),
            ("TextMarkSize", 12),
            ("BoundBoxSize", 1201),
            ("ViewAngleX", 170),
            ("ViewAngleY", -30.5),
        ],
        items=[Points(RNG.normal(size=(40, 3)), "R", 0xFF00FF), Points(RNG.normal(size=(40, 3)), 3, 0x00FF00)],
    ),
    Case(
        "a path and marks, a colour per point",
        properties=[("BoundBoxStyle", rot3d.BoundingBox.bbNone), ("AxSize", 1500)],
        items=[
            Points(spiral(200), color=np.array([0xFF0000, 0x00AA00, 0x0000FF, 0xFF8800] * 50), path=True),
            Points(RNG.normal(size=(30, 3)), 12, RNG.integers(0, 0x1000000, 30)),
        ],
    ),
    Case(
        "more colours than the colour table holds",
        items=[Points(RNG.normal(size=(60, 3)), 9, RNG.integers(0, 0x1000000, 60))],
    ),
    Case(
        "rotated and zoomed by the mouse",
        properties=[("MouseAction", "maRotAndZoom")],
        items=[Points(RNG.normal(size=(80, 3)), 5, 0x800000)],
        mouse=[((), 100, 100), (("left",), 150, 90), (("left", "right"), 200, 40), ((), 10, 10)],
    ),
    Case(
        "panned by the mouse",
        properties=[("MouseAction", rot3d.MouseActMode.maPan)],
        items=[Points(RNG.normal(size=(80, 3)), 2, 0x008080)],
        mouse=[((), 50, 50), (("left",), 350, 30), ((), 10, 10), (("left",), 300, 10)],
    ),
    Case("a small chart", width=40, height=30, items=[Points(RNG.normal(size=(5, 3)), 8, 0x000000)]),
    Case("one pixel", width=1, height=1, items=[Points(np.zeros((1, 3)), 0, 0xFFFFFF)]),
]


@pytest.fixture
def colour_properties():
    return {p["name"] for p in rot3d.Chart._property_table() if p["kind"] == "color"}


@pytest.mark.parametrize("case", CASES, ids=lambda c: c.name)
def test_picture_equals_the_render_command(case, render_scene, colour_properties):
    expected = render_scene(scene_of(case, colour_properties))
    picture = chart_of(case).render()
    assert picture.shape == (case.height, case.width, 3) and picture.dtype == np.uint8
    mismatched = np.argwhere((picture != expected).any(axis=2))
    assert len(mismatched) == 0, "%d pixels differ, the first at (y, x) = %s" % (len(mismatched), mismatched[0])


@pytest.mark.parametrize("name", ["chart.bmp", "chart.png"])
def test_saved_pictures_equal_the_render_command(render_scene, colour_properties, tmp_path, name):
    case = CASES[3]
    chart_of(case).save(tmp_path / name)
    np.testing.assert_array_equal(read_picture(tmp_path / name), render_scene(scene_of(case, colour_properties)))


def test_colours_reach_the_pixels_in_rgb_order():
    chart = rot3d.Chart(width=60, height=40)
    chart.bound_box_style = "bbNone"
    chart.show_axes = False
    chart.color_chart = 0x123456
    picture = chart.render()
    assert tuple(picture[20, 30]) == (0x12, 0x34, 0x56)


def test_appending_after_make_visible_shows_only_after_the_next(cloud):
    chart = rot3d.Chart()
    chart.add_points(cloud)
    chart.make_visible()
    before = chart.render()
    chart.add_points(cloud + 5, color=0xFF0000)
    with pytest.warns(rot3d.UnseenDataWarning, match="^150 data items appended since the last make_visible"):
        np.testing.assert_array_equal(chart.render(), before)
    chart.make_visible()
    assert (chart.render() != before).any()


def test_clear_removes_every_item_and_keeps_the_properties(cloud):
    chart = rot3d.Chart()
    chart.frame_style = "fsRaised"
    chart.add_points(cloud, color=0xFF0000)
    chart.make_visible()
    chart.clear()
    empty = rot3d.Chart()
    empty.frame_style = "fsRaised"
    np.testing.assert_array_equal(chart.render(), empty.render())
    chart.add_path(cloud[:20])
    chart.make_visible()
    empty.add_path(cloud[:20])
    empty.make_visible()
    np.testing.assert_array_equal(chart.render(), empty.render())
