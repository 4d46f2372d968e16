#!/usr/bin/env bash
# scripts/screenshot.sh [out-dir] [xdotool steps...]
# Starts the installed console on its own Xvfb display, takes splash.png while the splash
# is up and frame.png once the main frame shows, then runs each xdotool step (one quoted
# argument each, e.g. "key alt+f") and takes step-N.png after it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build/screenshots}; [ $# -gt 0 ] && shift
mkdir -p "$out"
export BUILD_DIR=${BUILD_DIR:-$top/build/win32}
. "$top/scripts/console-root.sh"
qor_stage_console
# A prefix of its own, so that stopping its wineserver leaves test runs alone.
export QOR_WINEPREFIX=${QOR_WINEPREFIX:-$BUILD_DIR/wineprefix-screens}
. "$top/scripts/wine-env.sh"
. "$top/scripts/xvfb.sh"
qor_wine_prefix
qor_start_xvfb
console_pid=
cleanup() {
  [ -n "$console_pid" ] && kill "$console_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
  qor_stop_xvfb
}
trap cleanup EXIT
"$WINESERVER" -p
export VAREZIVAD; VAREZIVAD=$(qor_windows_root)
(cd "$QOR_ROOT_DIR/bin" && exec "$QOR_WINE" ./brolland.exe) &
console_pid=$!
shoot() { import -window root "$out/$1"; echo "$out/$1"; }
# The splash is the console's first visible window; the frame follows once the clock's
# second has moved on by two.
for _ in $(seq 300); do
  xdotool search --onlyvisible --class 'brolland.exe' >/dev/null 2>&1 && break
  sleep 0.05
done
sleep 0.3
shoot splash.png
sleep 4
shoot frame.png
n=0
for step in "$@"; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  xdotool $step
  sleep 1
  shoot "step-$n.png"
done
