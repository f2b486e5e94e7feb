#pragma once
// A drive of the npcs block by a stream of bytes: a world with health and npcs (floors on) on
// real physics, a player, walls and a few NPCs; each byte picks a write of any values into one
// of the block's components (or `Transform`) of any entity, a call of any npcs function with any
// arguments, or some world steps. After each step every NPC's `Transform` stays finite;
// `npc_drive` answers false at the first that breaks. Used by a random test and by the fuzz
// target.

#include <string>
#include <vector>

#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/live/tests/combat_drive.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/scene/parts_builder.h"

namespace morva::blocks::testing {

inline bool npc_drive(const std::uint8_t* data, std::size_t size) {
    world::fuzzing::Bytes in{data, size};
    world::World w = catalog_world(
        {{"health", {}, {}},
         {"npcs", {{17, Value::boolean(true)}, {5, Value::list({Value::number(30)})}}, {}}});
    w.parts_builder = world::scene::build_parts;
    const auto box = [](float sx, float sy, float sz) {
        return ValueList{Value::enumeration(0), Value::vec3(sx, sy, sz)};
    };
    std::vector<ScriptId> ids;
    ids.push_back(
        drive_spawn(w, {{"Transform", {Value::vec3(0, -0.5f, 0)}}, {"Part", box(60, 1, 60)}}));
    ids.push_back(
        drive_spawn(w, {{"Transform", {Value::vec3(3, 1, -3)}}, {"Part", box(4, 2, 0.4f)}}));
    ids.push_back(drive_join(w, "ann", {0, 0.91f, 5}));
    for (int i = 0; i < 3; ++i) {
        const Value args[] = {Value::string("zombie"), Value::vec3(float(i) * 2, 0, 0)};
        const BlockCallResult made = world::call_block_function(w, "npcs", "spawn", args);
        if (made && *made && (*made)->as_entity())
            ids.push_back((*made)->as_entity()->id.value_or(0));
    }
    ids.push_back(9999);
    static const char* components[] = {"Npc",    "Home", "Patrol",    "Spawner", "Wave",
                                       "Ladder", "Lift", "Transform", "Health"};
    static const char* functions[] = {"spawn",
                                      "despawn",
                                      "setBehaviour",
                                      "setTarget",
                                      "follow",
                                      "moveTo",
                                      "alive",
                                      "startWave",
                                      "stopWaves",
                                      "find_npc_path",
                                      "nearest_walkable_point"};
    while (!in.empty()) {
        const std::uint8_t op = in.next();
        const ScriptId target = ids[in.next() % ids.size()];
        if (op % 3 == 0) {
            const char* name = components[in.next() % std::size(components)];
            if (const auto kind = world::component_by_name(w.registry, name))
                (void)world::apply_world_op(
                    w, world::op::SetComponent{target, *kind, world::fuzzing::random_values(in)});
        } else if (op % 3 == 1) {
            const char* function = functions[in.next() % std::size(functions)];
            std::vector<Value> args = world::fuzzing::random_values(in);
            if (!args.empty() && in.next() % 2) args[0] = Value::entity(target);
            const BlockCallResult made = world::call_block_function(w, "npcs", function, args);
            if (made && *made && (*made)->as_entity() && (*made)->as_entity()->id)
                ids.push_back(*(*made)->as_entity()->id);
        } else {
            for (int i = in.next() % 4; i >= 0; --i) (void)world::step_world(w);
            for (const ScriptId id : ids) {
                const ValueList npc = drive_values(w, id, "Npc");
                if (!npc.empty() && !finite_values(drive_values(w, id, "Transform"))) return false;
            }
        }
    }
    return true;
}

}  // namespace morva::blocks::testing
