"""Coordinates and colours from NumPy arrays and other array-likes: every layout of the
same numbers gives the same picture, and what cannot be read is refused by name."""
import numpy as np
import pytest

import rot3d


def picture(xyz, **kwargs):
    chart = rot3d.Chart(width=200, height=150)
    chart.add_points(xyz, **kwargs)
    chart.make_visible()
    return chart.render()


@pytest.fixture
def points():
    """Coordinates that float32 holds exactly, so that every layout has the same numbers."""
    return np.random.default_rng(3).normal(size=(300, 3)).astype(np.float32).astype(np.float64)


class WithArrayInterface:
    def __init__(self, a):
        self.a = a

    def __array__(self, dtype=None):
        return self.a


def reversed_twice(a):
    return a[::-1].copy()[::-1]  # negative row stride


def misaligned(a):
    """The same values one byte past an aligned address, in a view of a byte buffer."""
    a = np.asarray(a)
    view = np.zeros(a.nbytes + 1, np.uint8)[1:].view(a.dtype).reshape(a.shape)
    view[...] = a
    assert not view.flags.aligned
    return view


LAYOUTS = {
    "float32": lambda a: a.astype(np.float32),
    "Fortran order": np.asfortranarray,
    "every other row": lambda a: np.repeat(a, 2, axis=0)[::2],
    "columns of a wider array": lambda a: np.hstack([a[:, :1], a, a[:, :1]])[:, 1:4],
    "every other column": lambda a: np.stack([a[:, 0], a[:, 0], a[:, 1], a[:, 1], a[:, 2], a[:, 2]], 1)[:, ::2],
    "transposed": lambda a: np.ascontiguousarray(a.T).T,
    "negative row strides": reversed_twice,
    "negative column strides": lambda a: np.ascontiguousarray(a[:, ::-1])[:, ::-1],
    "big-endian": lambda a: a.astype(">f8"),
    "float32 in Fortran order": lambda a: np.asfortranarray(a.astype(np.float32)),
    "a list of lists": lambda a: a.tolist(),
    "a tuple of tuples": lambda a: tuple(map(tuple, a.tolist())),
    "an __array__ object": WithArrayInterface,
    "misaligned": misaligned,
    "misaligned every other row": lambda a: misaligned(np.repeat(a, 2, axis=0))[::2],
}


@pytest.mark.parametrize("layout", LAYOUTS.values(), ids=LAYOUTS.keys())
def test_every_layout_draws_like_a_plain_float64_array(layout, points):
    arranged = layout(points)
    np.testing.assert_array_equal(np.asarray(arranged, dtype=np.float64), points)
    np.testing.assert_array_equal(picture(arranged), picture(points))


def test_integer_lists_are_coordinates():
    integers = [[0, 0, 0], [10, 0, 0], [3, 7, 1]]
    np.testing.assert_array_equal(picture(integers), picture(np.array(integers, dtype=np.float64)))


def test_the_chart_keeps_its_own_copy(points):
    source = points.copy()
    chart = rot3d.Chart(width=200, height=150)
    chart.add_points(source)
    source[:] = 0
    del source
    chart.make_visible()
    np.testing.assert_array_equal(chart.render(), picture(points))


def test_no_points_change_nothing():
    empty = rot3d.Chart(width=200, height=150).render()
    np.testing.assert_array_equal(picture(np.zeros((0, 3))), empty)


REAL_DTYPES = [np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64, np.float16,
               np.float32, np.float64, np.longdouble, ">i4", ">f4", ">f8"]


@pytest.mark.parametrize("dtype", REAL_DTYPES, ids=[np.dtype(d).str for d in REAL_DTYPES])
def test_every_real_dtype_is_converted(dtype):
    small = np.array([[0, 0, 0], [100, 3, 7], [20, 90, 40], [5, 5, 120]])  # exact in every dtype
    expected = picture(small.astype(np.float64))
    np.testing.assert_array_equal(picture(small.astype(dtype)), expected)
    np.testing.assert_array_equal(picture(np.asfortranarray(small.astype(dtype))[::-1][::-1]), expected)


