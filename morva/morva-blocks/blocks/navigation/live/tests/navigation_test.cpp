// The navigation block: its settings, the mark calls and reveals, the view a player's client
// receives (team and place filters, order and caps), waypoints with their events, arrival
// geometry, map picks and trails from the npcs block's path search (a test block answers it).
#include <gtest/gtest.h>

#include <set>

#include "morva/morva-blocks/blocks/navigation/live/mark_calls.h"
#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"
#include "morva/morva-blocks/blocks/navigation/live/nav_view.h"
#include "morva/morva-blocks/blocks/navigation/live/waypoints.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// Builds the config text of a world with the navigation block. The settings header is written only
// when there are settings, and `more` goes at the very end, so it has to open with a table header
// of its own or its keys would land in the table before it.
std::string nav_blocks(const std::string& settings = "", const std::string& more = "") {
    std::string text = "[blocks.navigation]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.navigation.settings]\n" + settings + "\n";
    return text + more;
}

const std::string with_teams =
    "[blocks.teams]\nversion = \"1\"\n[blocks.teams.settings]\nteams = [\"hiders\", \"seekers\"]\n";

// The Marker component's values by position: icon, colour, label, kind, team. In these tests kind
// 0 is a plain place, 1 an objective and 2 a hidden marker that has to be revealed. The order must
// match the component's, since nothing here names the fields.
Value marker_values(const char* kind_label, std::uint16_t kind, const char* team) {
    return Value::list({Value::string("pin"), Value::color(0.3f, 0.7f, 1.0f),
                        Value::string(kind_label), Value::enumeration(kind), Value::string(team)});
}

// A test world with short calls for the navigation block. `w` is built from the config text, and
// the helpers spawn into it, call into it and read back from it, so one `Nav` is one separate
// world.
struct Nav {
    explicit Nav(const std::string& blocks) : w(blocks) {}
    EconomyWorld w;

    // Spawns an entity with a Transform and no Marker, so it shows up in a view only if something
    // else marks it.
    ScriptId thing(schema::Vec3 at) { return w.spawn({{"Transform", {Value::vec3(at)}}}); }
    // Spawns the Marker component directly instead of going through the `mark` call, so the limit
    // which that call checks does not stop a test from making more markers.
    ScriptId marker(schema::Vec3 at, std::uint16_t kind, const char* team,
                    const char* label = "m") {
        return w.spawn({{"Transform", {Value::vec3(at)}},
                        {"Marker", *marker_values(label, kind, team).as_list()}});
    }
    BlockCallResult call(std::string_view f, ValueList args) {
        return w.call("navigation", f, std::move(args));
    }
    // The entities of the viewer's marks in view order. `value()` throws when there is no view, so
    // this is only for worlds that have the navigation block.
    std::vector<ScriptId> seen(ScriptId viewer) {
        std::vector<ScriptId> ids;
        const NavigationView view = gather_view(w.world, viewer).value();
        for (const auto& m : view.marks) ids.push_back(m.entity);
        return ids;
    }
    // Returns the navigation events since the last call as "Name label", in the order they were
    // emitted, and empties the queue. Tests call it once after setup to throw away what came
    // before.
    std::vector<std::string> events() {
        // The block's events by their handles in the test world, each with its payload's label.
        const NavigationContext& c = *navigation_context(w.world);
        const std::pair<world::EventHandle, std::string> names[] = {
            {c.arrived, "Arrived"},
            {c.waypoint_set, "WaypointSet"},
            {c.waypoint_cleared, "WaypointCleared"}};
        std::vector<std::string> out;
        // The events are the outer loop, so the result keeps the order of emission and not the
        // order of the names table. An event of another block matches no handle and is passed
        // over.
        for (const BlockEvent& e : w.world.events) {
            for (const auto& [handle, name] : names) {
                if (handle.matches(e))
                    out.push_back(name + " " + read_record<WaypointEvent>(e.payload).label);
            }
        }
        // Clears the whole queue, events of other blocks included, so the next call reports new
        // events only.
        w.world.events.clear();
        return out;
    }
};

using Ids = std::vector<ScriptId>;
using Names = std::vector<std::string>;

