// Block parameters whose function does not answer a text past their limit itself: such a text is
// fitted as every argument is, cut to the limit on a character boundary, and the call
// goes ahead as it would with the cut text. Each case from Luau on a real world, once with the
// long text and once with its cut, both giving the same lines; where the cut text names
// something the block knows, the long one names it too.

#include <gtest/gtest.h>

#include <functional>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace dravo::script {
namespace {

using morva::world::World;

// One row of the table in the test below. `run` builds a world from `manifest`, puts the
// declaration of `T` in front of `script`, and collects the script's log, then load errors, then
// the lines of `after`. `log` must list them in that order.
struct Case {
    const char* name;
    const char* manifest;
    /// Luau expressions: the text past the limit and its cut.
    const char* long_text;
    // Pasted into the script as source, so this is a Luau expression and not the text itself. It
    // has to give exactly what the limit leaves: `"card"` with 27 zeros and `"15"` is 33 bytes,
    // and a limit of 32 drops the `5`.
    const char* cut_text;
    /// Runs with `p` and `q`, two joined players, and `T`, one of the two texts.
    const char* script;
    // Compared with both runs, which is how the test shows that the long text and its cut behave
    // alike.
    std::vector<std::string> log;
    /// Readies the world before the script runs (after the joins and a phase-0 pass).
    std::function<void(World&, morva::world::ScriptId)> prepare = {};
    /// Lines the case reads from the world after the script.
    std::function<std::vector<std::string>(World&)> after = {};
};

// Builds a new fixture and world on each call, so teams, cooldowns or saved texts left by the run
// with the cut text cannot affect the run with the long one.
std::vector<std::string> run(const Case& c, const char* text) {
    testing::HostFixture f;
    f.world = morva::blocks::testing::manifest_world(c.manifest);
    f.sync();
    // Ann has to join before bo: the script takes `p` from the first place in `Players.all()`, and
    // the save case readies ann's save and then writes through `p`.
    const auto ann = morva::world::join_player_entity(f.world, "ann")->second;
    (void)morva::world::join_player_entity(f.world, "bo");
    // Comes before `prepare`, since a case may run a later phase itself, as the vote case does
    // with phase 1.
    morva::world::run_block_systems(f.world, 0);
    // Calling an empty std::function throws, so cases that leave the member at its default are
    // skipped here, and likewise for `after`.
    if (c.prepare) c.prepare(f.world, ann);
    const std::string source = std::string("local p, q = Players.all()[1], Players.all()[2]\n") +
                               "local T = " + text + "\n" + c.script;
    auto errors = load_scripts(
        f.host, std::vector<package::Script>{{package::Side::Server, "main", source}}, f.world);
    std::vector<std::string> lines = f.take_log();
    // Load errors join the compared lines. No case expects an `error: ` line, so a script that
    // fails to load or run shows its message in the mismatch.
    if (errors) {
        for (const auto& error : *errors) lines.push_back("error: " + error.message);
    }
    if (c.after) {
        for (std::string& line : c.after(f.world)) lines.push_back(std::move(line));
    }
    return lines;
}

// The `alive` count of the world's wave, or "no wave".
std::vector<std::string> wave_alive(World& world) {
    // Looks the component up by name in the registry, so a manifest without that kind gives a line
    // of its own instead of being mistaken for a world without a wave.
    const auto kind = morva::world::component_by_name(world.registry, "Wave");
    if (!kind) return {"no Wave kind"};
    const morva::world::KindIndex kinds[] = {*kind};
    // Answers with the first entity that holds a whole number as its second value. For
    // `startWave(1, { T }, { 2 })` that gives `wave alive 2`, which shows that the cut kind name
    // was accepted.
    for (const morva::world::ScriptId id : morva::world::query_ids(world, kinds)) {
        // Component values are read by position, so index 1 must stay the alive count. The size
        // test keeps the index in range.
        const auto values = morva::world::get_component(world, id, *kind);
        if (values && values->size() > 1 && (*values)[1].as_int())
            return {"wave alive " + std::to_string(*(*values)[1].as_int())};
    }
    // Reached when no entity has the component and also when none holds a whole number at that
    // position.
    return {"no wave"};
}

// A stock library holding one model whose id is 48 bytes of `m`, 1 by 2 by 3 m.
void insert_long_model(World& world, morva::world::ScriptId) {
    // Has the signature of `prepare`; the player's id is not needed. The id is as long as the cut
    // text, so asking for 49 bytes of `m` finds this model by its first 48.
    morva::world::scene::StockModel model;
    model.id = std::string(48, 'm');
    // Three different sizes, so axes that trade places would show in the expected `1 2 3`.
    model.size = {1, 2, 3};
    morva::world::scene::StockLibrary library;
    library.models.push_back(std::move(model));
    morva::world::scene::insert_stock_library(world, std::move(library));
}

TEST(CutArguments, ALongTextIsCutAndTheCallGoesAheadAsWithTheCut) {
    // Shared by the two lobby cases. The long ids of the map and the mode are what the cut texts
    // name; the vote case needs the maps as its cards.
    const char* const lobby =
        "[blocks.teams]\nversion = \"1\"\n[blocks.rounds]\nversion = \"1\"\n"
        "[blocks.lobby]\nversion = \"1\"\n"
        "[[maps]]\nid = \"mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm\"\nfolder = \"maps/m\"\n"
        "[[maps]]\nid = \"yard\"\nfolder = \"maps/yard\"\n"
        "[[modes]]\nid = \"dddddddddddddddddddddddddddddddd\"\n";
    // The cut falls differently from case to case. 31 bytes of `t` and a two-byte `é` make 33, and
    // keeping 32 would split the character, so 31 remain. `cancelled` with 30 more bytes is 39 and
    // is cut to 16. In the abilities case the second cast is false because of the cooldown, and
    // the last `grant` is false because `setLoadout` has already given the ability under the cut
    // id.
    const Case cases[] = {
        {"teams: set and players, a team named by 32 bytes",
         "[blocks.teams]\nversion = \"1\"\n[blocks.teams.settings]\n"
         "teams = [\"rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr\", \"blue\"]\n",
         R"(string.rep("r", 33))",
         R"(string.rep("r", 32))",
         R"(local teams = require("@blocks/teams")
            log(teams.set(p, T), teams.of(p) == string.rep("r", 32), #teams.players(T)))",
         {"main: true true 1"}},
        {"lobby: setNext's map and mode, named by 32 bytes",
         lobby,
         R"(string.rep("m", 40))",
         R"(string.rep("m", 32))",
         R"(local lobby = require("@blocks/lobby")
            log(lobby.setNext(T), lobby.setNext(T, string.rep("d", 33))))",
         {"main: true true"}},
        {"lobby: pick's card id, whose digits past 32 bytes are cut",
         lobby,
         R"("card" .. string.rep("0", 27) .. "15")",
         R"("card" .. string.rep("0", 27) .. "1")",
         R"(local lobby = require("@blocks/lobby")
            log(lobby.startVote(), lobby.pick(p, T)))",
         {"main: true true"},
         [](World& world, morva::world::ScriptId) { morva::world::run_block_systems(world, 1); }},
        {"tutorial: start and done, cut before a two-byte character",
         "[blocks.save]\nversion = \"1\"\n[blocks.tutorial]\nversion = \"1\"\n"
         "[[tutorial]]\nid = \"ttttttttttttttttttttttttttttttt\"\n"
         "[[tutorial_steps]]\ntutorial = \"ttttttttttttttttttttttttttttttt\"\ntext = \"Go\"\n"
         "until = \"script\"\n",
         R"(string.rep("t", 31) .. "é")",
         R"(string.rep("t", 31))",
         R"(local tutorial = require("@blocks/tutorial")
            log(tutorial.start(p, T), tutorial.skip(p), tutorial.done(p, T)))",
         {"main: true true true"}},
        {"abilities: grant, cast, resetCooldown, revoke and setLoadout, an id of 16 bytes",
         "[blocks.health]\nversion = \"1\"\n[blocks.abilities]\nversion = \"1\"\n"
         "[[abilities]]\nid = \"zzzzzzzzzzzzzzzz\"\nkind = \"custom\"\ncooldown = 3\n",
         R"(string.rep("z", 17))",
         R"(string.rep("z", 16))",
         R"(local abilities = require("@blocks/abilities")
            local cast = abilities.cast
            log(abilities.grant(p, T), cast(p, T), cast(p, T))
            abilities.resetCooldown(p, T)
            log(cast(p, T), abilities.revoke(p, T))
            abilities.setLoadout(p, { T })
            log(abilities.grant(p, string.rep("z", 16))))",
         {"main: true true false", "main: true true", "main: false"}},
        {"npcs: spawn, alive and startWave, a kind of 32 bytes",
         "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n"
         "[blocks.npcs.settings]\nkinds = [\"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk\"]\n"
         "behaviours = [\"idle\"]\nteam = [\"\"]\n",
         R"(string.rep("k", 33))",
         R"(string.rep("k", 32))",
         R"(local npcs = require("@blocks/npcs")
            local n = npcs.spawn(T, Vector3.new(0, 1, 0))
            log(n ~= nil, #npcs.alive(T))
            npcs.startWave(1, { T }, { 2 }))",
         {"main: true 1", "wave alive 2"},
         {},
         wave_alive},
        {"npcs: setBehaviour, no name of which is 32 bytes",
         "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n",
         R"("idle" .. string.rep(" ", 40))",
         R"("idle" .. string.rep(" ", 28))",
         R"(local npcs = require("@blocks/npcs")
            log(npcs.setBehaviour(npcs.spawn("zombie", Vector3.new(0, 1, 0)), T)))",
         {"main: false"}},
        {"stock3d: size of a model whose id is 48 bytes",
         "[blocks.stock3d]\nversion = \"1\"\n",
         R"(string.rep("m", 49))",
         R"(string.rep("m", 48))",
         R"(local stock = require("@blocks/stock3d")
            local size = stock.size(T)
            log(size.X, size.Y, size.Z))",
         {"main: 1 2 3"},
         insert_long_model},
        {"trading: words, say and ended, no reason or key of which is 16 bytes",
         "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
         "[blocks.trading]\nversion = \"1\"\n",
         R"("cancelled" .. string.rep("x", 30))",
         R"("cancelled" .. string.rep("x", 7))",
         R"(local trading = require("@blocks/trading")
            log(#trading.words(p, T, q), #trading.ended(p, q, T), #trading.say(T, q, "", 0)))",
         {"main: 0 0 0"}},
        {"save: a text value past 4096 bytes, stored cut",
         "[blocks.save]\nversion = \"1\"\n",
         R"(string.rep("x", 5000))",
         R"(string.rep("x", 4096))",
         R"(local save = require("@blocks/save")
            log(save.setText(p, "note", T), #(save.text(p, "note") or ""))
            log(save.setWorldText("note", T), #(save.worldText("note") or "")))",
         {"main: true 4096", "main: true 4096"},
         [](World& world, morva::world::ScriptId ann) {
             // Readies the player's save before the script calls `setText`, which is expected to
             // answer true and to read back 4096 bytes.
             morva::blocks::load_as_new_player(world, ann);
         }},
    };
    // The expectations are not fatal, so one failing case does not hide the others.
    for (const Case& c : cases) {
        // The cut text runs first as the baseline. A failure here points to the case's manifest or
        // script, while a failure of the next line alone points to the cutting.
        EXPECT_EQ(run(c, c.cut_text), c.log) << c.name << " (the cut text)";
        EXPECT_EQ(run(c, c.long_text), c.log) << c.name << " (the long text)";
    }
}

}  // namespace
}  // namespace dravo::script
