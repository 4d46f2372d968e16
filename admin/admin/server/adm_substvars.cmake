# The substitution-variables and location-alias dialogs in qor_server_win; their pending lists
# are portable (admin/admin/admcore_pending.cmake). The dialogs driven in the running console
# against a seeded server.
target_sources(qor_server_win PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/adm_substvars.cpp ${CMAKE_CURRENT_LIST_DIR}/adm_localias.cpp)
target_include_directories(qor_server_win PUBLIC ${CMAKE_SOURCE_DIR}/platform/morvath)

qor_add_gtest(test_substvars_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_substvars_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_substvars.rc
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_substvars_win test_console_res tollrick morvath qorapin)
