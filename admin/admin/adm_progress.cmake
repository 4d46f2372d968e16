# Progress of long server operations: the waiting dialog and the background status dialog.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_progress.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_background.cpp)

target_sources(test_console PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_progress.cpp)
add_dependencies(test_console tollrick morvath qorapin)
# The product's resource libraries and client library, loaded by the tests from here.
target_compile_definitions(test_console PRIVATE QOR_PROGRESS_BIN="${CMAKE_BINARY_DIR}/bin")
