#!/usr/bin/env bash
# Builds the benchmarks natively (optimised) and under Wine, and runs each at full size; they
# print their own figures. Arguments go to every benchmark (--quick: the small sizes the test
# run uses).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" bench
for b in "$top"/build/bench/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== native: $(basename "$b")"; "$b" "$@"
done
"$top/scripts/build.sh" win32
# The Windows benchmarks draw windows: a private display for them.
. "$top/scripts/xvfb.sh"
qor_start_xvfb
trap qor_stop_xvfb EXIT
for b in "$top"/build/win32/bin/bench_*.exe; do
  [ -f "$b" ] || continue
  echo "== wine: $(basename "$b")"; BUILD_DIR="$top/build/win32" "$top/scripts/wine-run.sh" "$b" "$@"
done
