#!/usr/bin/env bash
# scripts/fuzz.sh [seconds] [target...]
# Runs the fuzz targets of the native tree long, each from its seed corpus: every target
# when none is named, 600 seconds each unless told, as many at once as there are cores.
# Under scripts/test.sh the same targets run for QOR_FUZZ_SECONDS (2) seconds each, four
# times as long for readers of outside files (OUTSIDE_FILES in their qor_add_fuzzer call).
# Each target's output goes to build/native/fuzz-logs/<target>.log; findings are written
# beside its working corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=600
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
"$top/scripts/build.sh" native
cd "$top/build/native"
mkdir -p fuzz-logs
# Each fuzz test's name and command line from CTest, with the seconds replaced.
mapfile -t lines < <(ctest --show-only=json-v1 -L fuzz | python3 -c '
import json, shlex, sys
seconds, wanted = sys.argv[1], set(sys.argv[2:])
for test in json.load(sys.stdin)["tests"]:
    if not wanted or test["name"] in wanted:
        print(test["name"], shlex.join(test["command"][:-1] + [seconds]))
' "$seconds" "$@")
[ ${#lines[@]} -gt 0 ] || { echo "fuzz.sh: no fuzz target matches: $*" >&2; exit 2; }
rm -f fuzz-logs/*.status
for line in "${lines[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  name=${line%% *}
  echo "fuzz.sh: $name for $seconds s"
  ( rc=0; eval "${line#* }" > "fuzz-logs/$name.log" 2>&1 || rc=$?; echo $rc > "fuzz-logs/$name.status" ) &
done
wait
failed=()
for line in "${lines[@]}"; do
  name=${line%% *}
  [ "$(cat "fuzz-logs/$name.status" 2>/dev/null)" = 0 ] || failed+=("$name")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]} (see build/native/fuzz-logs/)"; exit 1
fi
echo "fuzz.sh: ${#lines[@]} targets ran clean for $seconds s each"