def test_rows_with_nan_or_masked_values_are_left_out(points):
    with_gaps = np.insert(points, [0, 10, 10, 300], [[np.nan, 0, 0], [1, np.nan, 1], [0, 0, np.nan], [np.nan] * 3], 0)
    masked = np.ma.masked_array(np.insert(points, 5, [1e6, 1e6, 1e6], 0), mask=False)
    masked[5, 1] = np.ma.masked  # the row at 1e6 would squeeze the picture to a dot
    colours = np.arange(len(points)) * 0x10101 % 0xFFFFFF
    for xyz in (with_gaps, masked):
        rows = ~np.isnan(np.ma.filled(xyz, np.nan)).any(axis=1)
        per_point = np.zeros(len(xyz), dtype=np.int64)
        per_point[rows] = colours
        np.testing.assert_array_equal(picture(xyz, color=per_point), picture(points, color=colours))
    np.testing.assert_array_equal(picture(np.full((4, 3), np.nan)), picture(np.zeros((0, 3))))


def test_pandas_frames_and_series_are_arrays(points):
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame(points, columns=["x", "y", "z"])
    np.testing.assert_array_equal(picture(frame), picture(points))
    np.testing.assert_array_equal(picture(frame[["x", "y", "z"]].astype("float32")), picture(points.astype(np.float32)))
    chart = rot3d.scatter(frame["x"], frame["y"], frame["z"], width=200, height=150, fit=False, marker="open_square")
    np.testing.assert_array_equal(chart.render(), picture(points))


def path_picture(*paths):
    chart = rot3d.Chart(width=200, height=150)
    for path in paths:
        chart.add_path(path)
    chart.make_visible()
    return chart.render()


def test_a_nan_row_breaks_a_path():
    a, b = [[0, 0, 0], [100, 0, 0], [100, 100, 0]], [[0, 100, 100], [50, 50, 100]]
    joined = np.array(a + [[np.nan, 1, 1]] + b)
    np.testing.assert_array_equal(path_picture(joined), path_picture(a, b))
    masked = np.ma.masked_array(np.array(a + [[7, 7, 7]] + b, dtype=float), mask=False)
    masked[3, 2] = np.ma.masked
    np.testing.assert_array_equal(path_picture(masked), path_picture(a, b))
    assert not np.array_equal(path_picture(np.array(a + b)), path_picture(a, b))


def test_points_that_are_not_finite_are_kept_but_not_drawn(points):
    with_nan = np.vstack([points, [[np.nan, 0, 0], [np.inf, 1, 1]]])
    np.testing.assert_array_equal(picture(with_nan), picture(points))


BAD_COORDINATES = [
    pytest.param(np.zeros((4, 3), dtype=np.complex128), "not complex128", id="complex"),
    pytest.param(np.zeros((4, 3), dtype=bool), "not bool", id="bool"),
    pytest.param(np.array([["a", "b", "c"]]), "real coordinates (integers or floats) expected, not <U1", id="strings"),
    pytest.param(np.zeros(3), "shape (N, 3) expected, not (3,)", id="one flat point"),
    pytest.param(np.zeros((4, 2)), "shape (N, 3) expected, not (4, 2)", id="two columns"),
    pytest.param(np.zeros((4, 3, 1)), "shape (N, 3) expected, not (4, 3, 1)", id="three dimensions"),
    pytest.param(np.float64(1), "shape (N, 3) expected, not ()", id="a scalar"),
    pytest.param([[1, 2, 3], [4, 5]], "xyz: an array of shape (N, 3) expected (setting an array element", id="ragged rows"),
    pytest.param([["a", "b", "c"]], "real coordinates (integers or floats) expected, not <U1", id="a list of strings"),
    pytest.param(None, "real coordinates (integers or floats) expected, not object", id="None"),
]


@pytest.mark.parametrize("xyz, message", BAD_COORDINATES)
def test_bad_coordinates_are_refused_by_name(xyz, message):
    chart = rot3d.Chart()
    with pytest.raises(ValueError, match="^xyz: ") as error:
        chart.add_points(xyz)
    assert message in str(error.value)
    with pytest.raises(ValueError, match="^xyz: "):
        chart.add_path(xyz)


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
def test_a_count_beyond_the_machines_memory_is_refused_before_allocating(dtype):
    # 10^12 rows that take no memory as a view: the chart would need 30 TB for them.
    huge = np.broadcast_to(np.zeros(3, dtype=dtype), (10**12, 3))
    chart = rot3d.Chart(width=200, height=150)
    for add in (chart.add_points, chart.add_path):
        with pytest.raises(MemoryError, match="^not enough memory for 1000000000000 points$"):
            add(huge)
    chart.make_visible()
    np.testing.assert_array_equal(chart.render(), rot3d.Chart(width=200, height=150).render())


