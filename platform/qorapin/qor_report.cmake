# The report evaluator: portable code over the outline library's read outline, built
# natively for its tests, fuzzer and benchmark, and compiled into the DLL's report calls.
add_library(qor_report_eval STATIC ${CMAKE_CURRENT_SOURCE_DIR}/qor_report_eval.cpp)
target_include_directories(qor_report_eval PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_report_eval PUBLIC qorotln_portable gc_chars)

set(QOR_REPORT_FIXTURE ${CMAKE_BINARY_DIR}/platform/qorotln/otl_fixture_text.inc)
qor_add_gtest(test_report_eval
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_report_eval.cpp
          ${CMAKE_SOURCE_DIR}/platform/qorotln/tests/otl_fixture.cpp
  LIBS qor_report_eval)
target_include_directories(test_report_eval PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorotln/tests)
target_compile_definitions(test_report_eval PRIVATE QOR_FIXTURE_FILE="${QOR_REPORT_FIXTURE}")

qor_add_fuzzer(fuzz_report_eval
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz_report_eval.cpp
          ${CMAKE_SOURCE_DIR}/platform/qorotln/tests/otl_fixture.cpp
  LIBS qor_report_eval
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/report_corpus)
if(TARGET fuzz_report_eval)
  target_include_directories(fuzz_report_eval PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorotln/tests)
  target_compile_definitions(fuzz_report_eval PRIVATE QOR_FIXTURE_FILE="${QOR_REPORT_FIXTURE}")
endif()

qor_add_benchmark(bench_report_eval
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_report_eval.cpp
  LIBS qor_report_eval)
