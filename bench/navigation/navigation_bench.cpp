// The navigation view of each of 50 players (one per iteration, in turn) in a world of 256
// markers, 30 NPCs and 50 players on two teams; and one tick of the `arrive` and `guide`
// systems with 50 players, each following a guide goal with a waypoint they have not reached.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/guide/live/guide_update.h"
#include "morva/morva-blocks/blocks/navigation/live/nav_view.h"
#include "morva/morva-blocks/blocks/navigation/live/waypoints.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tick/tick.h"

namespace {

using namespace morva::world;
namespace mb = morva::blocks;

// Sets up worlds through the same calls and world operations a game would use, then times reading
// one player's marks and running two systems over all players. Both benchmarks share the join
// helper, whose list of ids in join order decides teams and goals. Most setup failures end the
// process, so that a half-filled world gives no figures. The timed loops do not step the world:
// the first leaves it as it is, the second advances the tick itself.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "setup failed: %s\n", what);
    std::abort();
}

// An idle NPC's `Npc` values: the declaration's defaults with an idle behaviour.
ValueList idle_npc() {
    for (const mb::BlockDescriptor& d : mb::bound_catalog()) {
        if (d.name != "npcs") continue;
        for (const auto& c : d.components) {
            if (c.name != "Npc") continue;
            ValueList values;
            // Pushed in the order of the declaration, so a value's index is its field's index. The
            // three writes below rely on that order, and at() throws if the component has fewer
            // fields.
            for (const auto& f : c.fields) values.push_back(f.default_value);
            values.at(0) = Value::string("villager");
            values.at(1) = Value::enumeration(0);
            values.at(2) = Value::enumeration(0);
            return values;
        }
    }
    // Reached only when the catalog has no npcs block or that block has no Npc component.
    std::abort();
}

KindIndex kind(const World& w, const char* name) {
    const auto k = component_by_name(w.registry, name);
    if (!k) fail(name);
    return *k;
}

// Places the players in five rows of ten, 4 apart: player 23 is column 3, row 2, and stands at x =
// -8, z = -2.
std::vector<ScriptId> join_players(World& w) {
    std::vector<ScriptId> players;
    for (int i = 0; i < 50; ++i) {
        std::string name = "p";
        name += std::to_string(i);
        const auto joined = join_player_entity(w, name);
        if (!joined) fail("join");
        teleport_player(w, joined->second, {float(i % 10) * 4 - 20, 0.91f, float(i / 10) * 4 - 10});
        players.push_back(joined->second);
    }
    return players;
}

void BM_GatherMarksFor(benchmark::State& state) {
    World w = mb::testing::catalog_world(
        {{"teams", {}, {}},
         {"health", {}, {}},
         {"npcs", {}, {}},
         {"navigation", {{5, Value::boolean(true)}, {7, Value::integer(256)}}, {}}},
        64);
    const std::vector<ScriptId> players = join_players(w);
    for (std::size_t i = 0; i < players.size(); ++i) {
        // Odd places in the join order go to red and even ones to blue, 25 players each.
        const std::array args{Value::entity(players[i]), Value::string(i % 2 ? "red" : "blue")};
        (void)call_block_function(w, "teams", "set", args);
    }
    // Looked up before anything is spawned, so a kind that is not registered stops the run with
    // its name.
    const KindIndex transform = kind(w, "Transform"), marker = kind(w, "Marker"),
                    npc = kind(w, "Npc");
    for (int i = 0; i < 256; ++i) {
        op::Spawn spawn;
        spawn.components.emplace_back(transform, ValueList{Value::vec3(float(i), 0, 30)});
        spawn.components.emplace_back(
            marker, ValueList{Value::string("pin"), Value::color(0.3f, 0.7f, 1.0f),
                              Value::string("place " + std::to_string(i)),
                              Value::enumeration(i % 8 == 0 ? 1 : 0),
                              Value::string(i % 3 == 0 ? "red" : "")});
        if (!apply_world_op(w, std::move(spawn))) fail("marker");
    }
    (void)step_world(w);  // a tick holds at most 256 spawns
    // The markers use up the whole spawn allowance of their tick, so the NPCs must come after the
    // step above.
    for (int i = 0; i < 30; ++i) {
        op::Spawn spawn;
        spawn.components.emplace_back(transform, ValueList{Value::vec3(float(i), 0, -30)});
        spawn.components.emplace_back(npc, idle_npc());
        if (auto made = apply_world_op(w, std::move(spawn)); !made)
            fail(made.error().to_string().c_str());
    }
    std::vector<PlayerKey> keys;
    // The view is asked for by player key while joining gave entity ids. Translating them here
    // keeps the lookup out of the timed loop.
    for (ScriptId p : players) keys.push_back(player_entry(w, p)->first);
    std::size_t next = 0;
    for (auto _ : state) {
        auto view = mb::gather_marks_for(w, keys[next]);
        benchmark::DoNotOptimize(view);
        // Wraps from 49 to 0, so the mean time covers players of both teams in near equal share.
        next = (next + 1) % keys.size();
    }
}
BENCHMARK(BM_GatherMarksFor);

void BM_ArriveAndGuide(benchmark::State& state) {
    World w = mb::testing::catalog_world({{"navigation", {}, {}}, {"guide", {}, {}}}, 64);
    const std::vector<ScriptId> players = join_players(w);
    for (ScriptId p : players) {
        // The lists run in parallel: entry 0 of each belongs to "far" and entry 1 to "farther", so
        // a new goal needs an entry in every list. The waypoints lie 200 out on both axes while
        // the players stand within about 20 of the centre, and nothing in the loop moves them.
        const std::array args{Value::entity(p),
                              Value::list({Value::string("far"), Value::string("farther")}),
                              Value::list({Value::list({}), Value::list({})}),
                              Value::list({Value::vec3(200, 0, 200), Value::vec3(-200, 0, 200)}),
                              Value::list({Value::string("Far"), Value::string("Farther")}),
                              Value::list({Value::string("pin"), Value::string("pin")}),
                              Value::list({Value::string("Go far"), Value::string("")}),
                              Value::list({Value::boolean(false), Value::boolean(false)}),
                              Value::list({Value::number(0), Value::number(0)}),
                              Value::list({Value::boolean(false), Value::boolean(false)}),
                              Value::list({Value::boolean(false), Value::boolean(false)})};
        if (!call_block_function(w, "guide", "set", args)) std::abort();
    }
    // Drops what the setup raised, so the first iteration starts with an empty list like the later
    // ones.
    w.events.clear();
    for (auto _ : state) {
        ++w.tick;
        mb::arrive_step(w);
        mb::guide_system(w);
        // Without this the list could grow with the number of iterations. The clearing is part of
        // the measured time.
        w.events.clear();
    }
}
BENCHMARK(BM_ArriveAndGuide);

}  // namespace
