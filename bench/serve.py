#!/usr/bin/python3
"""rot3d-serve's speed and memory goals, measured in one run in headless Chromium:

  round trip  one drag event to a new frame on screen (the page's fetch of the event, the
              PNG it gets back, decoded and shown), median of ROUNDS events, for 10^6 points
              at 800 x 600 (goal: under 25 ms) and 10^7 points with 4 threads (under 60 ms);
  memory      the server's peak memory beyond what it held before its first client, with 4
              pages open and dragging (goal: under 50 MB).

usage: bench/serve.py [--build DIR] [--rounds N] [--skip-large]
Needs Chromium, chromium-driver and python3-selenium (scripts/setup installs them). Prints
one line a measurement with the load before and after; exits 1 when a goal is missed."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

import numpy as np
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROUND_TRIPS = """
const [rounds, done] = [arguments[0], arguments[1]];
(async () => {
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const start = performance.now();
    const r = await fetch('event?token=' + token, {method: 'POST',
        body: JSON.stringify({type: 'mouse', buttons: i ? ['left'] : [], x: 300 + i % 50, y: 250})});
    const url = URL.createObjectURL(await r.blob());
    await new Promise(ok => { chart.onload = ok; chart.src = url; });
    times.push(performance.now() - start);
  }
  done(times);
})();"""


def browser():
    options = webdriver.ChromeOptions()
    for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=900,800"]:
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def rss_kib(pid, field):
    with open("/proc/%d/status" % pid) as status:
        return next(int(line.split()[1]) for line in status if line.startswith(field))


def serve(build, data, threads):
    command = [os.path.join(build, "tools/rot3d-serve/rot3d-serve"), data, "--size", "800x600", "--threads",
               str(threads)]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    return process, process.stdout.readline().strip()


def round_trip(build, data, threads, rounds):
    process, url = serve(build, data, threads)
    try:
        page = browser()
        page.get(url)
        page.set_script_timeout(600)
        times = page.execute_async_script(ROUND_TRIPS, rounds)
        page.quit()
        return statistics.median(times[1:])
    finally:
        process.terminate()
        process.wait()


def memory(build, data, rounds):
    process, url = serve(build, data, 0)
    try:
        before = rss_kib(process.pid, "VmRSS:")
        pages = [browser() for _ in range(4)]
        for page in pages:
            page.get(url)
            page.set_script_timeout(600)
        for page in pages:
            page.execute_async_script(ROUND_TRIPS, rounds)
        peak = rss_kib(process.pid, "VmHWM:")
        for page in pages:
            page.quit()
        return (peak - before) / 1024
    finally:
        process.terminate()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=60)
    parser.add_argument("--skip-large", action="store_true")
    args = parser.parse_args()
    missed = False
    print("load %.2f %.2f %.2f" % os.getloadavg())
    with tempfile.TemporaryDirectory() as folder:
        cases = [(10**6, 0, 25)] + ([] if args.skip_large else [(10**7, 4, 60)])
        for points, threads, goal in cases:
            data = os.path.join(folder, "cloud%d.npy" % points)
            np.save(data, np.random.default_rng(1).normal(size=(points, 3)))
            median = round_trip(args.build, data, threads, args.rounds)
            print("round trip: %d points at 800x600%s: median %.1f ms (goal under %d ms)" %
                  (points, ", 4 threads" if threads else "", median, goal))
            missed |= median >= goal
        grown = memory(args.build, os.path.join(folder, "cloud1000000.npy"), args.rounds // 2)
        print("memory: 4 pages dragging: %.1f MB beyond the chart (goal under 50 MB)" % grown)
        missed |= grown >= 50
    print("load %.2f %.2f %.2f" % os.getloadavg())
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
