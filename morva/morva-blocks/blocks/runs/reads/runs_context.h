#pragma once
// The runs block's context in a world: its `[[courses]]` rows, its kind and its events'
// handles; built once per world when its blocks are set and never changed after.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/runs/course_rows.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The runs block in one world: its `[[courses]]` rows, its kind and its events' handles.
struct RunsContext {
    std::vector<CourseRow> courses;
    world::KindIndex run = 0;
    world::EventHandle started, lap, finished, cancelled;
};

/// Builds the context of the world's runs block.
RunsContext resolve_runs_context(world::ContextResolver& r);

/// The course's (laps, gates): its first `[[courses]]` row, else (1, 0).
std::pair<std::int64_t, std::int64_t> course_info(const world::World& world,
                                                  std::string_view course);

}  // namespace morva::blocks
