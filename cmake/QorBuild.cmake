# Build helpers shared by every folder of the tree.
include(CMakeParseArguments)

set(QOR_WARNINGS -Wall -Wextra)
if(QOR_WERROR)
  list(APPEND QOR_WARNINGS -Werror)
endif()
add_compile_options(${QOR_WARNINGS})

if(QOR_WIN32)
  # Line tables are enough for a backtrace under Wine; full debug information cost a third
  # of the Windows trees' compile time.
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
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

# qor_list_windows_sources() — called once, before any folder: which sources of the tree
# reach a Windows header (cmake/windows_sources.py), in the global property
# QOR_WINDOWS_SOURCES; empty in the native trees.
function(qor_list_windows_sources)
  if(NOT QOR_WIN32)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(listing ${CMAKE_BINARY_DIR}/windows_sources.txt)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/windows_sources.py
                          ${CMAKE_SOURCE_DIR} ${listing}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake/windows_sources.py failed: ${rc}")
  endif()
  file(STRINGS ${listing} windows_sources)
  set_property(GLOBAL PROPERTY QOR_WINDOWS_SOURCES ${windows_sources})
endfunction()

# qor_add_gtest(<name> SOURCES ... [LIBS ...] [WIN32_ONLY] [NO_MAIN] [SHARDS <n>] [COST <s>])
# SHARDS splits a long program's cases over n CTest entries (the test framework's own
# sharding), so that a parallel run does not wait on it alone; COST is its running time in
# seconds, so that the longest start first.
function(qor_add_gtest name)
  cmake_parse_arguments(T "WIN32_ONLY;NO_MAIN" "SHARDS;COST" "SOURCES;LIBS" ${ARGN})
  if(T_WIN32_ONLY AND NOT QOR_WIN32)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${name} PRIVATE gtest gmock ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE gtest_main gmock ${T_LIBS})
  endif()
  if(QOR_WIN32)
    # Wine-side processes with a console subsystem, and a GUI test may still own windows.
    target_link_options(${name} PRIVATE -mconsole)
    # The test's own code needs no optimiser; the product code it drives is built as it ships.
    target_compile_options(${name} PRIVATE -O0)
    set_property(GLOBAL APPEND PROPERTY QOR_WIN_TESTS ${name})
    # A hung case ends its program with a list of the windows it left open.
    if(NOT TARGET qor_hangwatch)
      add_library(qor_hangwatch OBJECT ${CMAKE_SOURCE_DIR}/tests/support/hang_watchdog.cpp)
      target_link_libraries(qor_hangwatch PRIVATE gtest)
      target_compile_options(qor_hangwatch PRIVATE -O0)
    endif()
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:qor_hangwatch>)
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  math(EXPR cost "${T_COST} / ${T_SHARDS}")
  if(T_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 COST ${cost})
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    # Each part runs in a folder of its own: parts run side by side, and a case may leave
    # files under fixed names in its working folder.
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.${n})
    file(MAKE_DIRECTORY ${dir})
    add_test(NAME ${name}.${n} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${dir})
    set_tests_properties(${name}.${n} PROPERTIES TIMEOUT 900 COST ${cost}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# qor_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir> [OUTSIDE_FILES])
# OUTSIDE_FILES: a reader of files that come from other programs runs four times as long
# under CTest.
function(qor_add_fuzzer name)
  cmake_parse_arguments(F "OUTSIDE_FILES" "CORPUS" "SOURCES;LIBS" ${ARGN})
  set(F_SECONDS ${QOR_FUZZ_SECONDS})
  if(F_OUTSIDE_FILES)
    math(EXPR F_SECONDS "${QOR_FUZZ_SECONDS} * 4")
  endif()
  if(NOT QOR_CAN_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz-run.sh $<TARGET_FILE:${name}> ${F_CORPUS} ${work} ${F_SECONDS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200 LABELS fuzz)
endfunction()

# qor_add_benchmark(<name> SOURCES ... [LIBS ...]) — scripts/bench.sh runs it in full; CTest
# runs its quick mode (tests/support/bench_quick.h) as the test <name>.quick, label bench.
# In the Windows trees only benchmarks whose sources reach a Windows header are built and run.
function(qor_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(QOR_WIN32)
    # A benchmark of portable code runs in the native trees (optimised in the bench tree);
    # the Windows trees build only those that reach a Windows header.
    get_property(windows_sources GLOBAL PROPERTY QOR_WINDOWS_SOURCES)
    set(windows OFF)
    foreach(src ${B_SOURCES})
      get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(path IN_LIST windows_sources)
        set(windows ON)
      endif()
    endforeach()
    if(NOT windows)
      add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
      target_link_libraries(${name} PRIVATE ${B_LIBS})
      target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
      return()
    endif()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  if(QOR_WIN32)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  set_property(GLOBAL APPEND PROPERTY QOR_BENCHMARKS ${name})
  # A folder of its own: benchmarks run side by side and may leave files where they run.
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.quick)
  file(MAKE_DIRECTORY ${dir})
  add_test(NAME ${name}.quick COMMAND ${name} --quick WORKING_DIRECTORY ${dir})
  set_tests_properties(${name}.quick PROPERTIES TIMEOUT 300 LABELS bench)
endfunction()

# qor_install_runtime(<target>...) — copies a program or library of the product into the
# installation root's bin folder after each build; the target `deliverables` builds them all.
function(qor_install_runtime)
  set_property(GLOBAL APPEND PROPERTY QOR_DELIVERABLES ${ARGN})
  foreach(t ${ARGN})
    add_custom_command(TARGET ${t} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_ROOT}/bin
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${t}> ${QOR_ROOT}/bin/)
  endforeach()
endfunction()

# qor_install_standin(<target>) — a platform stand-in library as it ships. <target> is the
# build tree's own, for the tests, with the call trace they read (standin_trace.h); the
# library staged into the installation root is <target>_shipped, built from the same sources
# and settings without the trace, into shipped/ of the target's build folder. Call it once
# the target's settings are complete.
function(qor_install_standin target)
  get_target_property(sources ${target} SOURCES)
  add_library(${target}_shipped SHARED ${sources})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES LINK_OPTIONS
                   OUTPUT_NAME PREFIX SUFFIX)
    get_target_property(value ${target} ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      set_property(TARGET ${target}_shipped PROPERTY ${property} "${value}")
    endif()
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/shipped)
  set_target_properties(${target}_shipped PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir}
    ARCHIVE_OUTPUT_DIRECTORY ${dir} LIBRARY_OUTPUT_DIRECTORY ${dir})
  target_compile_definitions(${target} PRIVATE QOR_STANDIN_TRACING)
  qor_install_runtime(${target}_shipped)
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

