// The built-in engine-UI modules on the real blocks, with a player who leaves between a block's
// event about them and its handler, or while one of their menus is open: mid-trade, at a build
// refusal and the build menu, at a level-up with the stats panel open, during a quest, at a
// crafting refusal and a badge. No module raises: three raises in 10 s would pause it for every
// player.
#include <gtest/gtest.h>

#include <functional>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace dravo::game {
namespace {

using namespace testing;
using morva::schema::Value;
using morva::world::JoinedPlayer;

// Each JoinedPlayer pairs the player key, used for joining, leaving and input, with the id of the
// player's entity, which the blocks' functions take.
struct Room {
    GameHost host;
    JoinedPlayer ann, bo;
};

using Step = std::function<void(Room&)>;

struct Case {
    const char* name;
    /// The manifest's lines after the game's own.
    const char* blocks;
    /// Runs with both players in, ticks between steps; the last step's events are still
    /// waiting when Bo leaves.
    std::vector<Step> steps;
};

// An error answer fails the test, so the refusal cases depend on the block taking the call and
// refusing by an event instead. ASSERT_TRUE returns from this helper alone; the calling step
// carries on after a failure.
void call(Room& room, const char* block, const char* fn, morva::schema::ValueList args) {
    auto answer = morva::world::call_block_function(room.host.world, block, fn, args);
    ASSERT_TRUE(answer) << block << "." << fn << ": " << answer.error();
}

// Block functions name players by entity, hence .second rather than the player key.
Value ann(const Room& room) { return Value::entity(room.ann.second); }
Value bo(const Room& room) { return Value::entity(room.bo.second); }

// Some wood in the first slot of the player's bar of four.
void wood(Room& room, const JoinedPlayer& player) {
    auto bar = morva::blocks::empty_bar(4);
    bar.items[0] = "wood";
    bar.counts[0] = 5;
    ASSERT_TRUE(morva::blocks::write_inventory(room.host.world, player.second, bar));
}

// The script errors of a few ticks, as their messages.
std::vector<std::string> errors(Room& room, int ticks = 4) {
    // Asking for the errors also moves the game on: each round is a full tick, in which waiting
    // events reach their handlers. The order of these calls among the steps is therefore part of
    // the test.
    std::vector<std::string> found;
    for (int i = 0; i < ticks; ++i) {
        for (const auto& error : host_tick(room.host).script_errors) found.push_back(error.message);
    }
    return found;
}

// The first request comes after just four ticks of play, so min_minutes is set to 0.
constexpr const char* k_trading =
    "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
    "[blocks.trading]\nversion = \"1\"\n[blocks.trading.settings]\nmin_minutes = 0\n"
    "[[items]]\nid = \"wood\"\n";
// Placing a wall uses one up, and Bo is never given any, which is what the refusal case rests on.
constexpr const char* k_build =
    "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
    "[blocks.build]\nversion = \"1\"\n[blocks.build.settings]\nplots = false\n"
    "[[placeables]]\nid = \"wall\"\nconsume = true\n";
constexpr const char* k_progression =
    "[blocks.save]\nversion = \"1\"\n"
    "[blocks.progression]\nversion = \"1\"\n[blocks.progression.settings]\n"
    "stats = [\"strength\"]\n";
// The two steps count on different counters, so one "wood" finishes the first step and leaves the
// quest open, and one "carry" then completes it.
constexpr const char* k_quests =
    "[blocks.save]\nversion = \"1\"\n[blocks.progression]\nversion = \"1\"\n"
    "[blocks.currency]\nversion = \"1\"\n[blocks.quests]\nversion = \"1\"\n"
    "[[quests]]\nid = \"gather\"\nname = \"Gather wood\"\nxp = 50\ncurrency = 20\n"
    "[[quest_steps]]\nquest = \"gather\"\ntext = \"Cut trees\"\ncounter = \"wood\"\n"
    "[[quest_steps]]\nquest = \"gather\"\ntext = \"Carry logs\"\ncounter = \"carry\"\n";
// A plank takes two wood and Bo has none, so the craft call in the crafting case is refused.
constexpr const char* k_crafting =
    "[blocks.inventory]\nversion = \"1\"\n[blocks.crafting]\nversion = \"1\"\n"
    "[[items]]\nid = \"wood\"\n[[items]]\nid = \"plank\"\n"
    "[[recipes]]\nid = \"plank\"\noutput = \"plank\"\ninputs = [\"wood:2\"]\n";
constexpr const char* k_leaderboards =
    "[blocks.leaderboards]\nversion = \"1\"\n"
    "[[achievements]]\nid = \"first\"\nname = \"First\"\n";

// The list is built on the first call and lives until the program ends, so the references handed
// out stay valid.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"trading: asked, then the asked player leaves", k_trading, {[](Room& r) {
             call(r, "trading", "request", {ann(r), bo(r)});
         }}},
        {"trading: mid-trade, leaving after an offer",
         k_trading,
         {[](Room& r) {
              call(r, "trading", "request", {ann(r), bo(r)});
          },
          [](Room& r) {
              // The acting player comes first: Bo accepts the request Ann made in the step before.
              // It has to be a step of its own, so that the request is handled first.
              call(r, "trading", "accept", {bo(r), ann(r)});
          },
          [](Room& r) {
              // Bo gets five wood before offering two of them. Both the offer and the ready mark
              // are still unhandled when he leaves.
              wood(r, r.bo);
              call(r, "trading", "offer", {bo(r), Value::string("wood"), Value::integer(2)});
              call(r, "trading", "ready", {bo(r), Value::boolean(true), Value::list({})});
          }}},
        {"build: the build menu opened", k_build, {[](Room& r) {
             call(r, "build", "openMenu", {bo(r)});
         }}},
        {"build: a refusal", k_build, {[](Room& r) {
             call(r, "build", "select", {bo(r), Value::string("wall")});
         }}},
        {"progression: a level-up with the stats panel open",
         k_progression,
         {[](Room& r) {
              // The held action bits follow the order of these names, so the value 1, the lowest
              // bit, means that "stats" is held down. The ticks after this step let the panel open
              // before the experience arrives.
              set_player_key_names(r.host, r.bo.first, {"stats"});
              morva::world::ControlInput input;
              input.held_actions = 1;
              set_player_input(r.host, r.bo.first, input);
          },
          [](Room& r) {
              // The amount is large so that it surely brings a level-up while the panel is showing
              // that player.
              call(r, "progression", "addXp", {bo(r), Value::integer(100000)});
          }}},
        {"quests: a step done", k_quests, {[](Room& r) {
             call(r, "quests", "progress", {bo(r), Value::string("wood"), Value::integer(1)});
         }}},
        {"quests: the quest completed",
         k_quests,
         {[](Room& r) {
              call(r, "quests", "progress", {bo(r), Value::string("wood"), Value::integer(1)});
          },
          [](Room& r) {
              call(r, "quests", "progress", {bo(r), Value::string("carry"), Value::integer(1)});
          }}},
        {"crafting: a refusal", k_crafting, {[](Room& r) {
             call(r, "crafting", "craft", {bo(r), Value::string("plank"), Value::integer(1)});
         }}},
        {"leaderboards: a badge", k_leaderboards, {[](Room& r) {
             call(r, "leaderboards", "award", {bo(r), Value::string("first")});
         }}},
    };
    return all;
}

TEST(StdModulesLeave, NoModuleRaisesOnAPlayerWhoLeft) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The game's own keys must come before the blocks' lines: in TOML a key after a table
        // header belongs to that table.
        const std::string text =
            std::string("name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n") +
            c.blocks;
        Room room{build_ok(package_with_manifest(text)), {}, {}};
        room.ann = *join_player(room.host, {"Ann", ""});
        room.bo = *join_player(room.host, {"Bo", ""});
        // A first look with both players in shows that the modules start without errors, so a
        // later one comes from the case and not from the setup.
        EXPECT_EQ(errors(room), std::vector<std::string>{});
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i](room);
            // Ticks after the last step would hand its events to the modules while Bo is still
            // there, and the case would pass without testing anything.
            if (i + 1 < c.steps.size()) {
                EXPECT_EQ(errors(room), std::vector<std::string>{});
            }
        }
        leave_player(room.host, room.bo.first);
        // At 30 ticks a second this is one full second, which leaves room for repeating work that
        // still holds the departed player, beyond the handlers of the waiting events.
        EXPECT_EQ(errors(room, 30), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace dravo::game