// The hand-written reader the settings table replaced, kept to check that both read alike.
NavigationSettings former_navigation_settings(std::span<const Value> v) {
    NavigationSettings s;
    // What holds when the values are missing: all five automatic marks and a limit of 64. The
    // lines below replace these only when a value of the right type is given.
    s.auto_marks = {0, 1, 2, 3, 4};
    s.max_markers = 64;
    s.minimap = bool_of(item_at(v, 0), true);
    s.compass = bool_of(item_at(v, 1), false);
    // A missing or non-float size keeps the default that the struct was made with. No range is
    // applied here, which is the one difference the comparison test allows.
    if (const Value* size = item_at(v, 2); size && size->as_float())
        s.map_size = static_cast<float>(*size->as_float());
    s.rotate = bool_of(item_at(v, 3), true);
    s.show_teammates = bool_of(item_at(v, 4), true);
    s.show_enemies = bool_of(item_at(v, 5), false);
    s.trail = bool_of(item_at(v, 6), false);
    // Numbers out of range are pulled to the nearest end: 0 reads as 1 and 1000 as 256.
    if (const Value* max = item_at(v, 7); max && max->as_int())
        s.max_markers = std::clamp<std::int64_t>(*max->as_int(), 1, 256);
    // The defaults are cleared only once the value is known to be a list. An empty list therefore
    // means no automatic marks, while a value that is no list, such as the integer 3, keeps all
    // five.
    if (const Value* marks = item_at(v, 8); marks && marks->as_list()) {
        s.auto_marks.clear();
        for (const Value& item : *marks->as_list()) {
            // Items that are no enumeration, or whose index is 5 or more, are dropped and the rest
            // keep their order: 4, 9, "x", 1 gives 4, 1.
            if (const auto index = enum_of(&item); index && *index < 5)
                s.auto_marks.push_back(*index);
        }
    }
    return s;
}

// The map size is held to its declared range, where the former reader took any number.
TEST(MadeSettings, Navigation) {
    // Ties the struct's own initial values to the defaults declared in the table, so a default
    // changed in one place only fails here.
    EXPECT_EQ(NavigationSettings{}, navigation_settings_table().defaults());
}

TEST(NavigationSettings, TheTableReadsAsTheFormerReaderSaveTheDeclaredRange) {
    const auto reader = [](std::span<const Value> v) { return read_navigation_settings(v); };
    const FieldTable<NavigationSettings>& table = navigation_settings_table();
    std::set<std::string> differed;
    ValueList odd_marks;
    // Every field starts from its declared default, so in this extra case only the automatic marks
    // are unusual. The position is looked up by name to survive a reordering of the table.
    for (const FieldDef& f : table.fields()) odd_marks.push_back(f.default_value);
    odd_marks[*table.position("auto")] = Value::list(
        {Value::enumeration(4), Value::enumeration(9), Value::string("x"), Value::enumeration(1)});
    for (const testing::SettingsCase& c : testing::settings_cases(table.fields(), {odd_marks})) {
        // Cases on which both readers agree need no further check. A case on which they differ
        // must concern `map_size`, the field whose range is new.
        if (former_navigation_settings(c.values) == reader(c.values)) continue;
        EXPECT_EQ(c.field, "map_size");
        differed.insert(c.field);
    }
    // Makes sure the difference was really met. Without this the test would also pass if no case
    // ever left the range.
    EXPECT_TRUE(differed.contains("map_size"));
    EXPECT_EQ(reader(odd_marks).auto_marks, (std::vector<std::uint16_t>{4, 1}));
}

// Settings reach the block as values by position: 7 is the marker limit and 8 the list of
// automatic marks. The cases pin down clamping at both ends, an empty list against a value that is
// no list, and a list with one unusable item.
TEST(NavigationSettings, ReadByPosition) {
    struct Case {
        std::vector<std::pair<std::size_t, Value>> settings;
        std::int64_t max_markers;
        std::size_t auto_count;
    };
    const Case cases[] = {
        {{}, 64, 5},
        {{{7, Value::integer(0)}}, 1, 5},
        {{{7, Value::integer(1000)}}, 256, 5},
        {{{8, Value::list({})}}, 64, 0},
        {{{8, Value::integer(3)}}, 64, 5},
        {{{8, Value::list({Value::enumeration(4), Value::string("x")})}}, 64, 1},
    };
    for (const Case& c : cases) {
        world::World world = testing::catalog_world({{"navigation", c.settings, {}}});
        const NavigationSettings s = navigation_settings(world);
        EXPECT_EQ(s.max_markers, c.max_markers);
        EXPECT_EQ(s.auto_marks.size(), c.auto_count);
        EXPECT_TRUE(s.minimap);
        EXPECT_FALSE(s.trail);
    }
}

