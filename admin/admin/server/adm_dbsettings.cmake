# The database settings sheet in qor_server_win; its record work is portable
# (admin/admin/admcore_dbsettings.cmake). The sheet driven in the running console against a
# seeded server.
target_sources(qor_server_win PRIVATE ${CMAKE_CURRENT_LIST_DIR}/adm_dbsettings.cpp)

qor_add_gtest(test_dbsettings_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_dbsettings_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_dbsettings.rc
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_dbsettings_win test_console_res tollrick morvath qorapin ss32d25)
