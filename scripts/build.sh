#!/usr/bin/env bash
# scripts/build.sh <win32|i686|native|bench> [targets...]
#   win32   the Windows build whose tests run under Wine here: i686 where the kernel runs
#           32-bit programs, otherwise the same sources built for x86_64 and 64-bit Wine
#   i686    the 32-bit deliverables (brolland.exe, wembrick.dll, tiffek.dll and the rest)
#   native  portable code and its tests with AddressSanitizer/UBSan, and the fuzz targets
#   bench   portable code optimised, for benchmarks
# Configures once and builds; BUILD_DIR overrides where the tree goes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/wine-bits.sh"
kind=${1:?usage: build.sh win32|i686|native|bench [targets...]}; shift
BUILD_DIR=${BUILD_DIR:-$top/build/$kind}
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
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$top" -B "$BUILD_DIR" -G Ninja -DQOR_WERROR=$werror "${args[@]}" >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" --target "$@"
else
  cmake --build "$BUILD_DIR"
fi
