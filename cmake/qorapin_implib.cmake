# cmake -DDEF=<linker's export list> -DDLLTOOL=<dlltool> -DIMPLIB=<import library>
#       [-DDLLNAME=<library file name>] -P ...
# Remakes the import library so that the decorated __stdcall names callers use bind to the
# DLL's undecorated exports.
file(STRINGS ${DEF} lines)
set(out "EXPORTS\n")
foreach(line ${lines})
  if(line MATCHES "^ +[A-Za-z0-9_]+ = ([^ ]+) @[0-9]+")
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ +([A-Za-z0-9_@]+) @[0-9]+")
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
file(WRITE ${DEF}.stdcall "${out}")
if(NOT DLLNAME)
  set(DLLNAME QORAPIN.dll)
endif()
execute_process(COMMAND ${DLLTOOL} --kill-at -d ${DEF}.stdcall -D ${DLLNAME} -l ${IMPLIB}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dlltool failed: ${rc}")
endif()
