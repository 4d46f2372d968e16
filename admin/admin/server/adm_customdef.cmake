# The custom definition managers and editors in qor_server_win; their statements and listings
# are portable (admin/admin/admcore_customdef.cmake). Driven from the console's menu against a
# seeded server, through the real admin-language library.
target_sources(qor_server_win PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/adm_customdef_mgr.cpp ${CMAKE_CURRENT_LIST_DIR}/adm_customdef_editor.cpp)

qor_add_gtest(test_customdef_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_customdef_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_customdef.rc
  LIBS qor_console_harness WIN32_ONLY)
target_include_directories(test_customdef_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/admin/partition)
add_dependencies(test_customdef_win test_console_res tollrick morvath qorapin ss32d25 qoryarl libyarl)

# The function manager's global entry over a listing of 10,000 definitions, into the grid
# (scripts/bench.sh).
qor_add_benchmark(bench_customdef_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bench_customdef_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_customdef.rc LIBS brolland_core)
target_include_directories(bench_customdef_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/admin/partition)
add_dependencies(bench_customdef_win tollrick morvath qorapin ss32d25)
