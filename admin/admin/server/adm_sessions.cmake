# The sessions and requests dialog in qor_server_win; its statements and the rows it shows are
# portable (admin/admin/admcore_sessions.cmake). Driven from the console's menu against a
# seeded server with a second log-in in another process.
target_sources(qor_server_win PRIVATE ${CMAKE_CURRENT_LIST_DIR}/adm_sessions.cpp ${CMAKE_CURRENT_LIST_DIR}/sec_locks.cpp)

qor_add_gtest(test_sessions_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_sessions_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_sessions.rc
  LIBS qor_console_harness qor_messages WIN32_ONLY)
target_include_directories(test_sessions_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/admin/partition)
add_dependencies(test_sessions_win test_console_res tollrick morvath quillane qorapin ss32d25 qoryarl libyarl)

# The dialog opened on 5,000 sessions against 5,000 connection records, into the grid
# (scripts/bench.sh).
qor_add_benchmark(bench_sessions_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bench_sessions_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_sessions.rc LIBS brolland_core)
target_include_directories(bench_sessions_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/admin/partition)
add_dependencies(bench_sessions_win tollrick morvath ss32d25)
