#!/usr/bin/env bash
# scripts/run.sh — sets up the machine, builds the console's installation root (no tests or
# benchmarks; a tree the test command built is reused as it is), stages it
# and starts brolland.exe under Wine (on Xvfb when there is no display).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
export BUILD_DIR=${BUILD_DIR:-$top/build/win32}
. "$top/scripts/console-root.sh"
qor_stage_console
. "$top/scripts/wine-env.sh"
qor_wine_prefix
if [ -z "${DISPLAY:-}" ]; then
  . "$top/scripts/xvfb.sh"
  qor_start_xvfb
  trap 'qor_stop_xvfb' EXIT
  echo "no display: the console runs on Xvfb $DISPLAY (scripts/screenshot.sh shows it)" >&2
fi
export VAREZIVAD; VAREZIVAD=$(qor_windows_root)
cd "$QOR_ROOT_DIR/bin"
"$QOR_WINE" ./brolland.exe
