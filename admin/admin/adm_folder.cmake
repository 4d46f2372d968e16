# The server browser window, its type-button pictures and its tests.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_folder.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_folder_lists.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_folder_open.cpp)
target_include_directories(brolland_core PUBLIC ${CMAKE_SOURCE_DIR}/platform/ss32d25)

# The pictures are resources of the program module (the grid loads them from there), so the
# test executable, which stands in for the program, carries them too.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ADM_FOLDER_BITMAP_DIR ${CMAKE_CURRENT_BINARY_DIR}/folder_bitmaps)
set(ADM_FOLDER_BITMAPS)
foreach(name fsout fscalc fsrep fsrule)
  list(APPEND ADM_FOLDER_BITMAPS ${ADM_FOLDER_BITMAP_DIR}/${name}up.bmp ${ADM_FOLDER_BITMAP_DIR}/${name}down.bmp)
endforeach()
add_custom_command(OUTPUT ${ADM_FOLDER_BITMAPS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/mkbitmaps.py ${ADM_FOLDER_BITMAP_DIR}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mkbitmaps.py
  COMMENT "Drawing the server browser's type-button pictures")
add_custom_target(brolland_bitmaps DEPENDS ${ADM_FOLDER_BITMAPS})
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/brolland.rc TARGET_DIRECTORY brolland test_console
  PROPERTIES OBJECT_DEPENDS "${ADM_FOLDER_BITMAPS}")
foreach(target brolland test_console)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/brolland.rc)
  target_include_directories(${target} PRIVATE ${ADM_FOLDER_BITMAP_DIR})
  add_dependencies(${target} brolland_bitmaps)
endforeach()

target_sources(test_console PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_folder.cpp)

if(TARGET ss32d25)
  add_dependencies(test_console ss32d25)
  add_dependencies(brolland ss32d25)
endif()
