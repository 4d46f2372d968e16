# Database selection, entry filters and the HTML documentation launcher.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_filters.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_dbselect.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_htmldoc.cpp)
# Command states of the server browser.
target_sources(brolland_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/adm_folder_cmds.cpp)
target_include_directories(brolland_core PRIVATE ${CMAKE_SOURCE_DIR}/platform/globlc32)

target_sources(test_console PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_services.cpp)
target_sources(test_console PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_folder_cmds.cpp)
target_include_directories(test_console PRIVATE ${CMAKE_SOURCE_DIR}/platform/globlc32)
add_dependencies(test_console tollrick morvath)
# The product's resource libraries, for the dialogs and strings of these services.
target_compile_definitions(test_console PRIVATE QOR_RESOURCE_BIN="${CMAKE_BINARY_DIR}/bin")
