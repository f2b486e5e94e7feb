/*
 * Reads and writes the brain data kept per entity and hands a Mind its next stretch of walking. An
 * id the world does not know, or one without stored data, reads as a default or empty value, and a
 * write to an unknown id is dropped. Point buffers move between a Mind's path and its `path_room`,
 * so that a later walk can reuse their memory.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_mind.h"

#include <cmath>
#include <utility>

namespace morva::blocks {

using world::World;

namespace {

template <class T>
std::optional<T> stored(const World& world, ScriptId id) {
    const auto found = world.script_ids.find(id);
    if (found == world.script_ids.end()) return std::nullopt;
    const T* value = world.store.get<T>(found->second);
    if (!value) return std::nullopt;
    return *value;
}

template <class T>
T* stored_mut(World& world, ScriptId id) {
    const auto found = world.script_ids.find(id);
    if (found == world.script_ids.end()) return nullptr;
    return world.store.get_mut_untracked<T>(found->second);
}

// Brain state changes every tick: it is written without change stamps, so that it never makes
// an NPC look changed to replication.
template <class T>
void store(World& world, ScriptId id, T value) {
    const auto found = world.script_ids.find(id);
    if (found == world.script_ids.end()) return;
    if (T* current = world.store.get_mut_untracked<T>(found->second)) {
        *current = std::move(value);
    } else {
        world.store.insert(found->second, std::move(value));
    }
}

}  // namespace

// `points` must not view this Mind's own path or `path_room`, because `assign` overwrites that
// buffer while reading from it.
void walk_path(Mind& mind, std::span<const NavPoint> points, NavPoint goal) {
    if (!mind.path) mind.path.emplace(MindPath{std::move(mind.path_room), 0, goal});
    mind.path->points.assign(points.begin(), points.end());
    mind.path->cursor = 0;
    mind.path->goal = goal;
}

void drop_path(Mind& mind) {
    if (!mind.path) return;
    mind.path_room = std::move(mind.path->points);
    mind.path_room.clear();
    mind.path.reset();
}

Mind mind_of(const World& world, ScriptId id) { return stored<Mind>(world, id).value_or(Mind{}); }
const Mind* find_mind(const World& world, ScriptId id) {
    const auto found = world.script_ids.find(id);
    return found == world.script_ids.end() ? nullptr : world.store.get<Mind>(found->second);
}
// Moves the Mind out without copying its plan and path, leaving a default one in the world. Until
// `set_mind` puts it back, `find_mind` shows that default instead of the NPC's real state.
Mind take_mind(World& world, ScriptId id) {
    Mind* held = stored_mut<Mind>(world, id);
    return held ? std::exchange(*held, Mind{}) : Mind{};
}
void set_mind(World& world, ScriptId id, Mind mind) { store(world, id, std::move(mind)); }
std::optional<Seen> seen_of(const World& world, ScriptId id) { return stored<Seen>(world, id); }
void set_seen(World& world, ScriptId id, Seen seen) { store(world, id, seen); }
Queue queue_of(const World& world, ScriptId id) {
    return stored<Queue>(world, id).value_or(Queue{});
}
Queue take_wave_queue(World& world, ScriptId id) {
    Queue* held = stored_mut<Queue>(world, id);
    return held ? std::exchange(*held, Queue{}) : Queue{};
}
void store_wave_queue(World& world, ScriptId id, Queue queue) {
    store(world, id, std::move(queue));
}

float distance3(const NavPoint& a, const NavPoint& b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Takes at most one walk off the front of the plan and makes it the current path, then returns the
// entry of the climb or ride next in line, which stays in the plan. None means the plan is empty
// or another walk comes next. A walk without points is dropped and leaves the path as it was.
std::optional<NavPoint> take_walk_step(Mind& mind) {
    if (mind.plan.empty()) return std::nullopt;
    if (auto* walk = std::get_if<WalkStep>(&mind.plan.front())) {
        WalkStep taken = std::move(*walk);
        mind.plan.erase(mind.plan.begin());
        if (!taken.points.empty()) {
            const NavPoint goal = taken.points.back();
            mind.path = MindPath{std::move(taken.points), 0, goal};
            // Progress carries over when the new goal lies within 1.5 m of the old one: moving
            // from x 4 to x 5 keeps it, while x 7 is 3 m off and starts it again.
            if (!mind.progress || distance3(mind.progress->toward, goal) > 1.5f) {
                mind.progress.reset();
                mind.stuck_reported = false;
            }
        }
        if (mind.plan.empty()) return std::nullopt;
    }
    if (const auto* climb = std::get_if<ClimbStep>(&mind.plan.front())) return climb->entry;
    if (const auto* ride = std::get_if<LiftRideStep>(&mind.plan.front())) return ride->entry;
    return std::nullopt;
}

}  // namespace morva::blocks
