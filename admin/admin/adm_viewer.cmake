# The log and report viewer, the log commands with their date dialog, and the printing of
# text windows and report output, with their tests and benchmark.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_logview.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_logcmds.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_printtext.cpp)
target_include_directories(brolland_core PUBLIC ${CMAKE_SOURCE_DIR}/platform/pics32)

target_sources(test_console PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_viewer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_printtext.cpp)
add_dependencies(test_console pics32)

# Report output of 100,000 lines printed to a recording printer.
qor_add_benchmark(bench_printtext
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_printtext.cpp
  LIBS brolland_core)
