# The member property sheet's association, combination-alias and UDA pages.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_dimmap.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_memmap.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_aliascomb.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_userattr.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_attrpages.cpp)
endif()