TEST(NavigationMarks, MarkUnmarkAndLimits) {
    // A limit of 2 lets the third entity below reach it at once.
    Nav n(nav_blocks("max_markers = 2"));
    const ScriptId ann = n.w.join();
    const ScriptId a = n.thing({1, 0, 0}), b = n.thing({2, 0, 0}), c = n.thing({3, 0, 0});
    // The colour is an optional argument passed as a list, so the empty default means that no
    // colour was given.
    const auto mark = [&](ScriptId e, const char* kind, const char* team, ValueList color = {}) {
        return n.call("mark", {Value::entity(e), Value::string("i"), Value::list(std::move(color)),
                               Value::string("L"), Value::string(kind), Value::string(team)});
    };
    // Team "all" is stored as the empty string, which is what the check on `ma.second` below looks
    // for.
    EXPECT_TRUE(bool_result(mark(a, "objective", "all")));
    EXPECT_TRUE(bool_result(mark(b, "hidden", "red")));
    // Reaching the limit is an ordinary `false`, not an error. Errors are kept for bad arguments,
    // such as the unknown kind further down.
    EXPECT_FALSE(bool_result(mark(c, "poi", "")));
    // A marked entity is marked again at the limit.
    EXPECT_TRUE(bool_result(mark(a, "objective", "all")));
    const auto ma = marker_of(n.w.world, a).value();
    // With no colour given, the kind decides: an objective gets `objective_color`, while the
    // hidden marker `b` gets `default_mark_color`.
    EXPECT_EQ(ma.first.color, objective_color);
    EXPECT_EQ(ma.second, "");
    const auto mb = marker_of(n.w.world, b).value();
    EXPECT_EQ(mb.first.color, default_mark_color);
    EXPECT_EQ(mb.second, "red");
    // Kinds are matched with their case, so "Poi" is refused though "poi" is valid, and the
    // message lists the accepted words.
    EXPECT_EQ(error_of(mark(a, "Poi", "")), "kind \"Poi\": expected poi, objective or hidden");
    EXPECT_EQ(
        error_of(n.call("mark", {Value::entity(ann + 100), Value::string(""), Value::list({}),
                                 Value::string(""), Value::string("poi"), Value::string("")})),
        "argument 0: expected an entity with a Transform");

    // Own marks: one per entity in first-made order, at most 16.
    const auto mark_for = [&](ScriptId e, const char* label) {
        return n.call("markFor", {Value::entity(ann), Value::entity(e), Value::string(""),
                                  Value::list({Value::color(0, 1, 0)}), Value::string(label),
                                  Value::string("poi")});
    };
    // Marking `a` a second time replaces its spec in its old slot. The list stays at two entries,
    // with `a` still first but now labelled "second".
    EXPECT_TRUE(bool_result(mark_for(a, "first")));
    EXPECT_TRUE(bool_result(mark_for(b, "b")));
    EXPECT_TRUE(bool_result(mark_for(a, "second")));
    PlayerMarksState own = player_marks_of(n.w.world, ann);
    ASSERT_EQ(own.marks.size(), 2u);
    EXPECT_EQ(own.marks[0].entity, a);
    EXPECT_EQ(own.marks[0].spec.label, "second");
    EXPECT_EQ(own.marks[0].spec.color, (std::array<float, 3>{0, 1, 0}));
    // Fourteen fresh entities bring the two marks already held to exactly 16, so the next new
    // entity is the 17th and is refused.
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(bool_result(mark_for(n.thing({0, 0, float(i)}), "x")));
    EXPECT_FALSE(bool_result(mark_for(c, "17th")));
    EXPECT_EQ(
        error_of(n.call("markFor", {Value::entity(a), Value::entity(b), Value::string(""),
                                    Value::list({}), Value::string(""), Value::string("poi")})),
        "entity " + std::to_string(a) + " is not a player");

    // `unmark` drops the own marks of the entity, not its place among the revealed.
    own = player_marks_of(n.w.world, ann);
    own.revealed = {a};
    // The revealed list is written straight into the player's state, which spares the test an area
    // and a `reveal` call.
    ASSERT_TRUE(put_player_marks(n.w.world, ann, own));
    (void)n.call("unmark", {Value::entity(a)});
    EXPECT_FALSE(marker_of(n.w.world, a));
    own = player_marks_of(n.w.world, ann);
    // The player held 16 marks and lost the one on `a`, which leaves 15. The revealed entry for
    // `a` has to survive, since `unmark` does not undo a reveal.
    EXPECT_EQ(own.marks.size(), 15u);
    EXPECT_EQ(own.revealed, Ids{a});
    // Destroying an entity takes it out of both.
    own.revealed = {b};
    // `own` still carries its 15 marks here, one of them on `b`. With `b` also revealed,
    // destroying it must shorten both lists, to 14 and to none.
    ASSERT_TRUE(put_player_marks(n.w.world, ann, own));
    ASSERT_TRUE(world::apply_world_op(n.w.world, world::op::Destroy{b}));
    own = player_marks_of(n.w.world, ann);
    EXPECT_EQ(own.marks.size(), 14u);
    EXPECT_TRUE(own.revealed.empty());
}

