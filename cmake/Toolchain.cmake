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

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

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
