# Helpers shared by every module's CMakeLists.

# crestrun_module(NAME SOURCES... [DEPS libs...]) declares a static library for one module.
function(crestrun_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# crestrun_test(NAME LABEL label SOURCES... DEPS libs...) builds one GoogleTest executable and
# registers it with ctest under the given label (e.g. engine.runtime, game.flow).
function(crestrun_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}"
    ENVIRONMENT "CRESTRUN_ASSETS=${PROJECT_SOURCE_DIR}/assets;CRESTRUN_TEST_OUT=${PROJECT_BINARY_DIR}/test-out;CRESTRUN_LOG_QUIET=1")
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