def test_a_refused_call_appends_nothing(points):
    chart = rot3d.Chart(width=200, height=150)
    with pytest.raises(ValueError):
        chart.add_points(points, color=np.zeros(len(points) - 1, dtype=int))
    chart.make_visible()
    np.testing.assert_array_equal(chart.render(), rot3d.Chart(width=200, height=150).render())


def split_by_colour(xyz, colours):
    chart = rot3d.Chart(width=200, height=150)
    for xyz_i, colour in zip(xyz, colours):
        chart.add_points(xyz_i[None], color=int(colour))
    chart.make_visible()
    return chart.render()


def test_one_colour_per_point_in_every_form(points):
    rgb = np.random.default_rng(5).integers(0, 256, (len(points), 3))
    packed = rgb[:, 0] << 16 | rgb[:, 1] << 8 | rgb[:, 2]
    expected = split_by_colour(points, packed)
    forms = (packed, packed.astype(np.uint32), packed.tolist(), rgb, rgb.astype(np.uint8), rgb.tolist(),
             misaligned(packed), misaligned(rgb))
    for form in forms:
        np.testing.assert_array_equal(picture(points, color=form), expected)


@pytest.mark.parametrize(
    "colour",
    [
        pytest.param(0xFF8000, id="an integer"),
        pytest.param((255, 128, 0), id="a tuple"),
        pytest.param(np.int64(0xFF8000), id="a NumPy integer"),
        pytest.param("clRed", id="a name"),
        pytest.param((np.uint8(255), 128, 0), id="a tuple with a NumPy integer"),
    ],
)
def test_one_colour_for_all_points(colour, points):
    expected = split_by_colour(points, [0xFF0000 if colour == "clRed" else 0xFF8000] * len(points))
    np.testing.assert_array_equal(picture(points, color=colour), expected)


BAD_COLOURS = [
    pytest.param(0x1000000, "color: a colour 0xRRGGBB, \"#rrggbb\", a colour name or (r, g, b) expected, not 16777216",
                 id="above 0xFFFFFF"),
    pytest.param(-1, "color: a colour 0xRRGGBB", id="negative"),
    pytest.param((256, 0, 0), "color: a colour (r, g, b) of integers 0..255 or numbers 0..1 expected, not (256, 0, 0)", id="a part above 255"),
    pytest.param((1, 2), "color: a colour 0xRRGGBB", id="two parts"),
    pytest.param("clBogus", "color: unknown colour \"clBogus\"", id="an unknown name"),
    pytest.param(True, "color: one colour, or 4 colours", id="a bool"),
    pytest.param([1, 2, 3], "color: one colour, or 4 colours: an array of shape (4,) of 0xRRGGBB or colour names, (4, 3) of "
                 "integers 0..255 or numbers 0..1, not int64 of shape (3,)", id="too few"),
    pytest.param(np.zeros(4), "not float64 of shape (4,)", id="floats"),
    pytest.param(np.zeros((4, 4), dtype=int), "not int64 of shape (4, 4)", id="four columns"),
    pytest.param([0, 1, 0x1000000, 3], "color[2]: a colour 0xRRGGBB expected, not 16777216", id="one above 0xFFFFFF"),
    pytest.param([[0, 0, 0]] * 3 + [[0, 300, 0]], "color[3]: r, g, b of 0..255 expected, not 300",
                 id="one part above 255"),
    pytest.param([0, -5, 0, 0], "color[1]: a colour 0xRRGGBB expected, not -5", id="one negative"),
]


@pytest.mark.parametrize("colour, message", BAD_COLOURS)
def test_bad_colours_are_refused_by_name(colour, message):
    with pytest.raises(ValueError) as error:
        rot3d.Chart().add_points(np.zeros((4, 3)), color=colour)
    assert message in str(error.value)


def test_a_character_mark_is_its_code(points):
    np.testing.assert_array_equal(picture(points, mark="A"), picture(points, mark=65))
    np.testing.assert_array_equal(picture(points, mark="é"), picture(points, mark=0xE9))


