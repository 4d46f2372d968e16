# The grid wrapper of the class-based administration dialogs, and its tests.
target_sources(brolland_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/server/adm_spread.cpp)
target_include_directories(brolland_core PUBLIC ${CMAKE_SOURCE_DIR}/platform/ss32d25 ${CMAKE_CURRENT_SOURCE_DIR}/server)
target_sources(test_console PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_spread.cpp)
if(TARGET ss32d25)
  add_dependencies(test_console ss32d25)
endif()

# Fill, refresh and paint figures of the grid through TSpread (scripts/bench.sh).
qor_add_benchmark(bench_spread
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_spread.cpp ${CMAKE_CURRENT_SOURCE_DIR}/server/adm_spread.cpp
  LIBS qor_framework gdi32)
target_include_directories(bench_spread PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/server ${CMAKE_SOURCE_DIR}/platform/ss32d25)
if(TARGET ss32d25)
  add_dependencies(bench_spread ss32d25)
endif()
