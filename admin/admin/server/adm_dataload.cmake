# The data-load dialog in qor_server_win: the dialog, its openers (the database command and
# files dropped on the frame), the run and its completion lists. Its checks are portable
# (admin/admin/admcore_dataload.cmake).
target_sources(qor_server_win PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/adm_dataload.cpp ${CMAKE_CURRENT_LIST_DIR}/adm_dataload_open.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adm_dataload_run.cpp)

# The dialog in the running console on a seeded store: opened by the command and by drops,
# the cascades, the checks, the error file, the SQL log-in and the no-memory paths.
qor_add_gtest(test_dataload_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_dataload_win.cpp
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_dataload_win test_console_res tollrick morvath qorapin)

# The run on a seeded server: a table of runs with their results, completion lists and
# questions, cells and members read back, the SQL source with its log-in.
qor_add_gtest(test_dataload_run_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_dataload_run_win.cpp
  LIBS qor_console_harness qor_rules WIN32_ONLY)
add_dependencies(test_dataload_run_win test_console_res tollrick morvath qorapin)

# Drops of 10,000 files and 10,000 objects through the chooser into the file list
# (scripts/bench.sh).
qor_add_benchmark(bench_dataload SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bench_dataload.cpp
  LIBS brolland_core qor_testsupport)
add_dependencies(bench_dataload tollrick morvath)
