/*
 * Finds placeable rows by id, by index or by what a player holds, and answers with pointers into
 * the context's table instead of copies.
 */
#include "morva/morva-blocks/blocks/build/live/placeables.h"

#include "morva/morva-blocks/blocks/build/reads/build_reads.h"

namespace morva::blocks {

const Placeable* placeable_by_id(const world::World& world, std::string_view id) {
    return placeable_named(world, id);
}

const Placeable* placeable_at(const world::World& world, std::size_t index) {
    const std::span<const Placeable> rows = placeables(world);
    // The bound check also covers an empty table.
    return index < rows.size() ? &rows[index] : nullptr;
}

const Placeable* held_placeable_of(const world::World& world, ScriptId player) {
    auto held = held_placeable(world, player);
    return held ? placeable_at(world, held->index) : nullptr;
}

}  // namespace morva::blocks
