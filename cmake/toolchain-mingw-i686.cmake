# The 32-bit Windows build: the deliverables as they ship.
set(QOR_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