@pytest.mark.parametrize(
    "mark",
    [
        pytest.param(256, id="above 255"),
        pytest.param(-1, id="negative"),
        pytest.param(1.5, id="a fraction"),
        pytest.param("AB", id="two characters"),
        pytest.param("", id="no character"),
        pytest.param("€", id="a character above 255"),
    ],
)
def test_bad_marks_are_refused_by_name(mark):
    with pytest.raises(ValueError, match="^mark: "):
        rot3d.Chart().add_points(np.zeros((1, 3)), mark=mark)


@pytest.mark.parametrize(
    "colour",
    [
        pytest.param("#ff8000", id="hexadecimal text"),
        pytest.param("0xFF8000", id="0x text"),
        pytest.param((1.0, 128 / 255, 0.0), id="a tuple of fractions"),
        pytest.param("darkorange", id="a CSS name"),
    ],
)
def test_one_colour_as_text_or_fractions(colour, points):
    rgb = 0xFF8C00 if colour == "darkorange" else 0xFF8000
    np.testing.assert_array_equal(picture(points, color=colour), split_by_colour(points, [rgb] * len(points)))


def test_colours_per_point_as_text_and_fractions(points):
    rgb = np.random.default_rng(6).integers(0, 256, (len(points), 3))
    packed = rgb[:, 0] << 16 | rgb[:, 1] << 8 | rgb[:, 2]
    expected = split_by_colour(points, packed)
    texts = ["#%06x" % int(p) for p in packed]
    for form in (texts, np.array(texts), rgb / 255.0, [tuple(int(c) for c in row) for row in rgb]):
        np.testing.assert_array_equal(picture(points, color=form), expected)


def test_values_through_a_colour_map_take_its_published_colours(points):
    """The range's ends take viridis's published ends, #440154 and #fde725."""
    values = np.where(np.arange(len(points)) % 3 == 0, -1.0, 3.0)
    expected = split_by_colour(points, np.where(values < 0, 0x440154, 0xFDE725))
    np.testing.assert_array_equal(picture(points, values=values), expected)
    np.testing.assert_array_equal(picture(points, values=-values, cmap="viridis_r"), expected)
    np.testing.assert_array_equal(picture(points, values=values * 10, vmin=-10, vmax=30), expected)


def test_values_beyond_the_range_clamp_and_nan_is_light_grey(points):
    n = len(points)
    values = np.full(n, 100.0)
    values[0] = np.nan
    chart = rot3d.Chart(width=200, height=150)
    chart.add_points(points, values=values, vmin=0, vmax=1, cmap="greys")
    chart.make_visible()
    expected = split_by_colour(points, [0xC8C8C8] + [0x000000] * (n - 1))
    np.testing.assert_array_equal(chart.render(), expected)


def test_log_values_spread_decades():
    chart = rot3d.Chart(width=60, height=40)
    chart.add_points(np.array([[0.0, 0.0, 0.0]]), values=[10.0], vmin=1, vmax=100, log=True, cmap="greys")
    chart.make_visible()
    flat = rot3d.Chart(width=60, height=40)
    flat.add_points(np.array([[0.0, 0.0, 0.0]]), values=[0.5], vmin=0, vmax=1, cmap="greys")
    flat.make_visible()
    np.testing.assert_array_equal(chart.render(), flat.render())


@pytest.mark.parametrize(
    "kwargs, message",
    [
        pytest.param({"values": [1.0] * 3}, "values: one number a point, an array of shape (4,), not float64 of shape (3,)",
                     id="too few values"),
        pytest.param({"values": [1.0] * 4, "cmap": "virdis"}, "cmap: unknown colour map \"virdis\"; did you mean viridis?",
                     id="an unknown map"),
        pytest.param({"values": [1.0] * 4, "vmin": "a"}, "vmin: a number expected, not 'a'", id="a text range"),
        pytest.param({"values": [1.0] * 4, "log": True, "vmin": 0}, "vmin, vmax: colour range: a logarithmic scale",
                     id="log from zero"),
        pytest.param({"values": [1.0] * 4, "color": 0}, "color and values: give one of them, not both", id="both"),
    ],
)
def test_bad_value_colourings_are_refused_by_name(kwargs, message):
    with pytest.raises(ValueError) as error:
        rot3d.Chart().add_points(np.zeros((4, 3)), **kwargs)
    assert message in str(error.value)
