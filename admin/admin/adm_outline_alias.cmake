# The outline editor's alias-table commands and dialogs and the combination-alias dialog.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_aliasdlg.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_aliasedit.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_alias_win.cpp)
endif()
