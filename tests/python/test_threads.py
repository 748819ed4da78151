"""Charts and Python's threads: the long calls let other threads run, charts on several
threads draw what each draws alone, and one chart refuses a second thread while it works
for the first."""
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import rot3d
from conftest import read_picture


def build(seed):
    """A chart of its own points, marks (characters too) and view."""
    rng = np.random.default_rng(seed)
    chart = rot3d.Chart(width=300, height=200)
    chart.view_angle_x = 10 * seed
    chart.text_mark_size = 6 + seed
    chart.add_points(rng.normal(size=(20_000, 3)), mark=0, color=rng.integers(0, 0x1000000, 20_000))
    chart.add_points(rng.normal(size=(50, 3)), mark="ABCDEFGH"[seed])
    chart.add_path(rng.normal(size=(30, 3)), color=0xFF0000)
    chart.make_visible()
    return chart


def test_charts_on_several_threads_draw_what_each_draws_alone(tmp_path):
    seeds = range(8)
    alone = [build(seed).render() for seed in seeds]

    def on_a_thread(seed):
        chart = build(seed)
        chart.save(tmp_path / ("%d.png" % seed))
        return chart.render()

    with ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(on_a_thread, seeds))
    for seed in seeds:
        np.testing.assert_array_equal(together[seed], alone[seed])
        np.testing.assert_array_equal(read_picture(tmp_path / ("%d.png" % seed)), alone[seed])


def test_a_second_thread_is_refused_while_the_chart_works_for_the_first():
    chart = rot3d.Chart(width=2000, height=1500)
    chart.add_points(np.random.default_rng(1).normal(size=(10**6, 3)), mark=0)
    chart.make_visible()
    stop = threading.Event()
    drawing = threading.Thread(target=lambda: [chart.render() for _ in iter(stop.is_set, True)])
    drawing.start()
    refused = None
    try:
        # render() works without Python's lock, so this thread runs meanwhile and soon
        # reaches the chart in the middle of a picture.
        deadline = time.monotonic() + 60
        while refused is None and time.monotonic() < deadline:
            try:
                chart.view_angle_x += 1
            except RuntimeError as error:
                refused = error
    finally:
        stop.set()
        drawing.join()
    assert str(refused) == "the chart is in use by another thread; a chart takes one thread at a time"
    chart.view_angle_x = 5  # free again once the other thread is done
    assert chart.view_angle_x == 5


def test_a_refused_call_leaves_the_chart_free_for_other_threads(tmp_path):
    chart = rot3d.Chart(width=50, height=40)
    with pytest.raises(OSError):
        chart.save(tmp_path / "missing" / "chart.png")
    with ThreadPoolExecutor(max_workers=1) as pool:
        assert pool.submit(chart.render).result().shape == (40, 50, 3)


def test_python_code_that_a_call_runs_may_use_the_chart_again():
    chart = rot3d.Chart()

    class Angle:
        def __float__(self):
            return chart.magnification * 30  # read while the chart takes the value

    chart.view_angle_x = Angle()
    assert chart.view_angle_x == pytest.approx(20)
