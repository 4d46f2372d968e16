# Object transfer and locking: open, copy, import, the file choosers, save, save as and text
# export, with their tests.
target_sources(brolland_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_transfer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adm_save.cpp)

target_sources(test_console PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_transfer.cpp)
