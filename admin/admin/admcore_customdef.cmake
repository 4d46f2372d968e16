# The custom definition managers' and editors' portable part, in qor_admcore: the statements
# that list, create, drop and refresh definitions, the reading of the listings and the status
# texts. Its tests run each statement on the embedded server's interpreter natively.
set(CUSTOMDEF_DIR ${CMAKE_CURRENT_LIST_DIR}/server)
target_sources(qor_admcore PRIVATE ${CUSTOMDEF_DIR}/adm_customdef_text.cpp)
target_include_directories(qor_admcore PUBLIC ${CUSTOMDEF_DIR})

qor_add_gtest(test_customdef_text SOURCES ${CUSTOMDEF_DIR}/tests/test_customdef_text.cpp
  LIBS qor_admcore qor_yarl)

# The global entry of 10,000 definitions over 50 applications (scripts/bench.sh).
qor_add_benchmark(bench_customdef SOURCES ${CUSTOMDEF_DIR}/tests/bench_customdef.cpp LIBS qor_admcore qor_yarl)
