#include "morva/morva-blocks/blocks/respawn/reads/respawn_context.h"

namespace morva::blocks {

RespawnContext resolve_respawn_context(world::ContextResolver& r) {
    RespawnContext c;
    c.settings = respawn_settings_from(r.settings(respawn_settings_table()));
    c.checkpoint = r.component("Checkpoint");
    c.respawn = r.component("Respawn");
    c.health = r.kind("Health");
    if (c.health) {
        c.health_current = r.field(*c.health, "current");
        c.health_respawn_at = r.field(*c.health, "respawn_at");
    }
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

const RespawnSettings& read_respawn_settings(const world::World& world) {
    static const RespawnSettings defaults = respawn_settings_from(RespawnFields{});
    const RespawnContext* c = respawn_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
