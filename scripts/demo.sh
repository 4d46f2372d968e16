#!/usr/bin/env bash
# scripts/demo.sh — starts the console as scripts/run.sh does, on the two demo servers of the
# screenshots: "localhost" (scripts/shots/server.fixture) and "branch"
# (scripts/shots/branch.fixture) with their partitions and cells, in a store of their own
# (build/win32/demo-store, seeded afresh at every start). The supervisor "admin" of both
# servers gets the password in QORADMINPASSWORD, which must be set; it is written to no file
# that stays.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
password=${QORADMINPASSWORD:-}
if [ -z "$password" ]; then
  echo "demo.sh: set QORADMINPASSWORD to the password the demo servers' admin is to have" >&2
  exit 2
fi
case $password in
  *[[:space:]]*) echo "demo.sh: QORADMINPASSWORD cannot hold blanks" >&2; exit 2 ;;
esac
"$top/scripts/setup.sh"
export BUILD_DIR=${BUILD_DIR:-$top/build/win32}
. "$top/scripts/console-root.sh"
qor_stage_console deliverables qorseed
. "$top/scripts/wine-env.sh"
qor_wine_prefix
store=$BUILD_DIR/demo-store
rm -rf "$store"
mkdir -p "$store"
windows() { WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$1" 2>/dev/null; }
# The read-only user of server.fixture gets a password nobody needs.
reader=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
fixture=$(mktemp "$store/fixture.XXXXXX")
trap 'rm -f "$fixture"' EXIT
for name in server.fixture branch.fixture; do
  text=$(cat "$top/scripts/shots/$name")
  text=${text//@ADMINPASSWORD@/"$password"}
  text=${text//@READERPASSWORD@/"$reader"}
  printf '%s\n' "$text" > "$fixture"
  "$QOR_WINE" "$BUILD_DIR/bin/qorseed.exe" "$(windows "$fixture")" "$(windows "$store")\\" ||
    { echo "demo.sh: seeding $name failed" >&2; exit 1; }
done
rm -f "$fixture"
QORSTORE=$(windows "$store")
export QORSTORE
exec "$top/scripts/run.sh"
