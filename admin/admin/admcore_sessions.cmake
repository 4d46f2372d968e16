# The sessions dialog's portable part, in qor_admcore: the statements of its actions with their
# questions and required values, the listing's cells and the rows shown.
set(SESSIONS_DIR ${CMAKE_CURRENT_LIST_DIR}/server)
target_sources(qor_admcore PRIVATE ${SESSIONS_DIR}/adm_sessions_text.cpp)

qor_add_gtest(test_sessions_text SOURCES ${SESSIONS_DIR}/tests/test_sessions_text.cpp LIBS qor_admcore)

# A refresh's row choice over 5,000 sessions against 5,000 connection records (scripts/bench.sh).
qor_add_benchmark(bench_sessions SOURCES ${SESSIONS_DIR}/tests/bench_sessions.cpp LIBS qor_admcore)
