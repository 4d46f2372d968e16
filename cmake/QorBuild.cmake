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
