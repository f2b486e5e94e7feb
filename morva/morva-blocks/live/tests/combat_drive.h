#pragma once
// A drive of the combat blocks by a stream of bytes: a world with health, abilities and weapons
// (a pistol, an eight-pellet shotgun, a rocket and a sword), two armed players, a character and
// walls; each byte picks a call of any block function with any arguments, a control input with
// any view (NaN angles, any view tick, primary and touch at random) or some world steps. After
// each step no `Transform`, `Shot` or `Health` holds a number that is not finite and health
// keeps its bounds; `combat_drive` answers false at the first that breaks. Used by a random test
// and by the fuzz target.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks::testing {

// The combat world of the drive, built straight from the bound declarations.
inline world::World combat_drive_world() {
    const auto S = [](const char* t) { return Value::string(t); };
    const auto N = [](double v) { return Value::number(v); };
    const auto I = [](std::int64_t v) { return Value::integer(v); };
    const auto E = [](std::uint16_t v) { return Value::enumeration(v); };
    BlockSetup weapons{"weapons",
                       {{0, Value::list({S("pistol"), S("shotgun"), S("rocket"), S("sword")})},
                        {2, Value::list({N(10), N(2), N(1), N(3)})},
                        {9, Value::list({E(0), E(0), E(2), E(1)})},
                        {10, Value::list({I(1), I(8), I(1), I(1)})},
                        {11, Value::list({N(0), N(8), N(0), N(0)})},
                        {12, Value::list({N(1), N(2), N(0), N(0)})},
                        {14, Value::list({N(20), N(10), N(0), N(0)})},
                        {17, Value::list({N(0), N(0), N(4), N(0)})}},
                       {}};
    // Ability rows: id, label, icon, key, kind, cooldown, cost, power, effect, duration,
    // charges, weapon (the rest read as their defaults).
    const auto ability = [&](const char* id, std::uint16_t kind, const char* effect,
                             const char* weapon) {
        return ValueList{S(id), S(""), S(""),     S(""), E(kind), N(0),
                         N(0),  N(0),  S(effect), N(5),  I(1),    S(weapon)};
    };
    // Status rows: id, label, icon, kind, stack, max_stacks, speed, taken, dealt, over time,
    // healing, stun.
    const auto status = [&](const char* id, double speed, double dot, bool stun) {
        return ValueList{S(id),    S(""), S(""), E(1),   E(1), I(5),
                         N(speed), N(1),  N(1),  N(dot), N(0), Value::boolean(stun)};
    };
    BlockSetup abilities{"abilities",
                         {{2, Value::list({S("bolt"), S("guard"), S("chill"), S("dash")})}},
                         {{ability("bolt", 2, "", "rocket"), ability("guard", 4, "", ""),
                           ability("chill", 3, "frost", ""), ability("dash", 0, "", "")},
                          {status("frost", 0.5, 3, false), status("daze", 1, 0, true)}}};
    return catalog_world({{"health", {}, {}}, weapons, abilities, {"stock3d", {}, {}}});
}

inline bool finite_values(const ValueList& values) {
    for (const Value& v : values) {
        if (const double* d = v.as_float(); d && !std::isfinite(*d)) return false;
        if (const auto* p = v.as_vec3();
            p && !(std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z)))
            return false;
        if (const ValueList* list = v.as_list(); list && !finite_values(*list)) return false;
    }
    return true;
}

inline ValueList drive_values(const world::World& w, ScriptId id, const char* name) {
    const auto kind = world::component_by_name(w.registry, name);
    return kind ? world::get_component(w, id, *kind).value_or(ValueList{}) : ValueList{};
}

inline ScriptId drive_spawn(world::World& w, std::vector<std::pair<const char*, ValueList>> parts) {
    world::op::Spawn spawn;
    for (auto& [name, values] : parts) {
        spawn.components.emplace_back(*world::component_by_name(w.registry, name),
                                      std::move(values));
    }
    const auto id = world::apply_world_op(w, std::move(spawn));
    w.spawns_this_tick = 0;
    return id && *id ? **id : 0;
}

inline ScriptId drive_join(world::World& w, const char* name, schema::Vec3 at) {
    const auto joined = world::join_player_entity(w, name);
    if (!joined) return 0;
    world::teleport_player(w, joined->second, at);
    world::run_block_systems(w, 0);
    return joined->second;
}

