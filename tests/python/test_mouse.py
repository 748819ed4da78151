"""Mouse moves replayed from Python, with the view they give on the demo's chart size."""
import pytest

import rot3d


@pytest.fixture
def chart():
    return rot3d.Chart(width=457, height=345)


@pytest.mark.parametrize(
    "x, y, angles",
    [
        pytest.param(0, 0, (-180, 360, 90), id="top left"),
        pytest.param(457, 345, (180, 0, 90), id="bottom right"),
        pytest.param(228, 172, (-0.3939, 180.5217, 90), id="middle"),
    ],
)
def test_a_left_drag_rotates_to_the_pointer(chart, x, y, angles):
    chart.mouse("left", x, y)
    assert (chart.view_angle_x, chart.view_angle_y, chart.view_angle_z) == pytest.approx(angles, abs=5e-5)


def test_a_zoom_drag_starts_from_the_last_move_without_buttons(chart):
    chart.mouse_action = "maZoom"
    chart.magnification = 0.8
    chart.mouse(None, 200, 300)
    chart.mouse(["left"], 200, 200)
    assert chart.magnification == 2000 / 901
    chart.mouse([], 200, 300)
    chart.mouse(("left",), 200, 0)
    assert chart.magnification == 5.0


def test_a_pan_follows_the_pointer_beyond_the_chart(chart):
    chart.mouse_action = rot3d.MouseActMode.maPan
    start = chart.cent_x
    for _ in range(2):
        chart.mouse((), 10, 100)
        chart.mouse({"left"}, 310, 80)
    assert (chart.cent_x, chart.cent_y) == (start + 600, 172 - 40)


def test_right_button_zooms_only_in_rotate_and_zoom(chart):
    chart.mouse_action = "maRotate"
    chart.mouse(None, 100, 300)
    chart.mouse("right", 100, 100)
    assert chart.magnification == 2000 / 3000
    chart.mouse_action = "maRotAndZoom"
    chart.mouse(None, 100, 300)
    chart.mouse("right", 100, 100)
    assert chart.magnification > 2000 / 3000


@pytest.mark.parametrize(
    "buttons, x, y, message",
    [
        pytest.param("middle", 1, 1, "buttons: \"left\" or \"right\" expected, not 'middle'", id="the middle button"),
        pytest.param(["left", 3], 1, 1, "buttons: \"left\" or \"right\" expected, not 3", id="a number in the list"),
        pytest.param(5, 1, 1, "buttons: \"left\", \"right\" or a list of them expected, not 5", id="a number"),
        pytest.param((), 40000, 1, "x: an integer -32768..32767 expected, not 40000", id="x too large"),
        pytest.param((), 1, 2.5, "y: an integer -32768..32767 expected, not 2.5", id="y a fraction"),
        pytest.param("m" * 10**6, 1, 1, "buttons: \"left\" or \"right\" expected, not '" + "m" * 39 + "...",
                     id="a long name abridged"),
        pytest.param((), 10**1000, 1, "x: an integer -32768..32767 expected, not " + "1" + "0" * 39 + "...",
                     id="a long number abridged"),
        pytest.param((), 10**10**5, 1, "x: an integer -32768..32767 expected, not a value of type int that cannot be shown",
                     id="a number beyond repr"),
    ],
)
def test_bad_moves_are_refused_by_name(chart, buttons, x, y, message):
    with pytest.raises(ValueError) as error:
        chart.mouse(buttons, x, y)
    assert str(error.value) == message
