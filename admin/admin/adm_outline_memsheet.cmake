# The member property sheet and the pages every member sheet shares.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_sheetpage.cpp)
