"""The module as Python users expect one: copies and pickles that draw the same picture,
signatures help() and inspect read, a repr that says what the chart holds, names in
snake_case wherever a property is named, enums that print as their names."""
import copy
import inspect
import pickle
import warnings

import numpy as np
import pytest

import rot3d


@pytest.fixture
def chart(cloud):
    chart = rot3d.Chart(width=160, height=120)
    chart.view_angle_x = 170
    chart.bound_box_style = "bbFrame"
    chart.text_font_style = ["fsBold"]
    chart.add_points(cloud[:100], mark=8, color=np.arange(100) * 0x020304)
    chart.add_path(cloud[100:120], color=0xFF0000)
    chart.make_visible()
    chart.add_points(cloud[120:], mark="Q")  # appended after make_visible: not drawn yet
    return chart


@pytest.mark.filterwarnings("ignore::rot3d.UnseenDataWarning")  # the fixture's last points are not yet drawn
@pytest.mark.parametrize("duplicate", [copy.copy, copy.deepcopy, lambda c: pickle.loads(pickle.dumps(c))],
                         ids=["copy", "deepcopy", "pickle"])
def test_copies_and_pickles_draw_the_same_picture_and_hold_the_same_state(chart, duplicate):
    twin = duplicate(chart)
    assert type(twin) is rot3d.Chart and twin is not chart
    np.testing.assert_array_equal(twin.render(), chart.render())
    for p in rot3d._PROPERTIES:
        assert twin.get(p["name"]) == chart.get(p["name"]), p["name"]
    for mine, theirs in zip(twin._items(), chart._items()):
        np.testing.assert_array_equal(mine, theirs)
    twin.make_visible(), chart.make_visible()  # the points appended last show in both alike
    np.testing.assert_array_equal(twin.render(), chart.render())
    twin.view_angle_z = 99  # and the two are independent
    assert chart.view_angle_z != 99


def test_repr_tells_the_size_the_items_and_the_view(chart):
    assert repr(chart) == ("<rot3d.Chart 160x120, 150 items, view_angle_x=170, view_angle_y=45, view_angle_z=15, "
                           "magnification=%r>" % chart.magnification)
    assert repr(rot3d.Chart.__new__(rot3d.Chart)) == "<rot3d.Chart without a chart: made by Chart.__new__ alone>"


def test_set_and_get_take_attribute_names_as_well(chart):
    chart.set("view_angle_y", 33)
    assert chart.get("view_angle_y") == chart.get("ViewAngleY") == chart.view_angle_y == 33
    with pytest.raises(KeyError, match="property view_angel_y: unknown; did you mean ViewAngleY?"):
        chart.set("view_angel_y", 1)


def test_enums_print_as_their_names(chart):
    assert str(chart.bound_box_style) == "bbFrame" and f"{chart.bound_box_style}" == "bbFrame"
    assert "%s" % rot3d.FrameStyle.fsRaised == "fsRaised"
    assert chart.bound_box_style == "bbFrame" and chart.bound_box_style is rot3d.BoundingBox.bbFrame


def test_signatures_are_readable():
    expected = {
        rot3d.Chart: "(width=457, height=345)",
        rot3d.Chart.save: "(self, file, scale=1, format=None)",
        rot3d.Chart.set: "(self, name, value)",
        rot3d.Chart.add_path: "(self, xyz, color=None)",
        rot3d.show: "(xyz, mark=10, color=None, *, width=457, height=345, title='rot3d', close_after=None, block=True, **properties)",
    }
    for function, signature in expected.items():
        assert str(inspect.signature(function)) == signature, function
    scatter = inspect.signature(rot3d.scatter)
    assert list(scatter.parameters)[:3] == ["x", "y", "z"]
    assert {"c", "cmap", "vmin", "vmax", "s", "marker", "classes", "title", "labels", "width", "height"} <= set(
        n for n, p in scatter.parameters.items() if p.kind is p.KEYWORD_ONLY)
    for name in ("render", "make_visible", "clear", "mouse", "fit_view"):
        assert inspect.signature(getattr(rot3d.Chart, name)) is not None
        assert getattr(rot3d.Chart, name).__doc__


def test_the_version_and_the_stubs_names_exist_at_run_time():
    import importlib.metadata  # noqa: F401 (the installed metadata is test_pip's)

    assert rot3d.__version__ == rot3d._rot3d.__version__ and rot3d.__version__.count(".") == 2
    for name in ("Color", "Colors", "Button", "Marker", "View", "MARKERS", "scatter", "show"):
        assert hasattr(rot3d, name), name


def test_a_picture_without_the_data_appended_since_make_visible_warns(cloud, tmp_path):
    chart = rot3d.Chart(width=80, height=60)
    chart.add_points(cloud)
    for draw in (chart.render, chart._repr_png_, lambda: chart.save(tmp_path / "a.png")):
        with pytest.warns(rot3d.UnseenDataWarning, match="^150 data items appended since the last make_visible"):
            draw()
    chart.make_visible()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        chart.render()
