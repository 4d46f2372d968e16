# The log viewer's line table, log dates and time formats, and the printing page model with
# the report line splitter, with their tests, fuzz target and benchmark.
target_sources(qor_admcore PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_logindex.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_printpage.cpp)
target_sources(test_admcore PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_logindex.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_printpage.cpp)

qor_add_fuzzer(fuzz_viewer
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz_viewer.cpp ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_logindex.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_printpage.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/corpus_viewer)
if(TARGET fuzz_viewer)
  target_include_directories(fuzz_viewer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/core)
endif()

qor_add_benchmark(bench_logindex
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_logindex.cpp
  LIBS qor_admcore)
