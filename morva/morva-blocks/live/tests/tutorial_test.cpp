// The tutorial block: the auto start once per stay (after a fetched save), steps moved on by
// presses, menus, time, `skip_after` and scripts, the Skip of the step card, the card itself and
// the done flags kept for the stay and in the player's save.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"
#include "morva/morva-blocks/live/tests/economy_world.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

// Builds the manifest text for these tests: "intro" has four steps that each end in a different
// way (a press, a menu, a time, a script call), and "extra" has one script step that also carries
// `skip_after`.
std::string tutorial_blocks(const std::string& settings = "") {
    // Extra settings go right after the tutorial block's version, before the first `[[tutorial]]`,
    // because in TOML a key belongs to the last table header above it.
    return "[blocks.save]\nversion = \"1\"\n[blocks.tutorial]\nversion = \"1\"\n" +
           (settings.empty() ? std::string() : "[blocks.tutorial.settings]\n" + settings + "\n") +
           R"([[tutorial]]
id = "intro"
[[tutorial]]
id = "extra"
[[tutorial_steps]]
tutorial = "intro"
text = "Jump"
until = "action:jump"
point = "entity:sign"
[[tutorial_steps]]
tutorial = "intro"
text = "Open the bag"
until = "menu:inventory"
[[tutorial_steps]]
tutorial = "intro"
text = "Wait"
until = "seconds:5"
[[tutorial_steps]]
tutorial = "intro"
text = "Done?"
until = "script"
[[tutorial_steps]]
tutorial = "extra"
text = "Soon"
until = "script"
skip_after = 20
)";
}

// A tutorial world with one player. With `join_now` the first step of "intro" has already started
// when the constructor returns; without it a test can join the player itself and set up the save
// state before the tutorial system runs.
struct Tut {
    explicit Tut(const std::string& settings = "", bool join_now = true)
        : w(tutorial_blocks(settings)) {
        if (join_now) ann = w.join();
    }
    EconomyWorld w;
    ScriptId ann = 0;

    // Puts the player in front of the other arguments, so a call about another entity has to go
    // through `w.call` directly.
    BlockCallResult call(std::string_view f, ValueList more = {}) {
        more.insert(more.begin(), Value::entity(ann));
        return w.call("tutorial", f, std::move(more));
    }
    std::int64_t step() { return *call("step")->value().as_int(); }
    // Gives each event as "Name id", plus the step number if the payload holds one, as in
    // "StepDone intro 1" against "Finished intro".
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const BlockEvent& e : w.events("tutorial")) {
            std::string text = e.event + " " + *e.payload.at(1).as_str();
            if (e.payload.size() > 2) text += " " + std::to_string(*e.payload[2].as_int());
            out.push_back(text);
        }
        // Emptying the queue makes each check see just what happened since the one before.
        w.world.events.clear();
        return out;
    }
    // Sets the clock to an absolute time at 30 ticks a second, not forward by an amount, then runs
    // the tutorial system once: `at(7)` is tick 210.
    void at(double seconds) {
        w.world.tick = static_cast<std::uint32_t>(seconds * 30);
        tutorial_steps_system(w.world);
    }
};

using Names = std::vector<std::string>;

TEST(Tutorial, AutoStartAndEveryCondition) {
    Tut t;
    EXPECT_EQ(t.events(), (Names{"StepStarted intro 1"}));
    EXPECT_EQ(t.step(), 1);
    // A press by someone else does not count; the player's own does, once.
    const std::vector<BlockEvent> others{{"actions", "jump", {Value::entity(t.ann + 1)}},
                                         {"actions", "crouch", {Value::entity(t.ann)}}};
    tutorial_on_events(t.w.world, others);
    EXPECT_EQ(t.step(), 1);
    const std::vector<BlockEvent> presses{{"actions", "jump", {Value::entity(t.ann)}},
                                          {"actions", "jump", {Value::entity(t.ann)}}};
    // Both jumps arrive in one batch. The first ends step 1, and the second must not touch step 2,
    // which waits for a menu.
    tutorial_on_events(t.w.world, presses);
    EXPECT_EQ(t.events(), (Names{"StepDone intro 1", "StepStarted intro 2"}));
    tutorial_menu_opened(t.w.world, t.ann, "shop");
    EXPECT_EQ(t.step(), 2);
    // The clock is set before the menu opens so that step 3 starts at 2 s; its 5 seconds then end
    // at 7 s, which is why 6.9 still shows step 3.
    t.at(2);
    tutorial_menu_opened(t.w.world, t.ann, "inventory");
    EXPECT_EQ(t.step(), 3);
    t.at(6.9);
    EXPECT_EQ(t.step(), 3);
    t.at(7);
    EXPECT_EQ(t.step(), 4);
    // Step 4 waits for a script and has no `skip_after`, so time alone does not end it.
    t.at(100);
    EXPECT_EQ(t.step(), 4);
    t.events();
    EXPECT_TRUE(bool_result(t.call("advance")));
    EXPECT_EQ(t.events(), (Names{"StepDone intro 4", "Finished intro"}));
    EXPECT_EQ(*t.call("current")->value().as_str(), "");
    EXPECT_EQ(t.step(), 0);
    EXPECT_TRUE(bool_result(t.call("done", {Value::string("intro")})));
    EXPECT_FALSE(bool_result(t.call("advance")));

    // `skip_after` moves a step on by itself.
    EXPECT_TRUE(bool_result(t.call("start", {Value::string("extra")})));
    // "extra" started at 100 s, so its 20 seconds end at 120: at 119 it still runs, and at 120 it
    // is done.
    t.at(119);
    EXPECT_EQ(t.step(), 1);
    t.at(120);
    EXPECT_TRUE(bool_result(t.call("done", {Value::string("extra")})));
    EXPECT_FALSE(bool_result(t.call("start", {Value::string("nope")})));
    EXPECT_EQ(error_of(t.w.call("tutorial", "step", {Value::entity(9999)})),
              "entity 9999 is not a player");
}

