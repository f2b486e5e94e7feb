/*
 * Makes NPCs over time from two sources, the spawners' own populations and the running wave's
 * queue. Both systems pick a point with `wave_spawn_point` and hand it to `spawn_npc`, which may
 * refuse. The NPC's `wave` number keeps the sources apart: 0 marks a spawner's own, any other
 * number belongs to that wave. The systems share one scratch list of spawner ids, refilled before
 * each use, and do nothing in a mirror world.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_waves.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_spawn.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"

namespace morva::blocks {

using world::World;

namespace {

std::optional<SpawnerRecord> spawner_of(const World& world, ScriptId id) {
    return world::record<SpawnerRecord>(world, id, &NpcsContext::spawner);
}

// The kind of a spawner that names none: the first configured kind, or the zombie when the list is
// empty.
std::string default_kind(const World& world) {
    const std::span<const std::string> kinds = npc_kind_texts(world);
    return kinds.empty() ? std::string("zombie") : kinds.front();
}

}  // namespace

std::optional<ScriptId> wave_entity(const World& world) {
    return first_holder(world, &NpcsContext::wave);
}

std::int64_t wave_number(const World& world, ScriptId wave) {
    const auto kind = world::kind_of(world, &NpcsContext::wave);
    const ValueList* v = kind ? world::component_values(world, wave, *kind) : nullptr;
    return v ? field_of(*v, &WaveRecord::number) : 0;
}

namespace {

// The living NPCs (state not dead) whose `Npc` passes the test, read in place.
template <typename F>
std::int64_t living_npcs(const World& world, F&& counts) {
    const auto kind = world::kind_of(world, &NpcsContext::npc);
    if (!kind) return 0;
    std::int64_t count = 0;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        const ValueList* npc = world::component_values(world, id, *kind);
        if (npc && field_of(*npc, &NpcRecord::state) != npc_dead && counts(*npc)) ++count;
    }
    return count;
}

}  // namespace

std::int64_t wave_alive_count(const World& world, std::int64_t number) {
    // Number 0 marks NPCs outside any wave, so it must not be counted as a wave.
    if (number == 0) return 0;
    return living_npcs(
        world, [&](const ValueList& npc) { return field_of(npc, &NpcRecord::wave) == number; });
}

schema::Vec3 wave_spawn_point(World& world, ScriptId entity, float radius) {
    schema::Vec3 base = npc_position(world, entity).value_or(schema::Vec3{0, 0, 0});
    if (const auto found = world.script_ids.find(entity); found != world.script_ids.end()) {
        // The position is the part's centre; half its height brings the point to its top.
        if (const world::Part* part = world.store.get<world::Part>(found->second))
            base.y += part->size.y * 0.5f;
    }
    const double u1 = random_unit(world);
    const double u2 = random_unit(world);
    const float angle = static_cast<float>(u1) * 6.2831855f;
    // The square root evens the draw out over the area. A draw of 0.25 lands at half the radius,
    // and the inner disc of that size holds a quarter of the area. A negative radius counts as 0.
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
    static const auto next_at =
        static_cast<std::uint16_t>(*SpawnerRecord::table().position_of(&SpawnerRecord::next_at));
    const double now = world_seconds(world);
    NpcsScratch& scratch = npcs_scratch(world);
    // The ids are copied out first because spawning changes the world while the loop runs.
    holders_into(world, &NpcsContext::spawner, scratch.spawners);
    for (const ScriptId id : scratch.spawners) {
        const std::optional<SpawnerRecord> s = spawner_of(world, id);
        // Written as a negation so that a NaN `next_at` counts as not due.
        if (!s || !s->enabled || !(s->next_at <= now)) continue;
        (void)world::apply_world_op(
            world, world::op::SetField{id, *kind, next_at, Value::number(now + s->every)});
        // A wave NPC also carries the id of the spawner it came from, so the wave test keeps it
        // from using up the spawner's own population.
        const std::int64_t alive = living_npcs(world, [&](const ValueList& npc) {
            return field_of(npc, &NpcRecord::spawner) == id && field_of(npc, &NpcRecord::wave) == 0;
        });
        // The next time was already set above, so a full spawner looks again after a whole period.
        // Counting from now also means that a late spawner does not catch up in a burst.
        if (alive >= s->max_alive) continue;
        const KindProfile* profile =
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
    const std::optional<WaveRecord> running =
        world::record<WaveRecord>(world, *wave, &NpcsContext::wave);
    if (!running || running->state != wave_running) return;
    const std::int64_t number = running->number;
    const double since = running->since;
    // The queue is taken out of its store here, so each way on from this line must reach
    // `store_wave_queue`; the early returns all come before it.
    Queue queue = take_wave_queue(world, *wave);
    if (!queue.kinds.empty() && world.tick >= queue.next_tick) {
        const double rate = std::max(npcs_settings(world).wave_rate, 0.1);
        // At 20 ticks a second a rate of 10 gives 2 ticks and a rate of 100 gives 0.2, which
        // rounds to 0 and is raised to 1. The upper bound is tested first because converting a
        // double too large for the integer is undefined.
        const double ticks = std::round(static_cast<double>(world.tick_hz) / rate);
        const std::uint32_t interval =
            ticks >= 4294967295.0 ? 4294967295u
                                  : std::max<std::uint32_t>(1, static_cast<std::uint32_t>(ticks));
        queue.next_tick = world.tick + interval;
        const KindProfile* profile = kind_profile(world, queue.kinds.front());
        if (!profile) {
            // An unknown kind is dropped, or it would block the front of the queue for good. It
            // still uses up this interval.
            queue.kinds.erase(queue.kinds.begin());
        } else {
            NpcsScratch& scratch = npcs_scratch(world);
            holders_into(world, &NpcsContext::spawner, scratch.spawners);
            std::optional<ScriptId> spawner;
            schema::Vec3 point{0, 0, 0};
            if (!scratch.spawners.empty()) {
                // Takes the spawners in turn: with 3 of them, a count of 4 picks index 1.
                // `enabled` is not looked at here.
                spawner = scratch.spawners[queue.spawned % scratch.spawners.size()];
                const std::optional<SpawnerRecord> s = spawner_of(world, *spawner);
                point = wave_spawn_point(
                    world, *spawner, static_cast<float>(s ? s->radius : SpawnerRecord{}.radius));
            } else if (const auto floor = nearest_walkable_point(world, {0, 0, 0}, 10)) {
                point = {(*floor)[0], (*floor)[1], (*floor)[2]};
            }
            // Counted before the attempt, so after a refusal the next try goes to the following
            // spawner. The kind itself stays at the front until a spawn succeeds.
            ++queue.spawned;
            if (spawn_npc(world, *profile, point, spawner, number))
                queue.kinds.erase(queue.kinds.begin());
        }
    }
    // Counted after the spawn, so an NPC that just left the queue is still included: 3 queued
    // becomes 2 queued and 1 living.
    const std::int64_t living = wave_alive_count(world, number);
    const auto queued = static_cast<std::int64_t>(queue.kinds.size());
    store_wave_queue(world, *wave, std::move(queue));
    if (queued + living > 0) {
        put_if_changed(world, *wave, &NpcsContext::wave,
                       WaveRecord{number, queued + living, wave_running, since});
    } else {
        // The cleared state stops this system at its state check from the next tick on, so the
        // event is raised once per wave.
        put_if_changed(world, *wave, &NpcsContext::wave,
                       WaveRecord{number, 0, wave_cleared, world_seconds(world)});
        world::emit_event(world, &NpcsContext::wave_cleared, NpcWave{number});
    }
}

}  // namespace morva::blocks
