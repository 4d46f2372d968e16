# The member property sheet and the pages every member sheet shares.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_sheetpage.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_meminfo.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_acctinfo.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_membersheet.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE
    ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_membersheet.cpp)
endif()
# Opening, committing and walking the sheet on 5·10^3 members under Wine (never run by CTest).
qor_add_benchmark(bench_out_membersheet
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/console_harness.cpp
          ${CMAKE_SOURCE_DIR}/admin/outline/tests/bench_out_membersheet.cpp
  LIBS brolland_core qor_testsupport gtest_main gmock)
if(QOR_WIN32)
  add_dependencies(bench_out_membersheet test_console_res tollrick morvath qormbrn wembrick)
  target_include_directories(bench_out_membersheet PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_SOURCE_DIR}/admin/outline/resources)
  target_compile_definitions(bench_out_membersheet PRIVATE QOR_RESOURCE_BIN="${CMAKE_BINARY_DIR}/bin")
endif()