inline bool combat_sound(const world::World& w, const std::vector<ScriptId>& ids) {
    for (ScriptId id : ids) {
        for (const char* name : {"Transform", "Shot", "Health"}) {
            if (!finite_values(drive_values(w, id, name))) return false;
        }
        const ValueList health = drive_values(w, id, "Health");
        if (!health.empty()) {
            const double* current = health[0].as_float();
            const double* max = health.size() > 1 ? health[1].as_float() : nullptr;
            if (current && max && (*current < 0 || *current > *max)) return false;
        }
    }
    return true;
}

inline bool combat_drive(const std::uint8_t* data, std::size_t size) {
    world::fuzzing::Bytes in{data, size};
    world::World w = combat_drive_world();
    const auto box = [](float sx, float sy, float sz) {
        return ValueList{Value::enumeration(0), Value::vec3(sx, sy, sz)};
    };
    (void)drive_spawn(w, {{"Transform", {Value::vec3(0, -0.5f, 0)}}, {"Part", box(200, 1, 200)}});
    std::vector<ScriptId> ids{drive_join(w, "ann", {0, 0.91f, 0}),
                              drive_join(w, "bob", {0, 0.91f, -6})};
    const std::vector<ScriptId> players = ids;
    ids.push_back(drive_spawn(w, {{"Transform", {Value::vec3(3, 1, -3)}}, {"Part", box(1, 2, 1)}}));
    ids.push_back(
        drive_spawn(w, {{"Transform", {Value::vec3(2, 5, -2)}},
                        {"Health", {Value::number(50), Value::number(100), Value::number(0)}}}));
    ids.push_back(9999);
    struct Call {
        const char* block;
        const char* function;
        int params;
    };
    static const Call calls[] = {
        {"health", "damage", 3},     {"health", "heal", 2},          {"health", "kill", 2},
        {"health", "isAlive", 1},    {"health", "setMax", 2},        {"health", "respawn", 1},
        {"health", "hold", 2},       {"weapons", "give", 2},         {"weapons", "take", 1},
        {"weapons", "reload", 1},    {"weapons", "fire", 1},         {"weapons", "setAmmo", 2},
        {"abilities", "grant", 2},   {"abilities", "setLoadout", 2}, {"abilities", "cast", 2},
        {"abilities", "addMana", 2}, {"abilities", "apply", 4},      {"abilities", "remove", 2},
        {"abilities", "clear", 1},   {"stock3d", "hold", 2},
    };
    static const char* texts[] = {"pistol", "shotgun", "rocket", "sword", "bolt",     "guard",
                                  "chill",  "dash",    "frost",  "daze",  "shielded", ""};
    constexpr std::size_t call_count = sizeof(calls) / sizeof(calls[0]);
    for (const ScriptId p : players) {
        const Value args[] = {Value::entity(p), Value::string(texts[p % 3])};
        (void)world::call_block_function(w, "weapons", "give", args);
    }
    for (int step = 0; step < 48 && !in.empty(); ++step) {
        const std::uint8_t op = in.next();
        if (op >= 224) {
            for (int t = op % 4; t >= 0; --t) (void)world::step_world(w);
        } else if (op >= 192) {
            world::PlayerRecord* record = world::player_record_of(w, players[op % 2]);
            if (!record) continue;
            std::uint32_t bits = in.next32();
            std::memcpy(&record->input.yaw, &bits, sizeof bits);
            bits = in.next32();
            std::memcpy(&record->input.pitch, &bits, sizeof bits);
            record->input.tick = in.next32();
            record->input.primary = in.next() & 1;
            record->input.flag = in.next() & 1;
        } else {
            const Call& call = calls[op % call_count];
            // Mostly the declared count, the first an entity, then texts, numbers or anything.
            const int count = in.next() % 8 == 0 ? in.next() % 5 : call.params;
            ValueList args;
            for (int n = 0; n < count; ++n) {
                const std::uint8_t pick = in.next();
                if (n == 0 && pick % 4 != 0) {
                    args.push_back(Value::entity(ids[in.next() % ids.size()]));
                } else if (pick % 3 == 1) {
                    args.push_back(Value::string(texts[in.next() % 12]));
                } else if (pick % 3 == 2) {
                    args.push_back(Value::number(static_cast<double>(in.next()) - 64));
                } else {
                    args.push_back(world::fuzzing::random_value(in));
                }
            }
            (void)world::call_block_function(w, call.block, call.function, args);
        }
        if (!combat_sound(w, ids)) return false;
    }
    return true;
}

}  // namespace morva::blocks::testing