TEST(NavigationMarks, RevealInsideTheArea) {
    Nav n(nav_blocks());
    // The player stands 50 m from the area, which shows that `reveal` goes by the area given and
    // not by where the player is.
    const ScriptId ann = n.w.join({0, 0.91f, 50});
    // A part 10 m wide reaches 5 m from its centre, so the marker at x = 5 lies exactly on the
    // border and counts, while the one at 5.01 does not. The marker at x = 1 is inside but not of
    // the hidden kind.
    const ScriptId area = n.w.part({0, 0, 0}, {10, 4, 10});
    const ScriptId edge = n.marker({5, 0, 0}, 2, "");
    const ScriptId out = n.marker({5.01f, 0, 0}, 2, "");
    const ScriptId plain = n.marker({1, 0, 0}, 0, "");
    EXPECT_EQ(int_result(n.call("reveal", {Value::entity(ann), Value::entity(area)})), 1);
    EXPECT_EQ(player_marks_of(n.w.world, ann).revealed, Ids{edge});
    // The call counts newly revealed markers only, so a second reveal of the same area gives 0.
    EXPECT_EQ(int_result(n.call("reveal", {Value::entity(ann), Value::entity(area)})), 0);
    // An entity without a Part has no extent to search, and the call answers 0 instead of an
    // error.
    EXPECT_EQ(int_result(n.call("reveal", {Value::entity(ann), Value::entity(plain)})), 0);
    (void)out;
    // A quarter turn about the vertical axis: (10, 0, -1) lies 1 m along the part's own x.
    const ScriptId turned =
        n.w.spawn({{"Transform", {Value::vec3(10, 0, 0), Value::number(1.5707963)}},
                   {"Part", {Value::enumeration(0), Value::vec3(4, 1, 1)}}});
    const auto local = part_local_point(n.w.world, turned, {10, 0, -1}).value();
    EXPECT_NEAR(local.point[0], 1, 1e-5);
    EXPECT_NEAR(local.point[2], 0, 1e-5);
    // An entity that has no Part gives no local point, and callers rely on that to fall back to
    // its plain position.
    EXPECT_FALSE(part_local_point(n.w.world, plain, {0, 0, 0}));
}

TEST(NavigationView, MarkersOrderAndTeams) {
    // Enemies are off by default, so the setting is needed for `cy` to appear at all.
    Nav n(nav_blocks("max_markers = 2\nshow_enemies = true", with_teams));
    const ScriptId ann = n.w.join({0, 0.91f, 0}, "ann");
    const ScriptId bo = n.w.join({3, 0.91f, 0}, "bo");
    const ScriptId cy = n.w.join({6, 0.91f, 0}, "cy");
    ASSERT_TRUE(
        bool_result(n.w.call("teams", "set", {Value::entity(ann), Value::string("hiders")})));
    ASSERT_TRUE(
        bool_result(n.w.call("teams", "set", {Value::entity(bo), Value::string("hiders")})));
    ASSERT_TRUE(
        bool_result(n.w.call("teams", "set", {Value::entity(cy), Value::string("seekers")})));
    const ScriptId other_team = n.marker({1, 0, 1}, 0, "seekers");
    const ScriptId shown = n.marker({1, 0, 2}, 0, "all");
    // An objective for every team that is nevertheless expected to be missing: it is the third
    // marker entity in a world whose `max_markers` is 2.
    const ScriptId never = n.marker({1, 0, 3}, 1, "");
    // Objectives first: the own objective mark, then the teammate and enemy in player order.
    PlayerMarksState own;
    // `shown` has both a Marker and an own mark but may appear only once, and the own label "mine"
    // wins over the marker's "m". The viewer's mark on herself is dropped even though it is an
    // objective.
    own.marks = {{shown, {"own", "mine", default_mark_color, NavigationKind::poi}},
                 {ann, {"", "me", default_mark_color, NavigationKind::objective}}};
    ASSERT_TRUE(put_player_marks(n.w.world, ann, own));
    const NavigationView view = gather_view(n.w.world, ann).value();
    ASSERT_EQ(view.marks.size(), 3u);
    EXPECT_EQ(view.marks[0].entity, shown);
    EXPECT_EQ(view.marks[0].label, "mine");
    EXPECT_EQ(view.marks[1].entity, bo);
    EXPECT_EQ(view.marks[1].mark_class, MarkClass::teammate);
    EXPECT_EQ(view.marks[1].label, "bo");
    // "hiders" is no named colour, so its position 0 in the `teams` setting picks the first
    // colour. "seekers" at position 1 gets the second, and "pink" below is found by its name.
    EXPECT_EQ(view.marks[1].color, (std::array<float, 3>{0.9f, 0.12f, 0.1f}));
    EXPECT_EQ(view.marks[2].entity, cy);
    EXPECT_EQ(view.marks[2].mark_class, MarkClass::enemy);
    EXPECT_EQ(team_colour(n.w.world, "seekers"), (std::array<float, 3>{0.12f, 0.35f, 1.0f}));
    EXPECT_EQ(team_colour(n.w.world, "pink"), (std::array<float, 3>{1.0f, 0.4f, 0.7f}));
    (void)other_team;
    (void)never;
}

