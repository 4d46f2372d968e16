# The report-script editor, its runs to the viewer, the printer and a file, its dialogs and
# find and replace, with their tests and benchmark.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_report.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_reprun.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_repdlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_repfind.cpp)

target_sources(test_console PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_report.cpp)

# Sending, collecting and Replace all in the windows, the server's time left out.
qor_add_benchmark(bench_report
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_report.cpp
  LIBS brolland_core qor_testsupport)
add_dependencies(bench_report tollrick morvath)
