# Compiler cache, linker and warning flags shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options("-fuse-ld=mold")
endif()

set(TOVLEN_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
add_compile_options(${TOVLEN_WARNING_FLAGS})

# With TOVLEN_WERROR (the CI build of `make test` sets it) a compiler warning in the project's
# libraries and programs fails the build. The tests' own code is left out (tovlen_test,
# tests/e2e): under the sanitizers GCC warns inside the test framework's assertion macros and
# inside the standard library's templates that tests instantiate. And in a sanitizer build
# GCC's flow-based warnings (uninitialized values, object sizes, allocation pairs) stay
# warnings: the sanitizers' instrumentation makes them fire on correct code, in the standard
# library's and Boost's templates too (GCC's manual advises against -Werror with sanitizers);
# the Release build of `make run` and `make bench`, which has no sanitizer, shows them, and the
# test build compiles the sources where they were once found as that build does, with -Werror
# (cmake/ReleaseWarnings.cmake).
option(TOVLEN_WERROR "Fail the build on a compiler warning outside the tests" OFF)
if(TOVLEN_WERROR)
  add_compile_options(-Werror)
  if(TOVLEN_SANITIZE)
    add_compile_options(-Wno-error=maybe-uninitialized -Wno-error=stringop-overflow
                        -Wno-error=stringop-overread -Wno-error=array-bounds -Wno-error=restrict
                        -Wno-error=mismatched-new-delete)
  endif()
endif()

if(TOVLEN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(NOT CMAKE_BUILD_TYPE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Line tables are enough for the sanitizers' stack traces and keep test build trees small.
    add_compile_options(-O1 -g1)
    # Compressed debug sections in the linked programs: the sanitizer build's test binaries are
    # large and many; the symbolizer reads compressed sections as they are.
    add_link_options(-Wl,--compress-debug-sections=zlib)
  endif()
endif()