TEST(NavigationView, CapsObjectivesFirstAndPlaces) {
    Nav n(nav_blocks("max_markers = 256"));
    const ScriptId ann = n.w.join();
    // Every even marker is an objective, so objectives and places alternate in the world with 100
    // of each. The view must sort them apart: 100 objectives and then 28 places make up the 128.
    for (int i = 0; i < 200; ++i) n.marker({float(i), 0, 5}, i % 2 == 0 ? 1 : 0, "");
    const NavigationView view = gather_view(n.w.world, ann).value();
    ASSERT_EQ(view.marks.size(), 128u);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(view.marks[i].mark_class, MarkClass::objective);
    EXPECT_EQ(view.marks[100].mark_class, MarkClass::place);

    // Entities of another player's base are left out of the view.
    Nav p(nav_blocks());
    const ScriptId bo = p.w.join({0, 0.91f, 0}, "bo");
    const ScriptId cy = p.w.join({3, 0.91f, 0}, "cy");
    const ScriptId bos = p.marker({1, 0, 0}, 0, "");
    const ScriptId cys = p.marker({2, 0, 0}, 0, "");
    const ScriptId lobby = p.marker({3, 0, 0}, 0, "");
    const auto key = [&](ScriptId id) { return world::player_entry(p.w.world, id)->first; };
    // Each player and one marker are put in a phase owned by that player's key. `lobby` is given
    // no phase and is expected in both views.
    world::set_phase(p.w.world, bo, "base", key(bo), 0);
    world::set_phase(p.w.world, bos, "base", key(bo), 0);
    world::set_phase(p.w.world, cy, "base", key(cy), 0);
    world::set_phase(p.w.world, cys, "base", key(cy), 0);
    EXPECT_EQ(p.seen(bo), (Ids{bos, lobby}));
    EXPECT_EQ(p.seen(cy), (Ids{cys, lobby}));
}

