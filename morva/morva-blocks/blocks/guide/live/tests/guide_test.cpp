// The guide block: goal lists, the goal on show as the player's waypoint and HUD line, arrival,
// stuck players, rests, holds, re-arming, the player's own waypoint and lost targets, stepped
// tick by tick over a world with the navigation block.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/guide/guide_records.h"
#include "morva/morva-blocks/blocks/guide/live/guide_update.h"
#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

struct Goal {
    const char* key;
    std::optional<ScriptId> entity;
    schema::Vec3 point{0, 0, 0};
    const char* text = "";
    bool follow = false;
    double rearm = 0;
    bool urgent = false;
    bool patient = false;
};

struct GuideWorld {
    explicit GuideWorld(const std::string& settings = "")
        : w("[blocks.navigation]\nversion = \"1\"\n[blocks.guide]\nversion = \"1\"\n" +
            (settings.empty() ? std::string() : "[blocks.guide.settings]\n" + settings + "\n")) {
        ann = w.join({0, 0.91f, 0});
        w.world.events.clear();
    }
    EconomyWorld w;
    ScriptId ann = 0;

    BlockCallResult set(const std::vector<Goal>& goals) {
        ValueList keys, targets, points, labels, icons, texts, follow, rearm, urgent, patient;
        for (const Goal& g : goals) {
            keys.push_back(Value::string(g.key));
            targets.push_back(
                Value::list(g.entity ? ValueList{Value::entity(*g.entity)} : ValueList{}));
            points.push_back(Value::vec3(g.point));
            labels.push_back(Value::string(std::string("to ") + g.key));
            icons.push_back(Value::string("pin"));
            texts.push_back(Value::string(g.text));
            follow.push_back(Value::boolean(g.follow));
            rearm.push_back(Value::number(g.rearm));
            urgent.push_back(Value::boolean(g.urgent));
            patient.push_back(Value::boolean(g.patient));
        }
        return w.call(
            "guide", "set",
            {Value::entity(ann), Value::list(keys), Value::list(targets), Value::list(points),
             Value::list(labels), Value::list(icons), Value::list(texts), Value::list(follow),
             Value::list(rearm), Value::list(urgent), Value::list(patient)});
    }
    std::string current() {
        auto answer = w.call("guide", "current", {Value::entity(ann)});
        return answer && *answer && (*answer)->as_str() ? *(*answer)->as_str() : "?";
    }
    std::string hud() {
        const ValueList v = w.values(ann, "Guide");
        if (v.empty()) return "-";
        const GuideRecord shown = read_record<GuideRecord>(v);
        return shown.key + "|" + shown.text;
    }
    // One tick of the navigation and guide systems at the given second.
    void at(double seconds) {
        w.world.tick = static_cast<std::uint32_t>(seconds * 30);
        world::run_block_systems(w.world, 1);
    }
    void move(schema::Vec3 to) { world::teleport_player(w.world, ann, to); }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const BlockEvent& e : w.world.events) {
            if (!world::testing::of_block(w.world, e, "guide") &&
                !world::testing::of_block(w.world, e, "navigation"))
                continue;
            out.push_back(world::testing::event_name(w.world, e) + " " + *e.payload.at(1).as_str());
        }
        w.world.events.clear();
        return out;
    }
};

using Names = std::vector<std::string>;

// The hand-written reader the settings table replaced, kept to check that both read alike.
GuideSettings former_guide_settings(std::span<const Value> v) {
    auto number_setting = [&](std::size_t at, double fallback) {
        return number_of(item_at(v, at)).value_or(fallback);
    };
    GuideSettings s;
    s.hud = bool_of(item_at(v, 0), true);
    s.stuck_seconds = number_setting(1, 12);
    s.stuck_metres = static_cast<float>(number_setting(2, 2));
    s.stuck_rest = number_setting(3, 30);
    s.reached_rest = number_setting(4, 0);
    s.hold_seconds = number_setting(5, 0);
    return s;
}

// The table holds every number to its declared range, where the former reader held none (and
// took an integer as a number, which a resolved list never holds for a number setting).
TEST(GuideSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(
        guide_settings_table(), former_guide_settings,
        {"stuck_seconds", "stuck_metres", "stuck_rest", "reached_rest", "hold_seconds"});
}

TEST(Guide, GoalListsAndErrors) {
    GuideWorld g;
    const ScriptId flag = g.w.spawn({{"Transform", {Value::vec3(30, 0, 0)}}});
    EXPECT_EQ(error_of(g.set({{""}})), "guide.set: goal 1 needs a key");
    EXPECT_EQ(error_of(g.set({{"a", flag + 100}})), "guide.set: goal 1's entity has no Transform");
    EXPECT_EQ(error_of(g.w.call("guide", "current", {Value::entity(flag)})),
              "entity " + std::to_string(flag) + " is not a player");
    EXPECT_EQ(g.events(), Names{});

    EXPECT_EQ(*(*g.set({{"flag", flag, {}, "Go"},
                        {"flag", std::nullopt, {9, 0, 9}},
                        {"far", {}, {50, 0, 0}}}))
                   ->as_str(),
              "flag");
    EXPECT_EQ(g.events(), (Names{"WaypointSet to flag"}));
    EXPECT_EQ(waypoint_of(g.w.world, g.ann)->target, flag);
    EXPECT_EQ(g.hud(), "flag|Go");
    EXPECT_EQ(guided_of(g.w.world, g.ann).goals.size(), 2u);
    // The same list again changes nothing; a new text shows at once.
    (void)g.set({{"flag", flag, {}, "Go"}, {"far", {}, {50, 0, 0}}});
    (void)g.set({{"flag", flag, {}, "Run"}, {"far", {}, {50, 0, 0}}});
    EXPECT_EQ(g.events(), Names{});
    EXPECT_EQ(g.hud(), "flag|Run");
    // An empty list takes the waypoint back.
    (void)g.set({});
    EXPECT_EQ(g.events(), (Names{"WaypointCleared to flag"}));
    EXPECT_EQ(g.hud(), "|");
    EXPECT_EQ(g.current(), "");
}

