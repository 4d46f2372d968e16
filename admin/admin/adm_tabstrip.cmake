# The tab-strip control, its tests on a test dialog, and a small demo host for screenshots.
target_sources(brolland_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/adm_tabstrip.cpp)

qor_add_gtest(test_tabstrip
  SOURCES tests/test_tabstrip.cpp tests/test_tabstrip_res.rc
  LIBS brolland_core qor_testsupport WIN32_ONLY)
# Wine checks its heaps on every call, so a stray write into a freed strip shows.
set_tests_properties(test_tabstrip PROPERTIES ENVIRONMENT "WINEDEBUG=warn+heap")

add_executable(tswdemo WIN32 tests/tswdemo.cpp tests/tswdemo.rc)
target_link_libraries(tswdemo PRIVATE brolland_core)
