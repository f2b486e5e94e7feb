#include "morva/morva-blocks/blocks/build/live/placeables.h"

#include "morva/morva-blocks/runtime/building/build_reads.h"

namespace morva::blocks {

std::vector<Placeable> all_placeables(const world::World& world) {
    const std::span<const Placeable> rows = placeables(world);
    return {rows.begin(), rows.end()};
}

std::optional<Placeable> placeable_by_id(const world::World& world, std::string_view id) {
    for (const Placeable& p : placeables(world)) {
        if (p.shape.id == id) return p;
    }
    return std::nullopt;
}

std::optional<Placeable> placeable_at(const world::World& world, std::size_t index) {
    const std::span<const Placeable> rows = placeables(world);
    if (index >= rows.size()) return std::nullopt;
    return rows[index];
}

std::optional<Placeable> held_placeable_of(const world::World& world, ScriptId player) {
    auto held = held_placeable(world, player);
    return held ? placeable_at(world, held->index) : std::nullopt;
}

}  // namespace morva::blocks
