# Sourced: builds the console and stages its installation root ($BUILD_DIR/root), laid out
# as VAREZIVAD expects: bin/ (program and libraries), locale/, client/, html/.
# Needs BUILD_DIR; sets QOR_ROOT_DIR and, once wine-env.sh is sourced, VAREZIVAD.
# qor_stage_console [targets...] builds the installation root's files (target deliverables:
# no tests, no benchmarks), or the targets named, in $BUILD_DIR as it is configured: a tree the
# test command built (in CI, warnings as errors) is reused, so nothing compiles again. Ninja's
# progress lines go to the terminal.
qor_stage_console() {
  local top; top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  [ $# -gt 0 ] || set -- deliverables
  BUILD_DIR="$BUILD_DIR" "$top/scripts/build.sh" win32 "$@"
  QOR_ROOT_DIR="$BUILD_DIR/root"
  mkdir -p "$QOR_ROOT_DIR/bin" "$QOR_ROOT_DIR/locale" "$QOR_ROOT_DIR/client" "$QOR_ROOT_DIR/html"
  # The program and every product library are copied to bin/ by the build itself.
  [ -f "$QOR_ROOT_DIR/bin/brolland.exe" ] || cp -u "$BUILD_DIR/bin/brolland.exe" "$QOR_ROOT_DIR/bin/"
}

# The root as the console sees it (a Windows path ending in a backslash).
qor_windows_root() {
  printf '%s\\' "$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$QOR_ROOT_DIR" 2>/dev/null)"
}
