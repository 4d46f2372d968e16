# The same sources for 64-bit Windows, used to run the tests under 64-bit Wine on machines
# whose kernel runs no 32-bit programs.
set(QOR_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
