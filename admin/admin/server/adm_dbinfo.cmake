# The database information dialog and the application information and settings dialogs in
# qor_server_win; their record reading is portable (admin/admin/admcore_dbinfo.cmake). The
# dialogs driven in the running console against a seeded server; the test program holds the
# grids' header strings.
target_sources(qor_server_win PRIVATE ${CMAKE_CURRENT_LIST_DIR}/adm_dbinfo.cpp ${CMAKE_CURRENT_LIST_DIR}/adm_appinfo.cpp)

qor_add_gtest(test_dbinfo_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_dbinfo_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_dbinfo.rc
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_dbinfo_win test_console_res tollrick morvath qorapin ss32d25 globlc32)
