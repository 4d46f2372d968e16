#!/usr/bin/env bash
# scripts/build.sh <win32|i686|native|bench> [targets...]
#   win32   the Windows build whose tests run under Wine here: i686 where the kernel runs
#           32-bit programs, otherwise the same sources built for x86_64 and 64-bit Wine
#   i686    the 32-bit deliverables (brolland.exe, wembrick.dll, tiffek.dll and the stand-ins
#           they load) with nothing else; where win32 is i686 too, in the win32 tree
#   native  portable code and its tests with AddressSanitizer/UBSan, and the fuzz targets
#   bench   portable code optimised, for benchmarks
# Configures once and builds; BUILD_DIR overrides where the tree goes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/wine-bits.sh"
kind=${1:?usage: build.sh win32|i686|native|bench [targets...]}; shift
tree=$kind
[ "$kind" = i686 ] && [ "$(qor_wine_bits)" = 32 ] && tree=win32
BUILD_DIR=${BUILD_DIR:-$top/build/$tree}
werror=OFF; [ -n "${CI:-}" ] && werror=ON
case $kind in
  win32)
    if [ "$(qor_wine_bits)" = 32 ]; then tc=i686; else tc=x86_64; fi
    args=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw-$tc.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  i686)   args=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  native) args=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON) ;;
  bench)  args=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Release -DQOR_SANITIZE=OFF) ;;
  *) echo "unknown build kind $kind" >&2; exit 2 ;;
esac
# A tree configured for another toolchain is rebuilt from scratch.
if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
  want=$(printf '%s\n' "${args[@]}" | sed -n 's/^-DCMAKE_TOOLCHAIN_FILE=//p')
  have=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
  [ "$want" = "$have" ] || rm -rf "$BUILD_DIR"
fi
# ccache, when installed, keeps compiled objects across trees and runs. Precompiled headers
# are made in the build just before their users compile, hence the sloppiness about their
# time stamps and about macros they hold.
if command -v ccache >/dev/null 2>&1; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Paths inside the clone count relative to it, so that every clone of the tree (CI makes a
  # fresh one for each run) finds what an earlier one compiled.
  export CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=true
fi
# In CI warnings are errors: a tree configured without that (by scripts/run.sh, say) is
# configured again. Outside CI a tree keeps its setting, so that scripts/run.sh reuses what
# the test command built instead of compiling it again with other flags.
if [ "$werror" = ON ] && [ -f "$BUILD_DIR/CMakeCache.txt" ] &&
   grep -q '^QOR_WERROR:BOOL=OFF$' "$BUILD_DIR/CMakeCache.txt"; then
  cmake -S "$top" -B "$BUILD_DIR" -DQOR_WERROR=ON >/dev/null
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$top" -B "$BUILD_DIR" -G Ninja -DQOR_WERROR=$werror "${args[@]}" >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" --target "$@"
elif [ "$kind" = i686 ]; then
  # What ships: the programs, libraries and stand-ins of the installation root. Where the
  # Windows test tree is itself i686, this is that tree.
  cmake --build "$BUILD_DIR" --target deliverables
else
  cmake --build "$BUILD_DIR"
fi