TEST(Guide, ArrivalReachedMarksAndHold) {
    GuideWorld g("hold_seconds = 5");
    (void)g.set({{"near", {}, {1, 0, 0}}, {"next", {}, {40, 0, 0}}});
    g.events();
    g.at(1);
    EXPECT_EQ(g.events(), (Names{"Arrived to near", "Reached near"}));
    // Held at the reached goal for 5 s, without waypoint.
    EXPECT_EQ(g.current(), "near");
    EXPECT_FALSE(waypoint_of(g.w.world, g.ann));
    g.at(3);
    EXPECT_EQ(g.current(), "near");
    // An urgent goal takes over during the hold.
    (void)g.set({{"near", {}, {1, 0, 0}},
                 {"next", {}, {40, 0, 0}},
                 {"alarm", {}, {60, 0, 0}, "", false, 0, true}});
    EXPECT_EQ(g.current(), "alarm");
    (void)g.set({{"near", {}, {1, 0, 0}}, {"next", {}, {40, 0, 0}}});
    g.events();
    g.at(6.5);
    EXPECT_EQ(g.current(), "next");
    // The reached mark stays while listed; a list without the goal drops it.
    (void)g.set({{"next", {}, {40, 0, 0}}});
    (void)g.set({{"near", {}, {1, 0, 0}}, {"next", {}, {40, 0, 0}}});
    EXPECT_EQ(g.current(), "near");
}

TEST(Guide, StuckRestAndOwnWaypoint) {
    GuideWorld g;
    (void)g.set({{"a", {}, {40, 0, 0}}, {"b", {}, {-40, 0, 0}}});
    g.at(1);
    g.move({1.5f, 0.91f, 0});
    g.at(10);
    g.events();
    g.at(13.5);
    EXPECT_EQ(g.events(), (Names{"Stuck a", "WaypointCleared to a", "WaypointSet to b"}));
    EXPECT_EQ(g.current(), "b");
    EXPECT_TRUE(
        bool_result(g.w.call("guide", "resting", {Value::entity(g.ann), Value::string("a")})));
    (void)g.w.call("guide", "rest", {Value::entity(g.ann), Value::string("a"), Value::number(0)});
    EXPECT_EQ(g.current(), "a");
    g.events();

    // The player's own waypoint sends the guide aside until it is gone.
    ASSERT_TRUE(bool_result(
        g.w.call("navigation", "waypoint",
                 {Value::entity(g.ann), Value::list({}), Value::list({Value::vec3(0, 0, 80)}),
                  Value::string("mine"), Value::string("")})));
    g.at(14);
    EXPECT_EQ(g.hud(), "|");
    ASSERT_TRUE(bool_result(g.w.call("navigation", "clearWaypoint", {Value::entity(g.ann)})));
    g.events();
    g.at(15);
    EXPECT_EQ(g.current(), "a");
    EXPECT_EQ(g.events(), (Names{"WaypointSet to a"}));
    // A waypoint cleared some other way is given again.
    (void)g.w.call("navigation", "clearWaypoint", {Value::entity(g.ann)});
    g.at(16);
    EXPECT_EQ(waypoint_of(g.w.world, g.ann)->label, "to a");
}

TEST(Guide, FollowGoalsRearmAndLostTargets) {
    GuideWorld g("stuck_seconds = 0");
    const ScriptId pal = g.w.spawn({{"Transform", {Value::vec3(2, 0.9f, 0)}}});
    (void)g.set({{"pal", pal, {}, "", true}, {"x", {}, {50, 0, 0}}});
    g.at(1);
    EXPECT_EQ(g.events(), (Names{"WaypointSet to pal", "Arrived to pal", "Reached pal"}));
    EXPECT_EQ(g.current(), "pal");
    EXPECT_FALSE(waypoint_of(g.w.world, g.ann));
    // Farther than 6 m at the next look: the waypoint comes back.
    world::teleport_player(g.w.world, g.ann, {20, 0.91f, 0});
    g.at(2.5);
    EXPECT_TRUE(waypoint_of(g.w.world, g.ann));
    // A destroyed target leaves the list.
    ASSERT_TRUE(world::apply_world_op(g.w.world, world::op::Destroy{pal}));
    g.at(3);
    EXPECT_EQ(g.current(), "x");
    EXPECT_EQ(guided_of(g.w.world, g.ann).goals.size(), 1u);
}

}  // namespace
}  // namespace morva::blocks
