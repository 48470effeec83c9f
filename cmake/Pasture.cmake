# Shared compile settings and helpers for Pasture targets.

add_library(pasture_options INTERFACE)
target_compile_options(pasture_options INTERFACE -Wall -Wextra -Werror -Wno-unused-parameter)
if(PASTURE_SANITIZE)
  target_compile_options(pasture_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(pasture_options INTERFACE -fsanitize=address,undefined)
endif()
# The sources the fuzzers drive get libFuzzer's coverage instrumentation (lists per fuzzer).
include(${CMAKE_CURRENT_LIST_DIR}/FuzzCoverage.cmake)

# pasture_library(NAME DIR [DEPS ...]): one library target per source folder; every .cpp under DIR
# belongs to it, and the include root is src/ so headers are reached as <engine/core/Object.hpp>.
function(pasture_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${srcs})
  if(PASTURE_FUZZ)
    foreach(src ${srcs})
      if(src IN_LIST PASTURE_FUZZ_INSTRUMENTED)
        set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC pasture_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# pasture_test(NAME DIR LIBS...): one GoogleTest program per test folder, registered with CTest.
function(pasture_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  pasture_test_program(${name} "${srcs}" ${ARGN})
endfunction()

# pasture_test_program(NAME "SOURCES" LIBS...): the program of pasture_test from a list of sources.
function(pasture_test_program name srcs)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} pasture_test_support GTest::gtest GTest::gtest_main)
  # The shared precompiled header, except for the programs in PASTURE_TESTS_WITHOUT_PCH (those that
  # also compile against cpp-httplib, whose definitions the header was not built with).
  if(PASTURE_TEST_PCH AND NOT ${name} IN_LIST PASTURE_TESTS_WITHOUT_PCH)
    target_precompile_headers(${name} REUSE_FROM pasture_test_support)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
                       PROPERTIES ENVIRONMENT "PASTURE_ASSETS=${CMAKE_BINARY_DIR}/bin/assets")
endfunction()