TEST(Tutorial, CardAndSkip) {
    for (const bool skippable : {true, false}) {
        Tut t(skippable ? "" : "skippable = false");
        const auto card = tutorial_card_for(t.w.world, t.ann).value();
        EXPECT_EQ(card.id, "intro");
        EXPECT_EQ(card.text, "Jump");
        EXPECT_EQ(card.step, 1u);
        EXPECT_EQ(card.total, 4u);
        EXPECT_EQ(card.skippable, skippable);
        // "sign" names no live entity.
        EXPECT_EQ(card.pointer.kind, PointKind::none);
        t.events();
        // A reply naming a tutorial other than the running one is ignored.
        tutorial_ui_reply(t.w.world, t.ann, dravo::net::ui_reply::MenuPick{0, "extra", "", 0});
        EXPECT_EQ(t.events(), Names{});
        tutorial_ui_reply(t.w.world, t.ann, dravo::net::ui_reply::MenuPick{0, "intro", "", 0});
        // `skippable = false` blocks the player's reply from the card, but a script's `skip` still
        // ends the tutorial.
        EXPECT_EQ(t.events(), skippable ? Names{"Skipped intro"} : Names{});
        if (!skippable) {
            EXPECT_TRUE(bool_result(t.call("skip")));
            EXPECT_EQ(t.events(), (Names{"Skipped intro"}));
        }
        EXPECT_FALSE(tutorial_card_for(t.w.world, t.ann));
    }
}

TEST(Tutorial, DoneFlagsAndSaves) {
    // A pending save holds the auto start; a saved flag keeps it from running.
    Tut t("", false);
    auto joined = world::join_player_entity(t.w.world, "ann");
    ASSERT_TRUE(joined);
    t.ann = joined->second;
    // Set before the tutorial system first runs for this player; otherwise "intro" would start
    // before its saved flag could be seen.
    set_save_pending(t.w.world, t.ann, true);
    t.at(0);
    EXPECT_EQ(t.step(), 0);
    set_save_pending(t.w.world, t.ann, false);
    PlayerSave save;
    save.keys = {{"tutorial.intro", Value::boolean(true)}};
    ASSERT_TRUE(apply_player_save(t.w.world, t.ann, save, std::nullopt, 0));
    t.at(1);
    EXPECT_EQ(t.step(), 0);
    // The done flag holds back just the auto start; a script can still run the tutorial again.
    EXPECT_TRUE(bool_result(t.call("start", {Value::string("intro")})));

    // Done before the save loads: the flag is written once it does.
    Tut u;
    EXPECT_TRUE(bool_result(u.call("skip")));
    // No save has been applied yet, so the skip is remembered for the stay but has no place in the
    // store.
    EXPECT_EQ(player_key(u.w.world, u.ann, "tutorial.intro"), std::nullopt);
    ASSERT_TRUE(apply_player_save(u.w.world, u.ann, std::nullopt, std::nullopt, 0));
    u.at(1);
    EXPECT_EQ(player_key(u.w.world, u.ann, "tutorial.intro"), Value::boolean(true));

    // A flag the store refuses is written again when the next tutorial ends.
    const std::size_t cost = save_store(u.w.world)->players.at(u.ann).cost();
    // The filler's length is what the budget has left after the current cost, the filler's own key
    // and the size of an empty text value, so no room remains for another flag.
    const std::size_t room = player_key_budget - cost - std::string("filler").size() -
                             saved_value_size(Value::string(""));
    ASSERT_TRUE(set_player_key(u.w.world, u.ann, "filler", Value::string(std::string(room, 'x'))));
    EXPECT_TRUE(bool_result(u.call("start", {Value::string("extra")})));
    EXPECT_TRUE(bool_result(u.call("skip")));
    EXPECT_EQ(player_key(u.w.world, u.ann, "tutorial.extra"), std::nullopt);
    // The stay still counts "extra" as done although the store refused its flag.
    EXPECT_TRUE(bool_result(u.call("done", {Value::string("extra")})));
    // Writing no value removes the filler and frees the room; the missing flag is then written
    // when "intro" ends, not at once.
    ASSERT_TRUE(set_player_key(u.w.world, u.ann, "filler", std::nullopt));
    EXPECT_TRUE(bool_result(u.call("start", {Value::string("intro")})));
    EXPECT_TRUE(bool_result(u.call("skip")));
    EXPECT_EQ(player_key(u.w.world, u.ann, "tutorial.extra"), Value::boolean(true));

    // Without a save, leaving forgets the stay: the auto tutorial runs again.
    Tut v("", true);
    EXPECT_TRUE(bool_result(v.call("skip")));
    // Just the tutorial's own leave handler runs, so the entity stays in the world and the next
    // system run treats it as a new stay.
    tutorial_on_player_left(v.w.world, v.ann);
    v.at(1);
    EXPECT_EQ(v.step(), 1);
}

}  // namespace
}  // namespace morva::blocks
