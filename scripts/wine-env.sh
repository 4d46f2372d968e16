# Sourced: the Wine environment of one build tree. Needs BUILD_DIR.
. "$(dirname "${BASH_SOURCE[0]}")/wine-bits.sh"
if [ -z "${QOR_WINE_BITS:-}" ] && [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
  if grep -q 'CMAKE_TOOLCHAIN_FILE.*x86_64' "$BUILD_DIR/CMakeCache.txt"; then QOR_WINE_BITS=64
  elif grep -q 'CMAKE_TOOLCHAIN_FILE.*i686' "$BUILD_DIR/CMakeCache.txt"; then QOR_WINE_BITS=32; fi
fi
QOR_WINE_BITS=$(qor_wine_bits)
if [ "$QOR_WINE_BITS" = 64 ]; then
  export WINEARCH=win64 WINESERVER=/usr/lib/wine/wineserver64
  QOR_WINE=/usr/lib/wine/wine64
else
  export WINEARCH=win32 WINESERVER=/usr/lib/wine/wineserver32
  QOR_WINE=/usr/lib/wine/wine
fi
export WINEPREFIX="${QOR_WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;ctl3d32=n,b;winemenubuilder.exe=d}"

# A prefix is prepared once per machine into a template, and each build tree copies it.
# The template's name carries its own version: bump it when what goes into it changes.
QOR_WINE_TEMPLATE="${QOR_WINE_TEMPLATE:-${XDG_CACHE_HOME:-$HOME/.cache}/qorvane/wine$QOR_WINE_BITS-$($QOR_WINE --version 2>/dev/null | tr -c 'A-Za-z0-9.\n' _)-t3}"

qor_make_wine_template() {
  local t="$QOR_WINE_TEMPLATE"
  [ -f "$t/.qor-ready" ] && return 0
  mkdir -p "$(dirname "$t")"
  (
    flock 9
    [ -f "$t/.qor-ready" ] && exit 0
    echo "wine: preparing the prefix template $t (once per machine)" >&2
    rm -rf "$t.tmp"; mkdir -p "$t.tmp"
    WINEPREFIX="$t.tmp" "$QOR_WINE" wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX="$t.tmp" "$WINESERVER" -w
    local reg="$t.tmp/qor-fonts.reg"
    {
      printf 'Windows Registry Editor Version 5.00\r\n\r\n'
      printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
      printf '"ＭＳ Ｐゴシック"="IPAPGothic"\r\n'
      printf '"ＭＳ ゴシック"="IPAGothic"\r\n'
      printf '"ＭＳ 明朝"="IPAMincho"\r\n'
      printf '"ＭＳ Ｐ明朝"="IPAPMincho"\r\n'
      printf '"MS PGothic"="IPAPGothic"\r\n'
      printf '"MS Gothic"="IPAGothic"\r\n'
      printf '"MS UI Gothic"="IPAPGothic"\r\n'
      printf '"MS Shell Dlg"="IPAPGothic"\r\n'
      printf '"MS Shell Dlg 2"="IPAPGothic"\r\n'
      printf '"MS Sans Serif"="IPAPGothic"\r\n'
      printf '"System"="IPAPGothic"\r\n\r\n'
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$reg"
    WINEPREFIX="$t.tmp" "$QOR_WINE" regedit /S "$reg" >/dev/null 2>&1
    # Tests run without a window manager: unmanaged windows spare Wine its wait for one at
    # every unmapped top-level window.
    WINEPREFIX="$t.tmp" "$QOR_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # A crash ends the program with a backtrace on its console instead of a dialog that
    # waits for a click, so that a crashing test fails at once rather than at its time-out.
    WINEPREFIX="$t.tmp" "$QOR_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    WINEPREFIX="$t.tmp" "$WINESERVER" -w
    qor_add_marlett "$t.tmp"
    touch "$t.tmp/.qor-ready"
    rm -rf "$t"; mv "$t.tmp" "$t"
  ) 9>"$t.lock"
}

# Wine draws the caption buttons with the Marlett font; this Wine does not find the copy in
# its data folder, so a prefix gets its own.
qor_add_marlett() {
  local marlett=/usr/share/wine/fonts/marlett.ttf
  if [ -f "$marlett" ] && ! [ -f "$1/drive_c/windows/Fonts/marlett.ttf" ]; then
    mkdir -p "$1/drive_c/windows/Fonts"
    cp "$marlett" "$1/drive_c/windows/Fonts/"
  fi
}

# The build tree's own prefix, copied from the template.
qor_wine_prefix() {
  if ! [ -f "$WINEPREFIX/.qor-ready" ] || ! [ -f "$WINEPREFIX/.qor-$WINEARCH" ]; then
    qor_make_wine_template
    rm -rf "$WINEPREFIX"; mkdir -p "$(dirname "$WINEPREFIX")"
    cp -a "$QOR_WINE_TEMPLATE" "$WINEPREFIX"
    touch "$WINEPREFIX/.qor-$WINEARCH"
  fi
  qor_add_marlett "$WINEPREFIX"
}

# A private prefix in folder $1 for one test program, made in a moment: the template's
# programs and libraries are linked, not copied; every other file (registry, profiles,
# inf files), which Wine may rewrite in place, is a copy of its own.
qor_wine_private_prefix() {
  local p=$1
  qor_make_wine_template
  rm -rf "$p"; mkdir -p "$(dirname "$p")"
  if ! cp -al "$QOR_WINE_TEMPLATE" "$p" 2>/dev/null; then
    rm -rf "$p"; cp -a "$QOR_WINE_TEMPLATE" "$p"; return 0
  fi
  find "$p" -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.nls' -o -name '*.sys' \
      -o -name '*.drv' -o -name '*.ocx' -o -name '*.acm' -o -name '*.cpl' -o -name '*.tlb' \
      -o -name '*.ds' -o -name '*.ttf' \) -print0 |
    while IFS= read -r -d '' f; do cp -p "$f" "$f.qor" && mv -f "$f.qor" "$f"; done
}

if [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
  echo "NOTE: i386 programs are registered to run through qemu here; 32-bit Wine hangs that way." >&2
  echo "NOTE: the Windows test build is x86_64 under 64-bit Wine on this machine; do not register qemu-i386." >&2
fi
