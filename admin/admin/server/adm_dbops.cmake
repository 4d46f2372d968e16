# The database operation dialogs: calculate, export, archive and restore, active alias table,
# default calculation and note.
target_sources(qor_server_win PRIVATE ${CMAKE_CURRENT_LIST_DIR}/adm_dbops.cpp ${CMAKE_CURRENT_LIST_DIR}/adm_dbcalc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adm_dbexport.cpp ${CMAKE_CURRENT_LIST_DIR}/adm_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adm_dbalias.cpp ${CMAKE_CURRENT_LIST_DIR}/adm_defcalc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adm_dbnote.cpp)

qor_add_gtest(test_dbops_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_dbops_win.cpp
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_dbops_win test_console_res tollrick morvath qorapin ss32d25)
