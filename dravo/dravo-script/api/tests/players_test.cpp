// The Players table over a world of the core blocks with joined players.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/world_fixture.h"
#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/tests/core_world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
using testing::Case;
using testing::EvalFixture;

// Players Ana (P1), Bo (P2) and a fill bot (P3), and the part 40 (X).
struct PlayersFixture : EvalFixture {
    // Entity ids, filled when the constructor joins the players; tests compare against these
    // instead of fixed numbers.
    mw::ScriptId ana = 0, bo = 0, bot = 0;

    explicit PlayersFixture(bool client = false)
        : EvalFixture(testing::deterministic_config(), client) {
        mw::WorldOptions options;
        // The cooldown test counts ticks against this rate: at 30 per second, two seconds are 60
        // ticks.
        options.tick_hz = 30;
        // Replaces the whole world, so it has to come before the joins and the spawn, which would
        // otherwise be lost.
        world = mw::testing::core_world({}, options);
        // Each join result is dereferenced unchecked, and its second member is the entity id.
        ana = mw::join_player_entity(world, "Ana")->second;
        bo = mw::join_player_entity(world, "Bo")->second;
        bot = mw::join_fill_bot(world, 0)->second;
        mw::testing::spawn(world, 40);
        host.state->current_script = 0;
        sync();
    }

    // Binds P1, P2, P3 and X in the environment of each snippet. Snippets run through eval_outside
    // skip this, so tests that need a player there push it themselves.
    std::string run(const std::string& source) {
        return eval(source, [this](lua_State* l, int env) {
            for (auto [name, id] : {std::pair{"P1", ana}, std::pair{"P2", bo}, std::pair{"P3", bot},
                                    std::pair{"X", mw::ScriptId{40}}}) {
                // The push adds one value and lua_setfield pops it, so the stack is level after
                // each name. The env index has to be absolute, because a relative one would point
                // elsewhere after the push.
                push_entity(l, id);
                lua_setfield(l, env, name);
            }
        });
    }
};

// A Luau prefix that turns a list of entities into their ids joined by commas, with an empty list
// giving an empty text. The trailing space lets a statement follow directly.
constexpr const char* k_ids =
    "local function ids(list) local out = {} for _, e in list do table.insert(out, e.id) end "
    "return table.concat(out, ',') end ";

TEST(PlayersTable, ListsSpectatorsAndSizes) {
    PlayersFixture f;
    auto ids = [&](const std::string& call) {
        return f.run(std::string(k_ids) + "return ids(" + call + ")");
    };
    // Players are listed in join order, and the fill bot counts as one.
    std::string everyone = fmt::format("{},{},{}", f.ana, f.bo, f.bot);
    EXPECT_EQ(ids("Players.all()"), everyone);
    EXPECT_EQ(ids("Players.spectators()"), "");
    // Any truthy value switches spectating on, here 1. Asking about a part is no error and gives
    // false, whereas setting it on a part is refused below.
    EXPECT_EQ(
        f.run("Players.setSpectator(P2, 1) return Players.isSpectator(P2), Players.isSpectator(X)"),
        "true | false");
    // A spectator leaves the list of all players and is found only in the spectators list until
    // switched back.
    EXPECT_EQ(ids("Players.all()"), fmt::format("{},{}", f.ana, f.bot));
    EXPECT_EQ(ids("Players.spectators()"), fmt::format("{}", f.bo));
    // The omitted argument is nil and so counts as false, which ends spectating.
    EXPECT_EQ(f.run("Players.setSpectator(P2)"), "");
    EXPECT_EQ(ids("Players.spectators()"), "");
    EXPECT_EQ(f.run("Players.setSpectator(X, true)"),
              "error: snippet:1: Players.setSpectator: entity 40 is not a player");
    struct Row {
        const char* call;
        float size;
        float seconds;
    } rows[] = {{"Players.setSize(P1, 10)", 4.0f, 0.5f},
                {"Players.setSize(P1, 0.1, 0)", 0.5f, 0.2f},
                {"Players.setSize(P1, 0/0, 60)", 1.0f, 10.0f},
                {"Players.setSize(P1, 2, nil)", 2.0f, 0.5f}};
    // Size is held within 0.5 to 4 and the transition within 0.2 to 10 seconds. Thus 10 becomes 4,
    // 0.1 becomes 0.5, and 60 seconds become 10. A NaN size falls back to 1, and a missing or nil
    // duration to 0.5.
    for (const Row& row : rows) {
        EXPECT_EQ(f.run(row.call), "") << row.call;
        EXPECT_EQ(mw::player_size(f.world, f.ana), (std::pair{row.size, row.seconds})) << row.call;
    }
    // Reading the size of a part gives the normal size 1, while the next check shows that setting
    // it is refused.
    EXPECT_EQ(f.run("Players.setSize(P1, 1.1) return Players.size(P1), Players.size(X)"),
              "1.1 | 1");
    EXPECT_EQ(f.run("Players.setSize(X, 2)"),
              "error: snippet:1: Players.setSize: entity 40 is not a player");
    EXPECT_EQ(f.run("return Players.size(5)"),
              "error: snippet:1: Players.size: expected an entity, got integer");
    // Player lists are read from the world, so outside a host run the call fails instead of
    // returning an empty list.
    EXPECT_EQ(f.eval_outside(std::string(k_ids) + "return ids(Players.all())"),
              "error: snippet:1: the world is only available while the host runs");
}

