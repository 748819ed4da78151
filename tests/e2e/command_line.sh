#!/usr/bin/env bash
# The command line of a windowed program (the demo, the viewer): --help and --version
# work without a display, an unknown argument is a usage error (status 2), and without a
# display the program says so in one line and exits 1 instead of aborting.
set -euo pipefail
program=${1:?usage: command_line.sh path/to/program version}
version=${2:?usage: command_line.sh path/to/program version}
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/out "$work"/err; do [ -f "$f" ] && sed "s/^/$(basename "$f"): /" "$f" >&2; done
  exit 1
}
run() {  # run [VAR=value...] -- [arguments...]: sets status, with out and err in $work
  local vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${vars[@]}" "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
}

run -- --version
[ "$status" -eq 0 ] || fail "--version exited with $status"
[ "$(cat "$work/out")" = "$name $version" ] || fail "--version printed the wrong text"

run -- --help
[ "$status" -eq 0 ] || fail "--help exited with $status"
grep -q -- "--version" "$work/out" || fail "--help does not list --version"
grep -q "xvfb-run" "$work/out" || fail "--help does not say how to run without a display"

run -- --no-such-option
[ "$status" -eq 2 ] || fail "an unknown option: exit status $status, not 2 (a usage error)"
grep -q -- "--no-such-option" "$work/err" || fail "the error does not name the unknown option"

# No display at all, a display nobody serves, a platform Qt does not have: each line
# names its cause.
while IFS='|' read -r setting cause; do
  what=${setting:-no display}
  run ${setting:+"$setting"} --
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: not one line"
  grep -q "^$name: no display" "$work/err" || fail "$what: the line does not say there is no display"
  grep -qF "$cause" "$work/err" || fail "$what: the line does not name the cause ($cause)"
  grep -q "xvfb-run" "$work/err" || fail "$what: the line does not say how to run it"
  grep -q "QT_QPA_PLATFORM=offscreen" "$work/err" || fail "$what: the line does not name the offscreen platform"
  [ ! -s "$work/out" ] || fail "$what: printed on standard output"
done <<'CASES'
|DISPLAY is not set
DISPLAY=:1999|:1999
QT_QPA_PLATFORM=no-such-platform|no-such-platform
CASES
echo "$name command line: --help, --version, unknown options and no display all fine"
