#!/usr/bin/python3
"""The animations' speed and size goals, measured side by side in one run:

  peer     a 120-frame turntable of POINTS points at 800 x 600 to GIF with Chart.animate()
           against matplotlib's FuncAnimation of the same 3D scatter to a GIF of the same
           size, run for PEER_FRAMES frames and scaled to 120 (skipped without matplotlib);
           goal: at least 50 times faster;
  threads  drawing the 120 frames of 10^6 points with 2 and 4 threads against 1, without an
           encoder (bench_animation_frames, ratios in the same run); goal: at most a third
           with 4; then whole GIF and WebP exports with 1, 2 and 4 threads (the render
           command's --stats, interleaved over ROUNDS rounds): the caller's time waiting for
           frames against encoding them, and the encoder's share of the export;
  size     the GIF of a typical chart (few colours) against the same frames through
           ImageMagick's default GIF writer (skipped without `convert`); goal: no bigger.

usage: PYTHONPATH=build/python bench/animation.py [--build DIR] [--points N] [--rounds N]
                                                  [--peer-frames N] [peer|threads|size]...
Prints one line a measurement, with the load before and after, and exits 1 when a goal
is missed. Use a Release build on a machine as quiet as can be."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import rot3d

WIDTH, HEIGHT, FRAMES = 800, 600, 120
THREADS = (1, 2, 4)


def load():
    return "load %.2f %.2f %.2f" % os.getloadavg()


def cloud(points):
    return np.random.default_rng(1).normal(size=(points, 3))


def chart_of(xyz):
    chart = rot3d.Chart(WIDTH, HEIGHT)
    chart.add_points(xyz, mark=0, color=0x1F77B4)
    chart.make_visible()
    return chart


def ours(xyz, folder):
    start = time.perf_counter()
    chart_of(xyz).animate(turn=("z", 360), frames=FRAMES, fps=30).save(os.path.join(folder, "ours.gif"))
    return time.perf_counter() - start


def peer(xyz, folder, frames):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.animation import FuncAnimation, PillowWriter

    start = time.perf_counter()
    figure = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
    axes = figure.add_subplot(projection="3d")
    axes.scatter(xyz[:, 0], xyz[:, 1], xyz[:, 2], s=1, marker=",", linewidths=0)
    animation = FuncAnimation(figure, lambda i: axes.view_init(30, 360 * i / FRAMES), frames=frames)
    animation.save(os.path.join(folder, "peer.gif"), writer=PillowWriter(fps=30), dpi=100)
    plt.close(figure)
    return (time.perf_counter() - start) * FRAMES / frames


def stats_of(command):
    """The paint (waiting for frames) and encode milliseconds of rot3d-render --stats."""
    err = subprocess.run(command, check=True, capture_output=True, text=True).stderr
    phases = {line.split()[0]: float(line.split()[1]) for line in err.splitlines() if "ms" in line}
    return phases["paint"], phases["encode"]


def drawing_ratios(build):
    """The ratios of 2 and 4 threads to 1 drawing the frames alone, and 1 thread's time."""
    program = os.path.join(build, "bench/bench_animation_frames")
    out = subprocess.run([program, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    result = json.loads(out)["benchmarks"][0]
    return result["ms_1"], result["ratio_2"], result["ratio_4"]


def exports(build, points, rounds, folder):
    """Per format and thread count: the median wait and encode milliseconds."""
    data = os.path.join(folder, "cloud.npy")
    np.save(data, cloud(points))
    render = os.path.join(build, "tools/rot3d-render/rot3d-render")
    base = [render, "--data", data, "--size", "%dx%d" % (WIDTH, HEIGHT), "--turn", "z:360", "--frames", str(FRAMES),
            "--stats"]
    measured = {}
    for _ in range(rounds):
        for extension in ("gif", "webp"):
            files = set()
            for n in THREADS:
                out = os.path.join(folder, "t%d.%s" % (n, extension))
                measured.setdefault((extension, n), []).append(stats_of(base + [out, "--threads", str(n)]))
                files.add(open(out, "rb").read())
            assert len(files) == 1, "the %s files of 1, 2 and 4 threads differ" % extension
    return {key: (statistics.median(w for w, _ in runs), statistics.median(e for _, e in runs))
            for key, runs in measured.items()}


def size(build, folder):
    """A chart of the demo's kind: few colours, box and axes; frames to PNG and to GIF."""
    chart = rot3d.Chart(WIDTH, HEIGHT)
    xyz = cloud(2000)
    chart.add_points(xyz[:1000], mark=10, color=0xFF0000)
    chart.add_points(xyz[1000:] + 3, mark=12, color=0x0000FF)
    chart.make_visible()
    animation = chart.animate(turn=("y", 360), frames=36, fps=30)
    ours_file = os.path.join(folder, "typical.gif")
    animation.save(ours_file)
    frames = os.path.join(folder, "frames") + "/"
    animation.save(frames)
    theirs = os.path.join(folder, "magick.gif")
    subprocess.run(["convert", "-delay", "3", os.path.join(frames, "frame*.png"), theirs], check=True)
    return os.path.getsize(ours_file), os.path.getsize(theirs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--points", type=int, default=10**6)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--peer-frames", type=int, default=6)
    parser.add_argument("parts", nargs="*", default=["peer", "threads", "size"])
    args = parser.parse_args()
    missed = False
    print(load())
    with tempfile.TemporaryDirectory() as folder:
        if "peer" in args.parts:
            xyz = cloud(args.points)
            try:
                theirs = peer(xyz, folder, args.peer_frames)
            except ImportError:
                print("peer: skipped, matplotlib is not installed")
            else:
                mine = ours(xyz, folder)
                print("peer: %d-frame GIF of %d points at %dx%d: ours %.2f s, matplotlib %.1f s (from %d frames),"
                      " %.0fx faster (goal 50x)" % (FRAMES, args.points, WIDTH, HEIGHT, mine, theirs,
                                                     args.peer_frames, theirs / mine))
                missed |= theirs / mine < 50
        if "threads" in args.parts:
            one, two, four = drawing_ratios(args.build)
            print("threads: drawing %d frames of %d points at %dx%d without an encoder: 1 thread %.0f ms,"
                  " 2 threads %.2fx, 4 threads %.2fx (goal at most 0.33)" % (FRAMES, 10**6, WIDTH, HEIGHT, one, two, four))
            missed |= four > 1 / 3
            for (extension, n), (wait, encode) in sorted(exports(args.build, args.points, args.rounds, folder).items()):
                print("threads: %s export, %d thread%s: waiting for frames %.0f ms, encoding %.0f ms,"
                      " the encoder's share %.0f %%" % (extension, n, "" if n == 1 else "s", wait, encode,
                                                         100 * encode / (wait + encode)))
        if "size" in args.parts:
            if shutil.which("convert"):
                mine, theirs = size(args.build, folder)
                print("size: 36-frame GIF of a typical chart: ours %d bytes, ImageMagick %d bytes, ratio %.2f"
                      " (goal at most 1)" % (mine, theirs, mine / theirs))
                missed |= mine > theirs
            else:
                print("size: skipped, ImageMagick's convert is not installed")
    print(load())
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
