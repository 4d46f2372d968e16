# The object selection dialog's parsers and file type reader, with their tests and fuzz target.
target_sources(qor_admcore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_objsel.cpp)
target_link_libraries(qor_admcore PUBLIC gc_chars)
target_sources(test_admcore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_objsel.cpp)

# The parsers are built into the fuzzer itself so that they carry its coverage instrumentation.
qor_add_fuzzer(fuzz_objsel
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz_objsel.cpp ${CMAKE_CURRENT_SOURCE_DIR}/core/adm_objsel.cpp
  LIBS gc_chars
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/corpus_objsel)
if(TARGET fuzz_objsel)
  target_include_directories(fuzz_objsel PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/core)
endif()
