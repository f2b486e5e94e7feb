#pragma once
// The load check of a world's puzzles: missing and repeated ids, too many nodes, inputs that
// can't be pressed, saved nodes without the save block or with ids that make no world key,
// keyholes without keys, malformed gates, sequences and counters, ids that name no node, the
// first wiring cycle and wired parts that can't do their action. Every step runs even after
// problems (but for the node count and the single cycle), so one check lists all mistakes.

#include <utility>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The path of an issue on an entity's component field: "{label}.{component}.{field}", the
/// label "scene.json: entities[{id - 1}] ("{name}")" for a scene entity, else "entity {id}".
std::string puzzle_issue_path(const world::World& world, ScriptId entity,
                              std::string_view component, std::string_view field);

/// The problems and the warnings of the world's puzzles, each in the order found.
std::pair<dravo::package::Issues, dravo::package::Issues> build_puzzle_graph(
    const world::World& world);

/// The declaration's scene check (rank 0): the graph's problems are errors.
void check_puzzles_scene(const world::World& world, const BlockConfig& puzzles, SceneFindings& out);

}  // namespace morva::blocks
