"""The keys in a chart's picture from Python: the colour bar and the legend draw what
rot3d-render draws for a scene with the same keys, follow the points last coloured by
value or by class, survive copies and pickles, and refuse what they cannot show."""
import copy
import pickle

import numpy as np
import pytest

import rot3d
from conftest import tcolor

PALETTE = [0x1F77B4, 0xD62728, 0x2CA02C]  # the first class colours, as documented
CLOUD = np.random.default_rng(11).normal(size=(60, 3))


def chart_with(colorbar=None, legend=()):
    chart = rot3d.Chart()
    chart.add_points(CLOUD, color=0x0000FF)
    chart.make_visible()
    chart.colorbar = colorbar
    chart.legend = list(legend)
    return chart


def scene_with(colorbar=None, legend=()):
    """The scene of chart_with, written without the module."""
    items = [{"kind": "mark", "x": x, "y": y, "z": z, "mark": 10, "color": tcolor(0x0000FF)} for x, y, z in CLOUD.tolist()]
    scene = {"width": 457, "height": 345, "properties": [["CentX", 228], ["CentY", 172]], "items": items}
    if colorbar is not None:
        label, cmap, vmin, vmax, log = colorbar
        scene["colorbar"] = {"colormap": cmap, "color-range": [vmin, vmax], "log-color": log, "name": label}
    if legend:
        scene["legend"] = [{"text": text, "color": "#%06x" % rgb} for text, rgb in legend]
    return scene


KEY_CASES = [
    pytest.param(rot3d.ColorBar("depth", "magma", -2, 3), (), id="a colour bar"),
    pytest.param(rot3d.ColorBar("", "greys_r", 1, 1e4, True), (), id="a logarithmic bar without a label"),
    pytest.param(None, [("setosa", 0xFF0000), ("versicolor", 0x00AA00)], id="a legend"),
    pytest.param(None, [("class %d" % i, i * 0x0A0B0C) for i in range(20)], id="a legend past its lines"),
    pytest.param(rot3d.ColorBar("t", "turbo", 0, 1), [("a", 0x123456)], id="both"),
]


@pytest.mark.parametrize("colorbar, legend", KEY_CASES)
def test_keys_draw_what_the_render_command_draws(colorbar, legend, render_scene):
    picture = chart_with(colorbar, legend).render()
    np.testing.assert_array_equal(picture, render_scene(scene_with(colorbar, legend)))
    assert (picture != chart_with().render()).any()


def test_keys_taken_away_leave_the_picture_without_keys():
    chart = chart_with(rot3d.ColorBar("depth", "magma", -2, 3), [("a", 0xFF0000)])
    chart.colorbar = None
    chart.legend = None
    assert chart.colorbar is None and chart.legend == []
    np.testing.assert_array_equal(chart.render(), chart_with().render())


def test_the_colour_bar_follows_the_points_last_coloured_by_value():
    chart = rot3d.Chart()
    values = np.array([4.0, np.nan, 1.0, np.inf, 9.0, -np.inf] * 10)
    chart.add_points(CLOUD, values=values, cmap="plasma_r")
    chart.add_points(CLOUD, color="red")  # plain colours leave the colouring by value as it was
    chart.show_colorbar("speed")
    assert chart.colorbar == rot3d.ColorBar("speed", "plasma_r", 1.0, 9.0, False)  # the finite range
    chart.add_points(CLOUD, values=values, vmin=10, vmax=1000, log=True)
    chart.show_colorbar(vmax=100)
    assert chart.colorbar == rot3d.ColorBar("", "viridis", 10.0, 100.0, True)
    chart.show_colorbar(cmap="greys", log=False)
    assert chart.colorbar == rot3d.ColorBar("", "greys", 10.0, 1000.0, False)


def test_the_legend_lists_the_classes_last_given_in_sorted_order_and_their_colours():
    chart = rot3d.Chart(width=300, height=200)
    chart.bound_box_style = "bbNone"
    chart.show_axes = False
    classes = np.array([10, 2, 33, 2] * 15)
    chart.add_points(CLOUD, classes=classes, mark=9)
    chart.show_legend()
    assert chart.legend == [("2", PALETTE[0]), ("10", PALETTE[1]), ("33", PALETTE[2])]
    chart.make_visible()
    picture = chart.render().astype(np.int64)
    packed = picture[..., 0] << 16 | picture[..., 1] << 8 | picture[..., 2]
    for rgb in PALETTE:  # each swatch shows a square of its colour beside the marks
        ys, xs = np.nonzero(packed == rgb)
        assert xs.max() > 260 and (xs > 260).sum() >= 25
    chart.show_legend({"own": "#abcdef"})
    assert chart.legend == [("own", 0xABCDEF)]


