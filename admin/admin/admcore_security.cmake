# The security layer's portable part, in qor_admcore: the security lists and the load and
# store of a principal's access over a table of client-library calls. Its tests and the
# benchmark run natively on a generated client (admin/admin/server/tests/sec_fake_client.h).
set(SEC_DIR ${CMAKE_CURRENT_LIST_DIR}/server)
target_sources(qor_admcore PRIVATE ${SEC_DIR}/sec_lists.cpp ${SEC_DIR}/sec_access.cpp)
target_include_directories(qor_admcore PUBLIC ${SEC_DIR} ${CMAKE_SOURCE_DIR}/platform/qorapin)

qor_add_gtest(test_sec_lists
  SOURCES ${SEC_DIR}/tests/test_sec_lists.cpp ${SEC_DIR}/tests/test_sec_access.cpp
  LIBS qor_admcore)
target_include_directories(test_sec_lists PRIVATE ${SEC_DIR}/tests)

# Load and store of one principal's access on a server of 10,000 principals and 1,000
# applications of 10 databases (scripts/bench.sh).
qor_add_benchmark(bench_sec_access SOURCES ${SEC_DIR}/tests/bench_sec_access.cpp LIBS qor_admcore)
target_include_directories(bench_sec_access PRIVATE ${SEC_DIR}/tests)
