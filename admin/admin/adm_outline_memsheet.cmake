# The member property sheet and the pages every member sheet shares.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_sheetpage.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_meminfo.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_acctinfo.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_dimspecsheet.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE
    ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_dimspecsheet.cpp)
endif()
