# Helpers shared by every module's CMakeLists.

# With CRESTRUN_UNITY (the asan preset, the fuzz build) each library and test program compiles its
# sources in batches of CRESTRUN_UNITY_BATCH, one generated file including several, which parses
# the shared headers once per batch instead of once per source. CMake's own unity build writes
# absolute paths into its files, so a clone in another folder would miss the compiler cache; these
# batches name their sources from the top of the tree, found through its include path.
set(CRESTRUN_UNITY_BATCH 8 CACHE STRING "Sources per batch with CRESTRUN_UNITY")

# crestrun_unity_sources(OUT target sources...) sets OUT to the sources to compile: the given ones,
# or with CRESTRUN_UNITY the batches of the C++ sources in the tree (anything else as it is).
function(crestrun_unity_sources out target)
  if(NOT CRESTRUN_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(result)
  set(batch "")
  set(count 0)
  set(index 0)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
    if(NOT abs MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\.")
      list(APPEND result "${src}")
      continue()
    endif()
    string(APPEND batch "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL CRESTRUN_UNITY_BATCH)
      set(file "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp")
      file(CONFIGURE OUTPUT "${file}" CONTENT "${batch}")
      list(APPEND result "${file}")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT "${batch}")
    list(APPEND result "${file}")
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# crestrun_module(NAME SOURCES... [DEPS libs...]) declares a static library for one module.
function(crestrun_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  crestrun_unity_sources(sources ${name} ${ARG_SOURCES})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# crestrun_test(NAME LABEL label [TIMEOUT seconds] SOURCES... DEPS libs...) builds one GoogleTest
# executable and registers each of its cases with ctest as NAME.Suite.Case under the given label
# (e.g. engine.runtime, game.flow), each with TIMEOUT when given, so `ctest -N -L game.flow`
# lists them and `ctest -R` reruns one.
# The cases are listed when ctest runs, not at build time, so a build never runs a test binary.
include(GoogleTest)
function(crestrun_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  crestrun_unity_sources(sources ${name} ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(timeout)
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    TEST_LIST ${name}_CASES
    NO_PRETTY_VALUES
    EXTRA_ARGS --gtest_brief=1
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABEL}" ${timeout})
  # The environment is a list, which does not survive the discovery's own property lists; a
  # script that ctest reads after the discovered cases sets it on all of them at once.
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_script}
    "set_tests_properties(\${${name}_CASES} PROPERTIES ENVIRONMENT "
    "\"CRESTRUN_ASSETS=${PROJECT_SOURCE_DIR}/assets;CRESTRUN_TEST_OUT=${PROJECT_BINARY_DIR}/test-out;"
    "CRESTRUN_LOG_QUIET=1\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()

# crestrun_bench(NAME SOURCES... DEPS libs...) builds one Google Benchmark program.
function(crestrun_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
