#!/usr/bin/env bash
# scripts/ctest.sh <win32|native> [ctest args...]
# Runs CTest on a built tree; for win32 with its own Xvfb display and one wineserver kept
# running for the whole run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: ctest.sh win32|native [ctest args]}; shift
export BUILD_DIR=${BUILD_DIR:-$top/build/$kind}
if [ "$kind" = win32 ]; then
  . "$top/scripts/wine-env.sh"
  . "$top/scripts/xvfb.sh"
  qor_start_xvfb
  trap '"$WINESERVER" -k 2>/dev/null || true; qor_stop_xvfb' EXIT
  qor_wine_prefix
  "$WINESERVER" -p
  # Tests run without a window manager: unmanaged windows spare Wine its wait for one at
  # every unmapped top-level window.
  if [ ! -f "$WINEPREFIX/.qor-unmanaged" ]; then
    "$QOR_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    touch "$WINEPREFIX/.qor-unmanaged"
  fi
fi
cd "$BUILD_DIR"
# Windows tests drive real windows on one display, where activation and focus are shared
# between processes: they run one at a time.
jobs=$(nproc); [ "$kind" = win32 ] && jobs=1
ctest --output-on-failure -j"$jobs" "$@"
