# Build helpers shared by every folder of the tree.
include(CMakeParseArguments)

set(QOR_WARNINGS -Wall -Wextra)
if(QOR_WERROR)
  list(APPEND QOR_WARNINGS -Werror)
endif()
add_compile_options(${QOR_WARNINGS})

if(QOR_WIN32)
  # ANSI API, static runtime: the programs need only Windows' own DLLs and ours.
  add_compile_definitions(_WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600)
  add_link_options(-static -static-libgcc -static-libstdc++)
  set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001 -l 0x411")
elseif(QOR_SANITIZE)
  set(QOR_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${QOR_SANITIZE_FLAGS} -g)
  add_link_options(${QOR_SANITIZE_FLAGS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(QOR_CAN_FUZZ ON)
    # Every library a fuzz target links is instrumented for coverage, not just the target.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

set(QOR_TEST_ENV_SCRIPT ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)

# qor_add_gtest(<name> SOURCES ... [LIBS ...] [WIN32_ONLY] [NO_MAIN])
function(qor_add_gtest name)
  cmake_parse_arguments(T "WIN32_ONLY;NO_MAIN" "" "SOURCES;LIBS" ${ARGN})
  if(T_WIN32_ONLY AND NOT QOR_WIN32)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${name} PRIVATE gtest gmock ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE gtest_main gmock ${T_LIBS})
  endif()
  target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests")
  if(QOR_WIN32)
    # Wine-side processes with a console subsystem, and a GUI test may still own windows.
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

# qor_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir>)
function(qor_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT QOR_CAN_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz-run.sh $<TARGET_FILE:${name}> ${F_CORPUS} ${work} ${QOR_FUZZ_SECONDS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200 LABELS fuzz)
endfunction()

# qor_add_benchmark(<name> SOURCES ... [LIBS ...]) — built, never run by CTest.
function(qor_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  if(QOR_WIN32)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  set_property(GLOBAL APPEND PROPERTY QOR_BENCHMARKS ${name})
endfunction()

# qor_install_runtime(<target>...) — copies a program or library of the product into the
# installation root's bin folder after each build.
function(qor_install_runtime)
  foreach(t ${ARGN})
    add_custom_command(TARGET ${t} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_ROOT}/bin
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${t}> ${QOR_ROOT}/bin/)
  endforeach()
endfunction()

# qor_add_resource_dll(<name> MAIN <entry.c> RC <script.rc> [DEPENDS <files or targets>...]
#                      [INCLUDES <dirs>...])
# A resource-only library <name>.dll: no C runtime, no imports, no exports; the entry point
# is its only code. Staged into the installation root.
function(qor_add_resource_dll name)
  cmake_parse_arguments(R "" "MAIN;RC" "DEPENDS;INCLUDES" ${ARGN})
  set(files)
  set(targets)
  foreach(d ${R_DEPENDS})
    if(TARGET ${d})
      list(APPEND targets ${d})
    else()
      list(APPEND files ${d})
    endif()
  endforeach()
  if(files)
    set_source_files_properties(${R_RC} PROPERTIES OBJECT_DEPENDS "${files}")
  endif()
  add_library(${name} MODULE ${R_MAIN} ${R_RC})
  if(targets)
    add_dependencies(${name} ${targets})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${R_INCLUDES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(entry _DllMain@12)
  else()
    set(entry DllMain)
  endif()
  target_compile_options(${name} PRIVATE -ffreestanding -fno-stack-protector
    -fno-asynchronous-unwind-tables -fno-ident)
  target_link_options(${name} PRIVATE -nostdlib -nostartfiles -Wl,--entry,${entry}
    -Wl,--exclude-all-symbols -Wl,--no-insert-timestamp -s)
  qor_install_runtime(${name})
endfunction()
