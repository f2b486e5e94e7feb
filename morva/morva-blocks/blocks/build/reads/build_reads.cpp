/*
 * Answers what a player holds, owns and points at in build mode, straight from the world's
 * components with nothing cached between calls. The equipped inventory item is matched to a
 * placeable row, and that match gates the build status, which adds the count of owned pieces and
 * the cap. The ray lookup stands apart and needs no held item.
 */
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/build/reads/build_context.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

std::uint8_t rotate_steps(std::int64_t rotate) {
    // Handles zero and negative values before the division. 90 gives 4 and 7 gives 51, while 1000
    // rounds to 0 and is raised to 1; the upper limit keeps the result within a byte.
    if (rotate < 1) return 1;
    const auto steps = std::llround(360.0 / static_cast<double>(rotate));
    return static_cast<std::uint8_t>(std::clamp<long long>(steps, 1, 180));
}

std::optional<HeldPlaceable> held_placeable(const world::World& world, ScriptId player) {
    const BuildContext* c = build_context(world);
    const ValueList* inventory =
        c && c->inventory ? world::component_values(world, player, *c->inventory) : nullptr;
    if (!inventory) return std::nullopt;
    const std::span<const Value> items = field_of(*inventory, &InventoryState::items);
    const std::int64_t slot = field_of(*inventory, &InventoryState::equipped);
    // Slots count from 1, so slot 1 reads items[0] and 0 selects nothing. The lower test comes
    // first so that a negative slot never reaches the unsigned cast.
    if (slot < 1 || static_cast<std::uint64_t>(slot) > items.size()) return std::nullopt;
    const std::string* item = items[static_cast<std::size_t>(slot - 1)].as_str();
    if (!item) return std::nullopt;
    const PlaceableShape* shape = first_placeable_shape(*c, *item);
    if (!shape) return std::nullopt;
    return HeldPlaceable{shape->index, shape->id, shape->rotate};
}

std::vector<ScriptId> pieces_of(const world::World& world, ScriptId player) {
    std::vector<ScriptId> out;
    auto kind = world::kind_of(world, &BuildContext::placed);
    if (!kind) return out;
    const world::KindIndex kinds[] = {*kind};
    for (ScriptId id : world::query_ids(world, kinds)) {
        const ValueList* placed = world::component_values(world, id, *kind);
        if (!placed) continue;
        // The owner must still exist as well as match, so a piece left behind by a departed player
        // is not counted for its old id.
        if (field_of(*placed, &PlacedRecord::owner) == player &&
            world::entity_exists(world, player)) {
            out.push_back(id);
        }
    }
    return out;
}

std::optional<BuildStatus> build_status_for(const world::World& world, ScriptId player) {
    auto held = held_placeable(world, player);
    if (!held) return std::nullopt;
    // Counting the pieces walks every placed piece in the world on each call, so the cost grows
    // with all players' building, not just this player's.
    return BuildStatus{held->id, static_cast<std::int64_t>(pieces_of(world, player).size()),
                       piece_cap_for(world, player, build_limits(world)), held->index,
                       rotate_steps(held->rotate)};
}

std::optional<PlacedHit> placed_at(const world::World& world, schema::Vec3 origin,
                                   schema::Vec3 direction) {
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                direction.z * direction.z);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    world::QueryFilter filter;
    filter.players = false;
    filter.max_distance = 1000.0f;
    auto hit = world::shape_cast(world, world::RayQuery{}, origin,
                                 {direction.x / len, direction.y / len, direction.z / len}, filter);
    if (!hit) return std::nullopt;
    auto kind = world::kind_of(world, &BuildContext::placed);
    // A hit on something other than a piece is still returned, with `placed` false; no result
    // means an unusable direction or nothing within reach.
    return PlacedHit{hit->entity, kind && world::has_component(world, hit->entity, *kind)};
}

}  // namespace morva::blocks
