# The outline editor's Windows code in the console (loading outlines for other editors to
# begin with) and its Wine test executable, which later outline areas extend.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_load_win.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_memberlist_win.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_verify_win.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_validate_win.cpp)
target_link_libraries(brolland_core PUBLIC qor_outline)
# The member-list control's messages and row record; the library itself is loaded at run time.
target_include_directories(brolland_core PUBLIC ${CMAKE_SOURCE_DIR}/platform/qormbrn)

qor_add_gtest(test_outline_win
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/console_harness.cpp
          ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_load_win.cpp
          ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_memberlist_win.cpp
          ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_verify_win.cpp
  LIBS brolland_core qor_testsupport qorotln_portable WIN32_ONLY)
if(TARGET test_outline_win)
  add_dependencies(test_outline_win test_console_res tollrick morvath qormbrn wembrick)
  target_include_directories(test_outline_win PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_SOURCE_DIR}/admin/outline/resources)
  target_compile_definitions(test_outline_win PRIVATE QOR_RESOURCE_BIN="${CMAKE_BINARY_DIR}/bin")
endif()

# Expand, collapse and expand-all on the member-list control with 10^4 to 10^6 rows.
qor_add_benchmark(bench_memberlist
  SOURCES ${CMAKE_SOURCE_DIR}/admin/outline/tests/bench_memberlist_win.cpp
  LIBS brolland_core)
if(QOR_WIN32)
  add_dependencies(bench_memberlist qormbrn)
endif()

# Generation and level names and the dimension data dialog.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_glnames.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_dimdata.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE
    ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_glnames.cpp
    ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_dimdata.cpp)
  add_dependencies(test_outline_win wembrick)
endif()

# The save road's restructure choice.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_restructure.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_restructure.cpp)
endif()

# The check before an outline is saved to a server.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_presave.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_editcb.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_presave.cpp)
endif()

# The editor's opener, its MDI child, the draw window and its command table.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_open.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_openwnd.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_draw.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_drawcmd.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_confirm.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_open.cpp)
endif()
# The Find and Replace dialogs' hooks.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_search_win.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_search_win.cpp)
endif()
# Structure text and alias-table text from the editor window: the export and import dialogs.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_textfile_win.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_textfile_win.cpp)
  target_link_libraries(test_outline_win PRIVATE qor_outline_testgen)
endif()
# The editor's per-user preferences in the registry and the confirmations dialog.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_prefs_win.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_prefs_win.cpp)
endif()
# The draw window's painting, scrolling and go-to over the portable display.
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_draw.cpp)
endif()
# The draw window's open, paint, scroll, expand, go-to and view toggle under Wine on 10^4 to
# 10^6 members (a console on a seeded store, like the Wine tests; never run by CTest).
qor_add_benchmark(bench_outline_window
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/console_harness.cpp
          ${CMAKE_SOURCE_DIR}/admin/outline/tests/bench_outline_window.cpp
  LIBS brolland_core qor_testsupport gtest_main gmock)
if(QOR_WIN32)
  add_dependencies(bench_outline_window test_console_res tollrick morvath qormbrn wembrick)
  target_include_directories(bench_outline_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_SOURCE_DIR}/admin/outline/resources)
  target_compile_definitions(bench_outline_window PRIVATE QOR_RESOURCE_BIN="${CMAKE_BINARY_DIR}/bin")
endif()
# Generating a currency outline: the command and its database dialogs.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_gencur.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_gencur.cpp)
endif()
# Dense/sparse storage, the check before a save and the dynamic time series.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_storage_win.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_datastorage.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_dtsinfo.cpp)
target_link_libraries(brolland_core PUBLIC qor_outline_storage)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_storage_win.cpp)
endif()
# The editor's commands: states, delete, add, keys, font, Find and Replace, formula request.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_cmd.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_fontdlg.cpp ${CMAKE_SOURCE_DIR}/admin/outline/out_findhost.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_formula.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_cmd.cpp)
endif()
# The outline clipboard: copy, cut and paste in both formats, also between two consoles.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_clip_win.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_clip.cpp)
endif()
# Printing the outline: the options dialog, the printing loop and its cancel dialog.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_print_win.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_print.cpp)
endif()
qor_add_benchmark(bench_print
  SOURCES ${CMAKE_SOURCE_DIR}/admin/outline/tests/bench_print_win.cpp
  LIBS brolland_core qor_outline_testgen)
# The toolbar and the property bar above the tree.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_toolbar.cpp
  ${CMAKE_SOURCE_DIR}/admin/outline/out_propbar_win.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_toolbar.cpp)
endif()
# The outline update from a dimension build and its window of unknown members.
target_sources(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/out_dimbuild_win.cpp)
if(TARGET test_outline_win)
  target_sources(test_outline_win PRIVATE ${CMAKE_SOURCE_DIR}/admin/outline/tests/test_out_dimbuild_win.cpp)
endif()
# Filling, selecting all and deleting 5*10^4 names in the window of unknown members.
qor_add_benchmark(bench_unknowns
  SOURCES ${CMAKE_SOURCE_DIR}/admin/outline/tests/bench_unknowns_win.cpp
  LIBS brolland_core)
if(QOR_WIN32)
  add_dependencies(bench_unknowns wembrick)
endif()
# The outline's open and save road under Wine from the embedded server, per phase, on 10^5
# and 10^6 members with 10^5 change records (never run by CTest).
qor_add_benchmark(bench_outline_saveroad
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/console_harness.cpp
          ${CMAKE_SOURCE_DIR}/admin/outline/tests/bench_outline_saveroad.cpp
  LIBS brolland_core qor_testsupport qor_outline_testgen gtest_main gmock)
if(QOR_WIN32)
  add_dependencies(bench_outline_saveroad test_console_res tollrick morvath qormbrn wembrick)
  target_include_directories(bench_outline_saveroad PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_SOURCE_DIR}/admin/outline/resources)
  target_compile_definitions(bench_outline_saveroad PRIVATE QOR_RESOURCE_BIN="${CMAKE_BINARY_DIR}/bin")
endif()