// Teammates and talking NPCs come after the markers and take only the room the markers leave;
// an NPC shows the name the npcs settings give its kind, else the kind's own.
TEST(NavigationView, PlayersAndNpcsFillWhatTheMarkersLeave) {
    // `kinds` and `names` go together by position, so "guard" shows as "Gus". "baker" is not
    // listed and falls back to its own kind, shown as "Baker".
    const std::string npcs =
        "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n"
        "[blocks.npcs.settings]\nkinds = [\"guard\"]\nnames = [\"Gus\"]\n";
    struct Case {
        const char* name;
        int markers;
        Names tail;  // the labels after the markers
    };
    // The view holds 128 marks. 125 markers leave room for the teammate and both NPCs, 126 for the
    // teammate and one NPC, and 128 for nobody, so the cases also fix who is dropped first.
    const Case cases[] = {
        {"room for all", 125, {"bo", "Gus", "Baker"}},
        {"room for two", 126, {"bo", "Gus"}},
        {"room for none", 128, {}},
    };
    for (const Case& c : cases) {
        Nav n(nav_blocks("max_markers = 256", with_teams + npcs));
        const ScriptId ann = n.w.join({0, 0.91f, 0}, "ann");
        const ScriptId bo = n.w.join({3, 0.91f, 0}, "bo");
        for (ScriptId p : {ann, bo}) {
            ASSERT_TRUE(
                bool_result(n.w.call("teams", "set", {Value::entity(p), Value::string("hiders")})));
        }
        // An entity value that refers to nothing, used for the fields of an NPC that has no
        // target, leader or spawner.
        const Value none = Value::entity(std::nullopt);
        for (const char* kind : {"guard", "baker"}) {
            // kind, behaviour idle, state idle, no target, leader or team, goal, spawner, wave.
            ValueList npc{Value::string(kind),
                          Value::enumeration(0),
                          Value::enumeration(0),
                          none,
                          none,
                          Value::string(""),
                          Value::vec3(0, 0, 0),
                          none,
                          Value::integer(0)};
            n.w.spawn({{"Transform", {Value::vec3(9, 0, 9)}}, {"Npc", std::move(npc)}});
        }
        // The markers are spawned after the players and the NPCs, so their place at the front of
        // the view cannot come from the order of spawning.
        for (int i = 0; i < c.markers; ++i)
            n.marker({float(i), 0, 5}, 0, "", i == 0 ? "first" : "m");
        const NavigationView view = gather_view(n.w.world, ann).value();
        ASSERT_EQ(view.marks.size(), std::size_t(c.markers) + c.tail.size()) << c.name;
        EXPECT_EQ(view.marks[0].label, "first") << c.name;
        Names tail;
        for (std::size_t i = std::size_t(c.markers); i < view.marks.size(); ++i)
            tail.push_back(view.marks[i].label);
        EXPECT_EQ(tail, c.tail) << c.name;
        // With 128 markers the tail is empty and this index would lie past the end of the marks,
        // so the check is skipped.
        if (!c.tail.empty()) {
            EXPECT_EQ(view.marks[std::size_t(c.markers)].entity, bo) << c.name;
        }
    }
}