TEST(PlayersTable, HandlersAndSides) {
    PlayersFixture f;
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"Players.onJoined(function() end) Players.onLeft(function() end)", ""},
        {"Players.onAction('jump', function() end)", ""},
        {"Players.onAction('dash_fast', function() end)", ""},
        {"Players.onAction('look', function() end)",
         "error: snippet:1: Players.onAction: \"look\" is held, so it is not pressed and never "
         "fires; use "
         "\"jump\", \"primary\", \"interact\" or a game action"},
        {"Players.onAction('Dash', function() end)",
         "error: snippet:1: Players.onAction: \"Dash\" is not an action id"},
        {"Players.onAction('da-sh', function() end)",
         "error: snippet:1: Players.onAction: \"da-sh\" is not an action id"},
        {"Players.onAction('dash2', function() end)",
         "error: snippet:1: Players.onAction: \"dash2\" is not an action id"},
        {"Players.onAction('', function() end)",
         "error: snippet:1: Players.onAction: \"\" is not an action id"},
        {"Players.onAction('abcdefghijklmnopq', function() end)",
         "error: snippet:1: Players.onAction: \"abcdefghijklmnopq\" is not an action id"},
        {"Players.onJoined(5)",
         "error: snippet:1: invalid argument #1 (function expected, got integer)"},
        {"return Players.localPlayer()",
         "error: snippet:1: Players.localPlayer is only available on the client"},
    };
    // An accepted action id consists of lowercase letters and underscores, and dash_fast needs no
    // prior declaration. Capitals, hyphens, digits, the empty text and a name of 17 letters are
    // refused. The id look is known but held down, so a handler for it would never fire.
    for (const Row& row : rows) EXPECT_EQ(f.run(row.source), row.expected) << row.source;
    // Exactly four entries, in the order of the calls, show that the refused registrations left
    // nothing behind.
    std::vector<std::string> handlers;
    for (const auto& h : f.host.state->block_handlers) handlers.push_back(h.source + " " + h.event);
    EXPECT_EQ(handlers, (std::vector<std::string>{"players Joined", "players Left", "actions jump",
                                                  "actions dash_fast"}));
    // A handler belongs to the script that registers it, so without a current script there is no
    // owner and the call fails.
    f.host.state->current_script.reset();
    EXPECT_EQ(f.run("Players.onJoined(function() end)"),
              "error: snippet:1: event handlers need a running script");

    PlayersFixture client(/*client=*/true);
    EXPECT_EQ(client.run("Players.onJoined(function() end)"),
              "error: snippet:1: Players.onJoined is only available on the server");
    EXPECT_EQ(client.run("Players.setSize(P1, 2)"),
              "error: snippet:1: Players.setSize is only available on the server");
    // Before the client knows its own player the answer is nil and not an error, so scripts have
    // to expect it.
    EXPECT_EQ(client.run("return Players.localPlayer()"), "nil");
    client.world.local_player = client.bo;
    EXPECT_EQ(client.run("return Players.localPlayer() == P2"), "true");
}

TEST(PlayersTable, SetCharacterGoesToTheAvatarBlock) {
    PlayersFixture f;
    // The block call's refusal comes back unchanged, without a Players prefix.
    std::string refused = f.run("Players.setCharacter(P1, 'stock:hero_knight')");
    EXPECT_EQ(refused.rfind("error: snippet:1: avatar.setCharacter", 0), 0u) << refused;
    // Leaving out the character gives the very same refusal, so the missing argument is not
    // rejected by the Players table itself.
    EXPECT_EQ(f.run("Players.setCharacter(P1)"), refused);
    // The entity is checked before the block is called, which is why this message does carry the
    // Players prefix.
    EXPECT_EQ(f.run("Players.setCharacter(5)"),
              "error: snippet:1: Players.setCharacter: expected an entity, got integer");
}

