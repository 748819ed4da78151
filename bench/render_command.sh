#!/usr/bin/env bash
# The render command's speed and memory goals, measured in one run:
#   speed   the whole `rot3d-render --data cloud.csv out.png` for a cloud of POINTS rows
#           against gnuplot plotting the same file to a PNG of the same size, in
#           interleaved rounds (skipped when gnuplot is not installed); goal: 3 times faster;
#   memory  peak memory rendering 10^7 rows of CSV; goal: under 1024 MiB;
#   scene   peak memory rendering a JSON scene of 10^6 items; goal: under 150 MiB;
#   threads the paint phase of --stats for a 10^7-point .npy cloud with --threads 4 against
#           --threads 1, interleaved; goal: at most a third, with identical pictures
#           (skipped when NumPy is not installed);
#   reading the whole command for a 10^7-row CSV with --threads 4 against --threads 1
#           (goal: at most 0.4 of it, identical pictures) and against gnuplot plotting the
#           same file (goal: at least 12 times faster), in interleaved rounds. gnuplot is
#           no dependency of the project: `apt-get install gnuplot-nox` for the speed and
#           reading parts, which leave it out otherwise.
# usage: bench/render_command.sh [--build DIR] [--points N] [--rounds N] [speed|memory|scene|threads|reading]...
# Prints one line a measurement and exits 1 when a goal is missed. Use a Release build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
points=1000000
rounds=7
parts=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --points) points=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    speed|memory|scene|threads|reading) parts+=("$1"); shift ;;
    *) echo "usage: $0 [--build DIR] [--points N] [--rounds N] [speed|memory|scene|threads|reading]..." >&2; exit 2 ;;
  esac
done
[ ${#parts[@]} -gt 0 ] || parts=(speed memory scene threads reading)

render=$build/tools/rot3d-render/rot3d-render
[ -x "$render" ] || { echo "no $render: build the project first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size_w=640
size_h=480
missed=0

# A cloud of n points x, y, z with a header row, as a spreadsheet would export it.
cloud() {
  awk -v n="$1" 'BEGIN { srand(1); print "x,y,z";
    for (i = 0; i < n; i++) printf "%.6f,%.6f,%.6f\n", rand() - 0.5, rand() - 0.5, rand() - 0.5 }' >"$2"
}

now_ns() { date +%s%N; }

# The nanoseconds a command takes.
elapsed_ns() {
  local start=$(now_ns)
  "$@"
  echo $(($(now_ns) - start))
}

# gnuplot's picture of the cloud in a CSV file with a header row, of the size ours has.
gnuplot_png() {
  gnuplot -e "set terminal png size $size_w,$size_h; set output '$2';
              set datafile separator ','; set datafile columnheaders;
              splot '$1' using 1:2:3 with dots notitle"
}

# a / b to two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Milliseconds from the median of nanosecond counts given as arguments.
median_ms() { printf '%s\n' "$@" | median | awk '{ printf "%.1f", $1 / 1e6 }'; }

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Peak resident memory of a command in MiB, from the kernel's own count.
peak_mib() { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%.1f", $1 / 1024 }'; }

check() {  # name value goal comparison(lt|le|ge) unit
  local goal
  case "$4" in lt) goal="under $3" ;; le) goal="at most $3" ;; *) goal="at least $3" ;; esac
  if awk -v v="$2" -v g="$3" -v c="$4" 'BEGIN { exit !((c == "lt") ? v < g : (c == "le") ? v <= g : v >= g) }'; then
    echo "$1: $2 $5 (goal: $goal) ok"
  else
    echo "$1: $2 $5 (goal: $goal) MISSED"
    missed=1
  fi
}

speed() {
  if ! command -v gnuplot >/dev/null; then
    echo "speed: gnuplot is not installed; skipped"
    return
  fi
  cloud "$points" "$work/cloud.csv"
  local ours=() theirs=()
  for ((round = 0; round < rounds; round++)); do
    ours+=($(elapsed_ns "$render" --data "$work/cloud.csv" "$work/ours.png" --size ${size_w}x${size_h}))
    theirs+=($(elapsed_ns gnuplot_png "$work/cloud.csv" "$work/theirs.png"))
  done
  local ours_ms theirs_ms
  ours_ms=$(median_ms "${ours[@]}")
  theirs_ms=$(median_ms "${theirs[@]}")
  echo "speed: $points points, median of $rounds interleaved rounds: rot3d-render $ours_ms ms, gnuplot $theirs_ms ms"
  check "speed: gnuplot / rot3d-render" "$(ratio "$theirs_ms" "$ours_ms")" 3 ge "times"
}

