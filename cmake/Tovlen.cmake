# Helpers that every folder's CMakeLists.txt uses.
#
#   tovlen_library(<name> SOURCES ... [DEPS ...])
#     A static library from the folder; headers are included as "<folder>/<header>.h" relative
#     to the project root, e.g. #include "lib/base/error.h".
#   tovlen_test(<name> SOURCES ... [DEPS ...])
#     A GoogleTest executable registered with CTest (tests are discovered one by one).
#     TOVLEN_SOURCE_DIR names the project root, for fixtures kept beside the tests.

find_package(fmt REQUIRED)

function(tovlen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

function(tovlen_test name)
  if(NOT TOVLEN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TOVLEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()

include(GoogleTest)

#   tovlen_folder_library(<name> [DEPS ...] [TEST_DEPS ...])
#     A static library from every *.cpp directly in the calling folder, and, when the folder has
#     tests/*_test.cpp files, one test executable <name>_tests from them. New files are picked
#     up at the next configure (CONFIGURE_DEPENDS).
function(tovlen_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  tovlen_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp")
  if(tests)
    tovlen_test(${name}_tests SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
endfunction()
