# The pending changes of the substitution-variables and location-alias dialogs, in
# qor_admcore: Set, Delete and the send on OK without window handles. Its tests drive it
# against a recording server natively; the benchmark refills a large list.
set(PENDING_DIR ${CMAKE_CURRENT_LIST_DIR}/server)
target_sources(qor_admcore PRIVATE ${PENDING_DIR}/adm_pending.cpp)
target_include_directories(qor_admcore PUBLIC ${PENDING_DIR} ${CMAKE_SOURCE_DIR}/platform/qorapin)

qor_add_gtest(test_adm_pending SOURCES ${PENDING_DIR}/tests/test_adm_pending.cpp LIBS qor_admcore)

# Refilling the list of 5,000 variables with 1,000 pending changes (scripts/bench.sh).
qor_add_benchmark(bench_adm_pending SOURCES ${PENDING_DIR}/tests/bench_adm_pending.cpp LIBS qor_admcore)
