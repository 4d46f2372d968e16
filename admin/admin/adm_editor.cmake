# Console services for editors: MDI children, object names, list drawing, print setup.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_mdichild.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_objname.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_listdraw.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_editsel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_print.cpp)
target_sources(test_console PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_editor.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_editor_windows.cpp)
