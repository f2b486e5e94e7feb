# The fuzz targets of the build, declared by one function and collected rather than listed by
# hand.
#
#   tovlen_fuzz_instrument(<library>...)
#     In the fuzz build, compiles those libraries with the fuzzer's coverage (and the sanitizers);
#     elsewhere it does nothing.
#   tovlen_fuzz_target(<name> LIBS <library>... [SOURCES <file>...])
#     The fuzz target <name>, from <name>.cpp beside the calling CMakeLists.txt and SOURCES,
#     linked with LIBS. In the fuzz build (TOVLEN_FUZZ, clang) it is a libFuzzer executable. In the
#     test build (TOVLEN_TESTS, no libFuzzer) its entry point, renamed after it, joins the one
#     replay program, and CTest runs it as fuzz_replay.<name without fuzz_> over the empty input,
#     every file of its seed folder and a few pseudo-random inputs of 64 B to 64 KiB (the same
#     bytes every run), so a target that breaks, or fails on arbitrary bytes, fails `make test`
#     and not only the next `make fuzz`. (One program for all the targets: most link the greater part of the
#     tree, and one link of it costs what a test program's does, where one each would cost 76.)
#   tovlen_fuzz_replay_program()
#     Called once every folder has been added, in a build with tests: that replay program,
#     fuzz_replay <name> [<seed folder or file>...] (cmake/fuzz_replay_main.cpp).
#   tovlen_collect_fuzz_targets()
#     Called once every folder has been added: finds every libFuzzer executable (an executable
#     linked with -fsanitize=fuzzer) in the build, makes the target `fuzz` depend on all of
#     them, and writes fuzz-targets.txt in the build folder for scripts/run-fuzz.sh: one line
#     per target, "<executable>|<seed folder>", the seed folder being seeds/<name without
#     fuzz_> beside the target's sources when there is one, else empty. Also writes
#     fuzz-sources.txt: every source file of those targets, one absolute path a line, so a check
#     can find a fuzz entry point that no target builds any more.

set(TOVLEN_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined)

function(tovlen_fuzz_instrument)
  if(NOT TOVLEN_FUZZ)
    return()
  endif()
  foreach(library IN LISTS ARGN)
    # A library declared later in the tree is left as it is.
    if(TARGET ${library})
      target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    endif()
  endforeach()
endfunction()

