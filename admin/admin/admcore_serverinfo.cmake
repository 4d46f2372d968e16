# The server information sheet's portable part, in qor_admcore: the reading of the records
# the sheet shows, with its tests and fuzz target run natively.
set(SI_DIR ${CMAKE_CURRENT_LIST_DIR}/server)
target_sources(qor_admcore PRIVATE ${SI_DIR}/adm_serverinfo_text.cpp)
target_include_directories(qor_admcore PUBLIC ${SI_DIR} ${CMAKE_SOURCE_DIR}/platform/qorapin)

qor_add_gtest(test_serverinfo_text SOURCES ${SI_DIR}/tests/test_serverinfo_text.cpp LIBS qor_admcore)
qor_add_fuzzer(fuzz_serverinfo_text SOURCES ${SI_DIR}/tests/fuzz_serverinfo_text.cpp LIBS qor_admcore
  CORPUS ${SI_DIR}/tests/corpus_serverinfo)
