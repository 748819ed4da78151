#!/usr/bin/python3
"""Speed of the Python module on a cloud of 10^6 points, each goal measured against a
floor in the same run:

- add_points from a (10^6, 3) float64 array plus make_visible: at most 40 ms;
- render(): within 1.2 times the C++ repaint of the same chart plus one copy of its
  picture (the floor extension _rot3d_bench);
- matplotlib's 3D scatter (when installed) drawing the same cloud to a picture of the
  same size: at least 100 times slower than render() for a new view of the cloud, and
  shown for the whole way from the array to the first picture as well;
- rot3d.scatter(x, y, z, c=values) of the cloud into a PNG file: at least 100 times
  faster than matplotlib's 3D scatter of the same points and values into a PNG file of
  the same size, both from the arrays to the file.

    /usr/bin/python3 bench/python/python_module.py [--build build] [--points N] [--no-matplotlib]

Prints one line per figure and exits with 1 when a goal is missed. Each timing is the
best of its runs, as timeit takes it: on a shared machine the other runs measure the
machine's other work. Run it on a quiet machine all the same (it prints the load average).
"""
import argparse
import os
import sys
import time


def best_time(action, repeats, setup=None):
    times = []
    for _ in range(repeats):
        if setup:
            setup()
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def interleaved(chart, first, second, repeats):
    """The best times of two ways to draw the chart, each on a new view, taken in turn and
    in both orders, so that the machine's changing load falls on both alike."""
    times = ([], [])
    for i in range(repeats):
        order = (0, 1) if i % 2 == 0 else (1, 0)
        for which in order:
            chart.view_angle_z = (i * 7 + which) % 360 + 0.5
            start = time.perf_counter()
            (first, second)[which]()
            times[which].append(time.perf_counter() - start)
    return min(times[0]), min(times[1])


def cloud(n):
    import numpy as np

    rng = np.random.default_rng(1)
    return np.concatenate([rng.normal(0, 1, (n - n // 3, 3)), rng.normal(3, 0.5, (n // 3, 3))])


def fill(chart, xyz):
    chart.add_points(xyz, mark=0, color=0x0000FF)
    chart.make_visible()
    return chart


def chart_of(rot3d, xyz):
    return fill(rot3d.Chart(width=457, height=345), xyz)


def matplotlib_figure(xyz, width, height):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figure = plt.figure(figsize=(width / 100, height / 100), dpi=100)
    axes = figure.add_subplot(projection="3d")
    axes.scatter(xyz[:, 0], xyz[:, 1], xyz[:, 2], s=1, marker=",", c="b")
    return figure, axes


def matplotlib_scatter_png(x, y, z, values, width, height, path):
    import matplotlib.pyplot as plt

    figure = plt.figure(figsize=(width / 100, height / 100), dpi=100)
    axes = figure.add_subplot(projection="3d")
    axes.scatter(x, y, z, c=values, s=1, marker=",", cmap="viridis")
    figure.savefig(path, dpi=100)
    plt.close(figure)


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def matplotlib_picture(figure):
    import numpy as np

    figure.canvas.draw()
    return np.asarray(figure.canvas.buffer_rgba())[:, :, :3]


class Report:
    def __init__(self):
        self.missed = []

    def figure(self, text):
        print(text)

    def goal(self, text, met):
        print("%s  [%s]" % (text, "met" if met else "MISSED"))
        if not met:
            self.missed.append(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"), help="the build folder")
    parser.add_argument("--points", type=int, default=10**6)
    parser.add_argument("--repeats", type=int, default=41)
    parser.add_argument("--no-matplotlib", action="store_true", help="leave out the comparison with matplotlib")
    args = parser.parse_args()
    sys.path[:0] = [os.path.join(args.build, "python"), os.path.join(args.build, "bench", "python")]
    import rot3d
    import _rot3d_bench

    print("load average %.1f %.1f %.1f, %d points" % (*os.getloadavg(), args.points))
    report = Report()
    xyz = cloud(args.points)

    # A new chart for every run, made (and the last one freed) outside the time taken.
    holder = {}
    fresh = lambda: holder.update(chart=rot3d.Chart(width=457, height=345))
    append = best_time(lambda: holder["chart"].add_points(xyz, mark=0, color=0x0000FF), args.repeats, fresh)
    both = best_time(lambda: fill(holder["chart"], xyz), args.repeats, fresh)
    report.figure("add_points               %7.1f ms" % (append * 1e3))
    report.goal("add_points + make_visible %7.1f ms  (goal <= 40 ms)" % (both * 1e3), both <= 0.040)

    chart = chart_of(rot3d, xyz)
    floor, render = interleaved(chart, lambda: _rot3d_bench.repaint_and_copy(chart), chart.render, args.repeats)
    report.figure("C++ repaint + one copy   %7.1f ms" % (floor * 1e3))
    report.goal("render()                 %7.1f ms  = %.2f x the floor (goal <= 1.2)" % (render * 1e3, render / floor),
                render <= 1.2 * floor)

    import numpy as np

    if args.no_matplotlib:
        return report
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        print("matplotlib is not installed: its comparison is left out")
        return report
    start = time.perf_counter()
    figure, axes = matplotlib_figure(xyz, 457, 345)
    picture = matplotlib_picture(figure)
    first = time.perf_counter() - start
    views = iter(range(170, 360, 10))
    turn = lambda: axes.view_init(elev=30, azim=next(views))
    redraw = best_time(lambda: matplotlib_picture(figure), 2, turn)

    def first_picture():
        holder["chart"] = chart_of(rot3d, xyz)  # the last one was freed by holder.clear, untimed
        holder["chart"].render()

    ours_first = best_time(first_picture, 3, holder.clear)
    assert picture.shape == chart.render().shape
    report.figure("matplotlib first picture %7.0f ms = %.0f x ours from the array (%.0f ms)"
                  % (first * 1e3, first / ours_first, ours_first * 1e3))
    report.goal("matplotlib new view      %7.0f ms = %.0f x render() (goal >= 100)" % (redraw * 1e3, redraw / render),
                redraw >= 100 * render)

    import tempfile

    x, y, z = (np.ascontiguousarray(xyz[:, i]) for i in range(3))
    values = np.sqrt(x * x + y * y + z * z)
    with tempfile.TemporaryDirectory() as folder:
        ours_png, theirs_png = os.path.join(folder, "rot3d.png"), os.path.join(folder, "matplotlib.png")
        ours = best_time(lambda: rot3d.scatter(x, y, z, c=values, width=457, height=345).save(ours_png), 5)
        theirs = best_time(lambda: matplotlib_scatter_png(x, y, z, values, 457, 345, theirs_png), 2)
        assert png_size(ours_png) == png_size(theirs_png) == (457, 345), (png_size(ours_png), png_size(theirs_png))
    report.goal("scatter(c=values) to PNG %7.1f ms; matplotlib's %7.0f ms = %.0f x (goal >= 100)"
                % (ours * 1e3, theirs * 1e3, theirs / ours), theirs >= 100 * ours)
    return report


if __name__ == "__main__":
    sys.exit(1 if main().missed else 0)
