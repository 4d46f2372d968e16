# The server information sheet, the server settings dialog and the about box driven in the
# running console against seeded servers; the test program holds the sheet's own strings.
qor_add_gtest(test_serverinfo_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_serverinfo_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_serverinfo.rc
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_serverinfo_win test_console_res tollrick morvath qorapin ss32d25)

# Filling the Applications page with 1,000 applications of 10 databases (scripts/bench.sh).
qor_add_benchmark(bench_serverinfo SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bench_serverinfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_serverinfo.rc LIBS brolland_core)
add_dependencies(bench_serverinfo tollrick morvath qorapin ss32d25)
