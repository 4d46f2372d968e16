#!/usr/bin/env bash
# contact-sheet.sh <output folder> [win32 build folder]
# Shows every dialog and property page of wembrick.DLL, and a sheet of all its icons,
# cursors and bitmaps, under Xvfb and Wine; writes one PNG per window and contact-sheet.png.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
out=${1:?usage: contact-sheet.sh <output folder> [win32 build folder]}
export BUILD_DIR=${2:-${BUILD_DIR:-$top/build/win32}}
bin=$BUILD_DIR/bin
for f in wembrick.dll wembrick_show.exe; do
  [ -f "$bin/$f" ] || { echo "$bin/$f is missing: build the win32 targets wembrick and wembrick_show" >&2; exit 2; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)

. "$top/scripts/wine-env.sh"
. "$top/scripts/xvfb.sh"
qor_start_xvfb
shown=
cleanup() {
  [ -n "$shown" ] && kill "$shown" 2>/dev/null
  "$WINESERVER" -k 2>/dev/null || true
  qor_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
qor_wine_prefix
"$WINESERVER" -p 60 >/dev/null 2>&1
# Without a window manager the captions are drawn by Wine itself.
"$QOR_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1

dialogs="OUT_ALIASEDIT OUT_CLEARALIAS OUT_CONFIRM OUT_COPYALIAS OUT_CREATEALIAS OUT_CREATEDB
  OUT_DATASTORAGE OUT_DELETEALIAS OUT_DIMADDDELETE OUT_DTSINFO OUT_EXPORTALIAS OUT_FINDDLG
  OUT_GENCUR OUT_GLNAMES OUT_IMPORTALIAS OUT_OUTUPDATE OUT_PRINT OUT_PRINTABORT
  OUT_RENAMEALIAS OUT_REPLACEDLG OUT_RESTRUCTURE OUT_SETALIAS OUT_UNKNOWNS OUT_VERIFY
  1300 1301 1302 1303 1304 1305 2000 2001 2002 2003"

# shot <png name> <wembrick_show arguments...>: shows one window and crops it from the screen.
shot() {
  local png=$1; shift
  local rect=$work/rect
  rm -f "$rect"
  (cd "$bin" && exec "$QOR_WINE" wembrick_show.exe "$@" "$("$QOR_WINE" winepath -w "$rect" 2>/dev/null)" $extra) >/dev/null 2>&1 &
  shown=$!
  for _ in $(seq 200); do [ -s "$rect" ] && break; sleep 0.1; done
  if [ ! -s "$rect" ]; then
    echo "no window for $png" >&2
  else
    sleep 0.4
    read -r x y w h < "$rect"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$png.png"
    echo "$png.png"
  fi
  kill "$shown" 2>/dev/null || true
  wait "$shown" 2>/dev/null || true
  shown=
}

extra=
for d in $dialogs; do shot "dialog-$d" dialog "$d"; done
# The member page with the controls it shows only for some members.
extra=--hidden
shot "dialog-1300-all-controls" dialog 1300
extra=
shot "images" images

montage -font DejaVu-Sans -pointsize 11 -label '%t' "$out"/dialog-*.png -tile 5x -geometry '+6+6' \
  -background '#d8d8d8' "$out/contact-sheet.png"
echo "contact-sheet.png"
