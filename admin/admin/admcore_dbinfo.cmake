# The database and application information dialogs' portable part, in qor_admcore: the
# information, statistics, file, storage and application records read into the texts the
# dialogs show, with their tests and fuzz target run natively.
set(DBI_DIR ${CMAKE_CURRENT_LIST_DIR}/server)
target_sources(qor_admcore PRIVATE ${DBI_DIR}/adm_dbinfo_text.cpp)
target_include_directories(qor_admcore PUBLIC ${DBI_DIR})

qor_add_gtest(test_dbinfo_text SOURCES ${DBI_DIR}/tests/test_dbinfo_text.cpp LIBS qor_admcore)
qor_add_fuzzer(fuzz_dbinfo_text SOURCES ${DBI_DIR}/tests/fuzz_dbinfo_text.cpp LIBS qor_admcore
  CORPUS ${DBI_DIR}/tests/corpus_dbinfo)
