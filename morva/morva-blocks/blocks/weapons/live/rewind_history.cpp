/*
 * Records where each possible target stood and whether it lived, and answers where those targets
 * were when a shooter saw them. The step writes into a history held on each entity; a shot picks
 * its tick from the shooter's input and reads the histories back at that tick. Both sides count
 * the state being made as the world's tick plus one, and they must agree on that, or shots would
 * be tested one state off.
 */
#include "morva/morva-blocks/blocks/weapons/live/rewind_history.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/joins.h"

namespace morva::blocks::weapons {

void rewind_step(world::World& world) {
    const std::uint32_t label = world.tick + 1;
    RewindScratch& scratch = world.store.resource_or_insert<RewindScratch>();
    rewind_candidates(world, scratch);
    for (ScriptId id : scratch.ids) {
        const auto entity = world::entity_by_id(world, id);
        const auto position = world::position_of(world, id);
        if (!entity || !position) continue;
        const bool alive = target_alive(world, id);
        // A dead target still gets a sample, marked absent, so the history has no gap and a shot
        // at that tick can leave it out.
        const RewindSample sample{
            label,
            {position->x, position->y, position->z},
            static_cast<std::uint8_t>(alive ? RewindPresence::recorded : RewindPresence::absent)};
        // The history is changed where it is held, so a full one takes no new room.
        if (Rewind* held = world.store.get_mut<Rewind>(*entity)) {
            // Trimmed to 11 before the push, so the length stays at 12 at most and the oldest
            // sample goes first.
            if (held->samples.size() >= rewind_samples) {
                held->samples.erase(held->samples.begin(),
                                    held->samples.end() - (rewind_samples - 1));
            }
            held->samples.push_back(sample);
            continue;
        }
        // The whole history's room at once: a history grows to its length without moving.
        Rewind history;
        history.samples.reserve(rewind_samples);
        history.samples.push_back(sample);
        world.store.insert(*entity, std::move(history));
    }
}

std::uint32_t rewind_tick(const world::World& world, ScriptId shooter) {
    const std::uint32_t present = world.tick + 1;
    const auto input = world::control_input_of(world, shooter);
    // A view tick of 0 counts as no view, and the shot is tested in the present.
    if (!input || input->tick == 0) return present;
    // The window is 0.2 s in whole ticks: 4 at 20 Hz, 6 at 30 Hz, 12 at 60 Hz.
    const double w = std::clamp(std::round(0.2 * world.tick_hz), 0.0, 4294967295.0);
    const std::uint64_t window = static_cast<std::uint64_t>(w);
    // Early in a world's life the window reaches past tick 0; the subtraction would wrap around
    // there, so the bound is 0.
    const std::uint32_t lo = window >= present ? 0u : static_cast<std::uint32_t>(present - window);
    return std::clamp(input->tick, lo, present);
}

std::vector<TargetSample> rewound_targets(world::World& world, ScriptId shooter) {
    return rewound_targets(world, target_pool(world), shooter);
}

std::vector<TargetSample> rewound_targets(const world::World& world, const TargetPool& pool,
                                          ScriptId shooter) {
    std::vector<ScriptId> ids;
    std::vector<float> scales;
    // Who may be hit is judged by the present, so a target dead now is left out even if it lived
    // at the rewind tick.
    for (const TargetPool::Candidate* c : hittable(world, pool, shooter)) {
        ids.push_back(c->id);
        scales.push_back(c->scale);
    }
    RewindLookups lookups;
    lookups.position = [&](ScriptId id) { return world::position_of(world, id); };
    lookups.history = [&](ScriptId id) -> std::span<const RewindSample> {
        const auto entity = world::entity_by_id(world, id);
        const Rewind* held = entity ? world.store.get<Rewind>(*entity) : nullptr;
        return held ? std::span<const RewindSample>(held->samples)
                    : std::span<const RewindSample>();
    };
    // Candidates are asked in order, each once.
    std::size_t next = 0;
    // The index moves forward only, which makes the scales one pass over the list. An id asked out
    // of order is still answered, by the slower read from the world.
    lookups.size_factor = [&](ScriptId id) {
        while (next < ids.size() && ids[next] != id) ++next;
        return next < ids.size() ? scales[next] : hitbox_scale(world, id);
    };
    return blocks::rewound_targets(ids, rewind_tick(world, shooter), lookups);
}

}  // namespace morva::blocks::weapons