TEST(NavigationView, QuestTargetAndNoBlock) {
    Nav n(nav_blocks("", R"([blocks.save]
version = "1"
[blocks.quests]
version = "1"
[[quests]]
id = "find"
name = "Find it"
[[quest_steps]]
quest = "find"
counter = "look"
target = "rock"
)"));
    const ScriptId rock = n.thing({4, 0, 4});
    // The quest step names its target "rock". This entry ties that name to the entity and has to
    // be there before the view is gathered. The rock has no Marker, so its mark can only come from
    // the quest.
    n.w.world.scene_ids.emplace("rock", rock);
    const ScriptId ann = n.w.join();
    const NavigationView view = gather_view(n.w.world, ann).value();
    ASSERT_EQ(view.marks.size(), 1u);
    EXPECT_EQ(view.marks[0].entity, rock);
    // The step has no text of its own here, and the mark carries the name of the quest.
    EXPECT_EQ(view.marks[0].label, "Find it");
    EXPECT_EQ(view.marks[0].icon, "star");

    EconomyWorld none("[blocks.currency]\nversion = \"1\"\n");
    // A world without the navigation block gives no view at all, which differs from a view with no
    // marks.
    EXPECT_FALSE(gather_view(none.world, none.join()));
}

TEST(Waypoints, ArrivalGeometry) {
    Nav n(nav_blocks());
    // The part is 10 m long, so its half size along x is 5 and its ends lie at x = -5 and 5.
    // Distances are measured from the surface, not from the centre.
    const ScriptId bar = n.w.part({0, 0.5f, 0}, {10, 1, 1});
    struct Case {
        const char* name;
        std::optional<ScriptId> target;
        std::array<float, 3> player;
        bool arrived;
    };
    // The feet are 0.9 m below the player's position, so y = 4.4 puts them 3.5 m up: too high,
    // though only 2 m away along the ground. For the part, x = 7.5 leaves a gap of 2.5 m and x =
    // 8.5 one of 3.5 m, and z = 3.4 less the half depth 0.5 leaves 2.9 m.
    const Case cases[] = {
        {"2.9 m along the ground", std::nullopt, {2.9f, 0.9f, 0}, true},
        {"3.1 m along the ground", std::nullopt, {3.1f, 0.9f, 0}, false},
        {"feet 3.5 m above", std::nullopt, {2, 4.4f, 0}, false},
        {"near the part's end", bar, {7.5f, 0.9f, 0}, true},
        {"past the part's reach", bar, {8.5f, 0.9f, 0}, false},
        {"beside the part", bar, {0, 0.9f, 3.4f}, true},
    };
    for (const Case& c : cases) {
        // The written position is left as made, so the cases without a target measure from the
        // origin.
        WaypointState w;
        w.target = c.target;
        EXPECT_EQ(arrived_at(n.w.world, w, c.player), c.arrived) << c.name;
    }
}

TEST(Waypoints, SetClearArriveAndPick) {
    Nav n(nav_blocks("",
                     "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = "
                     "\"1\"\n[blocks.shop]\nversion = \"1\"\n"));
    const ScriptId ann = n.w.join({0, 0.91f, 0});
    const ScriptId flag = n.thing({20, 0, 0});
    // The entity and the point are both optional arguments, each passed as a list that is empty
    // when the argument is not given.
    const auto waypoint = [&](ValueList entity, ValueList point, const char* label) {
        return n.call("waypoint",
                      {Value::entity(ann), Value::list(std::move(entity)),
                       Value::list(std::move(point)), Value::string(label), Value::string("")});
    };
    n.events();
    EXPECT_TRUE(bool_result(waypoint({}, {Value::vec3(40, 0, 12)}, "far")));
    EXPECT_EQ(n.events(), (Names{"WaypointSet far"}));
    // When both are given, the entity wins: the waypoint follows `flag` at (20, 0, 0), and the
    // point (1, 0, 0) is ignored.
    EXPECT_TRUE(bool_result(waypoint({Value::entity(flag)}, {Value::vec3(1, 0, 0)}, "flag")));
    // Replacing a waypoint reports the old one as cleared before the new one as set, so a listener
    // never sees two at a time.
    EXPECT_EQ(n.events(), (Names{"WaypointCleared far", "WaypointSet flag"}));
    EXPECT_EQ(waypoint_of(n.w.world, ann)->target, flag);
    // Refused calls leave the current waypoint alone and emit nothing, which is why the next
    // events read are just the clearing of "flag".
    EXPECT_EQ(error_of(waypoint({}, {}, "")), "waypoint: expected an entity or a Vector3");
    EXPECT_EQ(error_of(waypoint({Value::entity(ann + 500)}, {}, "")),
              "waypoint: the entity has no Transform");

    // A gone entity leaves the waypoint where it was last written.
    ASSERT_TRUE(world::apply_world_op(n.w.world, world::op::Destroy{flag}));
    arrive_step(n.w.world);
    EXPECT_EQ(waypoint_target_point(n.w.world, ann), (std::array<float, 3>{20, 0, 0}));
    EXPECT_TRUE(bool_result(n.call("clearWaypoint", {Value::entity(ann)})));
    // Nothing is left to clear, so the answer is `false` and no second event is sent.
    EXPECT_FALSE(bool_result(n.call("clearWaypoint", {Value::entity(ann)})));
    EXPECT_EQ(n.events(), (Names{"WaypointCleared flag"}));

    // The goal is about 1.4 m from the player, within reach, so the next step has to end the
    // waypoint.
    EXPECT_TRUE(bool_result(waypoint({}, {Value::vec3(1, 0, 1)}, "near")));
    n.events();
    arrive_step(n.w.world);
    // Arrival removes the waypoint and reports "Arrived" alone, with no "WaypointCleared" beside
    // it.
    EXPECT_EQ(n.events(), (Names{"Arrived near"}));
    EXPECT_FALSE(waypoint_of(n.w.world, ann));

    // Map picks: a shop's place mark, never an objective or an unmarked entity.
    const ScriptId shop =
        n.w.spawn({{"Transform", {Value::vec3(9, 0, 9)}}, {"Shop", {Value::string("sword")}}});
    const ScriptId goal = n.marker({5, 0, 9}, 1, "");
    // The marker is an objective and the player is never in her own view, so neither can be
    // picked.
    EXPECT_FALSE(pick_map_place(n.w.world, ann, goal));
    EXPECT_FALSE(pick_map_place(n.w.world, ann, ann));
    EXPECT_TRUE(pick_map_place(n.w.world, ann, shop));
    const WaypointState w = waypoint_of(n.w.world, ann).value();
    // The label and the icon come from the shop's automatic mark and are copied into the waypoint.
    EXPECT_EQ(w.label, "Shop: sword");
    EXPECT_EQ(w.icon, "coin");
    EXPECT_EQ(w.target, shop);
}

// A test block answering the npcs block's path search: 100 points, or nothing (busy) while set.
bool paths_busy = false;

BlockDescriptor path_block() {
    using namespace declare;
    BlockDescriptor d;
    // The path functions are looked up under the npcs block, so this block has to take that name.
    // The test adds only navigation from the catalog, which keeps the two from meeting.
    d.name = "npcs";
    d.version = {1, 0};
    d.functions.push_back(
        function("find_npc_path",
                 items<ParamDecl>(param("from", vector3()), param("to", vector3()),
                                  param("limited", boolean())),
                 std::nullopt, {}));
    d.functions.back().view = [](world::World&, std::span<const Value>) -> BlockCallResult {
        // An empty optional means that the search could not run now. A list, even an empty one,
        // would be an answer, and the trail code treats the two differently.
        if (paths_busy) return std::optional<Value>{};
        ValueList points;
        // 100 points are more than a trail holds, so the cut at 64 is put to the test.
        for (int i = 0; i < 100; ++i) points.push_back(Value::vec3(float(i), 0, 0));
        return Value::list(std::move(points));
    };
    d.functions.push_back(
        function("nearest_walkable_point",
                 items<ParamDecl>(param("point", vector3()), param("radius", number(0, 100))),
                 std::nullopt, {}));
    d.functions.back().view = [](world::World&, std::span<const Value> args) -> BlockCallResult {
        const schema::Vec3 p = *args[0].as_vec3();
        // Points above y = 50 count as having no ground nearby. Others are dropped to y = 0, which
        // gives the search an end to walk to.
        if (p.y > 50) return std::optional<Value>{};
        return Value::vec3(p.x, 0, p.z);
    };
    return d;
}

TEST(Waypoints, TrailsFromThePathSearch) {
    std::vector<BlockConfig> configs;
    for (auto& d : bound_core_blocks())
        configs.push_back(world::block_config_defaults(std::move(d)));
    for (const BlockDescriptor& d : bound_catalog()) {
        if (d.name != "navigation") continue;
        BlockConfig config = world::block_config_defaults(d);
        // Position 6 is the `trail` setting, which is off by default. Without it no path search
        // would be made.
        config.settings.at(6) = Value::boolean(true);
        configs.push_back(std::move(config));
    }
    configs.push_back(world::block_config_defaults(path_block()));
    auto made =
        world::new_world({1, 30, 8, false}, std::move(configs), physics::new_physics_world());
    ASSERT_TRUE(made);
    world::World& world = *made;
    install_block_world(world);
    auto joined = world::join_player_entity(world, "ann");
    ASSERT_TRUE(joined);
    const ScriptId ann = joined->second;
    world::teleport_player(world, ann, {0, 0.91f, 0});
    // The position is read back after the teleport, so the first trail point is compared with
    // where the player really is.
    const auto at = world::position_of(world, ann).value();

    WaypointState goal;
    goal.position = {40, 0, 0};
    ASSERT_TRUE(set_waypoint(world, ann, goal));
    paths_busy = true;
    arrive_step(world);
    // While the search is busy the refresh time stays at -1, so the very next step tries again
    // instead of waiting out the interval.
    EXPECT_EQ(waypoint_of(world, ann)->trail_at, -1);
    paths_busy = false;
    arrive_step(world);
    WaypointState w = waypoint_of(world, ann).value();
    ASSERT_EQ(w.trail.size(), 64u);
    EXPECT_EQ(w.trail[0], (std::array<float, 3>{at.x, at.y - 0.9f, at.z}));
    // The feet take slot 0 and push the path points back by one, so slot 63 holds path point 62,
    // and points 63 to 99 are cut off.
    EXPECT_EQ(w.trail[63], (std::array<float, 3>{62, 0, 0}));
    EXPECT_EQ(w.trail_at, world_seconds(world));

    // No walkable ground near the goal: an empty trail, refreshed every 2 s.
    goal.position = {40, 60, 0};
    // `goal` still has its first, negative refresh time, so the step below refreshes at once
    // although the world's clock has not moved.
    ASSERT_TRUE(set_waypoint(world, ann, goal));
    arrive_step(world);
    w = waypoint_of(world, ann).value();
    EXPECT_TRUE(w.trail.empty());
    // Unlike a busy search, a goal without ground counts as answered: the time is stamped, and the
    // search is not repeated on every step.
    EXPECT_EQ(w.trail_at, world_seconds(world));
}

}  // namespace
}  // namespace morva::blocks
