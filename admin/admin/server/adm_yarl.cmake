# The admin-language sessions in qor_server_win: both back ends over the qoryarl and LIBYARL
# DLLs (bound when a library is first started) and the pool.
target_sources(qor_server_win PRIVATE ${CMAKE_CURRENT_LIST_DIR}/adm_yarl.cpp)
target_include_directories(qor_server_win PUBLIC ${CMAKE_SOURCE_DIR}/platform/qoryarl ${CMAKE_SOURCE_DIR}/platform/libyarl)

# The sessions on a seeded store with the real libraries.
qor_add_gtest(test_yarl_win
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_yarl_win.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/test_yarl_win.rc
          ${CMAKE_SOURCE_DIR}/platform/qorapin/tests/test_qorapin_support.cpp
  LIBS brolland_core qoryarl libyarl qorapin qor_testsupport qor_messages
  WIN32_ONLY)
target_include_directories(test_yarl_win PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorapin/tests)
add_dependencies(test_yarl_win ss32d25)

# A 10,000-row session list fetched and written into a grid, through both back ends
# (scripts/bench.sh).
qor_add_benchmark(bench_yarl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bench_yarl.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/test_yarl_win.rc
  LIBS brolland_core qoryarl libyarl qorapin qor_testsupport)
target_include_directories(bench_yarl PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorapin/tests)
add_dependencies(bench_yarl ss32d25)
