#include "morva/morva-blocks/blocks/npcs/live/npc_waves.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_spawn.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::blocks {

using world::World;

namespace {

struct SpawnerInfo {
    std::string kind;
    double every = 5;
    std::int64_t max_alive = 0;
    double radius = 3;
    bool enabled = true;
    std::optional<double> next_at;
};

std::optional<SpawnerInfo> spawner_of(const World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &NpcsContext::spawner);
    if (!kind) return std::nullopt;
    const ValueList* v = world::component_values(world, id, *kind);
    if (!v) return std::nullopt;
    SpawnerInfo s;
    s.kind = std::string(text_of(item_at(*v, 0)));
    s.every = float_of(item_at(*v, 1), 5);
    s.max_alive = int_of(item_at(*v, 2), 0);
    s.radius = float_of(item_at(*v, 3), 3);
    s.enabled = bool_of(item_at(*v, 4), true);
    const Value* next = item_at(*v, 5);
    if (next && next->as_float()) s.next_at = *next->as_float();
    return s;
}

std::string default_kind(const World& world) {
    const std::span<const std::string> kinds = npc_kind_texts(world);
    return kinds.empty() ? std::string("zombie") : kinds.front();
}

}  // namespace

std::optional<ScriptId> wave_entity(const World& world) {
    const std::vector<ScriptId> ids = holders_of(world, &NpcsContext::wave);
    if (ids.empty()) return std::nullopt;
    return ids.front();
}

std::int64_t wave_number(const World& world, ScriptId wave) {
    const auto kind = world::kind_of(world, &NpcsContext::wave);
    if (!kind) return 0;
    const ValueList* v = world::component_values(world, wave, *kind);
    return v ? int_of(item_at(*v, 0)) : 0;
}

ValueList wave_values(std::int64_t number, std::int64_t alive, WaveState state, double since) {
    return {Value::integer(number), Value::integer(alive), Value::enumeration(state),
            Value::number(since)};
}

std::int64_t wave_alive_count(const World& world, std::int64_t number) {
    if (number == 0) return 0;
    std::int64_t count = 0;
    for (const ScriptId id : holders_of(world, &NpcsContext::npc)) {
        const std::optional<NpcRecord> npc = npc_of(world, id);
        if (npc && npc->wave == number && npc->state != npc_dead) ++count;
    }
    return count;
}

schema::Vec3 wave_spawn_point(World& world, ScriptId entity, float radius) {
    schema::Vec3 base = npc_position(world, entity).value_or(schema::Vec3{0, 0, 0});
    if (const auto found = world.script_ids.find(entity); found != world.script_ids.end()) {
        if (const world::Part* part = world.store.get<world::Part>(found->second))
            base.y += part->size.y * 0.5f;
    }
    const double u1 = random_unit(world);
    const double u2 = random_unit(world);
    const float angle = static_cast<float>(u1) * 6.2831855f;
    const float distance = std::sqrt(static_cast<float>(u2)) * std::max(radius, 0.0f);
    const schema::Vec3 candidate{base.x + std::cos(angle) * distance, base.y,
                                 base.z + std::sin(angle) * distance};
    const std::optional<nav::Point> floor =
        nearest_walkable_point(world, {candidate.x, candidate.y, candidate.z}, 2);
    if (!floor) return candidate;
    return {(*floor)[0], (*floor)[1], (*floor)[2]};
}

void run_spawners(World& world) {
    if (world.mirror) return;
    const auto kind = world::kind_of(world, &NpcsContext::spawner);
    if (!kind) return;
    const double now = world_seconds(world);
    for (const ScriptId id : holders_of(world, &NpcsContext::spawner)) {
        const std::optional<SpawnerInfo> s = spawner_of(world, id);
        if (!s || !s->enabled || (s->next_at && !(*s->next_at <= now))) continue;
        (void)world::apply_world_op(
            world, world::op::SetField{id, *kind, 5, Value::number(now + s->every)});
        std::int64_t alive = 0;
        for (const ScriptId npc_id : holders_of(world, &NpcsContext::npc)) {
            const std::optional<NpcRecord> npc = npc_of(world, npc_id);
            if (npc && npc->spawner == id && npc->wave == 0 && npc->state != npc_dead) ++alive;
        }
        if (alive >= s->max_alive) continue;
        const std::optional<KindProfile> profile =
            kind_profile(world, s->kind.empty() ? default_kind(world) : s->kind);
        if (!profile) continue;
        const schema::Vec3 point = wave_spawn_point(world, id, static_cast<float>(s->radius));
        (void)spawn_npc(world, *profile, point, id, 0);
    }
}

void run_waves(World& world) {
    if (world.mirror) return;
    const std::optional<ScriptId> wave = wave_entity(world);
    if (!wave) return;
    const auto kind = world::kind_of(world, &NpcsContext::wave);
    const ValueList* values = world::component_values(world, *wave, *kind);
    if (!values || enum_of(item_at(*values, 2)) != wave_running) return;
    const std::int64_t number = int_of(item_at(*values, 0));
    const double since = float_of(item_at(*values, 3));
    Queue queue = queue_of(world, *wave);
    if (!queue.kinds.empty() && world.tick >= queue.next_tick) {
        const double rate = std::max(npcs_settings(world).wave_rate, 0.1);
        const double ticks = std::round(static_cast<double>(world.tick_hz) / rate);
        const std::uint32_t interval =
            ticks >= 4294967295.0 ? 4294967295u
                                  : std::max<std::uint32_t>(1, static_cast<std::uint32_t>(ticks));
        queue.next_tick = world.tick + interval;
        const std::optional<KindProfile> profile = kind_profile(world, queue.kinds.front());
        if (!profile) {
            queue.kinds.erase(queue.kinds.begin());
        } else {
            const std::vector<ScriptId> spawners = holders_of(world, &NpcsContext::spawner);
            std::optional<ScriptId> spawner;
            schema::Vec3 point{0, 0, 0};
            if (!spawners.empty()) {
                spawner = spawners[queue.spawned % spawners.size()];
                const std::optional<SpawnerInfo> s = spawner_of(world, *spawner);
                point = wave_spawn_point(world, *spawner, static_cast<float>(s ? s->radius : 3));
            } else if (const auto floor = nearest_walkable_point(world, {0, 0, 0}, 10)) {
                point = {(*floor)[0], (*floor)[1], (*floor)[2]};
            }
            ++queue.spawned;
            if (spawn_npc(world, *profile, point, spawner, number))
                queue.kinds.erase(queue.kinds.begin());
        }
    }
    const std::int64_t living = wave_alive_count(world, number);
    const auto queued = static_cast<std::int64_t>(queue.kinds.size());
    store_wave_queue(world, *wave, std::move(queue));
    if (queued + living > 0) {
        put_component_if_changed(world, *wave, &NpcsContext::wave,
                                 wave_values(number, queued + living, wave_running, since));
    } else {
        put_component_if_changed(world, *wave, &NpcsContext::wave,
                                 wave_values(number, 0, wave_cleared, world_seconds(world)));
        world::emit_event(world, &NpcsContext::wave_cleared, NpcWave{number});
    }
}

}  // namespace morva::blocks
