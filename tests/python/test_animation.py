"""Chart.animate(): the frames of a turn, a key path and the automatic rotation, saved and
read back by PIL, as arrays, in a notebook, and interrupted by Ctrl+C."""
import os
import signal
import subprocess
import sys
import textwrap
import time

import numpy as np
import pytest
from PIL import Image, ImageSequence

import rot3d


@pytest.fixture
def chart(cloud):
    c = rot3d.Chart(64, 48)
    c.add_points(cloud, mark=2, color=0xCC2200)
    c.make_visible()
    return c


def still(chart, view):
    """The chart's own picture of one view, drawn by setting its angles and magnification."""
    before = (chart.view_angle_x, chart.view_angle_y, chart.view_angle_z, chart.magnification)
    chart.magnification = view[3]
    chart.view_angle_x, chart.view_angle_y, chart.view_angle_z = view[:3]
    picture = chart.render()
    chart.magnification = before[3]
    chart.view_angle_x, chart.view_angle_y, chart.view_angle_z = before[:3]
    return picture


def read_frames(path):
    with Image.open(path) as image:
        return [np.asarray(frame.convert("RGB")) for frame in ImageSequence.Iterator(image)]


@pytest.mark.parametrize("name", ["spin.gif", "spin.webp"])
def test_every_saved_frame_is_the_still_of_its_view(chart, tmp_path, name):
    animation = chart.animate(turn=("y", 360), frames=6, fps=12)
    animation.save(tmp_path / name)
    frames = read_frames(tmp_path / name)
    assert len(frames) == 6
    for frame, view in zip(frames, animation.views):
        np.testing.assert_array_equal(frame, still(chart, view))


def test_frames_are_an_array_of_the_stills_and_leave_the_view_as_it_was(chart):
    before = chart.view_angle_y
    animation = chart.animate(path=[(0, 0, 0, 1), (90, 0, 30, 2)], frames=3, scale=2)
    frames = animation.frames()
    assert frames.shape == (3, 96, 128, 3) and frames.dtype == np.uint8
    np.testing.assert_array_equal(frames[0], still(chart, (0, 0, 0, 1)).repeat(2, 0).repeat(2, 1))
    np.testing.assert_array_equal(frames[2], still(chart, (90, 0, 30, 2)).repeat(2, 0).repeat(2, 1))
    assert chart.view_angle_y == before


def test_the_automatic_rotation_steps_as_the_demo(chart):
    views = chart.animate(auto_rotation=True, frames=2).views
    assert [v[:3] for v in views] == [(1.12, 1.33, 90.0), (2.24, 2.66, 90.0)]


def test_a_notebook_shows_an_animated_gif(chart):
    html = chart.animate(frames=2)._repr_html_()
    assert html.startswith('<img src="data:image/gif;base64,R0lGOD')


@pytest.mark.parametrize("call, error, message", [
    (lambda c: c.animate(turn=("w", 90)), ValueError, 'turn: the axis is "x", "y", "z" or "screen", not "w"'),
    (lambda c: c.animate(frames=0), ValueError, "frames: at least 1 expected, not 0"),
    (lambda c: c.animate(fps=0).save("x.gif"), ValueError, "the frame rate is more than 0"),
    (lambda c: c.animate().save("x.jpg"), ValueError, "save: the name 'x.jpg' ends in none of"),
    (lambda c: c.animate(path=[(0, 0, 0, 1)], auto_rotation=True), TypeError, "animate: give path or"),
])
def test_mistakes_are_python_errors(chart, tmp_path, call, error, message):
    os.chdir(tmp_path)
    with pytest.raises(error) as raised:
        call(chart)
    assert str(raised.value).startswith(message)
    assert os.listdir(tmp_path) == []


def test_ctrl_c_interrupts_a_save_and_leaves_no_file(tmp_path):
    script = textwrap.dedent("""
        import sys, numpy as np, rot3d
        chart = rot3d.Chart(320, 240)
        chart.add_points(np.random.default_rng(1).normal(size=(200000, 3)), mark=0)
        chart.make_visible()
        print("ready", flush=True)
        try:
            chart.animate(frames=100000).save(sys.argv[1])
        except KeyboardInterrupt:
            print("interrupted", flush=True)
    """)
    child = subprocess.Popen([sys.executable, "-c", script, str(tmp_path / "long.gif")], stdout=subprocess.PIPE,
                             text=True)
    assert child.stdout.readline() == "ready\n"
    time.sleep(0.5)  # well inside the save, which would take minutes
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=60)
    assert out == "interrupted\n"
    assert os.listdir(tmp_path) == []


def test_a_chart_never_built_refuses_to_animate():
    with pytest.raises(TypeError, match="Chart.__new__ without Chart.__init__"):
        rot3d.Chart.__new__(rot3d.Chart).animate()
