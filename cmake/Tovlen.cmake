# Helpers that every folder's CMakeLists.txt uses.
#
#   tovlen_library(<name> SOURCES ... [DEPS ...])
#     A static library from the folder; headers are included as "<folder>/<header>.h" relative
#     to the project root, e.g. #include "lib/base/error.h".
#   tovlen_test(<name> SOURCES ... [DEPS ...])
#     A GoogleTest executable registered with CTest (tests are discovered one by one).
#     TOVLEN_SOURCE_DIR names the project root, for fixtures kept beside the tests.
#   tovlen_write_layout_facts(<file>)
#     Called once every folder is configured: writes each library's folders, sources and direct
#     links to other libraries of the tree, which the Layout check (tools/layout-check) reads.

find_package(fmt REQUIRED)

function(tovlen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TOVLEN_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY TOVLEN_FOLDERS "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# One line per fact, "library <name>", "folder <name> <path>", "source <name> <path>" and
# "link <name> <library>", paths relative to the project root, in a fixed order. Links that
# are not libraries of the tree (fmt::fmt, Boost::headers, ...) are left out.
function(tovlen_write_layout_facts file)
  get_property(libraries GLOBAL PROPERTY TOVLEN_LIBRARIES)
  list(SORT libraries)
  set(lines "")
  foreach(name IN LISTS libraries)
    string(APPEND lines "library ${name}\n")
    get_target_property(folders ${name} TOVLEN_FOLDERS)
    get_target_property(source_dir ${name} SOURCE_DIR)
    foreach(folder IN LISTS folders)
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${folder}")
      string(APPEND lines "folder ${name} ${rel}\n")
    endforeach()
    get_target_property(sources ${name} SOURCES)
    list(SORT sources)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" generated)
      if(NOT generated)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${source}")
        string(APPEND lines "source ${name} ${rel}\n")
      endif()
    endforeach()
    get_target_property(links ${name} LINK_LIBRARIES)
    if(links)
      list(REMOVE_DUPLICATES links)
      foreach(link IN LISTS links)
        if(link IN_LIST libraries)
          string(APPEND lines "link ${name} ${link}\n")
        endif()
      endforeach()
    endif()
  endforeach()
  file(WRITE "${file}.new" "${lines}")
  file(COPY_FILE "${file}.new" "${file}" ONLY_IF_DIFFERENT)
  file(REMOVE "${file}.new")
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
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB folders LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    foreach(folder IN LISTS folders)
      if(IS_DIRECTORY "${folder}")
        cmake_path(NORMAL_PATH folder)
        set_property(TARGET ${name} APPEND PROPERTY TOVLEN_FOLDERS "${folder}")
      endif()
    endforeach()
  endforeach()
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
