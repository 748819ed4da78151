#!/usr/bin/env bash
# The demo on a real X server: its window comes up where described, the chart on the
# screen equals the picture it exports, a drag with the pointer turns the view, the
# clipboard serves the picture to another process, and Exit pressed during an automatic
# rotation or another client destroying the window ends the program; under a user's
# scale factor of 2 the graphic controls show as exact 2 x 2 blocks of that picture while
# Qt draws the standard controls at the larger size; then, under a window manager, the
# frame it adds keeps the window's outer bounds as described.
set -euo pipefail
demo=$(realpath "${1:?usage: demo_e2e.sh path/to/rot3d-demo}")
py=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid="" demo_pid="" wm_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/demo.log" ] && sed "s/^/demo: /" "$work/demo.log" >&2
  exit 1
}

source "$(dirname "$0")/x_server.sh"
start_x_server 2048x1536x24

start_demo() {  # start_demo [VAR=value...]: sets demo_pid and window, once it is shown
  (cd "$work" && exec env "$@" "$demo") >"$work/demo.log" 2>&1 &
  demo_pid=$!
  window=$(timeout $patience xdotool search --sync --onlyvisible --name "3D Rotation of Data" | head -n1) || fail "no window"
}
ended() {  # ended <what>: what was done stopped the program, without an error
  wait_until $patience not kill -0 "$demo_pid" 2>/dev/null || fail "$1 did not end the program"
  wait "$demo_pid" || fail "the program ended with an error after $1"
  demo_pid=""
  if grep -q "XCB error" "$work/demo.log"; then fail "errors of the window system after $1"; fi
}
auto_rotation() { xdotool mousemove "$((X + 416 + 56))" "$((Y + 438 + 16))" click 1; }
exit_button() { xdotool mousemove "$((X + 544 + 56))" "$((Y + 438 + 16))" click 1; }

start_demo

# The window's client origin on the screen (X, Y); the chart lies at (8, 48) in it.
eval "$(xdotool getwindowgeometry --shell "$window")"
# Without a window manager there is no frame: the client area is the whole window.
[ "$X,$Y,$WIDTH,$HEIGHT" = "281,167,674,507" ] || fail "window at $X,$Y size ${WIDTH}x$HEIGHT"

grab() { grab_area "$1" "$((X + 8))" "$((Y + 48))" 457 345; }  # grab <file>: the chart area
grab_window() { grab_area "$1" "$X" "$Y" "$WIDTH" "$HEIGHT"; }
drawn() {  # drawn <file>: grabs the chart, which shows more than one colour
  grab "$1" && "$py" - "$1" <<'PY'
import sys
from PIL import Image
sys.exit(0 if len(Image.open(sys.argv[1]).getcolors(1 << 24)) > 1 else 1)
PY
}
at_chart() { xdotool mousemove "$((X + 8 + $1))" "$((Y + 48 + $2))"; }
windows() { xdotool search --onlyvisible --pid "$demo_pid" 2>/dev/null | wc -l; }
shows_windows() { [ "$(windows)" -eq "$1" ]; }
wait_windows() {  # wait_windows <n>: until the program shows n windows (menus included)
  wait_until $patience shows_windows "$1" || fail "expected $1 visible windows, found $(windows)"
}
offers() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx "$1"; }
copy_to_clipboard() {  # the popup menu: copy > To Clipboard, by keyboard
  # Another program owns the clipboard first, so that what the demo puts there is known
  # to have arrived once it offers an image.
  xclip -selection clipboard -i /dev/null >/dev/null 2>&1
  wait_until $patience not offers image/png || fail "the clipboard still offers an image"
  at_chart 200 150
  xdotool click 3
  wait_windows 2
  xdotool key Down Down Down Down Right
  wait_windows 3
  xdotool key Return
  wait_windows 1
  wait_until $patience offers image/png || fail "the clipboard offers no image/png"
}
read_clipboard() {  # read_clipboard <file>: as another program pastes it
  xclip -selection clipboard -t TARGETS -o | grep -qx "image/bmp" || fail "the clipboard offers no image/bmp"
  xclip -selection clipboard -t image/png -o >"$1"
}

wait_until $patience drawn "$work/start.png" || fail "the chart is not drawn"
wait_until $patience still grab_window "$work/window1x.png" || fail "the window does not settle"
grab "$work/start.png"
copy_to_clipboard
read_clipboard "$work/export1.png"
same "$work/start.png" "$work/export1.png" || fail "the exported picture differs from the screen"
# Once the menu's windows are gone, the chart is drawn again as it was.
wait_until $patience shows_as grab "$work/start-again.png" "$work/start.png" || fail "exporting changed the screen"

