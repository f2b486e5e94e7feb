# The Release build's own warnings, caught by the test build.
#
#   tovlen_release_warning_check()
#     Called once every folder has been added, in a build with tests: the test release_warnings
#     compiles each source of the list below as the Release builds of `make run` and `make bench`
#     do (-O3, no sanitizer; its command otherwise the test build's own, from
#     compile_commands.json, which lists the benchmarks' sources too) with -Werror
#     (scripts/release-warnings.sh). GCC's flow-based warnings (uninitialized values,
#     object sizes, array bounds) depend on the optimizer's inlining, so only such a compile
#     shows them; the options with which the sanitizer build leaves two of them out
#     (TOVLEN_SANITIZER_QUIET_FLAGS, cmake/Toolchain.cmake) are dropped from the commands. A
#     whole second build would cost as much as the first: these are the sources where a Release
#     warning was once found.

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
  morva/morva-kit-rpg/fuzz/fuzz_menu_replies.cpp
  bench/std_modules/std_modules_bench.cpp
)

# The fuzz build's (clang's) own warnings, caught by the test build too: the test fuzz_warnings
# configures that build in a scratch folder and checks each source of this list as it compiles
# them, with -Werror (scripts/fuzz-warnings.sh). These are the sources where clang once warned.
set(_tovlen_fuzz_warning_sources
  dravo/dravo-net/codec/codec_client.cpp
  dravo/dravo-net/codec/codec_server.cpp
  dravo/dravo-net/fuzz/fuzz_decode_world_update.cpp
  morva/morva-blocks/blocks/abilities/live/effects_step.cpp
  morva/morva-blocks/blocks/physics_play/live/carry.cpp
  morva/morva-world/characters/move_queries.cpp
  morva/morva-world/characters/move_resolve.cpp
  morva/morva-world/scene/parts_builder.cpp
  morva/morva-world/tick/tick.cpp
)

function(tovlen_release_warning_check)
  set(drops "")
  foreach(option IN LISTS TOVLEN_SANITIZER_QUIET_FLAGS)
    list(APPEND drops "--drop=${option}")
  endforeach()
  add_test(NAME release_warnings
           COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/release-warnings.sh" ${drops}
                   "${PROJECT_BINARY_DIR}/compile_commands.json" ${_tovlen_release_warning_sources}
           WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
  add_test(NAME fuzz_warnings
           COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/fuzz-warnings.sh"
                   ${_tovlen_fuzz_warning_sources}
           WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
endfunction()