# The folder through which the test build's compiler finds the fuzzing header the targets use
# (FuzzedDataProvider.h ships with clang's runtime package, beside clang's own headers, which GCC
# must not see).
function(_tovlen_fuzz_replay_include out)
  set(include_dir "${PROJECT_BINARY_DIR}/fuzz-replay-include")
  if(NOT EXISTS "${include_dir}/fuzzer/FuzzedDataProvider.h")
    file(GLOB headers /usr/lib/llvm-*/lib/clang/*/include/fuzzer/FuzzedDataProvider.h)
    list(SORT headers COMPARE NATURAL ORDER DESCENDING)
    list(POP_FRONT headers header)
    if(NOT header)
      message(FATAL_ERROR "The fuzz targets' replay tests need fuzzer/FuzzedDataProvider.h: "
                          "install libclang-rt-16-dev (scripts/install-deps.sh --test)")
    endif()
    file(MAKE_DIRECTORY "${include_dir}/fuzzer")
    file(CREATE_LINK "${header}" "${include_dir}/fuzzer/FuzzedDataProvider.h" SYMBOLIC)
  endif()
  set(${out} "${include_dir}" PARENT_SCOPE)
endfunction()

# The library of the tree whose sources hold `source`, in `out`; empty when none does.
function(_tovlen_library_of source out)
  get_property(libraries GLOBAL PROPERTY TOVLEN_LIBRARIES)
  foreach(library IN LISTS libraries)
    get_target_property(sources ${library} SOURCES)
    get_target_property(source_dir ${library} SOURCE_DIR)
    foreach(each IN LISTS sources)
      cmake_path(ABSOLUTE_PATH each BASE_DIRECTORY "${source_dir}" NORMALIZE)
      if(each STREQUAL source)
        set(${out} ${library} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(tovlen_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(TOVLEN_FUZZ)
    add_executable(${name} ${name}.cpp ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${TOVLEN_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${TOVLEN_FUZZ_FLAGS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE TOVLEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    return()
  endif()
  if(NOT TOVLEN_TESTS)
    return()
  endif()
  # The test build: the entry point, renamed after the target, in an object library that the one
  # replay program links (cmake/fuzz_replay_main.cpp); the sources a fuzz build compiles into the
  # target come here with the library that holds them.
  _tovlen_fuzz_replay_include(include_dir)
  string(REGEX REPLACE "^fuzz_" "" stem "${name}")
  set(libs ${ARG_LIBS})
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    _tovlen_library_of("${source}" library)
    if(NOT library)
      message(FATAL_ERROR "${name}: ${source} belongs to no library declared before it, which "
                          "the replay program of the test build would link")
    endif()
    list(APPEND libs ${library})
  endforeach()
  set(object fuzz_replay_${stem})
  add_library(${object} OBJECT ${name}.cpp)
  target_include_directories(${object} PRIVATE "${PROJECT_SOURCE_DIR}" "${include_dir}")
  target_compile_definitions(${object} PRIVATE TOVLEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LLVMFuzzerTestOneInput=tovlen_fuzz_entry_${stem}
    LLVMFuzzerInitialize=tovlen_fuzz_initialize_${stem})
  target_link_libraries(${object} PUBLIC ${libs})
  set(seeds "")
  if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/seeds/${stem}")
    set(seeds "${CMAKE_CURRENT_SOURCE_DIR}/seeds/${stem}")
  endif()
  set_property(GLOBAL APPEND PROPERTY TOVLEN_FUZZ_REPLAYS ${stem})
  add_test(NAME fuzz_replay.${stem} COMMAND fuzz_replay ${stem} ${seeds})
endfunction()

function(tovlen_fuzz_replay_program)
  get_property(stems GLOBAL PROPERTY TOVLEN_FUZZ_REPLAYS)
  list(SORT stems)
  set(declarations "")
  set(rows "")
  foreach(stem IN LISTS stems)
    string(APPEND declarations
      "extern \"C\" int tovlen_fuzz_entry_${stem}(const std::uint8_t*, std::size_t);\n"
      "extern \"C\" __attribute__((weak)) int tovlen_fuzz_initialize_${stem}(int*, char***);\n")
    string(APPEND rows
      "    {\"${stem}\", tovlen_fuzz_entry_${stem}, tovlen_fuzz_initialize_${stem}},\n")
  endforeach()
  set(table "${PROJECT_BINARY_DIR}/fuzz_replay_targets.cpp")
  file(CONFIGURE OUTPUT "${table}.new" CONTENT
"// Written by cmake/Fuzz.cmake: the fuzz targets' renamed entry points.
#include \"cmake/fuzz_replay_targets.h\"

${declarations}
const std::vector<tovlen::fuzz::ReplayTarget>& tovlen::fuzz::replay_targets() {
  static const std::vector<ReplayTarget> targets{
${rows}  };
  return targets;
}
")
  file(COPY_FILE "${table}.new" "${table}" ONLY_IF_DIFFERENT)
  file(REMOVE "${table}.new")
  add_executable(fuzz_replay "${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp" "${table}")
  target_include_directories(fuzz_replay PRIVATE "${PROJECT_SOURCE_DIR}")
  foreach(stem IN LISTS stems)
    target_link_libraries(fuzz_replay PRIVATE fuzz_replay_${stem})
  endforeach()
endfunction()

# Appends the fuzz executables of `dir` and of every folder below it to the list `out`.
function(_tovlen_fuzz_targets_in dir out)
  set(found ${${out}})
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(options ${target} LINK_OPTIONS)
    if(options MATCHES "(^|;)-fsanitize=([a-z-]+,)*fuzzer(,|;|$)")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _tovlen_fuzz_targets_in("${subdir}" found)
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tovlen_collect_fuzz_targets)
  set(targets "")
  _tovlen_fuzz_targets_in("${PROJECT_SOURCE_DIR}" targets)
  list(SORT targets)
  list(LENGTH targets count)
  if(count EQUAL 0)
    message(FATAL_ERROR "TOVLEN_FUZZ is on but the build has no fuzz targets")
  endif()
  add_custom_target(fuzz)
  add_dependencies(fuzz ${targets})
  set(lines "")
  set(sources "")
  foreach(target IN LISTS targets)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(target_sources ${target} SOURCES)
    foreach(source IN LISTS target_sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE)
      string(APPEND sources "${source}\n")
    endforeach()
    string(REGEX REPLACE "^fuzz_" "" stem "${target}")
    set(seeds "")
    if(IS_DIRECTORY "${source_dir}/seeds/${stem}")
      set(seeds "${source_dir}/seeds/${stem}")
    endif()
    string(APPEND lines "$<TARGET_FILE:${target}>|${seeds}\n")
  endforeach()
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/fuzz-targets.txt" CONTENT "${lines}")
  file(WRITE "${PROJECT_BINARY_DIR}/fuzz-sources.txt" "${sources}")
  message(STATUS "Fuzz targets: ${count}")
endfunction()
