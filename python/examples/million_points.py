#!/usr/bin/python3
"""A million points from a NumPy array to a PNG, timed, and checked pixel for pixel
against the picture the C++ path (rot3d-render --data) draws of the same array.

    PYTHONPATH=build/python /usr/bin/python3 python/examples/million_points.py \\
        [--render build/tools/rot3d-render/rot3d-render] [--out FOLDER]
"""
import argparse
import os
import subprocess
import tempfile
import time

import numpy as np

import rot3d

POINTS = 10**6
# The first two colours the render command gives the classes of a --class column.
CLASS_COLOURS = np.array([0x1F77B4, 0xD62728])


def cloud():
    """Two groups of points and the group of each."""
    rng = np.random.default_rng(2024)
    big = POINTS * 2 // 3
    xyz = np.concatenate([rng.normal(0, 1, (big, 3)), rng.normal(2.5, 0.6, (POINTS - big, 3))])
    group = np.r_[np.zeros(big, dtype=np.int64), np.ones(POINTS - big, dtype=np.int64)]
    return xyz, group


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--render", default=os.path.join(here, "..", "..", "build", "tools", "rot3d-render", "rot3d-render"))
    parser.add_argument("--out", help="the folder for the pictures (default: a new temporary one)")
    args = parser.parse_args()
    args.out = args.out or tempfile.mkdtemp(prefix="rot3d-million-")
    os.makedirs(args.out, exist_ok=True)
    xyz, group = cloud()

    start = time.perf_counter()
    chart = rot3d.Chart(width=457, height=345)
    chart.bound_box_style = rot3d.BoundingBox.bbFrame
    chart.set("ViewAngleX", 100)
    chart.add_points(xyz, mark=0, color=CLASS_COLOURS[group])
    chart.make_visible()
    picture = chart.render()
    python_png = os.path.join(args.out, "python.png")
    chart.save(python_png)
    took = time.perf_counter() - start
    print("Python: %d points to %s in %.0f ms" % (POINTS, python_png, took * 1e3))

    data = os.path.join(args.out, "cloud.npy")
    np.save(data, np.column_stack([xyz, group]))
    cpp_png = os.path.join(args.out, "cpp.png")
    subprocess.run([args.render, cpp_png, "--data", data, "--class", "4", "--no-legend", "--mark", "0", "--size", "457x345",
                    "--set", "BoundBoxStyle=bbFrame", "--set", "ViewAngleX=100",
                    # the chart's own defaults, as the Chart above has them
                    "--no-fit", "--no-ticks", "--no-axis-titles", "--set", "BoxFitsData=false"], check=True)
    from PIL import Image

    with Image.open(cpp_png) as cpp, Image.open(python_png) as saved:
        same = np.array_equal(np.asarray(cpp.convert("RGB")), picture) and np.array_equal(
            np.asarray(saved.convert("RGB")), picture)
    os.remove(data)
    print("C++:    %s, %s" % (cpp_png, "the same pixels" if same else "DIFFERENT PIXELS"))
    return 0 if same else 1


if __name__ == "__main__":
    raise SystemExit(main())
