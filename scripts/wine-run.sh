#!/usr/bin/env bash
# Runs one Windows program of a build tree under Wine (CTest's emulator for the win32 build).
set -euo pipefail
exe="$1"; shift
if [ -z "${BUILD_DIR:-}" ]; then
  d=$(cd "$(dirname "$exe")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  BUILD_DIR=$d
fi
. "$(dirname "$0")/wine-env.sh"
qor_wine_prefix
export VAREZIVAD="${VAREZIVAD:-$("$QOR_WINE" winepath -w "$BUILD_DIR/root" 2>/dev/null)\\}"
exec "$QOR_WINE" "$exe" "$@"