memory() {
  cloud 10000000 "$work/big.csv"
  check "memory: peak for 10^7 CSV rows" "$(peak_mib "$render" --data "$work/big.csv" "$work/big.png")" 1024 lt MiB
  rm -f "$work/big.csv"
}

scene() {
  awk 'BEGIN { srand(2); printf "{\"width\": 457, \"height\": 345, \"items\": [";
    for (i = 0; i < 1000000; i++)
      printf "%s{\"kind\": \"mark\", \"x\": %.6f, \"y\": %.6f, \"z\": %.6f, \"mark\": 0}", (i ? "," : ""),
             rand(), rand(), rand();
    print "]}" }' >"$work/scene.json"
  check "scene: peak for 10^6 JSON items" "$(peak_mib "$render" "$work/scene.json" "$work/scene.png")" 150 lt MiB
}

threads() {
  if ! /usr/bin/python3 -c "import numpy" 2>/dev/null; then
    echo "threads: NumPy is not installed; skipped"
    return
  fi
  /usr/bin/python3 -c "import numpy as n; n.save('$work/big.npy', n.random.default_rng(3).normal(size=(10_000_000, 3)))"
  local one=() four=()
  for ((round = 0; round < 3; round++)); do
    one+=($("$render" --data "$work/big.npy" "$work/one.png" --threads 1 --stats 2>&1 | awk '$1 == "paint" { print $2 }'))
    four+=($("$render" --data "$work/big.npy" "$work/four.png" --threads 4 --stats 2>&1 | awk '$1 == "paint" { print $2 }'))
  done
  local one_ms four_ms
  one_ms=$(printf '%s\n' "${one[@]}" | median)
  four_ms=$(printf '%s\n' "${four[@]}" | median)
  echo "threads: paint of 10^7 points, median of 3 interleaved rounds: --threads 1 $one_ms ms, --threads 4 $four_ms ms"
  check "threads: paint time with 1 thread / with 4" "$(ratio "$one_ms" "$four_ms")" 3 ge "times"
  if cmp -s "$work/one.png" "$work/four.png"; then echo "threads: the pictures are identical ok"; else echo "threads: the pictures differ MISSED"; missed=1; fi
  rm -f "$work/big.npy"
}

reading() {
  cloud 10000000 "$work/rows.csv"
  local one=() four=() theirs=()
  for ((round = 0; round < 3; round++)); do
    one+=($(elapsed_ns "$render" --data "$work/rows.csv" "$work/one.png" --size ${size_w}x${size_h} --threads 1))
    four+=($(elapsed_ns "$render" --data "$work/rows.csv" "$work/four.png" --size ${size_w}x${size_h} --threads 4))
    if command -v gnuplot >/dev/null; then theirs+=($(elapsed_ns gnuplot_png "$work/rows.csv" "$work/theirs.png")); fi
  done
  local one_ms four_ms
  one_ms=$(median_ms "${one[@]}")
  four_ms=$(median_ms "${four[@]}")
  echo "reading: 10^7 CSV rows to PNG, median of 3 interleaved rounds: --threads 1 $one_ms ms, --threads 4 $four_ms ms"
  check "reading: time with 4 threads / with 1" "$(ratio "$four_ms" "$one_ms")" 0.4 le "of it"
  if cmp -s "$work/one.png" "$work/four.png"; then echo "reading: the pictures are identical ok"; else echo "reading: the pictures differ MISSED"; missed=1; fi
  if [ ${#theirs[@]} -eq 0 ]; then
    echo "reading: gnuplot is not installed (apt-get install gnuplot-nox); its comparison skipped"
  else
    local theirs_ms
    theirs_ms=$(median_ms "${theirs[@]}")
    echo "reading: gnuplot $theirs_ms ms"
    check "reading: gnuplot / rot3d-render --threads 4" "$(ratio "$theirs_ms" "$four_ms")" 12 ge "times"
  fi
  rm -f "$work/rows.csv"
}

echo "load: $(uptime)"
for part in "${parts[@]}"; do "$part"; done
exit $missed
