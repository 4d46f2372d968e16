# A DLL of the admin-language libraries over the shared session table.
include_guard(GLOBAL)

# Undecorated exports, and an import library that maps the decorated __stdcall names to them
# (as for QORAPIN).
function(qor_yarl_library target output define)
  add_library(${target} SHARED ${ARGN} ${CMAKE_SOURCE_DIR}/platform/qoryarl/yarl_client.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} PREFIX "" IMPORT_PREFIX "lib")
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
    PRIVATE ${CMAKE_SOURCE_DIR}/platform/qoryarl)
  target_compile_definitions(${target} PRIVATE ${define})
  target_link_libraries(${target} PUBLIC qorapin PRIVATE qor_admcore qor_messages)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${output}.def)
  target_link_options(${target} PRIVATE -Wl,--kill-at,--output-def,${def})
  string(REGEX REPLACE "g\\+\\+(-posix)?$" "dlltool" dlltool ${CMAKE_CXX_COMPILER})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DDEF=${def} -DDLLTOOL=${dlltool} -DDLLNAME=${output}.dll
            -DIMPLIB=$<TARGET_LINKER_FILE:${target}> -P ${CMAKE_SOURCE_DIR}/cmake/qorapin_implib.cmake
    VERBATIM)
  qor_install_runtime(${target})
endfunction()
