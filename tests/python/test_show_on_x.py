"""rot3d.show() on a real X server (Xvfb, on a display it chooses itself): a drag with the
pointer turns the view the window returns, the window shows the picture a Chart draws of
that view, and a window that another client destroys ends show() instead of hanging it."""
import json
import os
import subprocess
import sys
import time

import numpy as np
import pytest
from PIL import ImageGrab

WIDTH, HEIGHT = 457, 345

SHOW = """
import json, sys
import numpy as np
import rot3d

xyz = np.random.default_rng(5).normal(size=(2000, 3))
view = rot3d.show(xyz, mark=0, color=0x0000FF, title="rot3d on X", width=%d, height=%d)
chart = rot3d.Chart(width=%d, height=%d)
chart.add_points(xyz, mark=0, color=0x0000FF)
chart.make_visible()
chart.view_angle_x, chart.view_angle_y, chart.view_angle_z = view[:3]
np.save(sys.argv[1], chart.render())
print(json.dumps(view))
""" % (WIDTH, HEIGHT, WIDTH, HEIGHT)


@pytest.fixture
def display():
    """The display of an X server of the test's own."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as chosen:
        number = chosen.readline().strip()
    assert number, "Xvfb did not start"
    yield ":" + number
    server.terminate()
    server.wait()


def on_x(display):
    env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
    env["DISPLAY"] = display
    if "ASAN_OPTIONS" in env:  # libxkbcommon-x11 hands strndup a buffer without a terminating zero
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    return env


def xdotool(env, *arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], env=env, check=True, capture_output=True, text=True,
                          timeout=30).stdout


def test_a_drag_turns_the_view_and_a_destroyed_window_ends_show(display, tmp_path):
    env = on_x(display)
    headless = tmp_path / "headless.npy"
    shown = subprocess.Popen([sys.executable, "-c", SHOW, str(headless)], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        window = xdotool(env, "search", "--sync", "--onlyvisible", "--name", "rot3d on X").split()[0]
        geometry = dict(line.split("=") for line in xdotool(env, "getwindowgeometry", "--shell", window).split())
        x, y = int(geometry["X"]), int(geometry["Y"])
        assert (int(geometry["WIDTH"]), int(geometry["HEIGHT"])) == (WIDTH, HEIGHT)
        xdotool(env, "mousemove", x + 100, y + 100, "sleep", 0.2, "mousedown", 1, "sleep", 0.2,
                "mousemove", x + 228, y + 172, "sleep", 0.2, "mouseup", 1, "mousemove", x + WIDTH + 100, y + HEIGHT + 100)
        time.sleep(0.5)
        screen = np.asarray(ImageGrab.grab(xdisplay=display).convert("RGB"))[y:y + HEIGHT, x:x + WIDTH]
        xdotool(env, "windowclose", window)
        out, err = shown.communicate(timeout=20)
    finally:
        if shown.poll() is None:
            shown.kill()
            shown.communicate()
    assert shown.returncode == 0, err
    assert "XCB error" not in err
    # The pointer at (228, 172) of a 457 x 345 chart turns it to these angles.
    view = json.loads(out)
    assert view[:3] == pytest.approx([-0.3939, 180.5217, 90], abs=5e-5)
    assert view[3] == 2000 / 3000
    np.testing.assert_array_equal(screen, np.load(headless))
