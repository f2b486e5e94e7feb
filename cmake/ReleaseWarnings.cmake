# The Release build's own warnings, caught by the test build.
#
#   tovlen_release_warning_check()
#     Called once every folder has been added, in a build with tests: the test release_warnings
#     compiles each source of the list below as the Release build of `make run` does (-O3, no
#     sanitizer; its command otherwise the test build's own, from compile_commands.json) with
#     -Werror (scripts/release-warnings.sh). GCC's flow-based warnings (uninitialized values,
#     object sizes, array bounds) depend on the optimizer's inlining, so only such a compile
#     shows them, and in the sanitizer build of the tests they stay warnings
#     (cmake/Toolchain.cmake). A whole second build would cost as much as the first: these are
#     the sources where a Release warning was once found.

set(_tovlen_release_warning_sources
  morva/morva-physics/engine_pair_casts.cpp
  morva/morva-blocks/blocks/tutorial/reads/tutorial_scene_check.cpp
  morva/morva-blocks/blocks/crafting/live/craft_steps.cpp
  morva/morva-blocks/blocks/places/live/place_bases.cpp
  morva/morva-blocks/blocks/npcs/live/npc_lifts.cpp
  dravo/dravo-net/conn.cpp
  dravo/dravo-net/framing.cpp
  dravo/dravo-net/webtransport/server_wt_session.cpp
  dravo/dravo-script/values/conversions.cpp
)

function(tovlen_release_warning_check)
  add_test(NAME release_warnings
           COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/release-warnings.sh"
                   "${PROJECT_BINARY_DIR}/compile_commands.json" ${_tovlen_release_warning_sources}
           WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
endfunction()
