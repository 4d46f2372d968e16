# The dimension build behind qORScanObject: portable, over the rules model and the outline
# model, so it is built and tested natively too (included after both are defined).
add_library(qor_dimbuild STATIC ${CMAKE_CURRENT_LIST_DIR}/qor_dimbuild.cpp)
target_include_directories(qor_dimbuild PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qor_dimbuild PUBLIC qor_rules qor_outline)

qor_add_gtest(test_dimbuild
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_dimbuild.cpp
  LIBS qor_dimbuild qor_outline_testgen)
target_include_directories(test_dimbuild PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests)

# Any data file's records through the build (the rules and file code with coverage).
qor_add_fuzzer(fuzz_dimbuild
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fuzz_dimbuild.cpp ${CMAKE_CURRENT_LIST_DIR}/qor_dimbuild.cpp
  LIBS qor_rules_fuzz qor_outline_testgen
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/tests/corpus_dimbuild)

# 10^5 new members into an outline of 10^5, by parent-child and by generation records.
qor_add_benchmark(bench_dimbuild
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bench_dimbuild.cpp
  LIBS qor_dimbuild qor_outline_testgen)
