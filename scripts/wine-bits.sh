# Sourced: which Windows build runs here. 32-bit Wine needs a kernel that runs 32-bit
# programs; where it cannot, the tests run the 64-bit build of the same sources. Emulating
# 32-bit Wine through qemu's user mode is not an option: it takes many minutes to prepare a
# prefix and then hangs.
qor_wine_bits() {
  if [ -n "${QOR_WINE_BITS:-}" ]; then echo "$QOR_WINE_BITS"
  elif [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then echo 64
  elif /usr/lib/wine/wineserver32 --version >/dev/null 2>&1; then echo 32
  else echo 64
  fi
}
