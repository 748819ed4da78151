#!/usr/bin/env bash
# rot3d-view on a real X server: a CSV of a million rows opened from the command line
# comes up in the window, the idle window takes no CPU, a drag with the pointer turns the
# view, the view turns by itself and stops, the exported picture equals the screen, and
# Quit ends the program, as another client destroying the window does. The log tells the
# load and picture times.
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
window=$(timeout $patience xdotool search --sync --name "cloud.csv — rot3d-view" | head -n1) || fail "no window with the file's name"
wait_until $patience grep -q "loaded" "$work/viewer.log" || fail "the load did not end"
grep -q "loaded .*cloud.csv: 1000000 points" "$work/viewer.log" || fail "the million points did not load"

# Idle: no CPU time taken over two seconds (utime and stime of /proc/PID/stat, in ticks),
# once the first picture is on the screen; and again over the next two seconds.
cpu() { awk '{print $14 + $15}' "/proc/$viewer_pid/stat"; }
ticks=$(getconf CLK_TCK)
idle_for_2s() {
  local before
  before=$(cpu)
  sleep 2
  idle=$(($(cpu) - before))
  [ "$idle" -le $((ticks / 10)) ]
}
wait_until $patience idle_for_2s || fail "the window never became idle: $idle ticks of CPU in 2 s"
idle_for_2s || fail "the idle window took $idle ticks of CPU in 2 s"
echo "e2e: idle window: $idle ticks of CPU in 2 s (of $ticks a second)"

eval "$(xdotool getwindowgeometry --shell "$window")"
grab() { grab_area "$1" "$X" "$Y" "$WIDTH" "$HEIGHT"; }  # grab <file>: the window's area

grab "$work/start.png"
# A left drag over the chart, in many small steps as a hand makes them.
xdotool mousemove $((X + 200)) $((Y + 200))
xdotool mousedown 1
for step in $(seq 0 4 160); do xdotool mousemove $((X + 200 + step)) $((Y + 200 + step / 3)); done
xdotool mouseup 1
wait_until $patience shows_other_than grab "$work/dragged.png" "$work/start.png" || fail "the drag did not turn the view"

# Turning by itself (View > Turn by Itself), then stopped again: once still, it stays so.
# Keys are pressed as on a keyboard, into the window with the input focus. (A key sent to
# a window instead, xdotool key --window, that opens a window-modal dialog leaves the
# dialog taking no key and no click in most runs.)
xdotool windowfocus --sync "$window"
xdotool key ctrl+t
wait_until $patience moving grab || fail "the view does not turn by itself"
xdotool key ctrl+t
wait_until $patience still grab "$work/stopped1.png" || fail "the view does not stop turning"
sleep 1
grab "$work/stopped2.png"
same "$work/stopped1.png" "$work/stopped2.png" || fail "the view turns on after it was stopped"

# File > Export Picture: the dialog offers cloud.png beside the data, at scale 1; the
# file equals the chart on the screen. (The picture is written whole before it takes its
# name: once the file is there, it is complete.)
xdotool windowfocus --sync "$window"
xdotool key ctrl+e
dialog=$(timeout $patience xdotool search --sync --onlyvisible --name "Export picture" | head -n1) || fail "no export dialog"
dialog_shown() { xdotool search --onlyvisible --name "Export picture" >/dev/null 2>&1; }
xdotool windowfocus --sync "$dialog"
xdotool key Return
wait_until $patience not dialog_shown || fail "the export dialog did not take Return"
wait_until $patience test -s "$work/cloud.png" || fail "nothing was exported after the dialog closed"
on_screen() {  # the window's grab holds the exported picture, below the menu bar at the left
  grab "$work/shown.png" && "$py" - "$work/shown.png" "$work/cloud.png" <<'PY'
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
}
wait_until $patience on_screen || fail "the exported picture is not what the screen shows"

# Quit ends the program, which then tells its picture times. (Without a window manager
# nothing gives the input focus to a window: the script does.)
xdotool windowfocus --sync "$window"
xdotool key ctrl+q
wait_until $patience not kill -0 "$viewer_pid" 2>/dev/null || fail "Quit did not end the program"
wait "$viewer_pid" || fail "the program ended with an error"
viewer_pid=""
grep "rot3d-view:" "$work/viewer.log" | sed "s/^/e2e: /"

# Another client destroying the window ends the program as closing it does.
printf 'x,y,z\n0,0,0\n1,2,3\n' >"$work/small.csv"
(cd "$work" && exec "$viewer" --x x --y y --z z small.csv) >"$work/viewer.log" 2>&1 &
viewer_pid=$!
window=$(timeout $patience xdotool search --sync --name "small.csv — rot3d-view" | head -n1) || fail "no window for small.csv"
xdotool windowclose "$window"
wait_until $patience not kill -0 "$viewer_pid" 2>/dev/null || fail "destroying the window did not end the program"
wait "$viewer_pid" || fail "the program ended with an error after its window was destroyed"
viewer_pid=""
if grep -q "XCB error" "$work/viewer.log"; then fail "errors of the window system after the window was destroyed"; fi

echo "e2e: opened a million rows from the command line, idle, drag, rotation, export, Quit and a destroyed window all fine"
