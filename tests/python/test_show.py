"""rot3d.show(): the chart in a window of its own, on Qt's offscreen platform, closed by
its timer; every refused argument is refused before a window opens."""
import asyncio
import os
import signal
import subprocess
import sys
import time
import threading

import numpy as np
import pytest

import rot3d

@pytest.fixture
def cloud():
    return np.random.default_rng(11).normal(size=(500, 3))


def test_returns_the_view_the_window_closed_with(cloud):
    view = rot3d.show(cloud, mark=3, color=0xFF0000, close_after=0.1, view_angle_x=170, Magnification=1.5,
                      bound_box_style=rot3d.BoundingBox.bbFrame)
    assert view == rot3d.View(170.0, 45.0, 15.0, 2000 / round(2000 / 1.5))
    assert view.view_angle_x == 170.0 and view.magnification == pytest.approx(1.5, rel=1e-3)


def test_windows_open_one_after_another(cloud):
    for angle in (10, 20):
        assert rot3d.show(cloud, close_after=0.05, view_angle_z=angle, width=200, height=150).view_angle_z == angle


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        pytest.param({"xyz": np.zeros((3, 2))}, ValueError, "xyz: an array of shape (N, 3) expected, not (3, 2)", id="two columns"),
        pytest.param({"color": "clBogus"}, ValueError, "color: unknown colour \"clBogus\"", id="an unknown colour"),
        pytest.param({"mark": 300}, ValueError, "mark: an integer 0..255 expected, not 300", id="a mark above 255"),
        pytest.param({"view_angle_xx": 1}, TypeError, "show() got an unexpected keyword argument 'view_angle_xx'; did you mean view_angle_x?", id="an unknown attribute"),
        pytest.param({"ViewAngelX": 1}, TypeError, "show() got an unexpected keyword argument 'ViewAngelX'; did you mean view_angle_x?", id="an unknown published name"),
        pytest.param({"c": [1, 2]}, TypeError, "show() got an unexpected keyword argument 'c'", id="a keyword of no property"),
        pytest.param({"view_angle_x": "a"}, ValueError, "property ViewAngleX: a number expected, not a", id="a bad value"),
        pytest.param({"Width": 100}, TypeError, "show(): the size is given by width and height, not Width", id="the size as a property"),
        pytest.param({"width": 0}, ValueError, "width: an integer 1..32767 expected, not 0", id="no width"),
        pytest.param({"close_after": -1}, ValueError, "close_after: a number of seconds from 0 expected, not -1", id="a negative close_after"),
        pytest.param({"close_after": float("nan")}, ValueError, "close_after: a number of seconds from 0 expected, not nan", id="close_after not a number"),
    ],
)
def test_refused_arguments_open_no_window(cloud, arguments, error, message):
    arguments = {"xyz": cloud, "close_after": 60, **arguments}
    with pytest.raises(error) as raised:
        rot3d.show(**arguments)  # a window that opened would keep the test a minute
    assert message in str(raised.value)


def test_only_the_main_thread_opens_a_window(cloud):
    errors = []
    thread = threading.Thread(target=lambda: errors.append(pytest.raises(RuntimeError, rot3d.show, cloud)))
    thread.start()
    thread.join()
    assert "main thread" in str(errors[0].value)


def unserved_display():
    """A display that no X server on this machine serves."""
    free = (n for n in range(1999, 1000, -1) if not any(
        os.path.exists(path % n) for path in ("/tmp/.X%d-lock", "/tmp/.X11-unix/X%d")))
    return ":%d" % next(free)


@pytest.mark.parametrize(
    "display, reason",
    [
        pytest.param(None, "DISPLAY is not set", id="no display named"),
        pytest.param("unserved", "could not connect to display ", id="a display nobody serves"),
    ],
)
def test_without_a_display_it_says_so_and_python_goes_on(display, reason):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM")}
    if display:
        env["DISPLAY"] = unserved_display()
        reason += env["DISPLAY"]
    script = (
        "import numpy, rot3d\n"
        "for attempt in range(2):\n"
        "    try:\n"
        "        rot3d.show(numpy.zeros((1, 3)))\n"
        "    except RuntimeError as e:\n"
        "        print(e)\n"
        "print(rot3d.Chart().render().shape)\n"
    )
    out = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    line = ("no display to show the window on (%s); run it on a desktop, under xvfb-run, or with "
            "QT_QPA_PLATFORM=offscreen to run it unseen" % reason)
    assert out.stdout.splitlines() == [line, line, "(345, 457, 3)"]


def test_importing_rot3d_loads_no_qt():
    script = (
        "import rot3d\n"
        "chart = rot3d.Chart()\n"
        "chart.render()\n"
        "print(any('libQt6' in line for line in open('/proc/self/maps')), 'rot3d._window' in __import__('sys').modules)\n"
    )
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60, check=True)
    assert out.stdout.split() == ["False", "False"]


INTERRUPTED_CHILD = """
import numpy as np, rot3d
window = rot3d.show(np.eye(3), view_angle_x=170, close_after=120, block=False)
print("open", flush=True)
try:
    window.wait()
except KeyboardInterrupt as interrupt:
    print("interrupted", interrupt.view.view_angle_x, window.closed, flush=True)
"""


def test_ctrl_c_closes_the_window_and_raises_keyboard_interrupt_with_the_view():
    child = subprocess.Popen([sys.executable, "-c", INTERRUPTED_CHILD], stdout=subprocess.PIPE, text=True,
                             env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    try:
        assert child.stdout.readline() == "open\n"
        time.sleep(2)  # for the child to go from its print into wait()
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=60)  # the window polls every 0.1 s; 60 s only for a loaded machine
    finally:
        child.kill()
    assert out == "interrupted 170.0 True\n" and child.returncode == 0


def test_a_window_that_does_not_block_is_read_set_and_closed(cloud):
    window = rot3d.show(cloud, block=False, view_angle_z=33)
    try:
        assert not window.closed and window.view.view_angle_z == 33
        window.view = (10, 20, 30, 10)  # the magnification is held to 5, as the chart holds it
        assert window.view == rot3d.View(10.0, 20.0, 30.0, 5.0)
        assert repr(window).startswith("<rot3d.Window open, View(view_angle_x=10.0")
    finally:
        window.close()
    assert window.closed and window.view.view_angle_y == 20 and window.wait().view_angle_x == 10


def test_a_running_asyncio_loop_runs_the_windows_events(cloud):
    async def meanwhile():
        window = rot3d.show(cloud, block=False, close_after=0.1)
        for _ in range(600):  # its timer closes it only when its events run
            if window.closed:
                return True
            await asyncio.sleep(0.05)
        return False

    assert asyncio.run(meanwhile())
