#!/usr/bin/env bash
# A picture of a file larger than the memory it may use: POINTS points (10^8 by default,
# a 2.4 GB .npy of float64) drawn by `rot3d-render --data FILE --stream` under `ulimit -v`
# of LIMIT KiB (1 GiB by default), against the same file drawn in memory; goals: the
# streamed run completes within the limit and writes the same PNG bytes. Prints the time
# and peak memory of both, and the machine's load. The file is written to a temporary
# folder and deleted at the end. Runs over 2 GB hold /tmp/bigmem.lock (see README.md).
# usage: bench/stream_picture.sh [--build DIR] [--points N] [--limit KIB]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
points=100000000
limit=1048576
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --points) points=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--points N] [--limit KIB]" >&2; exit 2 ;;
  esac
done
render=$build/tools/rot3d-render/rot3d-render
[ -x "$render" ] || { echo "no $render: build the project first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A cloud of a few shapes, written in slices so that writing it needs little memory.
/usr/bin/python3 - "$work/cloud.npy" "$points" <<'PY'
import sys
import numpy as np
path, n = sys.argv[1], int(sys.argv[2])
out = np.lib.format.open_memmap(path, mode="w+", dtype=np.float64, shape=(n, 3))
rng = np.random.default_rng(1)
step = 5_000_000
for first in range(0, n, step):
    m = min(step, n - first)
    t = rng.random(m) * 12
    out[first:first + m, 0] = np.cos(t) * (1 + t) + rng.normal(scale=0.3, size=m)
    out[first:first + m, 1] = np.sin(t) * (1 + t) + rng.normal(scale=0.3, size=m)
    out[first:first + m, 2] = t + rng.normal(scale=0.2, size=m)
out.flush()
PY

measure() {  # name, then the command: its wall time and peak resident memory
  local name=$1; shift
  /usr/bin/time -f "$name %e s, peak %M KiB" "$@" 2>&1 >/dev/null | grep "^$name"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $points points, $(du -h "$work/cloud.npy" | cut -f1)"
measure "in memory" "$render" --data "$work/cloud.npy" "$work/memory.png" --size 800x600
measure "streamed under ulimit -v $limit" bash -c "ulimit -v $limit && exec $render --data $work/cloud.npy $work/streamed.png --size 800x600 --stream"
if cmp -s "$work/memory.png" "$work/streamed.png"; then
  echo "identical pictures: yes"
else
  echo "identical pictures: NO"
  exit 1
fi
