# The outline editor's Windows code in the console (loading outlines for other editors to
# begin with) and its Wine test executable, which later outline areas extend.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_load_win.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_verify_win.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_validate_win.cpp)
target_link_libraries(brolland_core PUBLIC qor_outline qor_formula_check)

qor_add_gtest(test_outline_win
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/console_harness.cpp
          ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_load_win.cpp
          ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_verify_win.cpp
  LIBS brolland_core qor_testsupport qorotln_portable WIN32_ONLY)
if(TARGET test_outline_win)
  add_dependencies(test_outline_win test_console_res tollrick morvath wembrick)
  target_include_directories(test_outline_win PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(test_outline_win PRIVATE QOR_RESOURCE_BIN="${CMAKE_BINARY_DIR}/bin")
endif()