@pytest.mark.parametrize(
    "write, error, message",
    [
        pytest.param(lambda c: c.show_colorbar(), ValueError, "show_colorbar: no points were coloured by value",
                     id="a bar of no colouring"),
        pytest.param(lambda c: setattr(c, "colorbar", rot3d.ColorBar(cmap="virdis")), ValueError,
                     "cmap: unknown colour map \"virdis\"; did you mean viridis?", id="an unknown map"),
        pytest.param(lambda c: setattr(c, "colorbar", rot3d.ColorBar(vmin=0, vmax=10, log=True)), ValueError,
                     "vmin, vmax: colour range: a logarithmic scale needs values above 0", id="log from 0"),
        pytest.param(lambda c: setattr(c, "colorbar", rot3d.ColorBar(vmax=np.inf)), ValueError,
                     "vmin, vmax: colour range: 0..inf is not finite", id="an infinite range"),
        pytest.param(lambda c: setattr(c, "colorbar", rot3d.ColorBar(vmax="1")), ValueError,
                     "vmax: a number expected, not '1'", id="a text bound"),
        pytest.param(lambda c: setattr(c, "colorbar", rot3d.ColorBar(label=3)), TypeError,
                     "colorbar label: a string expected", id="a label of no text"),
        pytest.param(lambda c: c.show_legend(), ValueError, "show_legend: no points were coloured by class",
                     id="a legend of no classes"),
        pytest.param(lambda c: setattr(c, "legend", [("a", "red"), ("b",)]), ValueError,
                     "legend[1]: a pair (text, colour) expected, not ('b',)", id="a line without a colour"),
        pytest.param(lambda c: setattr(c, "legend", [("a", "nocolour")]), ValueError, "legend[0] colour: ",
                     id="no colour"),
        pytest.param(lambda c: setattr(c, "legend", [(1, "red")]), TypeError, "legend[0] text: a string expected",
                     id="a text of no text"),
    ],
)
def test_what_the_keys_cannot_show_is_refused_and_changes_nothing(write, error, message):
    chart = chart_with(rot3d.ColorBar("kept", "magma", 0, 1), [("kept", 0x010203)])
    before = chart.render()
    with pytest.raises(error) as raised:
        write(chart)
    assert str(raised.value).startswith(message), str(raised.value)
    assert chart.colorbar == rot3d.ColorBar("kept", "magma", 0, 1) and chart.legend == [("kept", 0x010203)]
    np.testing.assert_array_equal(chart.render(), before)


def test_copies_and_pickles_keep_the_keys_and_the_last_colouring():
    chart = rot3d.Chart()
    chart.add_points(CLOUD, values=CLOUD[:, 2], cmap="cividis")
    chart.add_points(CLOUD + 3, classes=["x", "y"] * 30)
    chart.make_visible()
    chart.show_colorbar("z")
    chart.show_legend()
    for twin in (copy.copy(chart), copy.deepcopy(chart), pickle.loads(pickle.dumps(chart))):
        np.testing.assert_array_equal(twin.render(), chart.render())
        assert (twin.colorbar, twin.legend) == (chart.colorbar, chart.legend)
        twin.colorbar, twin.legend = None, []
        twin.show_colorbar("z")
        twin.show_legend()
        assert (twin.colorbar, twin.legend) == (chart.colorbar, chart.legend)


def test_clear_keeps_the_keys_and_forgets_the_colouring():
    chart = rot3d.Chart()
    chart.add_points(CLOUD, values=CLOUD[:, 0])
    chart.show_colorbar("x")
    chart.clear()
    assert chart.colorbar.label == "x"
    with pytest.raises(ValueError, match="no points were coloured by value"):
        chart.show_colorbar()


def test_scatter_shows_the_keys_it_is_asked_for():
    values = CLOUD[:, 2]
    chart = rot3d.scatter(CLOUD, c=values, cmap="inferno", colorbar="height", width=300, height=200)
    manual = rot3d.Chart(300, 200)
    manual.add_points(CLOUD, values=values, cmap="inferno", mark=0)
    manual.show_colorbar("height")
    manual.make_visible()
    manual.fit_view()
    np.testing.assert_array_equal(chart.render(), manual.render())
    assert rot3d.scatter(CLOUD, c=values, colorbar=True).colorbar.label == ""
    assert rot3d.scatter(CLOUD, classes=[1, 2] * 30, legend=True).legend == [("1", PALETTE[0]), ("2", PALETTE[1])]
    assert rot3d.scatter(CLOUD, c=values).colorbar is None  # no keys unless asked
