# The object selection dialog, rename and delete of objects, and the application and database
# create, copy, rename and delete commands, with their tests.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_objdlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_objcmds.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_appdb.cpp)

target_sources(test_console PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_objdlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_appdb.cpp)

# Filling the object dialog with 10,000 objects and taking 1,000 through the multiple selection.
qor_add_benchmark(bench_objdlg
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_objdlg.cpp
  LIBS brolland_core qor_testsupport)
add_dependencies(bench_objdlg tollrick morvath)
