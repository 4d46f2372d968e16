# The tab strip's geometry, rotation, arrow moves, hit-testing and mnemonics.
target_sources(qor_admcore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_tabstrip_layout.cpp)
target_link_libraries(qor_admcore PUBLIC gc_chars)
target_sources(test_admcore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_tabstrip_layout.cpp)
