#!/usr/bin/env bash
# scripts/ctest.sh <win32|native> [ctest args...]
# Runs CTest on a built tree, as many tests at once as there are cores, and prints the ten
# slowest at the end. Each Windows test program runs in a Wine prefix, wineserver and Xvfb
# display of its own (scripts/wine-run.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: ctest.sh win32|native [ctest args]}; shift
export BUILD_DIR=${BUILD_DIR:-$top/build/$kind}
if [ "$kind" = win32 ]; then
  . "$top/scripts/wine-env.sh"
  qor_make_wine_template
  export QOR_WINE_ISOLATE=1
fi
cd "$BUILD_DIR"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
repeat=()
# A Windows test that fails once is run once more: under Wine on a loaded machine a window
# event can come late. Each failed try stays in the log, and a case that hangs ends its
# program within minutes and lists its windows (tests/support/hang_watchdog.cpp).
[ "$kind" = win32 ] && repeat=(--repeat until-pass:2)
ctest --output-on-failure -j"$(nproc)" "${repeat[@]}" "$@" 2>&1 | tee "$log" || status=$?
echo "Slowest tests:"
sed -n -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9]+\.[0-9]+) sec$/\2 \1/p' "$log" |
  sort -rn | head -n 10 | awk '{ printf "  %8.2f s  %s\n", $1, $2 }'
# The counts, for a caller that adds up several runs (scripts/test.sh).
if [ -n "${QOR_CTEST_COUNTS:-}" ]; then
  sed -n -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2 \1/p' "$log" |
    tail -n 1 >> "$QOR_CTEST_COUNTS"
fi
exit $status
