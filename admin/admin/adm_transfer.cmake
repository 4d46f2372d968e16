# Object transfer and locking: open, copy, import, the file choosers, save, save as and text
# export, with their tests.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_transfer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_save.cpp)

target_sources(test_console PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_transfer.cpp)

# Open and save of a 10 MB object against the bare fetch and store, and a temporary name
# among 10,000 taken ones.
qor_add_benchmark(bench_transfer
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_transfer.cpp
  LIBS brolland_core qor_testsupport)
add_dependencies(bench_transfer tollrick morvath)
