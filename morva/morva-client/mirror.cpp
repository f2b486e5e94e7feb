/*
 * Builds and advances a client's mirror world from server updates. apply_delta checks a whole
 * update on copies, then writes it through mirror_set_component and mirror_remove_component, which
 * divert or drop writes to what the client predicts itself: its own player and the vehicle it
 * drives. join_mirror has to wait until the player's entity has arrived, since it turns that
 * entity into the local player; destroy_mirror_entity undoes this when the entity goes.
 */
#include "morva/morva-client/mirror.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/vehicles/live/mirror.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/mirror_prediction.h"
#include "morva/morva-world/vehicles/vehicle_values.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/replica/update_checks.h"
#include "morva/morva-world/scene/parts_builder.h"

namespace morva::client {

using namespace morva::world;

MirrorState& mirror_state(World& world) { return world.store.resource_or_insert<MirrorState>(); }

base::Result<PlayerKey> join_mirror(World& world, ScriptId id) {
    if (!world.mirror) return base::fail("join_mirror needs a mirror world");
    if (world.local_player) return base::fail("the local player is already joined");
    const std::optional<schema::Vec3> position = position_of(world, id);
    if (!position) return base::fail("entity {} has not arrived", id);
    const auto player_kind = world.registry.known.player;
    std::optional<ValueList> player;
    if (player_kind) player = get_component(world, id, *player_kind);
    if (!player) return base::fail("entity {} is not a player", id);
    std::string name;
    // The first value serves as the name when it is a string; otherwise the name stays empty and
    // the join goes on.
    if (!player->empty()) {
        if (const std::string* text = player->front().as_str()) name = *text;
    }
    // A refused record ends the join before the body, the local player and the prediction are set
    // up. local_player is still unset then, so a later call passes the check above and can try
    // again.
    auto key = insert_player(world.players, id, std::move(name), false);
    if (!key) return key;
    create_character_body(world, id, *position);
    refresh_grounding(world, id);
    world.local_player = id;
    // Seeded from the entity's present position. From here on mirror_set_component sends the
    // server's transforms for this entity here instead of into the component.
    mirror_state(world).local_server_position = *position;
    start_mirror_prediction(world, id);
    world.kinematic_poses.clear();
    world.body_set.clear();
    refresh_character_body(world, id);
    return key;
}

void destroy_mirror_entity(World& world, ScriptId id) {
    if (!world.script_ids.contains(id)) return;
    // Drops what hangs on the local player before its entity goes: the server position, the
    // prediction and the held vehicle state. With local_player empty, join_mirror can run again.
    if (world.local_player == id) {
        world.local_player.reset();
        mirror_state(world).local_server_position.reset();
        clear_mirror_prediction(world);
        world.store.insert_resource(vehicle::HeldVehicleState{});
    }
    // Looks up afresh after each removal until no record names the entity, so duplicates go too
    // and no pointer to a removed entry is used again.
    while (const auto* entry = find_player(world.players, id)) {
        remove_player(world.players, entry->first);
    }
    (void)destroy_entity(world, id);
}

namespace {

bool is_transform(const World& world, KindIndex kind) {
    return kind < world.registry.kinds.size() && world.registry.kinds[kind].name == "Transform";
}

// An index past the registry gives an empty name, which matches none of the kind names compared
// below.
std::string_view kind_name(const World& world, KindIndex kind) {
    return kind < world.registry.kinds.size() ? std::string_view(world.registry.kinds[kind].name)
                                              : std::string_view();
}

void mirror_set_component(World& world, ScriptId id, KindIndex kind, ValueList values) {
    // The prediction is asked first. When it answers true the write ends here, ahead of the
    // vehicle and transform rules.
    if (world.local_player == id && record_predicted_value(world, id, kind, values)) return;
    // The vehicle the own player drives is predicted: the server's pose and driving state
    // wait until the player leaves it; its other `Vehicle` fields apply with the predicted
    // speed and boost.
    const std::string_view name = kind_name(world, kind);
    if (vehicle::hold_server_vehicle_write(world, id, name, values)) {
        if (name != "Vehicle") return;
        // Example: own speed 12, server speed 10 and some other field changed gives speed 12 with
        // the server's new field. If the mirror holds no such component yet, there is nothing to
        // keep and the server's values go in whole.
        if (const auto now = get_component(world, id, kind)) {
            const Vehicle own = vehicle_from_values(*now);
            Vehicle next = vehicle_from_values(values);
            next.speed = own.speed;
            next.boost_left = own.boost_left;
            values = vehicle_values(next);
        }
    }
    // Writing this transform would pull the predicted player back to the server's older position,
    // so just the position is set aside. If the first value is not a vector, the stored position
    // stays as it was.
    if (world.local_player == id && is_transform(world, kind)) {
        if (!values.empty() && values.front().as_vec3()) {
            mirror_state(world).local_server_position = *values.front().as_vec3();
        }
        return;
    }
    set_component(world, id, kind, std::move(values));
}

// Tests in the same order as mirror_set_component. A removal of the driven vehicle's pose or
// driving state is dropped, not kept for later, so the vehicle keeps its components while the
// player drives it.
void mirror_remove_component(World& world, ScriptId id, KindIndex kind) {
    if (world.local_player == id && record_predicted_value(world, id, kind, std::nullopt)) return;
    if (world.local_player == id && is_transform(world, kind)) return;
    const std::string_view name = kind_name(world, kind);
    if (vehicle::own_driven_vehicle(world) == id &&
        (name == "Transform" || name == "VehicleState" || name == "Vehicle")) {
        return;
    }
    remove_component(world, id, kind);
}

// Removes every server entity the full update does not list, ascending; client-local
// entities stay.
void prune_for_full_update(World& world, const std::vector<NewEntityRecord>& spawned) {
    // Sorted because binary_search needs it. The ids to remove are gathered first and destroyed
    // afterwards, so the id map is not changed while it is being walked.
    std::vector<ScriptId> listed;
    for (const NewEntityRecord& e : spawned) listed.push_back(e.id);
    std::sort(listed.begin(), listed.end());
    std::vector<ScriptId> gone;
    for (const auto& [id, entity] : world.script_ids) {
        if (!is_client_local(id) && !std::binary_search(listed.begin(), listed.end(), id)) {
            gone.push_back(id);
        }
    }
    for (ScriptId id : gone) destroy_mirror_entity(world, id);
}

std::optional<ScriptId> first_client_local(const WorldUpdate& update) {
    for (const EntityState& e : update.spawned) {
        if (is_client_local(e.id)) return e.id;
    }
    for (const EntityPatch& e : update.changed) {
        if (is_client_local(e.id)) return e.id;
    }
    for (ScriptId id : update.destroyed) {
        if (is_client_local(id)) return id;
    }
    return std::nullopt;
}

}  // namespace

base::Result<void> apply_delta(World& world, const WorldUpdate& update) {
    if (!world.mirror) return base::fail("apply_delta needs a mirror world");
    // With the mirror at tick 40, a delta or full update of 39 is refused, a delta of 40 is
    // refused, a full update of 40 is taken, and so is anything from 41 on.
    if (update.tick < world.tick || (update.tick == world.tick && !update.full)) {
        return base::fail("stale delta: tick {} is not after the mirror's tick {}", update.tick,
                          world.tick);
    }
    if (auto local = first_client_local(update)) {
        return base::fail("entity {} is client-local; a delta may not name it", *local);
    }
    // Every check runs on copies before anything is written, so a refusal changes nothing.
    std::vector<NewEntityRecord> spawned_in;
    spawned_in.reserve(update.spawned.size());
    for (const EntityState& e : update.spawned) {
        NewEntityRecord record{e.id, {}};
        for (const ComponentState& c : e.components)
            record.components.emplace_back(c.kind, c.values);
        spawned_in.push_back(std::move(record));
    }
    std::vector<EntityChangeRecord> changed_in;
    changed_in.reserve(update.changed.size());
    for (const EntityPatch& e : update.changed) {
        EntityChangeRecord record{e.id, {}};
        for (const ComponentPatch& c : e.changes) record.changes.emplace_back(c.kind, c.values);
        changed_in.push_back(std::move(record));
    }
    // The lists these checks hand back are what gets written below, not the raw update. Both
    // checks see the world before this update's spawns and prunes.
    auto spawned = check_new_entities(world, spawned_in);
    if (!spawned) return std::unexpected(spawned.error());
    auto changed = check_entity_changes(world, changed_in);
    if (!changed) return std::unexpected(changed.error());

    if (update.full) prune_for_full_update(world, *spawned);
    const std::vector<KindIndex> replicated = replicated_kinds(world.registry);
    for (NewEntityRecord& e : *spawned) {
        // An entity that is already live is not spawned again; the record is written over it.
        if (!world.script_ids.contains(e.id)) {
            if (!spawn_with_id(world, e.id)) continue;  // cannot fail: the id is not live
            // Keeps next_id beyond each id the server used: id 17 with next_id 5 gives 18. The sum
            // cannot overflow, since ids with the top bit set were refused above.
            world.next_id = std::max<ScriptId>(world.next_id, e.id + 1);
        }
        // A spawn record describes the entity in full, so a replicated kind that the entity holds
        // and the record lacks is removed. Kinds that are not replicated are left alone.
        for (KindIndex kind : replicated) {
            const bool carried = std::any_of(e.components.begin(), e.components.end(),
                                             [&](const auto& c) { return c.first == kind; });
            if (!carried && has_component(world, e.id, kind)) {
                mirror_remove_component(world, e.id, kind);
            }
        }
        for (auto& [kind, values] : e.components) {
            mirror_set_component(world, e.id, kind, std::move(values));
        }
        // Runs once per entity, after its last component write, so the parts are built from the
        // finished set of values.
        scene::build_parts(world, e.id);
    }
    for (EntityChangeRecord& e : *changed) {
        for (auto& [kind, values] : e.changes) {
            if (values) {
                mirror_set_component(world, e.id, kind, std::move(*values));
            } else {
                mirror_remove_component(world, e.id, kind);
            }
        }
        scene::build_parts(world, e.id);
    }
    // Comes after the component writes and before the destroys, so entities this update removes
    // are still there when it runs.
    vehicle::release_driven_vehicle(world);
    // Destroys come last, so an entity both changed and destroyed in one update ends up gone. They
    // may also un-join the local player, which is why local_player is tested after them.
    for (ScriptId id : update.destroyed) destroy_mirror_entity(world, id);
    if (world.local_player) refresh_character_body(world, *world.local_player);
    world.tick = update.tick;
    // The kits hear of every applied update (after the tick moved on).
    run_kit_sync_hooks(world);
    return {};
}

}  // namespace morva::client
