# The outline client library QOROTLN as a Windows DLL over QORAPIN's private exports.
if(QOR_WIN32)
  add_library(qorotln SHARED otl_api.cpp)
  set_target_properties(qorotln PROPERTIES OUTPUT_NAME QOROTLN PREFIX "" IMPORT_PREFIX "lib")
  target_include_directories(qorotln PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(qorotln PRIVATE QOROTLN_BUILD)
  target_link_libraries(qorotln PRIVATE qorotln_portable qorapin)
  # Undecorated exports, and an import library that maps the decorated __stdcall names to
  # them (as for QORAPIN).
  set(QOROTLN_DEF ${CMAKE_CURRENT_BINARY_DIR}/QOROTLN.def)
  target_link_options(qorotln PRIVATE -Wl,--kill-at,--output-def,${QOROTLN_DEF})
  string(REGEX REPLACE "g\\+\\+(-posix)?$" "dlltool" QOROTLN_DLLTOOL ${CMAKE_CXX_COMPILER})
  add_custom_command(TARGET qorotln POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DDEF=${QOROTLN_DEF} -DDLLTOOL=${QOROTLN_DLLTOOL} -DDLLNAME=QOROTLN.dll
            -DIMPLIB=$<TARGET_LINKER_FILE:qorotln> -P ${CMAKE_SOURCE_DIR}/platform/qorapin/qorapin_implib.cmake
    VERBATIM)
  qor_install_runtime(qorotln)

  qor_add_gtest(test_qorotln
    SOURCES tests/test_qorotln.cpp tests/otl_fixture.cpp
            ${CMAKE_SOURCE_DIR}/platform/qorapin/tests/test_qorapin_support.cpp
    LIBS qorotln qorapin qorotln_portable qor_testsupport
    WIN32_ONLY)
  target_include_directories(test_qorotln PRIVATE ${CMAKE_SOURCE_DIR}/platform/qorapin/tests)
  target_compile_definitions(test_qorotln PRIVATE QOR_FIXTURE_FILE="${CMAKE_CURRENT_BINARY_DIR}/otl_fixture_text.inc")
endif()
