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

#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks::testing {

inline const std::string combat_drive_game =
    "[blocks.health]\nversion = \"1\"\n"
    "[blocks.weapons]\nversion = \"1\"\n[blocks.weapons.settings]\n"
    "weapons = [\"pistol\", \"shotgun\", \"rocket\", \"sword\"]\n"
    "kinds = [\"hitscan\", \"hitscan\", \"projectile\", \"melee\"]\n"
    "pellets = [1, 8, 1, 1]\nspread = [0, 8, 0, 0]\nbloom = [1, 2, 0, 0]\nradius = [0, 0, 4, 0]\n"
    "falloff = [20, 10, 0, 0]\nrate = [10, 2, 1, 3]\n"
    "[blocks.abilities]\nversion = \"1\"\n[blocks.abilities.settings]\n"
    "loadout = [\"bolt\", \"guard\", \"chill\", \"dash\"]\n"
    "[[abilities]]\nid = \"bolt\"\nkind = \"projectile\"\nweapon = \"rocket\"\ncooldown = 0\n"
    "[[abilities]]\nid = \"guard\"\nkind = \"shield\"\ncooldown = 0\n"
    "[[abilities]]\nid = \"chill\"\nkind = \"area\"\neffect = \"frost\"\ncooldown = 0\n"
    "[[abilities]]\nid = \"dash\"\nkind = \"dash\"\ncooldown = 0\n"
    "[[status]]\nid = \"frost\"\nspeed = 0.5\nstack = \"add\"\ndamage_over_time = 3\n"
    "[[status]]\nid = \"daze\"\nstun = true\n";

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

inline bool combat_sound(EconomyWorld& w, const std::vector<ScriptId>& ids) {
    for (ScriptId id : ids) {
        for (const char* name : {"Transform", "Shot", "Health"}) {
            if (!finite_values(w.values(id, name))) return false;
        }
        const ValueList health = w.values(id, "Health");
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
    EconomyWorld w(combat_drive_game);
    w.ground();
    std::vector<ScriptId> ids{w.join({0, 0.91f, 0}, "ann"), w.join({0, 0.91f, -6}, "bob")};
    const std::vector<ScriptId> players = ids;
    ids.push_back(w.part({3, 1, -3}, {1, 2, 1}));
    ids.push_back(w.spawn({{"Transform", {Value::vec3(2, 5, -2)}},
                           {"Health", {Value::number(50), Value::number(100), Value::number(0)}}}));
    ids.push_back(9999);
    struct Call {
        const char* block;
        const char* function;
    };
    static const Call calls[] = {
        {"health", "damage"},     {"health", "heal"},        {"health", "kill"},
        {"health", "isAlive"},    {"health", "setMax"},      {"health", "respawn"},
        {"health", "hold"},       {"weapons", "give"},       {"weapons", "take"},
        {"weapons", "reload"},    {"weapons", "fire"},       {"weapons", "setAmmo"},
        {"abilities", "grant"},   {"abilities", "setLoadout"}, {"abilities", "cast"},
        {"abilities", "addMana"}, {"abilities", "apply"},    {"abilities", "remove"},
        {"abilities", "clear"},   {"stock3d", "hold"},
    };
    static const char* texts[] = {"pistol", "shotgun", "rocket", "sword", "bolt", "guard",
                                  "chill",  "dash",    "frost",  "daze",  "shielded", ""};
    constexpr std::size_t call_count = sizeof(calls) / sizeof(calls[0]);
    for (const ScriptId p : players) {
        (void)w.call("weapons", "give", {Value::entity(p), Value::string(texts[p % 3])});
    }
    for (int step = 0; step < 48 && !in.empty(); ++step) {
        const std::uint8_t op = in.next();
        if (op >= 224) {
            for (int t = op % 4; t >= 0; --t) (void)w.step();
        } else if (op >= 192) {
            world::PlayerRecord* record = world::player_record_of(w.world, players[op % 2]);
            if (!record) continue;
            std::uint32_t bits = in.next32();
            std::memcpy(&record->input.yaw, &bits, sizeof bits);
            bits = in.next32();
            std::memcpy(&record->input.pitch, &bits, sizeof bits);
            record->input.tick = in.next32();
            record->input.primary = in.next() & 1;
            record->input.flag = in.next() & 1;
        } else {
            ValueList args;
            for (int n = in.next() % 5; n > 0; --n) {
                const std::uint8_t pick = in.next();
                if (pick % 3 == 0) {
                    args.push_back(Value::entity(ids[in.next() % ids.size()]));
                } else if (pick % 3 == 1) {
                    args.push_back(Value::string(texts[in.next() % 12]));
                } else {
                    args.push_back(world::fuzzing::random_value(in));
                }
            }
            const Call& call = calls[op % call_count];
            (void)w.call(call.block, call.function, args);
        }
        if (!combat_sound(w, ids)) return false;
    }
    return true;
}

}  // namespace morva::blocks::testing
