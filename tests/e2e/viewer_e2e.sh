#!/usr/bin/env bash
# rot3d-view on a real X server: a CSV of a million rows opened from the command line
# comes up in the window, the idle window takes no CPU, a drag with the pointer turns the
# view, the view turns by itself and stops, the exported picture equals the screen, and
# Quit ends the program. The log tells the load and picture times.
set -euo pipefail
viewer=$(realpath "${1:?usage: viewer_e2e.sh path/to/rot3d-view}")
py=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid="" viewer_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/viewer.log" ] && sed "s/^/viewer: /" "$work/viewer.log" >&2
  exit 1
}

source "$(dirname "$0")/x_server.sh"
start_x_server 1400x900x24
# The user's settings stay out of it.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

# A million rows in two clusters, with a header and a class column.
"$py" - "$work/cloud.csv" <<'PY'
import sys
import numpy as np
rng = np.random.default_rng(11)
n = 1_000_000
kind = rng.integers(0, 2, n)
xyz = rng.normal(size=(n, 3)) + np.where(kind[:, None] == 1, [3.0, 1.0, -1.0], 0.0)
with open(sys.argv[1], "w") as out:
    out.write("x,y,z,kind\n")
    np.savetxt(out, np.column_stack([xyz, kind]), fmt=["%.5f", "%.5f", "%.5f", "%d"], delimiter=",")
PY

(cd "$work" && exec "$viewer" --timings --class kind cloud.csv) >"$work/viewer.log" 2>&1 &
viewer_pid=$!
window=$(timeout 30 xdotool search --sync --name "cloud.csv — rot3d-view" | head -n1) || fail "no window with the file's name"
for _ in $(seq 200); do grep -q "loaded" "$work/viewer.log" && break; sleep 0.1; done
grep -q "loaded .*cloud.csv: 1000000 points" "$work/viewer.log" || fail "the million points did not load"
sleep 0.5

# Idle: no CPU time taken over two seconds (utime and stime of /proc/PID/stat, in ticks).
cpu() { awk '{print $14 + $15}' "/proc/$viewer_pid/stat"; }
before=$(cpu)
sleep 2
idle=$(($(cpu) - before))
ticks=$(getconf CLK_TCK)
echo "e2e: idle window: $idle ticks of CPU in 2 s (of $ticks a second)"
[ "$idle" -le $((ticks / 10)) ] || fail "the idle window took $idle ticks of CPU in 2 s"

eval "$(xdotool getwindowgeometry --shell "$window")"
grab() {  # grab <file>: the window's area of the screen
  "$py" - "$DISPLAY" "$1" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import sys
from PIL import ImageGrab
display, out = sys.argv[1], sys.argv[2]
x, y, w, h = map(int, sys.argv[3:7])
ImageGrab.grab(xdisplay=display).convert("RGB").crop((x, y, x + w, y + h)).save(out)
PY
}
differ() {  # differ <a> <b>: not pixel for pixel the same
  "$py" - "$1" "$2" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
sys.exit(0 if ImageChops.difference(a, b).getbbox() is not None else 1)
PY
}

grab "$work/start.png"
# A left drag over the chart, in many small steps as a hand makes them.
xdotool mousemove $((X + 200)) $((Y + 200))
sleep 0.2
xdotool mousedown 1
for step in $(seq 0 4 160); do xdotool mousemove $((X + 200 + step)) $((Y + 200 + step / 3)); done
xdotool mouseup 1
sleep 0.5
grab "$work/dragged.png"
differ "$work/start.png" "$work/dragged.png" || fail "the drag did not turn the view"

# Turning by itself (View > Turn by Itself), then stopped again.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+t
sleep 0.5
grab "$work/turning1.png"
sleep 0.3
grab "$work/turning2.png"
xdotool key --window "$window" ctrl+t
differ "$work/turning1.png" "$work/turning2.png" || fail "the view does not turn by itself"
sleep 0.3
grab "$work/stopped1.png"
sleep 0.3
grab "$work/stopped2.png"
differ "$work/stopped1.png" "$work/stopped2.png" && fail "the view turns on after it was stopped"

# File > Export Picture: the dialog offers cloud.png beside the data, at scale 1; the
# file equals the chart on the screen.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+e
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "Export picture" | head -n1) || fail "no export dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key Return
for _ in $(seq 100); do [ -s "$work/cloud.png" ] && break; sleep 0.1; done
if [ ! -s "$work/cloud.png" ]; then grab "$work/no-export.png"; fail "nothing was exported"; fi
sleep 0.3
grab "$work/shown.png"
"$py" - "$work/shown.png" "$work/cloud.png" <<'PY' || fail "the exported picture is not what the screen shows"
import sys
import numpy as np
from PIL import Image
screen = np.asarray(Image.open(sys.argv[1]).convert("RGB"))
picture = np.asarray(Image.open(sys.argv[2]).convert("RGB"))
h, w = picture.shape[:2]
# The chart lies at the window's left edge, below the menu bar.
for y in range(0, 120):
    for x in range(0, 40):
        if y + h <= screen.shape[0] and x + w <= screen.shape[1] and np.array_equal(screen[y:y + h, x:x + w], picture):
            print(f"e2e: the exported {w}x{h} picture is the screen at ({x}, {y}) of the window")
            sys.exit(0)
sys.exit(1)
PY

# Quit ends the program, which then tells its picture times. (Without a window manager
# nothing gives the input focus to a window: the script does. The window is gone before
# the keys are released, which xdotool reports.)
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+q 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$viewer_pid" 2>/dev/null && fail "Quit did not end the program"
wait "$viewer_pid" || fail "the program ended with an error"
viewer_pid=""
grep "rot3d-view:" "$work/viewer.log" | sed "s/^/e2e: /"
echo "e2e: opened a million rows from the command line, idle, drag, rotation, export and Quit all fine"
