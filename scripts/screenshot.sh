#!/usr/bin/env bash
# scripts/screenshot.sh [out-dir] [xdotool steps...]
# Starts the installed console on its own Xvfb display, takes splash.png while the splash
# is up and frame.png once the main frame shows, then runs each xdotool step (one quoted
# argument each, e.g. "key alt+f") and takes step-N.png after it.
#
# scripts/screenshot.sh --scenes [--out out-dir] [scene...]
# Runs the named scenes of scripts/shots/ (all of them when none is named), each on a
# freshly seeded server store with a console of its own, driven by keys and clicks as a
# user would; each scene saves the pictures its file names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
scenes=
if [ "${1:-}" = --scenes ]; then
  scenes=yes; shift
  out=$top/build/screenshots
  if [ "${1:-}" = --out ]; then out=${2:?--out needs a folder}; shift 2; fi
else
  out=${1:-$top/build/screenshots}; [ $# -gt 0 ] && shift
fi
mkdir -p "$out"
export BUILD_DIR=${BUILD_DIR:-$top/build/win32}
. "$top/scripts/console-root.sh"
# The whole tree: some scenes draw their pictures from Wine tests and demo hosts.
qor_stage_console all >/dev/null
# A prefix of its own, so that stopping its wineserver leaves test runs alone; the scenes'
# prefix has Wine draw the title bars itself (there is no window manager).
if [ -n "$scenes" ]; then
  export QOR_WINEPREFIX=${QOR_WINEPREFIX:-$BUILD_DIR/wineprefix-scenes}
else
  export QOR_WINEPREFIX=${QOR_WINEPREFIX:-$BUILD_DIR/wineprefix-screens}
fi
. "$top/scripts/wine-env.sh"
. "$top/scripts/xvfb.sh"
qor_wine_prefix
qor_start_xvfb
console_pid=
cleanup() {
  [ -n "$console_pid" ] && kill "$console_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
  qor_stop_xvfb
}
trap cleanup EXIT
"$WINESERVER" -p
if [ -n "$scenes" ]; then
  if [ ! -f "$WINEPREFIX/.qor-unmanaged" ]; then
    "$QOR_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    touch "$WINEPREFIX/.qor-unmanaged"
  fi
  out=$(cd "$out" && pwd)
  [ $# -gt 0 ] || set -- login firstsession browser client-browser progress tabstrip objects grid octogrid transfer memberlist attrsheet viewer calceditor composer outline search report aliastext composerframe composertree outconfirm calcfind currency calcsubstvar storage ruleseditor outlinedraw outprint outlinebars rulesfields outupdate rulessettings rulesrecords aliastables attrpages memsheet partitionboxes composermenus usersgroups composerquery substvars dataload dataloadrun filtereditor composerdrag memberselect composerpanes serverinfo partitionmanager filters dbsettings composertiles access dbinfo composersort composerfind composermembers dbops composersubset inactiveusers security locks sessions customdefs partitioninfo partitionrepair partitionwizard partitionconnect replicate otlsync composerfilter composerqueryfile composerolder composerapply partitionwizardpages partitionvalidate servertexts
  failed=
  for scene in "$@"; do
    [ -f "$top/scripts/shots/$scene.sh" ] || { echo "no scene $scene (scripts/shots/$scene.sh)" >&2; failed=yes; continue; }
    # Each scene in a shell of its own: a failed step ends that scene only (the shell is
    # not a tested command, so that -e holds inside it).
    set +e
    (
      set -euo pipefail
      SHOTS_SCENE=$scene SHOTS_OUT=$out
      . "$top/scripts/shots/lib.sh"
      trap shots_stop_console EXIT
      . "$top/scripts/shots/$scene.sh"
    )
    status=$?
    set -e
    [ "$status" = 0 ] || { echo "scene $scene failed" >&2; failed=yes; }
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    "$WINESERVER" -p
  done
  [ -z "$failed" ]
  exit
fi
export VAREZIVAD; VAREZIVAD=$(qor_windows_root)
(cd "$QOR_ROOT_DIR/bin" && exec "$QOR_WINE" ./brolland.exe) &
console_pid=$!
shoot() { import -window root "$out/$1"; echo "$out/$1"; }
# The splash is the console's first visible window; the frame follows once the clock's
# second has moved on by two.
for _ in $(seq 300); do
  xdotool search --onlyvisible --class 'brolland.exe' >/dev/null 2>&1 && break
  sleep 0.05
done
sleep 0.3
shoot splash.png
sleep 4
shoot frame.png
n=0
for step in "$@"; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  xdotool $step
  sleep 1
  shoot "step-$n.png"
done
