// libFuzzer target: stored adventures, valid ones with an entry swapped for a random value and
// random value trees, handed to `load_adventure` for a player joined on a game with a map and a
// start spot. Loading never fails the process, loads a player once, and leaves the player's
// party within the game's party limit with every member a hero the game declares.

#include <cstdlib>
#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-kit-rpg/adventure/adventure_calls.h"
#include "morva/morva-kit-rpg/adventure/load_adventure.h"
#include "morva/morva-kit-rpg/fuzz/rpg_fuzz_world.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-rpg/adventure/stored.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tick/tick.h"

using namespace morva;
using world::fuzzing::Bytes;
namespace kr = morva::kit_rpg;

namespace {

const char* const manifest_text = R"(name = "Adventure"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.rpg]
version = "1"
[blocks.rpg.settings]
start_party = ["fox"]
party_max = 2
start_map = "cave"
start_tile = [1, 1]
[[heroes]]
id = "fox"
[[heroes]]
id = "owl"
[[items]]
id = "potion"
kind = "consumable"
heal = 5
)";

const char* const cave_map = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "events": [
  {"id": "lamp", "x": 3, "y": 3, "pages": [{"prompt": "Light"}]}]})";

// A stored value: a valid adventure with entries swapped or cut, or any value tree.
schema::Value stored_value(Bytes& in) {
    if (in.next() % 4 == 0) return world::fuzzing::random_value(in);
    rpg::AdventureSave save;
    save.map = in.next() % 2 ? "cave" : "moor";
    save.tile = {static_cast<std::int32_t>(in.next32()) % 8,
                 static_cast<std::int32_t>(in.next() % 8)};
    schema::Value value = rpg::encode_adventure(save);
    const schema::ValueList* entries = value.as_list();
    if (!entries) return value;
    schema::ValueList list = *entries;
    for (int n = in.next() % 4; n > 0 && !list.empty(); --n) {
        switch (in.next() % 3) {
            case 0:
                list[in.next() % list.size()] = world::fuzzing::random_value(in);
                break;
            case 1:
                list.pop_back();
                break;
            default:
                list.push_back(world::fuzzing::random_value(in));
                break;
        }
    }
    return schema::Value::list(std::move(list));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    // One world for the whole run (building one is slow): each input loads one new player.
    static world::World w = kr::fuzzing::rpg_fuzz_world(manifest_text, {{"cave", cave_map}});
    auto joined = world::join_player_entity(w, "ann");
    if (!joined) std::abort();
    const world::ScriptId player = joined->second;
    const schema::Value stored = stored_value(in);
    const bool pending = in.next() % 8 == 0;
    std::int64_t coins = 0;
    kr::AdventureCalls calls;
    calls.save_on = [](const world::World&) { return true; };
    calls.save_pending = [&](const world::World&, world::ScriptId) { return pending; };
    calls.save_loaded = [](const world::World&, world::ScriptId) { return true; };
    calls.read_key = [&](const world::World&, world::ScriptId, std::string_view key) {
        return key == kr::adventure_key ? std::optional(stored) : std::nullopt;
    };
    calls.write_key = [](world::World&, world::ScriptId, std::string_view, schema::Value) {
        return true;
    };
    calls.bag = [](const world::World&, world::ScriptId) {
        return std::vector<std::pair<std::string, std::int64_t>>{};
    };
    calls.coins = [&](const world::World&, world::ScriptId) { return std::optional(coins); };
    calls.set_coins = [&](world::World&, world::ScriptId, std::int64_t c) { coins = c; };

    (void)kr::load_adventure(w, player, calls);
    const kr::KitPlayerState* state = kr::kit_state(w);
    const auto record = state ? state->records.find(player) : decltype(state->records.end()){};
    if (pending) {
        // A save still on its way loads nothing yet.
        if (state && record != state->records.end() && record->second.loaded) std::abort();
    } else {
        if (!state || record == state->records.end() || !record->second.loaded) std::abort();
        // Loaded once: a second load changes nothing.
        const kr::AdventureRecord before = record->second;
        if (!kr::load_adventure(w, player, calls)) std::abort();
        if (!(kr::kit_state(w)->records.at(player) == before)) std::abort();
        if (const auto party = state->parties.find(player); party != state->parties.end()) {
            if (party->second.size() > 2) std::abort();
            for (const auto& member : party->second) {
                if (member.id != "fox" && member.id != "owl") std::abort();
            }
        }
    }
    world::leave_player(w, joined->first);
    return 0;
}