# qor_precompile_windows_headers() — called once, after every folder. Parsing <windows.h>
# takes about 1.5 s a source and the test framework 4 s more, so each Windows tree has three
# precompiled headers that targets reuse: the Windows and common-control headers for product
# code; the same with the test framework (at -O0) for test programs; the test framework
# alone for test programs of portable code. Portable sources never get the Windows headers:
# only sources that reach a Windows header themselves (cmake/windows_sources.py) use them.
function(qor_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    string(FIND "${sub}" "${CMAKE_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      qor_collect_targets(${sub} more)
      list(APPEND targets ${more})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# qor_split_sources(<target> <windows-var> <portable-var>) — the target's C++ sources (full
# paths) that reach a Windows header and those that do not; both empty for a target that
# compiles none of ours (the precompiled-header holders, the hang watchdog, aliases).
function(qor_split_sources t windows_out portable_out)
  get_property(windows_sources GLOBAL PROPERTY QOR_WINDOWS_SOURCES)
  set(windows)
  set(portable)
  get_target_property(type ${t} TYPE)
  if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
     AND NOT t MATCHES "^qor_pch_" AND NOT t STREQUAL qor_hangwatch)
    get_target_property(sources ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    foreach(src ${sources})
      if(src MATCHES "\\.(cpp|cc)$" AND NOT src MATCHES "^\\$<")
        get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
        if(path IN_LIST windows_sources)
          list(APPEND windows ${path})
        else()
          list(APPEND portable ${path})
        endif()
      endif()
    endforeach()
  endif()
  set(${windows_out} ${windows} PARENT_SCOPE)
  set(${portable_out} ${portable} PARENT_SCOPE)
endfunction()

function(qor_precompile_windows_headers)
  if(NOT QOR_WIN32)
    return()
  endif()

  set(pch_source ${CMAKE_BINARY_DIR}/qor_pch.cpp)
  file(WRITE ${pch_source}.tmp "// The precompiled headers' own translation unit.\n")
  file(COPY_FILE ${pch_source}.tmp ${pch_source} ONLY_IF_DIFFERENT)
  set(windows_headers <windows.h> <commctrl.h> <commdlg.h> <string> <vector>)
  set(test_headers <gtest/gtest.h> <gmock/gmock.h>)
  add_library(qor_pch_product STATIC ${pch_source})
  target_precompile_headers(qor_pch_product PRIVATE ${windows_headers})
  add_library(qor_pch_test STATIC ${pch_source})
  add_library(qor_pch_test_portable STATIC ${pch_source})
  foreach(holder qor_pch_test qor_pch_test_portable)
    target_compile_options(${holder} PRIVATE -O0)
    target_link_libraries(${holder} PRIVATE gtest gmock)
  endforeach()
  target_precompile_headers(qor_pch_test PRIVATE ${windows_headers} ${test_headers})
  target_precompile_headers(qor_pch_test_portable PRIVATE ${test_headers} <string> <vector>)

  get_property(tests GLOBAL PROPERTY QOR_WIN_TESTS)
  qor_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    qor_split_sources(${t} windows portable)
    if(t IN_LIST tests AND NOT windows)
      target_precompile_headers(${t} REUSE_FROM qor_pch_test_portable)
    elseif(windows)
      if(t IN_LIST tests)
        target_precompile_headers(${t} REUSE_FROM qor_pch_test)
      else()
        target_precompile_headers(${t} REUSE_FROM qor_pch_product)
      endif()
      if(portable)
        # Portable sources never see the Windows headers, so they stay out of the unity
        # sources too.
        set_source_files_properties(${portable} TARGET_DIRECTORY ${t}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# qor_unity_groups() — called once, after every folder. Each target's sources compile in
# batches, one compiler run a batch: with the Windows headers precompiled, most of a
# source's cost is the compiler's start and the code every source instantiates again.
# cmake/unity_groups.py fills the batches so that no two sources of one batch define the
# same file-local name; portable sources of a target with Windows sources stay out (they
# never see the Windows headers) and compile on their own, as do sources with flags of their
# own. Each batch is a source under unity/ of the build tree that includes its members by
# paths relative to itself: it reads the same in every clone, so ccache (base_dir, in
# scripts/build.sh) finds what another clone compiled, where CMake's own unity sources name
# them by absolute path.
set(QOR_UNITY_BATCH 12 CACHE STRING "Sources compiled as one (1: each alone)")
function(qor_unity_groups)
  if(QOR_UNITY_BATCH LESS 2)
    return()
  endif()
  qor_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(manifest "")
  foreach(t ${targets})
    qor_split_sources(${t} windows portable)
    if(windows)
      set(batched ${windows})
    else()
      set(batched ${portable})
    endif()
    list(LENGTH batched count)
    if(count LESS 2)
      continue()
    endif()
    foreach(path ${batched})
      set(own OFF)
      foreach(p COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${t} ${p})
        if(value)
          set(own ON)
        endif()
      endforeach()
      if(NOT own)
        string(APPEND manifest "${t}|${path}\n")
      endif()
    endforeach()
  endforeach()
  set(in ${CMAKE_BINARY_DIR}/unity_manifest.txt)
  set(out ${CMAKE_BINARY_DIR}/unity_groups.txt)
  file(WRITE ${in}.tmp "${manifest}")
  file(COPY_FILE ${in}.tmp ${in} ONLY_IF_DIFFERENT)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py
                          ${in} ${out} ${QOR_UNITY_BATCH}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake/unity_groups.py failed: ${rc}")
  endif()
  file(STRINGS ${out} lines)
  set(grouped)
  foreach(line ${lines})
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 0 t)
    list(GET fields 1 path)
    list(GET fields 2 group)
    if(NOT t IN_LIST grouped)
      list(APPEND grouped ${t})
    endif()
    if(NOT group IN_LIST groups_${t})
      list(APPEND groups_${t} ${group})
    endif()
    list(APPEND members_${t} ${path})
    list(APPEND batch_${t}_${group} ${path})
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/unity)
  foreach(t ${grouped})
    set(batches)
    foreach(group ${groups_${t}})
      set(text "// Sources of ${t} compiled as one (qor_unity_groups, cmake/QorBuild.cmake).\n")
      foreach(path ${batch_${t}_${group}})
        file(RELATIVE_PATH rel ${dir} ${path})
        string(APPEND text "#include \"${rel}\"\n")
      endforeach()
      set(batch ${dir}/${t}_${group}.cpp)
      file(WRITE ${batch}.tmp "${text}")
      file(COPY_FILE ${batch}.tmp ${batch} ONLY_IF_DIFFERENT)
      list(APPEND batches ${batch})
    endforeach()
    # The target compiles its batches in place of their members.
    get_target_property(sources ${t} SOURCES)
    get_target_property(source_dir ${t} SOURCE_DIR)
    set(kept)
    foreach(src ${sources})
      set(path ${src})
      if(NOT src MATCHES "^\\$<")
        get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
      endif()
      if(NOT path IN_LIST members_${t})
        list(APPEND kept ${src})
      endif()
    endforeach()
    set_property(TARGET ${t} PROPERTY SOURCES ${kept} ${batches})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A source's types in an anonymous namespace are its own, batched or not.
      target_compile_options(${t} PRIVATE -Wno-subobject-linkage)
    endif()
  endforeach()
endfunction()
