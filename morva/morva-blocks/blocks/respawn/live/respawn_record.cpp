#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"

#include <algorithm>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

RespawnContext resolve_respawn_context(world::ContextResolver& r) {
    RespawnContext c;
    c.settings = respawn_settings_from(r.settings(respawn_settings_table()));
    c.checkpoint = r.component("Checkpoint");
    c.respawn = r.component("Respawn");
    c.health = r.kind("Health");
    c.part = r.kind("Part");
    c.spectating = r.event("Spectating");
    c.protected_event = r.event("Protected");
    c.checkpoint_reached = r.event("CheckpointReached");
    c.respawn_requested = r.event("RespawnRequested");
    c.round_started = r.event_of("rounds", "Started");
    c.died = r.event_of("health", "Died");
    c.respawned = r.event_of("health", "Respawned");
    c.spectate_step = r.event_of("player_controller", "SpectateStep");
    c.health_respawn = r.call("health", "respawn");
    c.is_held = r.call("health", "isHeld");
    c.hold = r.call("health", "hold");
    c.in_round = r.call_if_used("rounds", "inRound");
    c.spawn = r.call_if_used("spawning", "respawn");
    c.clear_spawn = r.call_if_used("spawning", "clearSpawn");
    c.set_spawn = r.call_if_used("spawning", "setSpawn");
    return c;
}

RespawnSettings read_respawn_settings(const world::World& world) {
    const RespawnContext* c = respawn_context(world);
    return c ? c->settings : respawn_settings_from(respawn_settings_table().defaults());
}

std::optional<RespawnRecord> respawn_of(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &RespawnContext::respawn);
    if (!kind) return std::nullopt;
    std::optional<ValueList> spare;
    const ValueList* values = world::component_values_or_copy(world, player, *kind, spare);
    if (!values) return std::nullopt;
    RespawnRecord r;
    r.checkpoint = int_of(item_at(*values, 0));
    r.spectating = entity_of(item_at(*values, 1));
    r.protected_until = number_of(item_at(*values, 2)).value_or(0);
    r.killer = entity_of(item_at(*values, 3));
    r.reached = int_of(item_at(*values, 4));
    return r;
}

void write_respawn(world::World& world, ScriptId player, const RespawnRecord& record) {
    const auto kind = world::kind_of(world, &RespawnContext::respawn);
    if (!kind) return;
    if (respawn_of(world, player) == record) return;
    (void)world::apply_world_op(
        world, world::op::SetComponent{
                   player,
                   *kind,
                   {Value::integer(record.checkpoint), Value::entity(record.spectating),
                    Value::number(record.protected_until), Value::entity(record.killer),
                    Value::integer(record.reached)}});
}

std::vector<CheckpointEntry> checkpoint_entries(const world::World& world) {
    const auto kind = world::kind_of(world, &RespawnContext::checkpoint);
    std::vector<CheckpointEntry> out;
    if (!kind) return out;
    std::optional<ValueList> spare;
    for (ScriptId id : world::query_ids(world, {&*kind, 1})) {
        const ValueList* values = world::component_values_or_copy(world, id, *kind, spare);
        if (auto entry = checkpoint_entry(values, id)) out.push_back(*entry);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.order != b.order ? a.order < b.order : a.entity < b.entity;
    });
    return out;
}

}  // namespace morva::blocks
