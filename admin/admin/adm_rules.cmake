# The rules editor's sample records in the console: reading data files and SQL sources,
# the SQL source and log-in dialogs of vespane, the sample grid and the source-text pane,
# with their Wine tests on the real grid, text view and embedded server.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_ss.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_io.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_sql.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_verify_win.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_editor.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_commands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_srvappdb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_dlgutil.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_split.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_move.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_numbucket.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_fieldprop.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_fieldprop_pages.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_optglobal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_dimbuild.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_dimprop.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_datafile_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_criteria_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules/dat_viewcount.cpp)
target_include_directories(brolland_core PUBLIC ${CMAKE_SOURCE_DIR}/platform/vespane
  ${CMAKE_SOURCE_DIR}/platform/pics32 ${CMAKE_SOURCE_DIR}/platform/ss32d25)
target_link_libraries(brolland_core PUBLIC qor_rules)
# The data-file attributes keep the input method away from the delimiter's edit.
target_link_libraries(brolland_core PUBLIC imm32)

qor_add_gtest(test_rules_win
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/console_harness.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/test_rules_samples_win.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/test_rules_verify_win.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/test_rules_editor_win.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/test_rules_fielddlg_win.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/test_rules_options_win.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/test_rules_dimbuild_win.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/test_rules_records_win.cpp
  LIBS brolland_core qor_testsupport WIN32_ONLY)
if(TARGET test_rules_win)
  add_dependencies(test_rules_win test_console_res tollrick morvath vespane qorapin pics32)
  add_dependencies(test_rules_win globlc32 qormbrn)
  if(TARGET ss32d25)
    add_dependencies(test_rules_win ss32d25)
  endif()
  target_include_directories(test_rules_win PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(test_rules_win PRIVATE QOR_RESOURCE_BIN="${CMAKE_BINARY_DIR}/bin")
endif()

# Opening a rules file of 1,000 fields and 1,000 field operations, reading 200 samples through
# them and refreshing the grid, in the editor window under Wine.
qor_add_benchmark(bench_rules_editor
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/bench_rules_editor.cpp
  LIBS brolland_core)

# The field properties of 1,000 selected fields with 100 replacements each and the move dialog
# over 1,000 fields, opened and confirmed under Wine.
qor_add_benchmark(bench_rules_fielddlg
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/bench_rules_fielddlg.cpp
  LIBS brolland_core)
# Opening and cancelling the dimension-build settings over 1,000 dimensions of 1,000 entries.
qor_add_benchmark(bench_rules_dimbuild
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/bench_rules_dimbuild.cpp
  LIBS brolland_core)
# The data-file attributes over 10,000 field operations with 1,000 taken back, and a criteria
# dialog over 10,000 criteria, each opened and confirmed under Wine.
qor_add_benchmark(bench_rules_records
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rules/tests/bench_rules_records.cpp
  LIBS brolland_core)

# The Wine benchmarks load the resource and platform libraries at run time: built with them,
# so that they never time an old template.
foreach(bench bench_rules_editor bench_rules_fielddlg bench_rules_dimbuild bench_rules_records)
  if(TARGET ${bench})
    add_dependencies(${bench} test_console_res tollrick morvath vespane qorapin pics32 globlc32 qormbrn)
    if(TARGET ss32d25)
      add_dependencies(${bench} ss32d25)
    endif()
  endif()
endforeach()
