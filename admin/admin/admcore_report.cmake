# The report editor's text work: send pieces, output line ends, search and replace, messages.
target_sources(qor_admcore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_reptext.cpp)
target_include_directories(qor_admcore PRIVATE ${CMAKE_SOURCE_DIR}/platform/globlc32)
target_sources(test_admcore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_reptext.cpp)

qor_add_fuzzer(fuzz_reptext
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz_reptext.cpp ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_reptext.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/corpus_reptext)
if(TARGET fuzz_reptext)
  target_include_directories(fuzz_reptext PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/core ${CMAKE_SOURCE_DIR}/platform/globlc32)
endif()

qor_add_benchmark(bench_reptext
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_reptext.cpp
  LIBS qor_admcore)
