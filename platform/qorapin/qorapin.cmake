# The client library QORAPIN as a Windows DLL: set-up, contexts, log-in and the embedded
# server behind them, plus the portable framing and rules calls linked in whole.
if(QOR_WIN32)
  file(GLOB QORAPIN_SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qor_server*.cpp)
  add_library(qorapin SHARED ${QORAPIN_SERVER_SOURCES})
  set_target_properties(qorapin PROPERTIES OUTPUT_NAME QORAPIN PREFIX "" IMPORT_PREFIX "lib")
  target_include_directories(qorapin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(qorapin PRIVATE QORAPIN_BUILD)
  if(TARGET qorapin_portable AND QORAPIN_PORTABLE_SOURCES)
    target_link_libraries(qorapin PRIVATE -Wl,--whole-archive qorapin_portable -Wl,--no-whole-archive)
  endif()
  target_link_libraries(qorapin PRIVATE bcrypt comctl32 user32 gdi32)
  # The report writer reads databases' binary outlines with the outline reader, built in.
  set(QORAPIN_OUTLINE_DIR ${CMAKE_SOURCE_DIR}/admin/outline)
  if(EXISTS ${QORAPIN_OUTLINE_DIR}/out_read.cpp)
    foreach(src out_model out_pool out_compare out_attrname out_number out_read out_write out_change)
      target_sources(qorapin PRIVATE ${QORAPIN_OUTLINE_DIR}/${src}.cpp)
    endforeach()
    target_include_directories(qorapin PRIVATE ${QORAPIN_OUTLINE_DIR})
    target_compile_definitions(qorapin PRIVATE QORAPIN_WITH_OUTLINE)
    # The seeding statement "outline" builds its outline from the outline library's
    # fixture description.
    target_sources(qorapin PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorotln/otl_describe.cpp)
    # The composer's reports run the report evaluator over the outline library's queries.
    target_sources(qorapin PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorotln/otl_query.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/qor_report_eval.cpp)
    target_include_directories(qorapin PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorotln)
    # The outline update's scan reads rules files with the rules model's reader, built in.
    set(QORAPIN_RULES_DIR ${CMAKE_SOURCE_DIR}/admin/admin/rules)
    foreach(src dat_model dat_file dat_file_records dat_field_rules dat_rule_list dat_fields
                dat_outline dat_samples dat_headings)
      target_sources(qorapin PRIVATE ${QORAPIN_RULES_DIR}/${src}.cpp)
    endforeach()
    target_sources(qorapin PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qor_dimbuild.cpp)
    target_include_directories(qorapin PRIVATE ${QORAPIN_RULES_DIR})
    target_compile_definitions(qorapin PRIVATE QORAPIN_WITH_DIMBUILD)
  endif()
  # Undecorated exports; callers still refer to the decorated __stdcall names, so the
  # import library is remade from the export list with dlltool's kill-at mapping.
  set(QORAPIN_DEF ${CMAKE_CURRENT_BINARY_DIR}/QORAPIN.def)
  target_link_options(qorapin PRIVATE -Wl,--kill-at,--output-def,${QORAPIN_DEF})
  string(REGEX REPLACE "g\\+\\+(-posix)?$" "dlltool" QORAPIN_DLLTOOL ${CMAKE_CXX_COMPILER})
  add_custom_command(TARGET qorapin POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DDEF=${QORAPIN_DEF} -DDLLTOOL=${QORAPIN_DLLTOOL} -DDLLNAME=QORAPIN.dll
            -DIMPLIB=$<TARGET_LINKER_FILE:qorapin> -P ${CMAKE_CURRENT_SOURCE_DIR}/qorapin_implib.cmake
    VERBATIM)
  qor_install_runtime(qorapin)

  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_qorapin.cpp)
    file(GLOB QORAPIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_qorapin*.cpp)
    set(QORAPIN_TEST_LIBS qorapin brolland_core qor_testsupport user32)
    if(EXISTS ${QORAPIN_OUTLINE_DIR}/tests/out_testgen.h)
      list(APPEND QORAPIN_TEST_LIBS qor_outline_testgen)
    endif()
    qor_add_gtest(test_qorapin SOURCES ${QORAPIN_TEST_SOURCES} LIBS ${QORAPIN_TEST_LIBS} WIN32_ONLY)
    if(EXISTS ${QORAPIN_OUTLINE_DIR}/tests/out_testgen.h)
      target_compile_definitions(test_qorapin PRIVATE QORTEST_WITH_OUTLINE)
    endif()
    # The composer's calls are tested on the screenshot server's fixture database, and
    # release dimension records through the outline library.
    if(TARGET qorotln_portable)
      target_sources(test_qorapin PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorotln/tests/otl_fixture.cpp)
      target_link_libraries(test_qorapin PRIVATE qorotln_portable)
      target_include_directories(test_qorapin PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorotln/tests)
      target_compile_definitions(test_qorapin PRIVATE
        QOR_FIXTURE_FILE="${CMAKE_BINARY_DIR}/platform/qorotln/otl_fixture_text.inc" QORTEST_WITH_FIXTURE)
      add_dependencies(test_qorapin qorotln)
    endif()
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_qorapin.cpp)
    qor_add_benchmark(bench_qorapin SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/bench_qorapin.cpp LIBS qorapin)
  endif()
endif()
