// The npcs block's behaviour: its script calls, its four systems and the two navigation
// requests other blocks reach by handle.

#include "morva/morva-blocks/blocks/npcs/live/npc_brain.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_calls.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_talk.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_waves.h"
#include "morva/morva-blocks/blocks/npcs/reads/npcs_scene_check.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

namespace {

// A missing argument, or one that is not a vector, counts as the origin and does not fail the
// call.
nav::Point point_arg(std::span<const Value> args, std::size_t at) {
    if (at < args.size()) {
        if (const schema::Vec3* v = args[at].as_vec3()) return {v->x, v->y, v->z};
    }
    return {0, 0, 0};
}

// A path answers its points, no path an empty list, a used-up budget nothing.
BlockCallResult find_path_native(world::World& world, std::span<const Value> args) {
    // The search is limited only when a third argument is present, is a boolean and is true.
    // Leaving it out or passing another type asks for an unlimited search.
    const bool limited = args.size() > 2 && args[2].as_bool() && *args[2].as_bool();
    const PathAnswer answer = find_npc_path(world, point_arg(args, 0), point_arg(args, 1), limited);
    if (std::holds_alternative<Busy>(answer)) return std::optional<Value>{};
    ValueList points;
    // An answer that is neither busy nor a path leaves `points` empty, which becomes the empty
    // list.
    if (const auto* path = std::get_if<NavPath>(&answer)) {
        points.reserve(path->points.size());
        for (const nav::Point& p : path->points) points.push_back(Value::vec3(p[0], p[1], p[2]));
    }
    return Value::list(std::move(points));
}

BlockCallResult nearest_point_native(world::World& world, std::span<const Value> args) {
    // The radius stays 0 when the argument is missing or is not a number. When no walkable point
    // is found the call answers nothing, so a caller can tell that apart from a real point at the
    // origin.
    float radius = 0;
    if (args.size() > 1) {
        if (const double* r = args[1].as_float()) radius = static_cast<float>(*r);
    }
    const std::optional<nav::Point> p = nearest_walkable_point(world, point_arg(args, 0), radius);
    if (!p) return std::optional<Value>{};
    return Value::vec3((*p)[0], (*p)[1], (*p)[2]);
}

}  // namespace

// Ties names to functions. The strings are the names these calls, systems and views are bound
// under, so a C++ function can be renamed freely while changing a string changes the binding. The
// two navigation requests are bound as views, apart from the script calls.
void bind_npcs(BlockBinder& b) {
    b.scene_check(check_npcs_scene, 4);
    b.context<NpcsContext>(resolve_npcs_context);
    b.native("spawn", npcs_spawn);
    b.native("despawn", npcs_despawn);
    b.native("setBehaviour", npcs_set_behaviour);
    b.native("setTarget", npcs_set_target);
    b.native("follow", npcs_follow);
    b.native("moveTo", npcs_move_to);
    b.native("alive", npcs_alive);
    b.native("startWave", npcs_start_wave);
    b.native("stopWaves", npcs_stop_waves);
    b.system("spawners", run_spawners);
    b.system("waves", run_waves);
    b.system("brains", run_brains);
    b.system("talk", run_talk);
    b.view("find_npc_path", find_path_native);
    b.view("nearest_walkable_point", nearest_point_native);
}

}  // namespace morva::blocks
