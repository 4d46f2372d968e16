# The calc checker in the console: its services (the connection of the editor's own server,
# the active child's names, the client library's activation and function list) and their
# Wine tests on the embedded server.
target_sources(brolland_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/calc/clb_console.cpp)
target_link_libraries(brolland_core PUBLIC qor_calc)

# The calc script editor window (scripts and member formulas), its commands and settings,
# with its resource library tormaveld.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/calc/clb_editor.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/calc/clb_commands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/calc/clb_verify.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/calc/clb_scopedlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/calc/clb_find.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/calc/clb_template.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/calc/clb_member.cpp)
target_include_directories(brolland_core PUBLIC ${CMAKE_SOURCE_DIR}/platform/tormaveld)
add_dependencies(brolland_core tormaveld)

qor_add_gtest(test_calc_win
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/console_harness.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/calc/tests/test_calc_console.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/calc/tests/test_calc_editor.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/calc/tests/test_calc_verify.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/calc/tests/test_calc_find.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/calc/tests/test_calc_member.cpp
  LIBS brolland_core qor_testsupport WIN32_ONLY)
if(TARGET test_calc_win)
  add_dependencies(test_calc_win test_console_res tollrick morvath qorapin tormaveld qormbrn)
  target_include_directories(test_calc_win PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(test_calc_win PRIVATE QOR_RESOURCE_BIN="${CMAKE_BINARY_DIR}/bin")
endif()

# Opening and saving scripts of 64 KB, 1 MB and 10 MB in the editor window.
qor_add_benchmark(bench_calc_editor
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/calc/tests/bench_calc_editor.cpp
  LIBS brolland_core)

# Replace All of 10,000 matches in a 1 MB script and a Find through it, in the editor window.
qor_add_benchmark(bench_calc_find
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/calc/tests/bench_calc_find.cpp
  LIBS brolland_core)

# The member pane's search through a dimension of 100,000 members, in the editor window.
qor_add_benchmark(bench_calc_member
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/calc/tests/bench_calc_member.cpp
  LIBS brolland_core)
add_dependencies(bench_calc_member tormaveld qormbrn)
