// A script's CPU budget holds over what its natives do with what it hands them: a
// long text checked, a table walked, is spent from the budget before the native does it, and
// the spend is a budget check of its own. So a script past its budget is stopped inside the
// call with the budget's Timeout, even where no check of the script's own follows the calls
// (straight-line calls, or a loop of constant bounds, before the task ends) and even where the
// call is caught by pcall. Each case hands a MiB of 4-byte letters (or a list of 2^18 items) to
// a native 20 times in one task; a later task logs how many of the calls returned. On the
// deterministic clock a MiB checked counts as some 2 ms, so a budget of 5 ms lets two calls
// through; on the thread's clock the real work ends it about as soon.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::script {
namespace {

const std::string k_manifest = R"(
[blocks.chat]
version = "1"
[blocks.inventory]
version = "1"
[blocks.currency]
version = "1"
[blocks.pickups]
version = "1"
[blocks.lighting]
version = "1"
)";

ScriptHostConfig clock_config(bool deterministic, float budget_ms) {
    ScriptHostConfig config;
    config.deterministic = deterministic;
    config.cpu_budget_ms = budget_ms;
    return config;
}

// A host over a world with the chat and pickups blocks and a joined player.
struct BudgetedNatives : testing::HostFixture {
    explicit BudgetedNatives(bool deterministic, float budget_ms = 5.0f)
        : HostFixture(clock_config(deterministic, budget_ms)) {
        world = morva::blocks::testing::manifest_world(k_manifest);
        sync();
        morva::world::join_player_entity(world, "ann");
        morva::world::run_block_systems(world, 0);
    }

    /// Loads `body` as the main script's task of the first tick, with `p` the player, `big` a
    /// MiB of 4-byte letters, `list` a list of 2^18 items, `holes` a table of 2^20 empty slots
    /// and `n` counting up; steps 10 ticks.
    std::vector<ScriptError> run(const std::string& body) {
        const std::string source = R"(
            local Chat = require("@blocks/chat")
            local pickups = require("@blocks/pickups")
            local p = Players.all()[1]
            World.component("Note", {text = ""})
            World.add(p, "Note", {})
            Remote.event("note", {text = ""})
            local n = 0
            task.delay(0, function()
                local big = string.rep("\u{10000}", 2 ^ 18)
                local list = table.create(2 ^ 18, 1)
                local holes = table.create(2 ^ 20)
                local at = Vector3.new(0, 0, 0)
        )" + body + R"(
            end)
            task.delay(0.2, function() log("ran " .. n) end)
        )";
        load(source);
        step(10);
        return take_errors();
    }

    /// Loads `source` as the main script.
    void load(const std::string& source) {
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        if (errors && !errors->empty()) ADD_FAILURE() << (*errors)[0].message;
    }
};

struct Case {
    const char* name;
    std::string body;
};

// `call` 20 times in a loop of constant bounds (which holds no budget check), counting those
// that returned.
std::string loop(const std::string& call) { return "for i = 1, 20 do " + call + " n += 1 end\n"; }

// `call` 20 times in straight lines.
std::string lines(const std::string& call) {
    std::string body;
    for (int i = 0; i < 20; ++i) body += call + " n += 1\n";
    return body;
}

// The calls that a pcall around them would catch: those caught with the budget's error are not
// counted.
std::string caught(const std::string& args) {
    return "for i = 1, 20 do local ok, e = pcall(" + args +
           ") if not ok and string.find(tostring(e), 'budget', 1, true) then break end n += 1 "
           "end\n";
}

const Case k_cases[] = {
    {"World.set of a field's text", loop("World.set(p, 'Note', 'text', big)")},
    {"World.set in straight lines", lines("World.set(p, 'Note', 'text', big)")},
    {"World.add of a component", loop("World.add(p, 'Note', {text = big})")},
    {"a Remote payload", loop("Remote.broadcast('note', {text = big})")},
    {"a block call's text", loop("Chat.say(p, big)")},
    {"a block call in straight lines", lines("Chat.post(big)")},
    {"a block call under pcall", caught("Chat.say, p, big")},
    {"a table walked for a block that checks its own arguments",
     caught("pickups.spawn, 'gem', list, at")},
    {"a log line", loop("log(big)")},
    // A table walked slot by slot costs its slots, found empty or not.
    {"a Remote payload of empty slots", loop("Remote.sendTo(p, 'note', holes)")},
    {"a broadcast of empty slots", lines("Remote.broadcast('note', holes)")},
    {"World.spawn of empty slots", caught("World.spawn, holes")},
    {"World.add of empty slots", loop("World.add(p, 'Note', holes)")},
    {"a component of empty slots", caught("World.spawn, {Note = holes}")},
    {"panel changes of empty slots",
     "Panel.show(p, {id = 'x', root = {type = 'column', id = 'r'}})\n" +
         caught("Panel.set, p, 'x', 'r', holes")},
};

