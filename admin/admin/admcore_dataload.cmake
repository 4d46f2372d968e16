# The data-load dialog's portable part, in qor_admcore: the order of its checks, the file
# types it loads, the display text of a source and the default error file.
set(DLOAD_DIR ${CMAKE_CURRENT_LIST_DIR}/server)
target_sources(qor_admcore PRIVATE ${DLOAD_DIR}/adm_dataload_checks.cpp)
target_include_directories(qor_admcore PUBLIC ${DLOAD_DIR})

qor_add_gtest(test_dataload_checks SOURCES ${DLOAD_DIR}/tests/test_dataload_checks.cpp LIBS qor_admcore)
