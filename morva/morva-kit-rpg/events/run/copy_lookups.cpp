/*
 * These lookups answer what event copies a player has and which one its press would start.
 * `own_copies` first checks that the world has map events and that the id is a joined player; the
 * list and the tile lookup both start from its records. `press_target` combines the tile lookup
 * with the player's tile and facing, and `press_prompt` keeps only its text. Nothing here changes
 * the world, and a missing piece gives an empty answer.
 */
#include "morva/morva-kit-rpg/events/run/copy_lookups.h"

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/event_lookups.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

// The records of the player's own copies, or none when the world or the player does not
// qualify.
std::optional<PhaseRecords> own_copies(const world::World& world, world::ScriptId player) {
    if (!world::kind_of(world, &RpgContext::map_event)) return std::nullopt;
    const auto [joined, key] = world::is_player(world, player);
    if (!joined) return std::nullopt;
    return own_event_phases(world, key);
}

}  // namespace

std::vector<CopyView> player_event_copies(const world::World& world, world::ScriptId player) {
    const auto own = own_copies(world, player);
    if (!own) return {};
    auto list = event_copy_list(world, own->records());
    std::vector<CopyView> out;
    out.reserve(list.size());
    // The list is local, so its strings are moved out rather than copied.
    for (auto& [map, entity, event] : list)
        out.push_back(CopyView{std::move(map), entity, std::move(event)});
    return out;
}

std::optional<CopyOnTile> event_copy_at(const world::World& world, world::ScriptId player,
                                        std::pair<std::int32_t, std::int32_t> tile) {
    const auto own = own_copies(world, player);
    const auto phase = world::phase_of(world, player);
    // The map searched is the one in the player's phase, so without a phase there is nothing to
    // search.
    if (!own || !phase) return std::nullopt;
    const auto found = event_copy_at(world, phase->map, own->records(), tile);
    if (!found) return std::nullopt;
    // `kind` can be dereferenced unchecked below, since `own_copies` has already returned none for
    // a world without this kind.
    const auto kind = world::kind_of(world, &RpgContext::map_event);
    // `values` may point into `spare`, so `spare` has to live until the record is read.
    std::optional<schema::ValueList> spare;
    const auto* values = world::component_values_or_copy(world, found->second, *kind, spare);
    return CopyOnTile{
        found->first, found->second,
        values ? blocks::read_record<blocks::MapEventRecord>(*values) : blocks::MapEventRecord{}};
}

rpg::StepDir facing_of(const world::World& world, world::ScriptId player) {
    // A yaw of 0 ends up as Down, which is also the answer without a transform.
    float yaw = 0;
    if (const auto kind = world::kind_of(world, &RpgContext::transform)) {
        std::optional<schema::ValueList> spare;
        if (const auto* values = world::component_values_or_copy(world, player, *kind, spare))
            yaw = static_cast<float>(blocks::field_of(*values, &blocks::TransformRecord::yaw));
    }
    constexpr float pi = std::numbers::pi_v<float>;
    // Wraps the yaw into the range from -pi up to pi. `fmod` keeps the sign of its input, hence
    // the correction for negative results. A yaw of 3pi/2 becomes 5pi/2, then pi/2, and ends as
    // -pi/2, which is Left.
    float d = std::fmod(yaw + pi, 2 * pi);
    if (d < 0) d += 2 * pi;
    d -= pi;
    // Each direction covers a quarter turn. Down and Up are tested first and take the diagonals,
    // so only the sign is left to tell Right from Left.
    if (std::fabs(d) <= pi / 4) return rpg::StepDir::Down;
    if (std::fabs(d) >= 3 * pi / 4) return rpg::StepDir::Up;
    return d > 0 ? rpg::StepDir::Right : rpg::StepDir::Left;
}

std::pair<std::int32_t, std::int32_t> tile_towards(std::pair<std::int32_t, std::int32_t> tile,
                                                   rpg::StepDir dir) {
    auto [x, y] = tile;
    switch (dir) {
        case rpg::StepDir::Down:
            return {x, y + 1};
        case rpg::StepDir::Up:
            return {x, y - 1};
        case rpg::StepDir::Left:
            return {x - 1, y};
        case rpg::StepDir::Right:
            return {x + 1, y};
    }
    // Reached only by a value outside the four directions; the tile is then unchanged.
    return tile;
}

std::optional<std::pair<std::string, std::string>> press_target(const world::World& world,
                                                                world::ScriptId player) {
    // A player already in an event or a battle gets no target, so no prompt shows meanwhile.
    if (const KitPlayerState* state = kit_state(world);
        state && (state->running.contains(player) || state->battles.contains(player))) {
        return std::nullopt;
    }
    const auto here = player_map_tile(world, player);
    if (!here) return std::nullopt;
    const std::pair tile{here->x, here->y};
    // The tile in front is tried before the player's own: at (3, 2) facing down, (3, 3) comes
    // first, then (3, 2). A copy with an empty prompt doesn't end the search, so one underfoot can
    // still answer.
    for (const auto& at : {tile_towards(tile, facing_of(world, player)), tile}) {
        const auto copy = event_copy_at(world, player, at);
        if (copy && !copy->map_event.prompt.empty())
            return std::pair{copy->event, copy->map_event.prompt};
    }
    return std::nullopt;
}

std::optional<std::string> press_prompt(const world::World& world, world::ScriptId player) {
    auto target = press_target(world, player);
    if (!target) return std::nullopt;
    return std::move(target->second);
}

}  // namespace morva::kit_rpg
