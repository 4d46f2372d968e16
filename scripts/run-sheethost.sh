#!/usr/bin/env bash
# scripts/run-sheethost.sh — sets up the machine, builds what the host needs (the installation
# root's programs, libraries and stand-ins, the query composer among them, and the spreadsheet
# host stand-in; no tests or benchmarks), stages the installation root, registers tiffek.dll
# and starts sheethost.exe under Wine (on Xvfb when there is no display), on the same embedded
# server as scripts/run.sh. Arguments go to sheethost.exe (/steps FILE and the others).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
export BUILD_DIR=${BUILD_DIR:-$top/build/win32}
. "$top/scripts/console-root.sh"
qor_stage_console deliverables sheethost
. "$top/scripts/wine-env.sh"
qor_wine_prefix
if [ -z "${DISPLAY:-}" ]; then
  . "$top/scripts/xvfb.sh"
  qor_start_xvfb
  trap 'qor_stop_xvfb' EXIT
  echo "no display: the host runs on Xvfb $DISPLAY" >&2
fi
export VAREZIVAD; VAREZIVAD=$(qor_windows_root)
cd "$BUILD_DIR/bin"
"$QOR_WINE" regsvr32 /s tiffek.dll
"$QOR_WINE" ./sheethost.exe "$@"
