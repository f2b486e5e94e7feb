// The built-in `@std/quests` module on the real quests block: a quest that starts by itself
// shows its toast, a finished step its own, and the last step the banner and the rewards paid
// through the real progression and currency blocks.
#include <gtest/gtest.h>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace dravo::game {
namespace {

using namespace testing;
using morva::schema::Value;

// One quest with two steps, each with a counter of its own so that the test can finish them one at
// a time. The 50 xp and 20 currency are the figures in the closing toast, paid through the
// progression and currency blocks also turned on here.
GameHost quests_host() {
    const std::string text =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
        "[blocks.save]\nversion = \"1\"\n[blocks.progression]\nversion = \"1\"\n"
        "[blocks.currency]\nversion = \"1\"\n[blocks.quests]\nversion = \"1\"\n"
        "[[quests]]\nid = \"gather\"\nname = \"Gather wood\"\nxp = 50\ncurrency = 20\n"
        "[[quest_steps]]\nquest = \"gather\"\ntext = \"Cut trees\"\ncounter = \"wood\"\n"
        "[[quest_steps]]\nquest = \"gather\"\ntext = \"Carry logs\"\ncounter = \"carry\"\n";
    return build_ok(package_with_manifest(text));
}

// The toast and banner texts sent to the player over a few ticks.
std::vector<std::string> notices(GameHost& host, PlayerKey player) {
    std::vector<std::string> texts;
    // Several ticks are run because a notice need not come out in the tick right after its cause.
    // Texts are kept in the order they were sent.
    for (int i = 0; i < 4; ++i) {
        TickOutput out = host_tick(host);
        // An EXPECT and not an ASSERT, because an ASSERT returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(out.script_errors.empty())
            << (out.script_errors.empty() ? "" : out.script_errors[0].message);
        for (const auto& [to, message] : out.ui) {
            if (to != player) continue;
            if (const auto* toast = std::get_if<net::ui::kind::Toast>(&message))
                texts.push_back("toast " + toast->text);
            if (const auto* banner = std::get_if<net::ui::kind::Banner>(&message))
                texts.push_back("banner " + banner->text);
        }
    }
    return texts;
}

// Each call to notices runs its own ticks and collects only their output, so every expectation
// covers just what happened since the one before.
TEST(QuestsUi, StartAndCompletionNotices) {
    GameHost host = quests_host();
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    EXPECT_EQ(notices(host, joined->first),
              (std::vector<std::string>{"toast New quest: Gather wood"}));
    // Raises a counter by 1 through the block's progress function, which takes the entity, the
    // counter name and the amount. The lambda returns nothing, as the ASSERT inside requires, and
    // a failure there leaves only the lambda.
    const auto count = [&](const char* counter) {
        const std::array args{Value::entity(joined->second), Value::string(counter),
                              Value::integer(1)};
        ASSERT_TRUE(morva::world::call_block_function(host.world, "quests", "progress", args));
    };
    // One point is enough to finish a step, and the step's text is used in its toast.
    count("wood");
    EXPECT_EQ(notices(host, joined->first), (std::vector<std::string>{"toast Cut trees: done"}));
    // The last step shows no "done" toast of its own; the quest's banner and the reward toast come
    // in its place.
    count("carry");
    EXPECT_EQ(notices(host, joined->first),
              (std::vector<std::string>{"banner Quest complete: Gather wood",
                                        "toast +50 XP, +20 coins"}));
}

// A full quest table all active at once: the log opens with the rows a menu holds, the
// active quests first.
TEST(QuestsUi, TheLogOfAFullTableOpensWithTheRowsAMenuHolds) {
    std::string text =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
        "[blocks.save]\nversion = \"1\"\n[blocks.quests]\nversion = \"1\"\n";
    // Makes quests q1 to q256, each with one step. The counter has the quest's own id, so the
    // quests do not share progress.
    for (int k = 1; k <= 256; ++k) {
        const std::string id = "q" + std::to_string(k);
        text += "[[quests]]\nid = \"" + id + "\"\n[[quest_steps]]\nquest = \"" + id +
                "\"\ntext = \"Find it\"\ncounter = \"" + id + "\"\n";
    }
    GameHost host = build_ok(package_with_manifest(text));
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    // Starts each quest explicitly, so that all 256 are active when the log is opened.
    for (int k = 1; k <= 256; ++k) {
        const std::array args{Value::entity(joined->second),
                              Value::string("q" + std::to_string(k))};
        ASSERT_TRUE(morva::world::call_block_function(host.world, "quests", "start", args));
    }
    (void)notices(host, joined->first);
    // The notices from starting the quests were run off just above, so the ticks below show what
    // openLog itself sends.
    const std::array player{Value::entity(joined->second)};
    ASSERT_TRUE(morva::world::call_block_function(host.world, "quests", "openLog", player));
    // One entry for each list menu that opens, so the check covers the number of menus as well as
    // their length.
    std::vector<std::size_t> rows;
    for (int i = 0; i < 3; ++i) {
        TickOutput out = host_tick(host);
        EXPECT_TRUE(out.script_errors.empty())
            << (out.script_errors.empty() ? "" : out.script_errors[0].message);
        for (const auto& [to, message] : out.ui) {
            // Both lookups give null for a message of another type, and the second is made only
            // when the first has found an Open.
            const auto* open = std::get_if<net::ui::kind::Open>(&message);
            const auto* list = open ? std::get_if<net::ui::menu_body::List>(&open->menu.body)
                                    : nullptr;
            if (list) rows.push_back(list->rows.size());
        }
    }
    // The 256 active quests are cut to the 200 rows of one menu, opened once in the three ticks.
    // The braces make a vector with the single element 200, where parentheses would make 200
    // zeros.
    EXPECT_EQ(rows, std::vector<std::size_t>{200});
}

}  // namespace
}  // namespace dravo::game
