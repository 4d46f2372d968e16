# The database settings sheet's portable part, in qor_admcore: the state record's volume
# entries, size conversions and checks, with their tests and fuzz target run natively.
set(DBS_DIR ${CMAKE_CURRENT_LIST_DIR}/server)
target_sources(qor_admcore PRIVATE ${DBS_DIR}/adm_dbsettings_model.cpp)
target_include_directories(qor_admcore PUBLIC ${DBS_DIR} ${CMAKE_SOURCE_DIR}/platform/qorapin)

qor_add_gtest(test_dbsettings_model SOURCES ${DBS_DIR}/tests/test_dbsettings_model.cpp LIBS qor_admcore)
qor_add_fuzzer(fuzz_dbsettings_model SOURCES ${DBS_DIR}/tests/fuzz_dbsettings_model.cpp LIBS qor_admcore
  CORPUS ${DBS_DIR}/tests/corpus_dbsettings)
