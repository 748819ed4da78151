"""rot3d.scatter and the keywords it shares with Chart.add_points: columns or one array,
marks by name and size, colours by class, the fit, titles, and what is refused."""
import numpy as np
import pytest

import rot3d


@pytest.fixture
def xyz():
    return np.random.default_rng(5).normal(size=(400, 3))


def manual(xyz, width=200, height=150, fit=True, **points):
    chart = rot3d.Chart(width, height)
    chart.add_points(xyz, **points)
    chart.make_visible()
    if fit:
        chart.fit_view()
    return chart.render()


def test_columns_or_one_array_draw_the_same_fitted_picture(xyz):
    by_columns = rot3d.scatter(xyz[:, 0], list(xyz[:, 1]), xyz[:, 2], width=200, height=150)
    by_array = rot3d.scatter(xyz, width=200, height=150)
    np.testing.assert_array_equal(by_columns.render(), by_array.render())
    np.testing.assert_array_equal(by_array.render(), manual(xyz, mark=0))
    assert by_array.magnification != rot3d.Chart().magnification
    unfitted = rot3d.scatter(xyz, width=200, height=150, fit=False)
    np.testing.assert_array_equal(unfitted.render(), manual(xyz, fit=False, mark=0))


def footprint(marker, s):
    """The width and height of the pixels one mark covers, drawn alone in red."""
    chart = rot3d.scatter(np.zeros((1, 3)), marker=marker, s=s, c=0xFF0000, width=60, height=60, fit=False,
                          show_axes=False, bound_box_style="bbNone")
    ys, xs = np.nonzero((chart.render() == [255, 0, 0]).all(axis=2))
    return xs.max() - xs.min() + 1, ys.max() - ys.min() + 1


@pytest.mark.parametrize("marker", sorted(rot3d.MARKERS))
def test_a_marker_is_as_wide_as_its_size(marker):
    for size in rot3d.MARKERS[marker]:
        width, height = footprint(marker, size)
        assert width == size and height <= size
    # another size takes the nearest the marker has, the smaller on a tie
    sizes = sorted(rot3d.MARKERS[marker])
    assert footprint(marker, 0.5)[0] == sizes[0] and footprint(marker, 100)[0] == sizes[-1]
    if len(sizes) > 1:
        assert footprint(marker, (sizes[0] + sizes[1]) / 2)[0] == sizes[0]


PALETTE = [0x1F77B4, 0xD62728, 0x2CA02C]  # the first class colours, as documented


def test_classes_take_the_palettes_colours_in_sorted_order(xyz):
    labels = np.array(["b10", "a", "b10", "b9"] * 100)  # natural order: a, b9, b10
    colours = np.select([labels == "a", labels == "b9"], [PALETTE[0], PALETTE[1]], PALETTE[2])
    np.testing.assert_array_equal(rot3d.scatter(xyz, classes=labels, width=200, height=150).render(),
                                  manual(xyz, mark=0, color=colours))
    many = (np.arange(400) * 7) % 20  # past the palette every class still has its own colour
    palette = np.array(rot3d._rot3d._class_colors(20))
    assert len(set(palette.tolist())) == 20 and palette[:3].tolist() == PALETTE
    np.testing.assert_array_equal(rot3d.scatter(xyz, classes=many, width=200, height=150).render(),
                                  manual(xyz, mark=0, color=palette[many]))


def test_title_labels_and_properties_are_written(xyz):
    chart = rot3d.scatter(xyz, title="Cloud", labels=("a", "b", "c"), view_angle_x=170, BoundBoxStyle="bbFrame")
    assert (chart.title, chart.axis_title_x, chart.axis_title_y, chart.axis_title_z) == ("Cloud", "a", "b", "c")
    assert chart.show_axis_titles and chart.view_angle_x == 170 and chart.bound_box_style == "bbFrame"


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        pytest.param({"xyz": 1}, TypeError, "unexpected keyword argument 'xyz'", id="an unknown keyword"),
        pytest.param({"view_angle_xx": 1}, TypeError,
                     "scatter() got an unexpected keyword argument 'view_angle_xx'; did you mean view_angle_x?",
                     id="a misspelt property"),
        pytest.param({"Width": 9}, TypeError, "the size is given by width and height", id="the size as a property"),
        pytest.param({"y": [1, 2]}, TypeError, "x and y and z, or x alone", id="two columns"),
        pytest.param({"y": [1, 2], "z": [1, 2, 3]}, ValueError, "x, y, z: columns of one length expected, not 3, 2 and 3",
                     id="columns of other lengths"),
        pytest.param({"marker": "cirle"}, ValueError, "did you mean circle?", id="an unknown marker"),
        pytest.param({"s": 0}, ValueError, "s: a size in pixels above 0 expected, not 0", id="no size"),
        pytest.param({"s": "big"}, ValueError, "s: a size in pixels above 0 expected, not 'big'", id="a size as text"),
        pytest.param({"c": 0xFF, "classes": [0, 1, 2]}, ValueError, "c and classes: give one of them", id="c and classes"),
        pytest.param({"classes": [0, 1]}, ValueError, "classes: one class per point (3) expected", id="too few classes"),
        pytest.param({"labels": "xyz"}, ValueError, "labels: three axis names", id="labels as one string"),
    ],
)
def test_refused_arguments_name_what_is_wrong(arguments, error, message):
    arguments = {"x": [1, 2, 3], **arguments}
    with pytest.raises(error) as raised:
        rot3d.scatter(**arguments)
    assert message in str(raised.value)


def test_mark_and_marker_together_are_refused(xyz):
    with pytest.raises(ValueError, match="mark and marker/s: give a mark code or a marker name"):
        rot3d.Chart().add_points(xyz, mark=3, marker="plus")


def test_c_as_one_number_a_point_colours_by_value_and_anything_else_as_colours(xyz):
    values = xyz[:, 2]
    np.testing.assert_array_equal(rot3d.scatter(xyz, c=values, cmap="magma", width=200, height=150).render(),
                                  manual(xyz, mark=0, values=values, cmap="magma"))
    np.testing.assert_array_equal(rot3d.scatter(xyz, c=(values * 10).astype(int), vmin=-20, vmax=20,
                                                width=200, height=150).render(),
                                  manual(xyz, mark=0, values=(values * 10).astype(int), vmin=-20, vmax=20))
    np.testing.assert_array_equal(rot3d.scatter(xyz, c="#ff0000", width=200, height=150).render(),
                                  manual(xyz, mark=0, color=0xFF0000))
    with_gap = np.insert(xyz, 7, [np.nan, 0, 0], 0)  # the row left out takes its value along
    np.testing.assert_array_equal(rot3d.scatter(with_gap, c=np.insert(values, 7, 1e9), width=200, height=150).render(),
                                  manual(xyz, mark=0, values=values))
