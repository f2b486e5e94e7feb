# The fuzz targets of the build, collected rather than listed by hand.
#
#   tovlen_collect_fuzz_targets()
#     Called once every folder has been added: finds every libFuzzer executable (an executable
#     linked with -fsanitize=fuzzer) in the build, makes the target `fuzz` depend on all of
#     them, and writes fuzz-targets.txt in the build folder for scripts/run-fuzz.sh: one line
#     per target, "<executable>|<seed folder>", the seed folder being seeds/<name without
#     fuzz_> beside the target's sources when there is one, else empty. Also writes
#     fuzz-sources.txt: every source file of those targets, one absolute path a line, so a check
#     can find a fuzz entry point that no target builds any more.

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
