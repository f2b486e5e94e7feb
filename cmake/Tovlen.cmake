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

#   tovlen_folder_library(<name> [DIRS ...] [DEPS ...] [TEST_DEPS ...])
#     A static library from every *.cpp directly in the calling folder and in each of the
#     subfolders DIRS names, and, when these have tests/*_test.cpp files, one test executable
#     <name>_tests from them. New files are picked up at the next configure (CONFIGURE_DEPENDS).
function(tovlen_folder_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;TEST_DEPS" ${ARGN})
  set(source_globs "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(test_globs "${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp")
  foreach(dir IN LISTS ARG_DIRS)
    list(APPEND source_globs "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND test_globs "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tests/*_test.cpp")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${source_globs})
  tovlen_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
  if(tests)
    tovlen_test(${name}_tests SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
endfunction()

# Builds files into `target` (cmake/embed.cmake): a function `<namespace>::<function>()` gives
# the rows of the list variable `rows_name`, each "<kind>|<group>|<path>|<source file>" (kind
# `text` stores CR LF line ends, `bytes` the file as it is).
#   tovlen_embed(<target> <namespace> <function> <rows_name>)
function(tovlen_embed target namespace function rows_name)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${function}.rows")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp")
  set(lines "")
  set(sources "")
  foreach(row IN LISTS ${rows_name})
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 3 source)
    string(APPEND lines "${row}\n")
    list(APPEND sources "${source}")
  endforeach()
  file(WRITE "${list_file}.new" "${lines}")
  file(COPY_FILE "${list_file}.new" "${list_file}" ONLY_IF_DIFFERENT)
  set(embed_script "${PROJECT_SOURCE_DIR}/cmake/embed.cmake")
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DLIST=${list_file} -DOUTPUT=${output} -DFUNCTION=${function}
            -DNAMESPACE=${namespace} -P "${embed_script}"
    DEPENDS ${sources} "${list_file}" "${embed_script}"
    COMMENT "Embedding ${function}")
  target_sources(${target} PRIVATE "${output}")
endfunction()
