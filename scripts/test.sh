#!/usr/bin/env bash
# Builds everything and runs every test: the shipped files (i686, warnings as errors in CI),
# the Windows build with its tests under Wine, and the native build of the portable code
# (sanitizers, fuzz targets). Prints how long each phase took.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
phases=()
phase() {
  local name=$1 start=$SECONDS; shift
  local rc=0
  "$@" || rc=$?
  phases+=("$(printf '%-16s %5d s%s' "$name" $((SECONDS - start)) "$([ $rc = 0 ] || echo '  FAILED')")")
  return $rc
}
export QOR_CTEST_COUNTS=$(mktemp)
report() {
  printf '\nPhases (%d cores):\n' "$(nproc)"; printf '  %s\n' "${phases[@]}"
  awk '{ total += $1; failed += $2 } END { if (NR) printf "\ntests: %d passed, %d failed\n", total - failed, failed }' "$QOR_CTEST_COUNTS"
  rm -f "$QOR_CTEST_COUNTS"
}
trap report EXIT

phase setup "$top/scripts/setup.sh"
phase "build i686" "$top/scripts/build.sh" i686
phase "build win32" "$top/scripts/build.sh" win32
phase "build native" "$top/scripts/build.sh" native
status=0
phase "tests native" env BUILD_DIR="$top/build/native" "$top/scripts/ctest.sh" native || status=1
phase "tests win32" env BUILD_DIR="$top/build/win32" "$top/scripts/ctest.sh" win32 || status=1
exit $status