void expect_stopped(BudgetedNatives& f, const Case& c, int most) {
    SCOPED_TRACE(c.name);
    const std::vector<ScriptError> errors = f.run(c.body);
    const std::vector<std::string> lines = f.take_log();
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0].message);
    EXPECT_EQ(errors[0].kind, ScriptErrorKind::Timeout) << errors[0].message;
    EXPECT_NE(errors[0].message.find("cpu budget exceeded"), std::string::npos)
        << errors[0].message;
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    ASSERT_TRUE(last.starts_with("main: ran ")) << last;
    EXPECT_LE(std::stoi(last.substr(10)), most) << last;
}

TEST(NativeBudget, LongArgumentsStopTheScriptWithinItsBudget) {
    for (const Case& c : k_cases) {
        BudgetedNatives f(true);
        // Two MiB checked fit in 5 ms, the third does not.
        expect_stopped(f, c, 2);
    }
}

// The same on the thread's clock: each MiB checked takes a millisecond or more of real work, so
// the 5 ms budget ends the task within a few calls, far short of the 20.
TEST(NativeBudget, LongArgumentsStopTheScriptOnTheThreadsClock) {
    for (const Case& c : k_cases) {
        BudgetedNatives f(false);
        expect_stopped(f, c, 10);
    }
}

// A menu or notice text past its limit is refused before it is read, under the field's own
// label, and a refusal that shows a text (an enum parameter or field, a shop item's rarity, a
// member or field name) reads only the first 64 characters it shows, for plain letters and for
// bytes that are not UTF-8 alike: 40 calls with a 16 MiB text, each refused, fit in a budget of
// 100 ms on either clock (reading the text once, to check, decode or quote it, would spend it).
TEST(NativeBudget, LongTextsAreRefusedUnreadOrShownCut) {
    struct Case {
        const char* call;
        const char* refusal;
        bool shown = false;  ///< the refusal shows the text's first 64 characters
    };
    const Case cases[] = {
        {"Ui.open, p, {kind = 'inventory', actions = {huge}}",
         "Ui.open: action is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'shop', items = {{id = 'a', locked = huge}}}",
         "Ui.open: item 1: locked is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'list', rows = {{id = 'a', cells = {'x', huge}}}}",
         "Ui.open: row 1: cell is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'list', columns = {'x', huge}}",
         "Ui.open: header is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'list', pinned = {cells = {huge}}}",
         "Ui.open: cell is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'inventory', actions = {{id = 'a', label = huge}}}",
         "Ui.open: action label is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'inventory', items = {{id = 'a', actions = {{id = 'b', label = "
         "huge}}}}}",
         "Ui.open: item 1: action label is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'dialog', replies = {{id = 'a', label = huge}}}",
         "Ui.open: reply label is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.toast, p, huge",
         "Ui.toast: the toast's text is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.banner, p, huge",
         "Ui.banner: the banner is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'confirm', title = huge}",
         "Ui.open: title is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.open, p, {kind = 'crafting', recipes = {{id = 'a', output = {item = 'x'}, "
         "ingredients = {{item = huge}}}}}",
         "Ui.open: recipe 1, ingredient 1: item is 16777216 bytes; a text field holds at most "
         "2048"},
        {"Ui.toast, p, 'hi', {icon = huge}",
         "Ui.toast: the toast's icon is 16777216 bytes; a text field holds at most 2048"},
        {"Ui.share, p, {kind = huge}",
         "the share moment kind must be \"time\", \"score\", \"reached\" or \"unlocked\""},
        {"Ui.share, p, {kind = 'score', name = huge}",
         "name is 16777216 bytes; a text field holds at most 2048"},
        {"Panel.show, p, {id = 'x', title = huge, root = {type = 'column'}}",
         "Panel.show: title is 16777216 bytes; a text field holds at most 2048"},
        {"Panel.show, p, {id = 'x', root = {type = 'text', text = huge}}",
         "Panel.show: text is 16777216 bytes; a text field holds at most 2048"},
        {"Panel.show, p, {id = 'x', root = {type = 'column', children = {{type = 'button', id = "
         "'b', label = huge}}}}",
         "Panel.show: label is 16777216 bytes; a text field holds at most 2048"},
        {"Panel.show, p, {id = 'x', root = {type = huge}}", " type must be row, column, grid",
         true},
        {"Panel.show, p, {id = huge, root = {type = 'column'}}", "Panel.show: panel id \"", true},
        {"Panel.show, p, {id = 'x', root = {type = 'column', id = huge}}",
         "Panel.show: element id \"", true},
        {"Panel.set, p, huge, 'r', {}", "Panel.set: panel \"", true},
        {"Panel.set, p, 'x', huge, {}", "Panel.set: panel \"x\" has no element \"", true},
        {"World.table, huge, 'rows'", "World.table: the ", true},
        {"Lighting.setWeather, huge", "expected \"clear\" | \"rain\"", true},
        {"World.set, p, 'Mood', 'level', huge", "expected \"low\" | \"high\", got \"", true},
        {"Ui.open, p, {kind = 'shop', items = {{id = 'a', rarity = huge}}}", "rarity \"", true},
        {"function() return Vector3.new(1, 2, 3)[huge] end", " is not a valid member of Vector3",
         true},
        {"function() return Color.new(1, 0, 0)[huge] end", " is not a valid member of Color", true},
        {"function() return p[huge] end", "has no field ", true},
    };
    for (bool deterministic : {true, false}) {
        for (const Case& c : cases) {
            for (const std::string letter : {"x", "\\xff"}) {
                if (!c.shown && letter != "x") continue;
                SCOPED_TRACE(std::string(c.call) + " of " + letter +
                             (deterministic ? "" : " on the thread's clock"));
                // The budget leaves room for making the 16 MiB text itself (string.rep writes
                // it whole, page faults and all), and none for walking it forty times.
                BudgetedNatives f(deterministic, 100.0f);
                const std::string shown =
                    c.shown ? std::string(letter == "x" ? "x" : "\\u{fffd}") : "";
                const std::string source = std::string(R"(
                    local Lighting = require("@blocks/lighting")
                    local p = Players.all()[1]
                    World.component("Mood", {level = World.enum("low", {"low", "high"})})
                    World.add(p, "Mood", {})
                    local n, huge = 0, nil
                    local shown = string.rep(")") +
                                           shown + R"(", 64)
                    task.delay(0, function() huge = string.rep(")" +
                                           letter + R"(", 2 ^ 24) end)
                    task.delay(0.1, function()
                        for i = 1, 40 do
                            local ok, e = pcall()" +
                                           c.call + R"()
                            e = tostring(e)
                            if ok or #e > 400 or not string.find(e, [==[)" +
                                           c.refusal +
                                           R"(]==], 1, true)
                                or not string.find(e, shown, 1, true) then
                                log(string.sub(e, 1, 300))
                                break
                            end
                            n += 1
                        end
                    end)
                    task.delay(0.2, function() log("ran " .. n) end)
                )";
                f.load(source);
                f.step(10);
                const std::vector<ScriptError> errors = f.take_errors();
                EXPECT_TRUE(errors.empty()) << errors[0].message;
                EXPECT_EQ(f.take_log(), std::vector<std::string>{"main: ran 40"});
            }
        }
    }
}