TEST(PlayerSessions, DataNamesAndCooldowns) {
    PlayersFixture f;
    EXPECT_EQ(f.run("Players.data(P1).coins = 3 return Players.data(P1).coins"), "3");
    // Another script of the same side sees the same table, even without a step running.
    EXPECT_EQ(f.eval_outside("return Players.data(P1).coins",
                             [&](lua_State* l, int env) {
                                 push_entity(l, f.ana);
                                 lua_setfield(l, env, "P1");
                             }),
              "3");
    // The fallback is the second argument, or a question mark when there is none; it applies to X
    // because a part has no player name.
    EXPECT_EQ(f.run("return Players.name(P1), Players.name(X), Players.name(X, 'nobody')"),
              "Ana | ? | nobody");
    // A call returns true when it starts the cooldown and false while one is running. Cooldowns
    // are kept per player and per name, so neither 'jump' nor P2 is held up by the first 'dash'.
    EXPECT_EQ(f.run("return Players.cooldown(P1, 'dash', 2), Players.cooldown(P1, 'dash', 2), "
                    "Players.cooldown(P1, 'jump', 2), Players.cooldown(P2, 'dash', 2)"),
              "true | false | true | true");
    // One tick short of the 60 that two seconds take. The refused call must not restart the wait,
    // or the check one tick later would fail as well.
    f.world.tick += 59;
    EXPECT_EQ(f.run("return Players.cooldown(P1, 'dash', 2)"), "false");
    f.world.tick += 1;
    EXPECT_EQ(f.run("return Players.cooldown(P1, 'dash', 2)"), "true");
    // Zero, negative and NaN durations leave the name ready at once, so all three calls on 'z'
    // succeed. An infinite one never runs out, and the later call with 0 is still refused, because
    // the running cooldown decides and not the new duration.
    EXPECT_EQ(f.run("return Players.cooldown(P1, 'z', 0), Players.cooldown(P1, 'z', -1), "
                    "Players.cooldown(P1, 'z', 0/0), Players.cooldown(P1, 'inf', math.huge), "
                    "Players.cooldown(P1, 'inf', 0)"),
              "true | true | true | true | false");
    // A player who left keeps the session until the host drops it.
    mw::leave_player(f.world, f.world.players.records.begin()->first);
    EXPECT_EQ(f.run("return Players.data(P1).coins, Players.name(P1)"), "3 | Ana");
    drop_player_session(f.host.state->sessions, f.ana);
    EXPECT_EQ(f.run("return Players.name(P1)"), "?");
    // Unlike the data table, a name lookup needs the world, so the same kind of call outside a
    // host run fails.
    EXPECT_EQ(f.eval_outside("return Players.name(P2)",
                             [&](lua_State* l, int env) {
                                 push_entity(l, f.bo);
                                 lua_setfield(l, env, "P2");
                             }),
              "error: snippet:1: the world is only available while the host runs");
}

TEST(PlayerSessions, NoJoinedPlayerGetsAFreshTableAndNoCooldown) {
    PlayersFixture f;
    // Stores a table and a cooldown for P1 first, so the empty maps at the end also prove that
    // dropping the session removes both.
    EXPECT_EQ(f.run("Players.data(P1).coins = 3 return Players.cooldown(P1, 'dash', 5)"), "true");
    mw::leave_player(f.world, f.world.players.records.begin()->first);
    drop_player_session(f.host.state->sessions, f.ana);
    // X is a part that never was a player; P1 has left and its session was dropped.
    for (const char* who : {"X", "P1"}) {
        SCOPED_TRACE(who);
        // Two calls must return different tables, and a write to the first must not show up in the
        // second or in a third. Scripts can therefore index the result without a nil check, but
        // nothing they write is kept.
        std::string fresh = fmt::format(
            "local a = Players.data({0}) a.coins = 7 local b = Players.data({0}) "
            "return a ~= b, next(b) == nil, Players.data({0}).coins",
            who);
        EXPECT_EQ(f.run(fresh), "true | true | nil");
        // Even a duration of 0, which succeeds for a joined player, is refused here, so an action
        // guarded by a cooldown does not run for someone who is gone.
        EXPECT_EQ(f.run(fmt::format("return Players.cooldown({0}, 'dash', 5), "
                                    "Players.cooldown({0}, 'dash', 0)",
                                    who)),
                  "false | false");
    }
    // The calls in the loop must not create entries, or the maps would grow with each entity a
    // script asks about and nothing would drop them again.
    EXPECT_TRUE(f.host.state->sessions.data_tables.empty());
    EXPECT_TRUE(f.host.state->sessions.cooldowns.empty());
}

TEST(PlayerSessions, JoinedNamesAreRecorded) {
    PlayersFixture f;
    // Copies the names of joined players into the sessions without any script asking for them, so
    // they are on record before a player leaves.
    record_joined_names(f.host.state->sessions, f.world);
    EXPECT_EQ(f.host.state->sessions.names.at(f.ana), "Ana");
    EXPECT_EQ(f.host.state->sessions.names.at(f.bo), "Bo");
}

}  // namespace
}  // namespace dravo::script
