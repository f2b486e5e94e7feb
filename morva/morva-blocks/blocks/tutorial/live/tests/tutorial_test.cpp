// The tutorial block: the auto start once per stay (after a fetched save), steps moved on by
// presses, menus, time, `skip_after` and scripts, the Skip of the step card, the card itself and
// the done flags kept for the stay and in the player's save.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/world_events.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

std::string tutorial_blocks(const std::string& settings = "") {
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

struct Tut {
    explicit Tut(const std::string& settings = "", bool join_now = true)
        : w(tutorial_blocks(settings)) {
        if (join_now) ann = w.join();
    }
    EconomyWorld w;
    ScriptId ann = 0;

    BlockCallResult call(std::string_view f, ValueList more = {}) {
        more.insert(more.begin(), Value::entity(ann));
        return w.call("tutorial", f, std::move(more));
    }
    std::int64_t step() { return *call("step")->value().as_int(); }
    // The block's events since the last call, as "<event> <tutorial>[ <step>]".
    std::vector<std::string> events() {
        const TutorialContext& c = *tutorial_context(w.world);
        std::vector<std::string> out;
        for (const BlockEvent& e : w.world.events) {
            if (c.step_started.matches(e) || c.step_done.matches(e)) {
                const auto r = read_record<TutorialStepEvent>(e.payload);
                out.push_back(fmt::format("{} {} {}",
                                          c.step_started.matches(e) ? "StepStarted" : "StepDone",
                                          r.id, r.step));
            } else if (c.finished.matches(e) || c.skipped.matches(e)) {
                out.push_back(fmt::format("{} {}", c.finished.matches(e) ? "Finished" : "Skipped",
                                          read_record<TutorialEnded>(e.payload).id));
            }
        }
        w.world.events.clear();
        return out;
    }
    void at(double seconds) {
        w.world.tick = static_cast<std::uint32_t>(seconds * 30);
        tutorial_steps_system(w.world);
    }
};

using Names = std::vector<std::string>;

// The hand-written reader the settings table replaced, kept to check that both read alike.
TutorialSettings former_tutorial_settings(std::span<const Value> v) {
    return {std::string(base::trim_white_space(text_of(item_at(v, 0)))),
            bool_of(item_at(v, 1), true), bool_of(item_at(v, 2), true)};
}

// An `auto` that is missing or no text now reads as its declared "intro" where the former
// reader read no tutorial (a resolved list always holds a text there); the table keeps the text
// as given and `auto_tutorial` trims it, as the former reader did.
TEST(TutorialSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredDefault) {
    const FieldTable<TutorialSettings>& table = tutorial_settings_table();
    std::size_t mended = 0;
    for (const testing::SettingsCase& c : testing::settings_cases(table.fields())) {
        const TutorialSettings old_value = former_tutorial_settings(c.values);
        TutorialSettings new_value = table.read(c.values);
        new_value.auto_id = auto_tutorial(new_value);
        if (c.values.empty() || !c.values[0].as_str()) {
            ++mended;
            EXPECT_EQ(old_value.auto_id, "");
            EXPECT_EQ(new_value.auto_id, "intro");
            new_value.auto_id.clear();
        }
        EXPECT_EQ(old_value, new_value) << c.field << " with " << c.values.size() << " values";
    }
    EXPECT_GT(mended, 0u);
    EXPECT_EQ(auto_tutorial(table.read(ValueList{Value::string("  tour \n")})), "tour");
}

TEST(MadeSettings, Tutorial) {
    EXPECT_EQ(TutorialSettings{}, tutorial_settings_table().defaults());
}

TEST(Tutorial, AutoStartAndEveryCondition) {
    Tut t;
    EXPECT_EQ(t.events(), (Names{"StepStarted intro 1"}));
    EXPECT_EQ(t.step(), 1);
    // A press by someone else does not count, nor another action; the player's own does, once.
    const world::EventHandle jump{world::action_events, world::jump_press};
    const world::EventHandle primary{world::action_events, world::primary_press};
    const std::vector<BlockEvent> others{jump.queued({Value::entity(t.ann + 1)}),
                                         primary.queued({Value::entity(t.ann)})};
    tutorial_on_events(t.w.world, others);
    EXPECT_EQ(t.step(), 1);
    const std::vector<BlockEvent> presses{jump.queued({Value::entity(t.ann)}),
                                          jump.queued({Value::entity(t.ann)})};
    tutorial_on_events(t.w.world, presses);
    EXPECT_EQ(t.events(), (Names{"StepDone intro 1", "StepStarted intro 2"}));
    tutorial_menu_opened(t.w.world, t.ann, "shop");
    EXPECT_EQ(t.step(), 2);
    t.at(2);
    tutorial_menu_opened(t.w.world, t.ann, "inventory");
    EXPECT_EQ(t.step(), 3);
    t.at(6.9);
    EXPECT_EQ(t.step(), 3);
    t.at(7);
    EXPECT_EQ(t.step(), 4);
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
    t.at(119);
    EXPECT_EQ(t.step(), 1);
    t.at(120);
    EXPECT_TRUE(bool_result(t.call("done", {Value::string("extra")})));
    EXPECT_FALSE(bool_result(t.call("start", {Value::string("nope")})));
    EXPECT_EQ(error_of(t.w.call("tutorial", "step", {Value::entity(9999)})),
              "entity 9999 is not a player");
}

// A step that lasts until a block event moves on at that block's event naming the player, and
// at nothing else: not the same event for another player, not another block's event.
TEST(Tutorial, AStepUntilABlockEvent) {
    EconomyWorld w(R"([blocks.chat]
version = "1"
[blocks.tutorial]
version = "1"
[blocks.tutorial.settings]
auto = "talk"
[[tutorial]]
id = "talk"
[[tutorial_steps]]
tutorial = "talk"
text = "Say hello"
until = "event:chat.Message"
[[tutorial_steps]]
tutorial = "talk"
text = "Done"
until = "script"
)");
    const ScriptId ann = w.join();
    const ScriptId bo = w.join();
    tutorial_steps_system(w.world);
    const auto step = [&] {
        return *(*w.call("tutorial", "step", {Value::entity(ann)}))->as_int();
    };
    ASSERT_EQ(step(), 1);
    const auto heard = [&] {
        const std::vector<BlockEvent> events = std::exchange(w.world.events, {});
        tutorial_on_events(w.world, events);
    };
    ASSERT_TRUE(bool_result(w.call("chat", "say", {Value::entity(bo), Value::string("hi")})));
    heard();
    EXPECT_EQ(step(), 1) << "another player's line";
    for (const bool muted : {true, false}) {
        ASSERT_TRUE(w.call("chat", "mute", {Value::entity(ann), Value::boolean(muted)}));
        heard();
        EXPECT_EQ(step(), 1) << "another event of the block naming the player";
    }
    ASSERT_TRUE(bool_result(w.call("chat", "say", {Value::entity(ann), Value::string("hello")})));
    heard();
    EXPECT_EQ(step(), 2);
}

// A step's block event names its player where the event's `player` field is, else at its first
// entity field: the zone's Enter names the zone first.
TEST(Tutorial, AStepFindsThePlayerOfItsEventOnce) {
    EconomyWorld w(R"([blocks.chat]
version = "1"
[blocks.zone]
version = "1"
[blocks.tutorial]
version = "1"
[[tutorial]]
id = "talk"
[[tutorial_steps]]
tutorial = "talk"
text = "Say hello"
until = "event:chat.Message"
[[tutorial_steps]]
tutorial = "talk"
text = "Walk in"
until = "event:zone.Enter"
[[tutorial_steps]]
tutorial = "talk"
text = "Done"
until = "action:wave"
)");
    const TutorialContext& c = *tutorial_context(w.world);
    ASSERT_EQ(c.untils.size(), 1u);
    ASSERT_EQ(c.untils[0].size(), 3u);
    EXPECT_EQ(c.untils[0][0].event, w.event("chat", "Message"));
    EXPECT_EQ(c.untils[0][0].event_player, 0u);
    EXPECT_EQ(c.untils[0][1].event, w.event("zone", "Enter"));
    EXPECT_EQ(c.untils[0][1].event_player, 1u);
    EXPECT_EQ(c.untils[0][2].action, 0u);
    EXPECT_EQ(c.action_names, std::vector<std::string>{"wave"});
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
        tutorial_ui_reply(t.w.world, t.ann, dravo::net::ui_reply::MenuPick{0, "extra", "", 0});
        EXPECT_EQ(t.events(), Names{});
        tutorial_ui_reply(t.w.world, t.ann, dravo::net::ui_reply::MenuPick{0, "intro", "", 0});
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
    set_save_pending(t.w.world, t.ann, true);
    t.at(0);
    EXPECT_EQ(t.step(), 0);
    set_save_pending(t.w.world, t.ann, false);
    PlayerSave save;
    save.keys = {{"tutorial.intro", Value::boolean(true)}};
    ASSERT_TRUE(apply_player_save(t.w.world, t.ann, save, std::nullopt, 0));
    t.at(1);
    EXPECT_EQ(t.step(), 0);
    EXPECT_TRUE(bool_result(t.call("start", {Value::string("intro")})));

    // Done before the save loads: the flag is written once it does.
    Tut u;
    EXPECT_TRUE(bool_result(u.call("skip")));
    EXPECT_EQ(player_key(u.w.world, u.ann, "tutorial.intro"), std::nullopt);
    ASSERT_TRUE(apply_player_save(u.w.world, u.ann, std::nullopt, std::nullopt, 0));
    u.at(1);
    EXPECT_EQ(player_key(u.w.world, u.ann, "tutorial.intro"), Value::boolean(true));

    // A flag the store refuses is written again when the next tutorial ends.
    const std::size_t cost = save_store(u.w.world)->players.at(u.ann).cost();
    const std::size_t room = player_key_budget - cost - std::string("filler").size() -
                             saved_value_size(Value::string(""));
    ASSERT_TRUE(set_player_key(u.w.world, u.ann, "filler", Value::string(std::string(room, 'x'))));
    EXPECT_TRUE(bool_result(u.call("start", {Value::string("extra")})));
    EXPECT_TRUE(bool_result(u.call("skip")));
    EXPECT_EQ(player_key(u.w.world, u.ann, "tutorial.extra"), std::nullopt);
    EXPECT_TRUE(bool_result(u.call("done", {Value::string("extra")})));
    ASSERT_TRUE(set_player_key(u.w.world, u.ann, "filler", std::nullopt));
    EXPECT_TRUE(bool_result(u.call("start", {Value::string("intro")})));
    EXPECT_TRUE(bool_result(u.call("skip")));
    EXPECT_EQ(player_key(u.w.world, u.ann, "tutorial.extra"), Value::boolean(true));

    // Without a save, leaving forgets the stay: the auto tutorial runs again.
    Tut v("", true);
    EXPECT_TRUE(bool_result(v.call("skip")));
    tutorial_on_player_left(v.w.world, v.ann);
    v.at(1);
    EXPECT_EQ(v.step(), 1);
}

}  // namespace
}  // namespace morva::blocks
