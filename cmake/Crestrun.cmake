# Helpers shared by every module's CMakeLists.

# crestrun_module(NAME SOURCES... [DEPS libs...]) declares a static library for one module.
function(crestrun_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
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
  add_executable(${name} ${ARG_SOURCES})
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
