#include "morva/morva-blocks/blocks/health/live/health_state.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

const ValueList* health_values(const world::World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &HealthContext::health);
    return kind ? world::component_values(world, id, *kind) : nullptr;
}

}  // namespace

std::optional<HealthPool> read_health(const world::World& world, ScriptId id) {
    const auto health = world::record<HealthRecord>(world, id, &HealthContext::health);
    if (!health) return std::nullopt;
    return HealthPool{health->current, health->max};
}

double health_respawn_time(const world::World& world, ScriptId id) {
    const ValueList* values = health_values(world, id);
    return values ? field_of(*values, &HealthRecord::respawn_at) : 0;
}

void write_health(world::World& world, ScriptId id, double current, double max, double respawn_at) {
    HealthRecord health;
    health.max = std::isfinite(max) ? std::clamp(max, 0.0, 10000.0) : 100.0;
    health.current = std::isfinite(current) ? std::clamp(current, 0.0, health.max) : 0.0;
    health.respawn_at = std::isfinite(respawn_at) ? respawn_at : 0.0;
    (void)world::set_record(world, id, &HealthContext::health, health);
}

bool health_respawn_at(const world::World& world, ScriptId id) {
    if (!health_values(world, id)) return true;
    const double at = health_respawn_time(world, id);
    return at <= 0 || world::scene::world_time(world) >= at;
}

std::optional<std::optional<ScriptId>> dead_state(const world::World& world, ScriptId id) {
    const auto entity = world::entity_by_id(world, id);
    if (!entity) return std::nullopt;
    const Dead* dead = world.store.get<Dead>(*entity);
    if (!dead) return std::nullopt;
    return dead->killer;
}

bool is_dead(const world::World& world, ScriptId id) {
    const auto entity = world::entity_by_id(world, id);
    return entity && world.store.has<Dead>(*entity);
}

bool is_held(const world::World& world, ScriptId id) {
    const auto entity = world::entity_by_id(world, id);
    return entity && world.store.has<Held>(*entity);
}

void set_held(world::World& world, ScriptId id, bool held) {
    const auto entity = world::entity_by_id(world, id);
    if (!entity) return;
    if (!held) {
        world.store.remove<Held>(*entity);
    } else if (!world.store.has<Held>(*entity)) {
        world.store.insert(*entity, Held{});
    }
}

void set_health_freeze(world::World& world, ScriptId id, bool on) {
    const Value args[] = {Value::entity(id), Value::string("health"), Value::boolean(on)};
    (void)world::call_function(world, &HealthContext::freeze, args);
}

void kill_entity(world::World& world, ScriptId id, std::optional<ScriptId> killer) {
    const auto pool = read_health(world, id);
    if (!pool || is_dead(world, id)) return;
    const HealthContext* c = health_context(world);
    if (!c) return;
    const double seconds = c->settings.respawn_seconds;
    const bool auto_respawn = c->settings.auto_respawn;
    const double hz = world.tick_hz == 0 ? 1.0 : static_cast<double>(world.tick_hz);
    const bool player = world::is_player(world, id).first;
    double respawn_at = 0;
    if (auto_respawn && player) {
        const double ticks = std::round(static_cast<double>(world.tick_hz) * seconds);
        const std::uint32_t wait =
            std::isfinite(ticks) ? static_cast<std::uint32_t>(std::clamp(ticks, 0.0, 4294967295.0))
                                 : 0u;
        std::uint32_t tick = world.tick + wait;
        if (tick == 0) tick = 1;
        respawn_at = static_cast<double>(tick) / hz;
    }
    write_health(world, id, 0, pool->max, respawn_at);
    if (player) {
        set_health_freeze(world, id, true);
        const Value args[] = {Value::entity(id)};
        (void)world::call_function(world, &HealthContext::exit_vehicle, args);
    }
    // The calls above may have ended the entity.
    const auto entity = world::entity_by_id(world, id);
    if (!entity) return;
    world.store.insert(*entity, Dead{killer, player});
    world::emit_event(world, &HealthContext::died, HealthDeath{id, killer});
}

bool respawn_entity(world::World& world, ScriptId id) {
    const auto entity = world::entity_by_id(world, id);
    if (!entity) return false;
    const auto dead = world.store.take<Dead>(*entity);
    if (!dead) return false;
    const Value args[] = {Value::entity(id)};
    (void)world::call_function(world, &HealthContext::respawn, args);
    if (const auto pool = read_health(world, id)) write_health(world, id, pool->max, pool->max, 0);
    if (dead->frozen) set_health_freeze(world, id, false);
    world::emit_event(world, &HealthContext::respawned, HealthTarget{id});
    return true;
}

}  // namespace morva::blocks
