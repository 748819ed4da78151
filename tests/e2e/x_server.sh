# Sourced by the end-to-end tests: start_x_server SCREEN starts Xvfb with a screen of
# SCREEN (WIDTHxHEIGHTxDEPTH) on a display number the server chooses itself, so that
# parallel runs never collide, and points DISPLAY at it. It sets xvfb_pid, for the
# script's cleanup, and needs the script's $work and fail.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  # In a sanitizer build: libxkbcommon-x11 hands strndup a buffer without a terminating
  # zero, which strict string checks refuse although strndup reads no further than asked.
  if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
}
