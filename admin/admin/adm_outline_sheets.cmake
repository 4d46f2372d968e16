# The outline editor's property-sheet controls and the attribute naming sheet.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_tabctrl.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_attrsheet.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE
    ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_tabctrl.cpp
    ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_attrsheet.cpp)
endif()