# A left drag with the real pointer turns the view.
at_chart 100 100
xdotool mousedown 1
for step in 110 130 160 200; do at_chart "$step" "$((step / 2 + 50))"; done
xdotool mouseup 1
wait_until $patience shows_other_than grab "$work/turned.png" "$work/start.png" || fail "the drag did not change the view"
wait_until $patience still grab "$work/turned.png" || fail "the view does not settle after the drag"

copy_to_clipboard
read_clipboard "$work/export2.png"
wait_until $patience shows_as grab "$work/turned-again.png" "$work/export2.png" ||
  fail "the second export differs from the screen"
same "$work/turned.png" "$work/export2.png" || fail "the second export differs from the screen before it"

# The automatic rotation turns the view until Exit, pressed during it, ends the program.
auto_rotation
wait_until $patience moving grab || fail "the automatic rotation does not turn the view"
exit_button
ended "Exit during the rotation"

# Another client destroying the window during the rotation ends the program as closing
# the window does.
start_demo
wait_until $patience drawn "$work/second.png" || fail "the chart is not drawn"
auto_rotation
wait_until $patience moving grab || fail "the automatic rotation does not turn the view"
xdotool windowclose "$window"
ended "destroying the window during the rotation"

# A user's scale factor of 2: the window is twice as large on the screen; each graphic
# control (the chart and the four read-outs) is its 1x picture with every pixel a 2 x 2
# block, and the Exit button is drawn by Qt at the larger size, not as blocks.
start_demo QT_SCALE_FACTOR=2
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "562,334,1348,1014" ] || fail "window at scale 2 at $X,$Y size ${WIDTH}x$HEIGHT"
in_blocks() {  # grabs the window at scale 2, which is the 1x one in blocks but for the Exit button
  grab_window "$work/window2x.png" && "$py" - "$work/window1x.png" "$work/window2x.png" <<'PY'
import sys
from PIL import Image, ImageChops
one, two = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
def doubled(x, y, w, h):  # the 1x pixels of that area, each as a 2 x 2 block
    return one.crop((x, y, x + w, y + h)).resize((2 * w, 2 * h), Image.NEAREST)
def at_two(x, y, w, h):
    return two.crop((2 * x, 2 * y, 2 * (x + w), 2 * (y + h)))
graphic = {"chart": (8, 48, 457, 345), "X": (280, 400, 129, 22), "Y": (280, 424, 129, 22),
           "Z": (280, 448, 129, 22), "magnification": (512, 48, 145, 22)}
for name, area in graphic.items():
    if ImageChops.difference(doubled(*area), at_two(*area)).getbbox() is not None:
        sys.exit(f"{name} differs from its 1x picture in blocks")
exit_button = (544, 438, 113, 33)
if ImageChops.difference(doubled(*exit_button), at_two(*exit_button)).getbbox() is None:
    sys.exit("the Exit button is the 1x picture in blocks, not drawn at scale 2")
PY
}
wait_until $patience in_blocks || fail "the picture at scale 2 is not the 1x one in blocks"
xdotool mousemove "$((X + 2 * (544 + 56)))" "$((Y + 2 * (438 + 16)))" click 1
ended "Exit at scale 2"

# A window manager frames the window after it is shown; the frame and the client area
# inside it take the described outer bounds.
# (its log and settings stay in the test's own folder, not in the user's home)
XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_until $patience wm_running || fail "the window manager did not start"
start_demo
bounds() {  # bounds <window>: its place on the screen and size, as x,y,width,height
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y "," w "," h}'
}
frame_bounds() { bounds "$(xwininfo -id "$window" -tree | awk '/Parent window id/ {print $4}')"; }
framed() {  # framed: waits for the frame at the described bounds; sets X and Y of the client
  at_described_bounds() { [ "$(frame_bounds)" = "281,167,674,507" ]; }
  wait_until $patience at_described_bounds || fail "framed window at $(frame_bounds)"
  IFS=, read -r X Y _ _ <<<"$(bounds "$window")"
}
framed
exit_button
ended "Exit in the framed window"
# Under the window manager too, destroying the window during the rotation ends the program.
start_demo
framed
wait_until $patience drawn "$work/framed.png" || fail "the framed chart is not drawn"
auto_rotation
wait_until $patience moving grab || fail "the automatic rotation does not turn the framed view"
xdotool windowclose "$window"
ended "destroying the framed window during the rotation"
echo "e2e: window, export, drag, clipboard, rotation, Exit, a destroyed window, scale 2 and the framed window all fine"
