# Sourced by the end-to-end tests: an X server of their own, and ways to wait for what a
# program shows on it. Every wait is on the thing itself; its deadline only bounds a hang
# and is generous, for a loaded machine with two cores running a sanitizer build. The
# script provides $work, $py (a Python with PIL) and fail.

# start_x_server SCREEN starts Xvfb with a screen of SCREEN (WIDTHxHEIGHTxDEPTH) on a
# display number the server chooses itself, so that parallel runs never collide, and
# points DISPLAY at it. It sets xvfb_pid, for the script's cleanup.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until 60 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  # In a sanitizer build: libxkbcommon-x11 hands strndup a buffer without a terminating
  # zero, which strict string checks refuse although strndup reads no further than asked.
  if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
}

# wait_until SECONDS COMMAND...: runs the command every tenth of a second until it
# succeeds; fails once SECONDS have passed without.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# not COMMAND...: the command fails.
not() { ! "$@"; }

# A hang guard for the steps that wait on the program.
patience=60

# grab_area FILE X Y WIDTH HEIGHT: that area of the screen, as PNG.
grab_area() {
  "$py" - "$DISPLAY" "$@" <<'PY'
import sys
from PIL import ImageGrab
display, out = sys.argv[1], sys.argv[2]
x, y, w, h = map(int, sys.argv[3:7])
ImageGrab.grab(xdisplay=display).convert("RGB").crop((x, y, x + w, y + h)).save(out)
PY
}

# same A B: the two pictures are of one size and pixel for pixel the same.
same() {
  "$py" - "$1" "$2" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
sys.exit(0 if a.size == b.size and ImageChops.difference(a, b).getbbox() is None else 1)
PY
}

# The waits on pictures, with a grab function GRAB FILE of the script's:
# shows_as GRAB FILE REFERENCE: grabs into FILE, which then equals REFERENCE.
shows_as() { "$1" "$2" && same "$2" "$3"; }
# shows_other_than GRAB FILE REFERENCE: grabs into FILE, which then differs from REFERENCE.
shows_other_than() { "$1" "$2" && ! same "$2" "$3"; }
# moving GRAB: two grabs a third of a second apart differ.
moving() { "$1" "$work/moving1.png" && sleep 0.3 && "$1" "$work/moving2.png" && ! same "$work/moving1.png" "$work/moving2.png"; }
# still GRAB FILE: two grabs a third of a second apart are the same, the second in FILE.
still() { "$1" "$work/still.png" && sleep 0.3 && "$1" "$2" && same "$work/still.png" "$2"; }
