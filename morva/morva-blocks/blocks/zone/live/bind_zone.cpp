// The zone block's behaviour: `playersIn`, the `track` system, and the hooks that let a player
// who leaves the game, or a zone that is destroyed, end its occupancy at once with `Leave`.

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/zone/live/zone_track.h"
#include "morva/morva-blocks/blocks/zone/occupants.h"
#include "morva/morva-blocks/blocks/zone/zone_records.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

BlockCallResult players_in(world::World& world, std::span<const Value> args) {
    const auto zone = entity_of(item_at(args, 0));
    if (!zone) return std::unexpected(std::string("argument 0: expected a zone entity"));
    const auto kind = world::kind_of(world, &ZoneContext::zone);
    if (!kind || !world::has_component(world, *zone, *kind)) {
        return std::unexpected("entity " + std::to_string(*zone) + " is not a zone");
    }
    const std::span<const ScriptId> ids = occupants_of(world, *zone);
    return Value::list(entities_to_values({ids.begin(), ids.end()}));
}

void zone_player_left(world::World& world, ScriptId player) {
    std::vector<HeldOccupants> held;
    if (const auto* pool = world.store.pool<Occupants>()) {
        for (ecs::Entity e : pool->entities()) {
            if (auto id = world::id_of_entity(world, e)) {
                held.push_back({*id, world.store.get<Occupants>(e)});
            }
        }
    }
    std::vector<ScriptId> zones = zones_holding(held, player);
    std::sort(zones.begin(), zones.end());
    for (ScriptId zone : zones) {
        const std::span<const ScriptId> held_ids = occupants_of(world, zone);
        std::vector<ScriptId> ids(held_ids.begin(), held_ids.end());
        std::erase(ids, player);
        write_zone_players(world, zone, ids);
        set_occupants(world, zone, std::move(ids));
        world::emit_event(world, &ZoneContext::leave, ZonePlayer{zone, player});
    }
}

void zone_entity_destroyed(world::World& world, ScriptId entity) {
    for (ScriptId id : occupants_of(world, entity))
        world::emit_event(world, &ZoneContext::leave, ZonePlayer{entity, id});
    set_occupants(world, entity, {});
}

}  // namespace

void bind_zone(BlockBinder& b) {
    b.context<ZoneContext>(resolve_zone_context);
    b.view("playersIn", players_in);
    b.system("track", track_zones);
    b.hook(Hook::player_left, zone_player_left);
    b.hook(Hook::entity_destroyed, zone_entity_destroyed);
}

}  // namespace morva::blocks
