// The health block's behaviour: the damage path through status multipliers and shield pools,
// healing, maximum changes, kills, respawns and holds as scripts and blocks call them, the
// system that gives joined players `Health`, and the `check` system that expires statuses
// (without the abilities block), brings dead players back when their time has come and kills
// what falls below `fall_y`.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

// Event amounts are held to this.
constexpr double amount_cap = 10000;

// A target of `damage`, `heal`, `kill` and `setMax`: a joined player or an entity with Health.
std::expected<ScriptId, std::string> health_target_arg(const world::World& world,
                                                       std::span<const Value> args) {
    const auto id = entity_of(item_at(args, 0));
    if (!id)
        return std::unexpected(
            std::string("argument 0: expected a player or an entity with Health"));
    if (!world::is_player(world, *id).first && !read_health(world, *id)) {
        return std::unexpected(fmt::format("entity {} is not a player and has no Health", *id));
    }
    return *id;
}

BlockCallResult damage(world::World& world, std::span<const Value> args) {
    const auto target = health_target_arg(world, args);
    if (!target) return std::unexpected(target.error());
    const std::optional<ScriptId> source = entity_of(item_at(args, 2));
    const auto pool = read_health(world, *target);
    if (!pool) return std::unexpected(std::string("the player has no Health yet"));
    const double amount = float_of(item_at(args, 1), 0);
    const double dealt = source ? status_multipliers(world, *source).damage_dealt : 1.0;
    const double taken = status_multipliers(world, *target).damage_taken;
    const Value unchanged = Value::number(pool->current);
    if (is_dead(world, *target)) return unchanged;
    const double total = dealt * (amount * taken);
    if (!(total > 0) || world::player_mode(world, *target) == world::PlayerMode::Spectating) {
        return unchanged;
    }
    // Shield pools absorb first, in stored order; a pool that runs dry ends its status.
    const double now = world::scene::world_time(world);
    std::vector<StatusEntry> entries = read_statuses(world, *target);
    std::vector<std::string> drained;
    double remaining = total;
    for (StatusEntry& entry : entries) {
        if (!(remaining > 0)) break;
        if (!(entry.ends_at > now) || !(entry.shield > 0)) continue;
        const double take =
            std::isnan(remaining) ? entry.shield : std::min(entry.shield, remaining);
        entry.shield -= take;
        if (entry.shield <= 0) drained.push_back(entry.name);
        remaining -= take;
    }
    if (remaining < total) {
        write_statuses(world, *target, entries);
        for (const std::string& name : drained) (void)remove_status(world, *target, name);
    }
    const double absorbed = total - remaining;
    if (absorbed > 0) {
        world::emit_event(world, &HealthContext::absorbed, HealthHit{*target, absorbed, source});
    }
    if (!(remaining > 0)) return unchanged;
    const double next = std::max(pool->current - remaining, 0.0);
    write_health(world, *target, next, pool->max, health_respawn_time(world, *target));
    world::emit_event(world, &HealthContext::damaged,
                      HealthHit{*target, pool->current - next, source});
    if (next <= 0) kill_entity(world, *target, source);
    return Value::number(next);
}

BlockCallResult heal(world::World& world, std::span<const Value> args) {
    const auto target = health_target_arg(world, args);
    if (!target) return std::unexpected(target.error());
    const double amount = float_of(item_at(args, 1), 0);
    const auto pool = read_health(world, *target);
    if (!pool || !(amount > 0) || is_dead(world, *target)) return std::nullopt;
    const double next = std::isfinite(pool->max) ? std::min(pool->current + amount, pool->max)
                                                 : pool->current + amount;
    write_health(world, *target, next, pool->max, health_respawn_time(world, *target));
    if (next > pool->current) {
        world::emit_event(world, &HealthContext::healed,
                          HealthHealed{*target, next - pool->current});
    }
    return std::nullopt;
}

BlockCallResult kill(world::World& world, std::span<const Value> args) {
    const auto target = health_target_arg(world, args);
    if (!target) return std::unexpected(target.error());
    kill_entity(world, *target, entity_of(item_at(args, 1)));
    return std::nullopt;
}

BlockCallResult is_alive(world::World& world, std::span<const Value> args) {
    const auto id = entity_of(item_at(args, 0));
    return Value::boolean(id && read_health(world, *id) && !is_dead(world, *id));
}

BlockCallResult set_max(world::World& world, std::span<const Value> args) {
    const auto target = health_target_arg(world, args);
    if (!target) return std::unexpected(target.error());
    const auto pool = read_health(world, *target);
    if (!pool) return std::nullopt;
    const double m = std::clamp(float_of(item_at(args, 1), 1), 1.0, amount_cap);
    write_health(world, *target, std::min(pool->current, m), m,
                 health_respawn_time(world, *target));
    return std::nullopt;
}

BlockCallResult respawn(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(respawn_entity(world, *player));
}

BlockCallResult hold(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    set_held(world, *player, bool_of(item_at(args, 1)));
    return std::nullopt;
}

BlockCallResult is_held_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(is_held(world, *player));
}

// The room the health systems keep from tick to tick (a world resource), so that a steady
// tick allocates nothing. Only the systems use it.
struct HealthScratch {
    std::vector<ScriptId> ids;
};

std::vector<ScriptId>& scratch_ids(world::World& world) {
    return world.store.resource_or_insert<HealthScratch>().ids;
}

void assign_joined(world::World& world) {
    const HealthContext* c = health_context(world);
    if (!c) return;
    const double max = c->settings.max;
    std::vector<ScriptId>& players = scratch_ids(world);
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        if (world::has_component(world, player, c->health)) continue;
        write_health(world, player, max, max, 0);
    }
}

// The entities `check` visits into `ids`: joined players ascending, then the other holders of
// `Health` ascending.
void checked_entities(const world::World& world, world::KindIndex health,
                      std::vector<ScriptId>& ids) {
    world::joined_player_ids_into(world, ids);
    const std::size_t players = ids.size();
    for (const auto& holder : world::holders_ascending(world, health)) {
        const ScriptId id = holder.first;
        if (!world::component_values(world, id, health)) continue;
        if (!std::binary_search(ids.begin(), ids.begin() + players, id)) ids.push_back(id);
    }
}

void check(world::World& world) {
    const HealthContext* c = health_context(world);
    if (!c) return;
    if (!abilities_context(world)) expire_statuses(world);
    const auto fall_y = static_cast<float>(c->settings.fall_y);
    const bool fall_death = c->settings.fall_death;
    std::vector<ScriptId>& ids = scratch_ids(world);
    checked_entities(world, c->health, ids);
    for (ScriptId id : ids) {
        if (is_dead(world, id)) {
            if (is_held(world, id)) continue;
            const double t = health_respawn_time(world, id);
            if (t > 0 && std::round(t * world.tick_hz) <= static_cast<double>(world.tick)) {
                (void)respawn_entity(world, id);
            }
            continue;
        }
        if (!fall_death) continue;
        const auto position = world::position_of(world, id);
        if (position && position->y - 0.9f < fall_y) kill_entity(world, id, std::nullopt);
    }
}

}  // namespace

void bind_health(BlockBinder& b) {
    b.context<HealthContext>(resolve_health_context);
    b.view("damage", damage);
    b.view("heal", heal);
    b.view("kill", kill);
    b.view("isAlive", is_alive);
    b.view("setMax", set_max);
    b.view("respawn", respawn);
    b.view("hold", hold);
    b.view("isHeld", is_held_call);
    b.system("assign_joined", assign_joined);
    b.system("check", check);
}

}  // namespace morva::blocks
