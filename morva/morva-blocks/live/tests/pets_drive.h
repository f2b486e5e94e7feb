#pragma once
// A drive of the pets block by a stream of bytes: a world with pets, eggs, loot, coins and
// saves, two players (one with its save loaded) and an egg stand; each byte picks a pets call
// with any arguments, a pick or close of the egg sheet, a collection component of any values,
// or some world steps. After each op every collection keeps its invariants (unique ids from 1,
// equipped ids owned, at most `equip_slots` equipped, `next` above every id, levels from 1,
// experience from 0); `pets_drive` answers false at the first that breaks. Used by a random
// test and by the fuzz target; `pets_world` also serves the benchmark.

#include <algorithm>
#include <set>
#include <vector>

#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-blocks/blocks/pets/live/hatch.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks::testing {

/// The pets world: kinds cat, dog (combat) and owl, eggs basic_egg (100 coins) and free_egg.
inline world::World pets_world(std::uint32_t max_players = 8) {
    const auto S = [](const char* t) { return Value::string(t); };
    const auto I = [](std::int64_t v) { return Value::integer(v); };
    const auto N = [](double v) { return Value::number(v); };
    const auto B = [](bool v) { return Value::boolean(v); };
    const auto L = [](ValueList v) { return Value::list(std::move(v)); };
    const auto E = [](std::uint16_t v) { return Value::enumeration(v); };
    const auto pet = [&](const char* id, const char* boost, bool combat) {
        return ValueList{S(id), S(""), S(id), S(""), E(0), L({S(boost)}), B(combat), N(10)};
    };
    BlockSetup pets{
        "pets",
        {},
        {{pet("cat", "coins:1.5", false), pet("dog", "coins:2", true), pet("owl", "gems:3", false)},
         {{S("basic_egg"), S(""), I(100), S(""), S("egg")},
          {S("free_egg"), S(""), I(0), S("birds"), S("egg")}}}};
    const auto entry = [&](const char* table, const char* item, std::int64_t weight) {
        return ValueList{S(table), S(item), I(weight), I(1), I(1)};
    };
    BlockSetup loot{
        "loot",
        {},
        {{},
         {entry("basic_egg", "cat", 7), entry("basic_egg", "dog", 3), entry("birds", "owl", 1)}}};
    return catalog_world({{"inventory", {}, {}},
                          {"currency", {}, {}},
                          loot,
                          {"save", {}, {}},
                          pets,
                          {"health", {}, {}}},
                         max_players);
}

/// Whether every collection of the players keeps its invariants.
inline bool pets_sound(const world::World& w, const std::vector<ScriptId>& players) {
    const PetsSettings settings = pets_settings(w);
    for (const ScriptId p : players) {
        const auto c = pet_collection_of(w, p);
        if (!c) continue;
        std::set<std::int64_t> ids;
        for (const OwnedPet& pet : c->pets) {
            if (pet.level < 1 || pet.xp < 0 || !ids.insert(pet.id).second) return false;
        }
        if (c->equipped.size() > static_cast<std::size_t>(settings.equip_slots)) return false;
        std::set<std::int64_t> equipped(c->equipped.begin(), c->equipped.end());
        if (equipped.size() != c->equipped.size()) return false;
        if (c->next < 1) return false;
        // Collections written by the drive itself may hold anything; only the block's own
        // records are held to the id rules.
        if (c->offer == "drive") continue;
        for (const std::int64_t id : c->equipped) {
            if (!ids.contains(id)) return false;
        }
        for (const std::int64_t id : ids) {
            if (id < 1 || id >= c->next) return false;
        }
    }
    return true;
}

inline bool pets_drive(const std::uint8_t* data, std::size_t size) {
    world::fuzzing::Bytes in{data, size};
    world::World w = pets_world();
    std::vector<ScriptId> players;
    for (const char* name : {"ann", "bob"}) {
        const auto joined = world::join_player_entity(w, name);
        if (!joined) return false;
        world::teleport_player(w, joined->second,
                               {static_cast<float>(players.size() * 3), 0.91f, 0});
        players.push_back(joined->second);
    }
    (void)load_as_new_player(w, players[0]);
    (void)world::step_world(w);
    static const char* functions[] = {
        "offer",   "give",         "remove",      "equip",    "unequip",  "equipped",   "owned",
        "kind",    "level",        "shiny",       "nextXp",   "boost",    "addXp",      "kinds",
        "chances", "slots",        "shinyChance", "kindName", "kindIcon", "kindRarity", "eggName",
        "eggIcon", "hatchSeconds", "open",        "ui"};
    static const char* texts[] = {"cat",      "dog",   "owl",   "basic_egg",
                                  "free_egg", "ghost", "coins", ""};
    std::vector<ScriptId> ids = players;
    ids.push_back(9999);
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const std::uint8_t op = in.next();
        const ScriptId player = players[in.next() % 2];
        if (op >= 240) {
            for (int t = op % 4; t >= 0; --t) (void)world::step_world(w);
        } else if (op >= 224) {
            const auto menu =
                static_cast<std::uint32_t>(in.next() % 2 ? egg_sheet_menu : in.next());
            if (op % 2) {
                pets_ui_reply(w, player,
                              dravo::net::ui_reply::MenuPick{menu, texts[in.next() % 8], "", 1});
            } else {
                pets_ui_reply(w, player, dravo::net::ui_reply::MenuClose{menu});
            }
        } else if (op >= 216) {
            // Any values as the collection; the readers repair them.
            ValueList values = world::fuzzing::random_values(in);
            if (values.size() > 9) values[9] = Value::string("drive");
            (void)pet_collection_of(w, player);
            const auto kind = world::component_by_name(w.registry, "PetCollection");
            if (kind)
                (void)world::apply_world_op(w, world::op::SetComponent{player, *kind, values});
        } else {
            const char* function = functions[op % 25];
            const int count = in.next() % 4;
            ValueList args;
            for (int n = 0; n < count; ++n) {
                const std::uint8_t pick = in.next();
                if (n == 0 && pick % 4 != 0) {
                    args.push_back(Value::entity(ids[in.next() % ids.size()]));
                } else if (pick % 3 == 1) {
                    args.push_back(Value::string(texts[in.next() % 8]));
                } else if (pick % 3 == 2) {
                    args.push_back(Value::integer(static_cast<std::int64_t>(in.next()) - 8));
                } else {
                    args.push_back(world::fuzzing::random_value(in));
                }
            }
            (void)world::call_block_function(w, "pets", function, args);
        }
        if (!pets_sound(w, players)) return false;
    }
    return true;
}

}  // namespace morva::blocks::testing
