# The filter editor in qor_server_win: its dialog and its grid with the remembered caret; the
# filters of a database with copy, rename, delete and assignment, and the calc-script access.
target_sources(qor_server_win PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sec_filter.cpp ${CMAKE_CURRENT_LIST_DIR}/sec_filter_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sec_filters.cpp ${CMAKE_CURRENT_LIST_DIR}/sec_calcs.cpp)

# The editor driven in the running console against a seeded server: rows picked, inserted
# and typed, the row checks, verification, stores that fail part-way, a 60-row filter.
qor_add_gtest(test_sec_filter_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_sec_filter_win.cpp
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_sec_filter_win test_console_res tollrick morvath quillane qorapin ss32d25 qormbrn)

# The filters dialogs driven in the running console against a seeded server: copies,
# renames and deletes read back through the access records, the assignment of users and
# groups, the calc-script choice, and the failures that must not wipe an assignment.
qor_add_gtest(test_sec_filters_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_sec_filters_win.cpp
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_sec_filters_win test_console_res tollrick morvath quillane qorapin ss32d25 qormbrn)