// Lists of entities that natives build are spent as the work they are: 40 queries of 4,000
// entities in a loop that holds no check of its own count for some 8 ms and are stopped within
// the budget, while the same loop over 300 entities stays far inside it. On the thread's clock,
// where the clock measures the work, 400 queries of 4,000 entities in such a loop (ten a round)
// are stopped as well.
TEST(NativeBudget, EntityListsCostWhatTheyHold) {
    struct Case {
        const char* query;
        int entities;
        bool deterministic;
        int per_round;
        bool stopped;
    };
    const Case cases[] = {
        {"World.query('Tag')", 4000, true, 1, true}, {"World.query()", 4000, true, 1, true},
        {"World.query('Tag')", 300, true, 1, false}, {"World.query('Tag')", 4000, false, 10, true},
        {"World.query()", 4000, false, 10, true},    {"World.query('Tag')", 300, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + (c.deterministic ? "" : " on the thread's clock") +
                     " over " + std::to_string(c.entities));
        BudgetedNatives f(c.deterministic);
        std::string round;
        for (int i = 0; i < c.per_round; ++i) round += std::string("last = ") + c.query + " ";
        f.load(R"(
            World.component("Tag", {})
            local n, last = 0, nil
            task.delay(0.1, function()
                for i = 1, 40 do )" +
               round + R"( n += 1 end
            end)
            task.delay(0.2, function() log("ran " .. n) end)
        )");
        auto tag = morva::world::component_by_name(f.world.registry, "Tag");
        ASSERT_TRUE(tag.has_value());
        for (int i = 0; i < c.entities; ++i) {
            auto spawned = morva::world::spawn_entity(f.world, {{*tag, {}}});
            ASSERT_TRUE(spawned) << spawned.error().to_string();
        }
        f.step(10);
        const std::vector<ScriptError> errors = f.take_errors();
        const std::vector<std::string> lines = f.take_log();
        if (!c.stopped) {
            EXPECT_TRUE(errors.empty()) << errors[0].message;
            EXPECT_EQ(lines, std::vector<std::string>{"main: ran 40"});
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].kind, ScriptErrorKind::Timeout) << errors[0].message;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_LT(std::stoi(lines[0].substr(10)), 40) << lines[0];
    }
}

}  // namespace
}  // namespace dravo::script
