// The reads that the quest, tutorial, guide, navigation, NPC, emote, press, physics-play and pet
// blocks make of their rows and components, each as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/blocks/emotes/emote_rows.h"
#include "morva/morva-blocks/blocks/guide/guide_goals.h"
#include "morva/morva-blocks/blocks/lighting/lighting_look.h"
#include "morva/morva-blocks/blocks/navigation/navigation_marks.h"
#include "morva/morva-blocks/blocks/npcs/npc_floors.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/pets/egg_stands.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_reads.h"
#include "morva/morva-blocks/blocks/presses/action_entries.h"
#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"

namespace morva::blocks {
namespace {

// These short makers fix the kind as well as the value: I(1) and F(1) are different values to the
// readers below, which is how the cases can put a wrong kind into a column.
Value S(const char* text) { return Value::string(text); }
Value I(std::int64_t v) { return Value::integer(v); }
Value F(double v) { return Value::number(v); }
Value E(std::uint16_t index) { return Value::enumeration(index); }
Value Ent(std::optional<std::uint32_t> id) { return Value::entity(id); }
Value V(float x, float y, float z) { return Value::vec3(x, y, z); }

TEST(BlockReads, QuestStepsOfOneQuest) {
    // The columns are quest id, text, counter, goal and target. The third row stops before its
    // target, the fourth has an integer for its id, and the last has a usable id with wrong kinds
    // in all the other columns.
    const std::vector<ValueList> rows = {
        {S("a"), S("Find it"), S("find"), I(0), S("well")},
        {S("b"), S("Other"), S("o"), I(2), S("")},
        {S("a"), S("Twice"), S("hit"), I(-3)},
        {I(5), S("no id"), S("x"), I(4), S("")},
        {S("a"), I(1), I(2), F(2.0), I(3)},
    };
    // Rows one, three and five carry the id "a" and come back in row order. A row with a right id
    // is kept however badly its other values read.
    const std::vector<QuestStep> steps = quest_steps_of(rows, "a");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].text, "Find it");
    EXPECT_EQ(steps[0].target, "well");
    EXPECT_EQ(steps[0].goal, 1);  // 0 reads as 1
    EXPECT_EQ(steps[1].counter, "hit");
    EXPECT_EQ(steps[1].goal, 1);  // -3 reads as 1, a missing target as empty
    EXPECT_EQ(steps[1].target, "");
    EXPECT_EQ(steps[2].text, "");  // values of other kinds read as their fallbacks
    // The goal here is F(2.0), and it is not converted to 2: a Float in the goal's place gives the
    // fallback 1, as a missing value would.
    EXPECT_EQ(steps[2].goal, 1);
    // Only the row whose id is I(5) matches, since its id falls back to the empty text.
    EXPECT_EQ(quest_steps_of(rows, "").size(), 1u);  // a row without a text id names ""
}

// A step whose point or until text cannot be read is left out whole, so the steps after it move up
// by one index.
TEST(BlockReads, TutorialStepsSkipRowsThatDoNotRead) {
    // tutorial, text, desktop, point, until, skip_after
    const std::vector<ValueList> rows = {
        {S("intro"), S("Walk"), S(""), S("action:jump"), S("action:jump"), F(0)},
        {S("intro"), S("Bad"), S(""), S("nowhere:x"), S("action:jump"), F(0)},
        {S("other"), S("Elsewhere"), S(""), S(""), S("seconds:3"), F(0)},
        {S("intro"), S("Wait"), S(""), S(""), S("seconds:2"), F(0)},
    };
    // Between them the two calls turn four rows into two steps: "Bad" goes because "nowhere:x" is
    // no known point, and "Elsewhere" because it belongs to another tutorial.
    const std::vector<TutorialStep> steps =
        tutorial_steps_of(TutorialStepRow::table().read_rows(rows), "intro");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].text, "Walk");
    EXPECT_EQ(steps[1].text, "Wait");
}

