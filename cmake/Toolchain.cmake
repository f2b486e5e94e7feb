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

# With TOVLEN_WERROR (the CI build of `make test` sets it) a compiler warning anywhere fails the
# build, in the tests too: the sanitizer build's warnings are held at zero by the build itself.
option(TOVLEN_WERROR "Fail the build on a compiler warning" OFF)
if(TOVLEN_WERROR)
  add_compile_options(-Werror)
endif()

# Under the sanitizers' instrumentation GCC 12 takes correct code in the standard library's and
# Boost's templates for faults, so the sanitizer build, and only it, leaves out these two of its
# flow-based warnings (GCC's manual says that the sanitizers raise the rate of false warnings,
# most of all -Wmaybe-uninitialized's):
# -Wmaybe-uninitialized, where a std::function or std::vector moved through a std::variant or
# std::optional "may be used uninitialized" (std_function.h, stl_vector.h, move.h), and
# -Wmismatched-new-delete, where Boost.Asio's coroutine frame, which its own operator new takes
# from aligned_alloc and its own operator delete gives back with free, is taken for a mismatched
# pair (boost/asio/impl/awaitable.hpp). The Release build, without the sanitizers, keeps both:
# `make run` and `make bench` show them, and the test release_warnings compiles the sources where
# one was found as that build does, with -Werror (cmake/ReleaseWarnings.cmake).
# (release_warnings leaves these out of the commands it takes from this build.)
set(TOVLEN_SANITIZER_QUIET_FLAGS "")
if(TOVLEN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TOVLEN_SANITIZER_QUIET_FLAGS -Wno-maybe-uninitialized -Wno-mismatched-new-delete)
  add_compile_options(${TOVLEN_SANITIZER_QUIET_FLAGS})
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
