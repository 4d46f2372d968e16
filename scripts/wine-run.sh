#!/usr/bin/env bash
# Runs one Windows program of a build tree under Wine (CTest's emulator for the win32 build).
# With QOR_WINE_ISOLATE set (scripts/ctest.sh sets it) the program gets a Wine prefix, a
# wineserver and an Xvfb display of its own, so programs run side by side without sharing
# activation, focus, clipboard or registry.
set -euo pipefail
exe="$1"; shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${BUILD_DIR:-}" ]; then
  d=$(cd "$(dirname "$exe")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  BUILD_DIR=$d
fi
. "$here/wine-env.sh"
# Wine shows the host's root as drive Z:.
export VAREZIVAD="${VAREZIVAD:-Z:$(printf '%s' "$BUILD_DIR/root" | tr / '\\')\\}"
if [ -z "${QOR_WINE_ISOLATE:-}" ]; then
  qor_wine_prefix
  exec "$QOR_WINE" "$exe" "$@"
fi

. "$here/xvfb.sh"
mkdir -p "$BUILD_DIR/wineprefixes"
WINEPREFIX=$(mktemp -d "$BUILD_DIR/wineprefixes/$(basename "$exe" .exe).XXXX")
export WINEPREFIX
qor_wine_private_prefix "$WINEPREFIX"
status=0
finish() {
  "$WINESERVER" -k 2>/dev/null || true
  qor_stop_xvfb
  # A failed program's prefix stays for a look at what it left.
  [ "$status" = 0 ] && rm -rf "$WINEPREFIX"
  return 0
}
trap finish EXIT
qor_start_xvfb
"$QOR_WINE" "$exe" "$@" || status=$?
exit $status