TEST(BlockReads, PositionNumbers) {
    // The text is split at commas and each piece that does not read is skipped, not replaced by 0.
    // "1,200000,3" therefore gives two numbers, and the 3 moves into second place, so a caller
    // must check the count before taking the result as x, y, z. The limit of 100000 either way is
    // itself still accepted.
    const std::map<std::string, std::vector<float>> cases = {
        {"1,2,3", {1, 2, 3}},   {"1, 2,3", {1, 3}},  // a piece with a blank is no number
        {"1,200000,3", {1, 3}}, {"-100000,100000,0.5", {-100000, 100000, 0.5f}},
        {"inf,nan,x,", {}},     {"", {}},
    };
    for (const auto& [text, numbers] : cases) EXPECT_EQ(position_numbers(text), numbers) << text;
}

TEST(BlockReads, GoalsToRearm) {
    // Each goal has a key, whether it is a follow goal, a distance, and a target that is either a
    // fixed point or an entity id. The fixed points all lie at the origin, so a case's x is the
    // player's distance from them.
    const std::vector<GuideGoal> goals = {
        {"follow3", true, 3, std::array<float, 3>{0, 0, 0}},
        {"follow10", true, 10, std::array<float, 3>{0, 0, 0}},
        {"plain0", false, 0, std::array<float, 3>{0, 0, 0}},
        {"plain2", false, 2, std::array<float, 3>{0, 0, 0}},
        {"chest", false, 1, ScriptId{7}},
        {"ghost", false, 1, ScriptId{8}},
    };
    // Only entity 7 has a position. The goal "ghost" aims at entity 8, so its distance cannot be
    // measured and it stays reached in all four cases.
    const PositionOf position_of = [](ScriptId id) -> std::optional<std::array<float, 3>> {
        if (id == 7) return std::array<float, 3>{0, 0, 20};
        return std::nullopt;
    };
    struct Case {
        float x;
        std::vector<std::string> keys;
    };
    // "missing" has no goal of that key and does not come back at any distance; neither does
    // "plain0", whose distance is 0. The answer follows this set's sorted order, not the order of
    // the goals: "chest" comes before "plain2" although it is listed after it.
    const std::set<std::string> reached = {"chest",   "follow10", "follow3", "ghost",
                                           "missing", "plain0",   "plain2"};
    // The steps in x bracket the re-arm distances. "plain2" is still reached at 1 and back at 5.5,
    // "follow3" is still reached at 5.5 and back at 6.5, and "follow10" is still reached at 6.5
    // and back at 10.5.
    const Case cases[] = {
        {1, {"chest"}},  // the chest is 20 m away
        {5.5f, {"chest", "plain2"}},
        {6.5f, {"chest", "follow3", "plain2"}},  // a follow goal re-arms at 6 m at the least
        {10.5f, {"chest", "follow10", "follow3", "plain2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goals_to_rearm(reached, goals, {c.x, 0, 0}, position_of), c.keys) << c.x;
}

// Marker values: icon, color, label, kind (poi, objective, hidden), visible_to.
HeldComponent marker(ScriptId id, std::uint16_t kind, const char* visible_to) {
    return {id, {S("flag"), Value::color(1, 0, 0), S("Here"), E(kind), S(visible_to)}};
}

TEST(BlockReads, MarkerMarks) {
    // The ids are out of order here, while the marks come back by ascending id. Entity 2 is the
    // one hidden marker (kind 2) and entity 1 the one objective (kind 1).
    const std::vector<HeldComponent> markers = {marker(5, 0, ""),     marker(2, 2, "red"),
                                                marker(1, 1, "all"),  marker(4, 0, "ALL"),
                                                marker(3, 0, "blue"), marker(9, 0, "")};
    struct Case {
        const char* name;
        std::size_t max;
        const char* team;
        std::vector<ScriptId> revealed;
        std::vector<ScriptId> shown;
    };
    // For team "red", 1 passes through "all", and 5 and 9 through an empty visible_to; 3 is for
    // "blue". The word "all" is matched by case, so 4 with "ALL" shows only to a team of that very
    // name. With a maximum of 3 the ids 1, 2 and 3 are looked at; hidden 2 uses up a place without
    // being shown, and 5 and 9 are not reached.
    const Case cases[] = {
        {"hidden until revealed", 64, "red", {}, {1, 5, 9}},
        {"revealed", 64, "red", {2}, {1, 2, 5, 9}},
        {"ALL is a team name", 64, "ALL", {}, {1, 4, 5, 9}},
        {"only the lowest ids are looked at", 3, "blue", {}, {1, 3}},
    };
    for (const Case& c : cases) {
        std::vector<ScriptId> shown;
        for (const NavMark& m : marker_marks(views_of(markers), c.max, c.team, c.revealed))
            shown.push_back(m.entity);
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    const std::vector<NavMark> marks = marker_marks(views_of(markers), 1, "", {});
    ASSERT_EQ(marks.size(), 1u);
    // With a maximum of 1 only the lowest id, 1, is left. It is visible to "all", which includes a
    // player with an empty team, and its objective kind sets the last field.
    EXPECT_EQ(marks[0], (NavMark{"flag", "Here", 1, {1, 0, 0}, true}));
    // A marker of the wrong kinds reads with the defaults.
    const std::vector<HeldComponent> bare = {{6, {I(1)}}};
    // The single integer stands where the icon should, and the other values are missing. The
    // marker still gives a mark: empty texts, the default blue, no objective, and visible to
    // everyone.
    EXPECT_EQ(marker_marks(views_of(bare), 64, "", {}),
              (std::vector<NavMark>{{"", "", 6, {0.3f, 0.7f, 1.0f}, false}}));
}

TEST(BlockReads, ShopAndStationMarks) {
    const std::vector<HeldComponent> shops = {{3, {S("Armory")}}, {4, {I(2)}}};
    // The label is the prefix "Shop: " and the shop's name. A name of the wrong kind reads as
    // empty, so the prefix stands alone, with its trailing blank, and the shop keeps its mark.
    EXPECT_EQ(shop_marks(views_of(shops), "cart", {1, 1, 0}),
              (std::vector<NavMark>{{"cart", "Shop: Armory", 3, {1, 1, 0}, false},
                                    {"cart", "Shop: ", 4, {1, 1, 0}, false}}));
    const std::vector<HeldComponent> stations = {{7, {S("anvil"), S("Forge")}},
                                                 {8, {S("bench"), S("")}}};
    // The label is the station's second value. An empty one is replaced by "Crafting", so the mark
    // is not left without a label.
    EXPECT_EQ(station_marks(views_of(stations), "hammer", {0, 1, 0}),
              (std::vector<NavMark>{{"hammer", "Forge", 7, {0, 1, 0}, false},
                                    {"hammer", "Crafting", 8, {0, 1, 0}, false}}));
}

// Part values: shape, size, color, body, visible.
// A grid of walkable points; the box query keeps those inside the box.
FloorPointsInBox grid_of(std::vector<GridPoint> points) {
    // The points are captured by copy because the returned query outlives this call and its
    // parameter.
    return [points](GridPoint low, GridPoint high) {
        std::vector<GridPoint> inside;
        for (const GridPoint& p : points) {
            bool in = true;
            // Both bounds count as inside, so a point lying exactly on a face of the box is
            // returned.
            for (int i = 0; i < 3; ++i) in = in && p[i] >= low[i] && p[i] <= high[i];
            if (in) inside.push_back(p);
        }
        return inside;
    };
}

TEST(BlockReads, LadderLinks) {
    // The box runs from its low corner to its high corner, 3 high. Links pass through its middle,
    // which is (0.5, 1.5, 0.5) here.
    const LadderBox ladder{{0, 0, 0}, {1, 3, 1}};
    // Heights 0, 0.3 and 3.0: two levels, the 0.3 point joins the first; 0.5 above joins too.
    const auto grid = grid_of(
        {{0.5f, 3.0f, 2.0f}, {0.5f, 0.3f, 2.2f}, {0.5f, 0, 1.4f}, {0.5f, 0.5f, 2.4f}, {9, 0, 9}});
    const std::vector<FloorLink> links = floor_links({ladder}, grid);
    // Two levels make one pair, linked once in each direction, up first, at the same cost. Of the
    // three points in the lower level the one at z 1.4 is its landing; it is both the lowest and
    // the closest to the box. The point at (9, 0, 9) takes no part.
    ASSERT_EQ(links.size(), 2u);
    const ByLadder via{{0.5f, 1.5f, 0.5f}};
    EXPECT_EQ(links[0], (FloorLink{via, {0.5f, 0, 1.4f}, {0.5f, 3.0f, 2.0f}, 5.5f}));
    EXPECT_EQ(links[1], (FloorLink{via, {0.5f, 3.0f, 2.0f}, {0.5f, 0, 1.4f}, 5.5f}));
    // One level alone joins nothing.
    EXPECT_TRUE(floor_links({ladder}, grid_of({{0.5f, 0, 1.4f}})).empty());
}

TEST(BlockReads, LiftLinks) {
    // Entity 4's shaft covers 0 to 2 in x and in z and stops at heights 0, 5 and 10. The three
    // landings each lie 1 outside that square, at their stop's height, while in_car lies within
    // it.
    const LiftShaft lift{4, 0, 2, 0, 2, {0, 5, 10}};
    const GridPoint ground = {3, 0, 1}, middle = {-1, 5, 1}, top = {1, 10, 3};
    const GridPoint in_car = {1, 5, 1};
    const std::vector<FloorLink> all = floor_links({lift}, grid_of({ground, middle, top, in_car}));
    // Three stops with a landing give 3 * 2 = 6 directed links, ordered by the stop left and then
    // the stop reached: 0 to 1 is first, 0 to 2 second and 2 to 1 last. A height difference of 5
    // costs 8.5 and one of 10 costs 11, and going down costs the same as going up.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], (FloorLink{ByLift{4, 0, 1}, ground, middle, 8.5f}));
    EXPECT_EQ(all[1], (FloorLink{ByLift{4, 0, 2}, ground, top, 11}));
    EXPECT_EQ(all[5], (FloorLink{ByLift{4, 2, 1}, top, middle, 8.5f}));
    // The middle stop's only point lies inside the car: no landing there.
    const std::vector<FloorLink> two = floor_links({lift}, grid_of({ground, top, in_car}));
    ASSERT_EQ(two.size(), 2u);
    // Stops keep their own index when one between them has no landing: the top is still 2 here,
    // not 1. ByLift holds the lift's id, the stop left and the stop reached.
    EXPECT_EQ(two[0].via, (std::variant<ByLadder, ByLift>{ByLift{4, 0, 2}}));
    EXPECT_EQ(two[1].via, (std::variant<ByLadder, ByLift>{ByLift{4, 2, 0}}));
}

// Npc values: kind, behaviour, state, target, leader, team.
NpcSeen npc(ScriptId id, const char* kind, std::uint16_t behaviour, std::uint16_t state,
            std::optional<std::uint32_t> target, const char* team, bool placed = true) {
    NpcSeen seen{id, {S(kind), E(behaviour), E(state), Ent(target), Ent(std::nullopt), S(team)}};
    // The x of the position is the id, so an expected position tells which NPC it came from.
    // Without placed the position stays empty.
    if (placed) seen.position = std::array<float, 3>{float(id), 0, 0};
    return seen;
}

TEST(BlockReads, HostileNpcsAndTalkMarks) {
    const std::vector<NpcSeen> npcs = {
        npc(1, "zombie", 3, 3, 9, "monsters"),              // hostile
        npc(2, "zombie", 3, 9, std::nullopt, "monsters"),   // dead
        npc(3, "guard", 6, 6, std::nullopt, ""),            // no team: never hostile, talks
        npc(4, "merchant", 0, 0, std::nullopt, "town"),     // the player's team: talks
        npc(5, "", 0, 0, std::nullopt, "monsters", false),  // hostile, no position
        npc(6, "wanderer", 1, 1, std::nullopt, ""),         // wanders: no talk
        npc(7, "sage", 0, 0, 1, ""),                        // has a target: no talk
    };
    // Only NPC 1 is left: 2 is in state 9, 3, 6 and 7 have no team, 4 shares the player's team,
    // and 5 is hostile but has no position to give.
    EXPECT_EQ(hostile_npc_positions(npcs, "town"), (std::vector<std::array<float, 3>>{{1, 0, 0}}));
    const std::vector<std::string> kinds = {"guard", "merchant"};
    // The names run parallel to the kinds by index. "guard" has an empty name, so its kind is
    // shown with a capital, "Guard", while "merchant" takes "Mira".
    const std::vector<std::string> names = {"", "Mira"};
    EXPECT_EQ(talk_marks(npcs, "town", kinds, names),
              (std::vector<TalkMark>{{3, "Guard"}, {4, "Mira"}}));
    // With neither a kind nor a name to show, the fixed text "NPC" is used.
    EXPECT_EQ(npc_display_name("", kinds, names), "NPC");
}

TEST(BlockReads, AnimationKeysOf) {
    // animation, part, t, pos, rot, scale, ease
    const std::vector<ValueList> rows = {
        {S("hop"), E(9), F(0.5), V(0, 1, 0), V(0, 0, 0), V(2, 2, 2), E(3)},
        {S("spin"), E(1), F(0.1)},
        {S("hop"), E(2), I(1)},
    };
    const std::vector<ClipKey> keys = animation_keys_of(rows, "hop");
    // The two "hop" rows keep their row order. Their times read as 0.5 and then 0, so the keys are
    // not sorted by time here.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].part, dravo::stock3d::ClipPart::foot_l);  // past the seven parts
    EXPECT_EQ(keys[0].t, 0.5f);
    EXPECT_EQ(keys[0].ease, 3);
    EXPECT_EQ(keys[0].scale, (std::array<float, 3>{2, 2, 2}));
    EXPECT_EQ(keys[1].t, 0);  // an Int is no Float
    // The third row ends after its time. A missing scale reads as 1 on each axis, not 0, so the
    // part keeps its size.
    EXPECT_EQ(keys[1].scale, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(keys[1].ease, 3);  // a missing ease reads as the declared in_out
}

TEST(BlockReads, ActionEntries) {
    using dravo::package::DataEntry;
    using dravo::package::DataMap;
    using dravo::package::DataValue;
    auto action = [](const char* id, DataMap press) {
        dravo::package::ActionDef def = dravo::package::new_action(id);
        def.press = std::move(press);
        return def;
    };
    // "wave" has an empty press and gives no entry, which makes "dash" the first one. The other
    // two mix good values with bad: a negative cooldown and a number as the condition, then a text
    // where the move's map belongs.
    const std::vector<dravo::package::ActionDef> actions = {
        action("wave", {}),
        action("dash", {DataEntry{"cooldown", DataValue(-2.0)},
                        DataEntry{"move", DataValue(DataMap{DataEntry{"dash", DataValue(12.0)}})},
                        DataEntry{"when", DataValue(3.0)}}),
        action("hop", {DataEntry{"cooldown", DataValue(1.5)},
                       DataEntry{"move", DataValue(std::string("fast"))},
                       DataEntry{"when", DataValue(std::string("grounded"))}}),
    };
    const std::vector<PressEntry> entries = action_entries(actions);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "dash");
    // The cooldown of -2 is raised to 0, and the condition 3.0, being no text, falls back to
    // "any". Neither costs the action its entry, and its move is still read.
    EXPECT_EQ(entries[0].cooldown, 0);
    EXPECT_EQ(entries[0].when, "any");
    EXPECT_EQ(entries[0].move.dash, 12);
    EXPECT_EQ(entries[1].cooldown, 1.5);
    EXPECT_EQ(entries[1].when, "grounded");
    // A move that is no map reads as an empty one, and the entry keeps its cooldown and condition.
    EXPECT_TRUE(declared_move_is_empty(entries[1].move));
}

TEST(BlockReads, PressClock) {
    // Each item holds a key and the time at which it is ready again, not the time of the press.
    std::vector<PressClockItem> clock = {{"dash", 5}, {"old", 2}, {"hop", 9}};
    // A key is cooling while its ready time is more than 0.000001 s ahead: 5 - 4.999 leaves 0.001,
    // which still blocks, and 5 - 4.9999995 leaves 0.0000005, which does not. A key without an
    // item, such as "jump", is not cooling.
    EXPECT_TRUE(press_cooling(clock, "dash", 4.999));
    EXPECT_FALSE(press_cooling(clock, "dash", 5));          // ready exactly now
    EXPECT_FALSE(press_cooling(clock, "dash", 4.9999995));  // within 0.000001 s
    EXPECT_FALSE(press_cooling(clock, "jump", 0));

    PressEntry dash{"dash", "any", {}, 1.5};
    update_press_clock(clock, dash, 3);  // drops the expired "old" too
    // The press at 3 with a cooldown of 1.5 is ready at 4.5. The former "dash" item is removed and
    // the new one goes to the end, behind "hop", so a key has one item at a time.
    EXPECT_EQ(clock, (std::vector<PressClockItem>{{"hop", 9}, {"dash", 4.5}}));
    PressEntry free_press{"hop", "any", {}, 0};
    update_press_clock(clock, free_press, 4);  // no cooldown: the key leaves the clock
    // "hop" was not due until 9, yet its item goes, since a press without a cooldown clears its
    // key. "dash" stays because 4.5 is still ahead of 4.
    EXPECT_EQ(clock, (std::vector<PressClockItem>{{"dash", 4.5}}));

    // Each case is the condition, whether the player is off the ground, and whether the press is
    // allowed. An unknown word such as "sometimes" does not block the press.
    const std::tuple<const char*, bool, bool> whens[] = {
        {"any", false, true},      {"any", true, true},        {"grounded", false, true},
        {"grounded", true, false}, {"airborne", false, false}, {"airborne", true, true},
        {"sometimes", true, true}};
    for (const auto& [when, off_ground, allowed] : whens)
        EXPECT_EQ(press_when_allows(when, off_ground), allowed) << when << off_ground;
}

TEST(BlockReads, WeaponBlastsAndHeldThings) {
    // Three answers are told apart: a weapon with a blast radius, a known weapon whose radius is
    // 0, and an unknown one. Only the first can give a blast.
    const WeaponSplashOf splash_of = [](std::string_view weapon) -> std::optional<WeaponSplash> {
        if (weapon == "rocket") return WeaponSplash{4, 80};
        if (weapon == "rifle") return WeaponSplash{0, 30};
        return std::nullopt;
    };
    // Events by their ids: the weapons block at 1, its `Exploded` at 4 and `Fired` at 0.
    const auto event = [](std::uint32_t block, std::uint32_t at, ValueList payload) {
        BlockEvent e;
        e.payload = std::move(payload);
        e.block_index = block;
        e.event_index = at;
        return e;
    };
    // Only the first and sixth events give a blast. The fourth and fifth have a good payload but
    // the wrong event or block id, and the last has no position. In the sixth the shooter is an
    // integer, so it reads as no entity, yet the blast is kept.
    const std::vector<BlockEvent> events = {
        event(1, 4, {Ent(3), S("rocket"), V(1, 2, 3)}),
        event(1, 4, {Ent(3), S("rifle"), V(1, 2, 3)}),  // hitscan: radius 0
        event(1, 4, {Ent(3), S("unknown"), V(1, 2, 3)}),
        event(1, 0, {Ent(3), S("rocket"), V(1, 2, 3)}),
        event(2, 4, {Ent(3), S("rocket"), V(1, 2, 3)}),
        event(1, 4, {I(0), S("rocket"), V(4, 5, 6)}),
        event(1, 4, {Ent(3), S("rocket")}),
    };
    const IsEvent exploded = [](const BlockEvent& e) {
        return e.block_index == 1 && e.event_index == 4;
    };
    EXPECT_EQ(
        weapon_blasts(events, 12, splash_of, exploded),
        (std::vector<Blast>{{3, {1, 2, 3}, 4, 80, 12}, {std::nullopt, {4, 5, 6}, 4, 80, 12}}));
    // The number passed in is copied into each blast, as the 12 above shows. When it is 0 there
    // are no blasts, even for events that gave them before.
    EXPECT_TRUE(weapon_blasts(events, 0, splash_of, exploded).empty());

    const std::vector<HeldComponent> lifted = {{10, {Ent(1), V(0, 1, 0)}},
                                               {11, {Ent(2), V(0, 2, 0)}},
                                               {12, {Ent(std::nullopt), V(0, 0, 0)}},
                                               {13, {Ent(2)}}};
    // Seen from player 1, thing 10 is their own, 12 has no holder, and 13 has a holder but lacks
    // its offset. That leaves 11, held by 2.
    EXPECT_EQ(held_by_others(lifted, 1), (std::vector<HeldThing>{{11, 2, {0, 2, 0}}}));
}

TEST(BlockReads, LightingLooksOfPlayers) {
    ValueList whole;
    // The 33 values are eight groups of four and a last single one: field / 4 is the group, field
    // % 4 the place in it, and index 32 the release time. Most values are derived from their own
    // index, so a reader that is off by one shows up in the results.
    for (std::size_t field = 0; field < 33; ++field) {
        const std::size_t look = field / 4, part = field % 4;
        const bool colour = look == 0 || look == 1 || look == 5;
        if (field == 32) {
            whole.push_back(F(90));
        } else if (look == 7 && part < 2) {
            // The last group starts with two skybox choices, 3 and 4, ahead of its two numbers at
            // 30 and 31.
            whole.push_back(E(static_cast<std::uint16_t>(part + 3)));
        } else if (colour && part < 2) {
            whole.push_back(Value::color(0.1f * static_cast<float>(look), 0.5f, part));
        } else {
            // The second number of a plain number group is given as an integer: field 17 is I(17),
            // while 16, 18 and 19 are Floats.
            whole.push_back(part == 1 ? I(static_cast<std::int64_t>(field)) : F(field));
        }
    }
    const LightLook look = read_lighting_look(whole);
    EXPECT_EQ(look.ambient, (ColourRamp{{0, 0.5f, 0}, {0, 0.5f, 1}, 2, 3}));
    // The fog colour is group 5, fields 20 to 23: its red is 0.1 * 5 = 0.5, its blue is the place
    // 0 or 1, and the numbers 22 and 23 are their own indexes.
    EXPECT_EQ(look.fog_color, (ColourRamp{{0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, 22, 23}));
    EXPECT_EQ(look.sun_yaw, (NumberRamp{16, 17, 18, 19}));  // an integer reads as a number
    EXPECT_EQ(look.skybox, (SkyboxRamp{3, 4, 30, 31}));
    EXPECT_EQ(look.release_at, 90);

    // Values of other kinds and missing trailing values read as black, 0 or the first skybox.
    const LightLook wrong =
        read_lighting_look(ValueList{F(1), S("x"), S("y"), Value::boolean(true)});
    EXPECT_EQ(wrong, LightLook{});

    const std::vector<HeldComponent> overrides = {
        {9, whole}, {2, {}}, {4, whole}, {7, ValueList{F(1)}}};
    auto is_player = [](ScriptId id) { return id != 4; };  // 4 holds the world's look
    // Looks come back by ascending id. An override with no values at all, as on 2, still counts
    // and gives the default look, so being absent from the result is not the same as having an
    // empty override.
    const std::vector<PlayerLook> looks = player_looks(overrides, is_player);
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[0], (PlayerLook{2, LightLook{}}));
    EXPECT_EQ(looks[1], (PlayerLook{7, LightLook{}}));
    EXPECT_EQ(looks[2], (PlayerLook{9, look}));
}

TEST(BlockReads, StandsWithinBudget) {
    const std::vector<Egg> eggs = {{.id = "basic", .price = 100}, {.id = "gold", .price = 500}};
    // Stands 3, 4 and 5 do not count at any budget: an egg id that is not in the list, no
    // position, and an empty egg id.
    std::vector<EggStandSeen> stands = {
        {1, "basic", std::array<float, 3>{1, 0, 0}}, {2, "gold", std::array<float, 3>{2, 0, 0}},
        {3, "none", std::array<float, 3>{3, 0, 0}},  {4, "basic", std::nullopt},
        {5, "", std::array<float, 3>{5, 0, 0}},
    };
    // A price equal to the budget is affordable: 100 buys "basic" at 100, while 99 below buys
    // nothing. At 500 both "basic" and "gold" are within reach.
    EXPECT_EQ(stands_within_budget(stands, eggs, 100),
              (std::vector<std::array<float, 3>>{{1, 0, 0}}));
    EXPECT_EQ(stands_within_budget(stands, eggs, 99), (std::vector<std::array<float, 3>>{}));
    EXPECT_EQ(stands_within_budget(stands, eggs, 500).size(), 2u);
}

}  // namespace
}  // namespace morva::blocks
