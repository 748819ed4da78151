"""rot3d.dask against the single process, in one run: POINTS points (10^8 by default)
generated on a LocalCluster of WORKERS worker processes and drawn there, against the same
points drawn from memory by one process (add_points, make_visible, render); goals: the
cluster's picture equals the process's, in under 3 times its time. With --huge N, also N
points (10^9) generated on the workers and drawn with a given extent, with the time and
each worker's peak memory (--points 0 leaves the comparison out). Prints the machine's load. Runs over 2 GB hold
/tmp/bigmem.lock (see bench/README.md).

usage: /usr/bin/python3 bench/python/dask_render.py [--points N] [--workers N] [--huge N]
"""
import argparse
import os
import resource
import sys
import time

import dask.array as da
import numpy as np
from distributed import Client, LocalCluster

import rot3d
import rot3d.dask

WIDTH, HEIGHT = 800, 600
CHUNK = 2_500_000


def cloud(points, seed):
    return da.random.RandomState(seed).random_sample((points, 3), chunks=(CHUNK, 3))


def peak_mib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--points", type=int, default=100_000_000)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--huge", type=int, default=0)
    args = parser.parse_args()
    print("load: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))

    with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, dashboard_address=None,
                      memory_limit="4GiB") as cluster, Client(cluster) as client:
        ok = compare(client, args) if args.points else True
        if args.huge:
            huge(client, args)
    return 0 if ok else 1


def compare(client, args):
    """The cluster's picture of the points against one process's from memory."""
    points = cloud(args.points, 7)
    start = time.perf_counter()
    on_cluster = rot3d.dask.render(points, WIDTH, HEIGHT, mark=0, client=client)
    cluster_time = time.perf_counter() - start

    xyz = points.compute(scheduler="threads")
    start = time.perf_counter()
    chart = rot3d.Chart(WIDTH, HEIGHT)
    chart.add_points(xyz, mark=0)
    chart.make_visible()
    in_memory = chart.render()
    process_time = time.perf_counter() - start
    same = np.array_equal(on_cluster, in_memory)
    ratio = cluster_time / process_time
    print("%d points: %d workers %.2f s, one process from memory %.2f s (peak %.0f MiB): %.2fx (goal < 3x), "
          "identical pictures: %s" % (args.points, args.workers, cluster_time, process_time, peak_mib(), ratio,
                                      "yes" if same else "NO"))
    return same and ratio < 3


def huge(client, args):
    """The time of the huge cloud, generated on the workers, and each worker's peak memory."""
    start = time.perf_counter()
    rot3d.dask.render(cloud(args.huge, 8), WIDTH, HEIGHT, mark=0, client=client, extent=((0, 1), (0, 1), (0, 1)))
    huge_time = time.perf_counter() - start
    peaks = client.run(lambda: resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)
    print("%d points: %d workers %.2f s, peak memory a worker %s MiB" % (
        args.huge, args.workers, huge_time, ", ".join("%.0f" % p for p in peaks.values())))


if __name__ == "__main__":
    sys.exit(main())
