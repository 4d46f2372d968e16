#!/usr/bin/env bash
# Builds everything and runs every test: the Windows build under Wine and the native build
# of the portable code (sanitizers, fuzz targets).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" i686
"$top/scripts/build.sh" win32
"$top/scripts/build.sh" native
status=0
BUILD_DIR="$top/build/native" "$top/scripts/ctest.sh" native || status=1
BUILD_DIR="$top/build/win32" "$top/scripts/ctest.sh" win32 || status=1
exit $status
