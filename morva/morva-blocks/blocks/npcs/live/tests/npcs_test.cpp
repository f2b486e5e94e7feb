// The npcs block over the real world step: the navigation grids its parts make (refresh once a
// tick, the shared budget of limited searches, bases), NPC records and names, spawning under the
// caps, the script calls, waves and spawners, and the brains driving NPCs on real physics.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>

#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_mind.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_spawn.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_talk.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"
#include "morva/morva-blocks/blocks/respawn/live/death_screen.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/npc_drive.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/value_debug_text.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/kits/kits.h"

namespace morva::blocks {
namespace {

using schema::Vec3;
using testing::call;
using testing::MechanismWorld;

// Ends inside the npcs section, with a newline, so a test can append `[blocks.npcs.settings]` and
// its own settings directly.
const std::string k_npcs = "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n";

// Busy and no path both come back as an empty list, so a test that must tell them apart looks at
// the answer itself.
std::vector<nav::Point> path_points(const PathAnswer& answer) {
    if (const auto* p = std::get_if<NavPath>(&answer)) return p->points;
    return {};
}

// The hand-written reads the settings table replaced, gathered into one reader to check that
// both read alike: the per-kind lists as given (no list reads as none), the rest as each read
// took them.
NpcsSettings former_npcs_settings(std::span<const Value> v) {
    // Positions are fixed: each number below is the place of a setting in the value list, so a
    // setting inserted in the middle would shift all the reads after it.
    auto list = [&](std::size_t at) {
        const Value* l = item_at(v, at);
        return l && l->as_list() ? *l->as_list() : ValueList{};
    };
    NpcsSettings s;
    s.kinds = list(0), s.behaviours = list(1), s.health = list(2), s.speed = list(3);
    s.weapons = list(4), s.aggro = list(5), s.leash = list(6), s.team = list(7);
    s.outfits = list(8), s.names = list(9), s.flee_at = list(10);
    // A negative count reads as 0 and a missing one as 60.
    s.max_npcs = std::max<std::int64_t>(0, int_of(item_at(v, 11), 60));
    s.corpse_seconds = float_of(item_at(v, 12), 2);
    s.wave_hud = bool_of(item_at(v, 13), true);
    s.wave_rate = std::max(number_of(item_at(v, 14)).value_or(2.0), 0.1);
    const Value* talk = item_at(v, 15);
    // Talking is on unless the value is a boolean false; a missing value or one of another type
    // leaves it on.
    s.talk = !(talk && talk->as_bool() && !*talk->as_bool());
    s.scale = list(16);
    s.floors = bool_of(item_at(v, 17));
    s.models = list(18);
    return s;
}

// The table holds the numbers to their declared ranges (the former reads held the count and
// the wave rate only from below), and `kinds` that is no list reads as its declared zombie,
// which is what the former read made of it too (no kinds: the zombie).
TEST(MadeSettings, Npcs) { EXPECT_EQ(NpcsSettings{}, npcs_settings_table().defaults()); }

TEST(NpcsSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(npcs_settings_table(), former_npcs_settings,
                                  {"", "kinds", "max_npcs", "corpse_seconds", "wave_rate"});
}

TEST(NpcNav, PartBoxes) {
    struct Case {
        const char* name;
        std::uint16_t shape;
        schema::Vec3 size;
        schema::Quat turn;
        nav::Box box;
    };
    // The sine of 45 degrees, about 0.707, which is also its cosine. As the y and w parts of a
    // quaternion it makes a turn of 90 degrees, since a quaternion holds half the angle.
    const float s = std::sin(std::numbers::pi_v<float> / 4);
    // Each box is the three least coordinates, then the three greatest. A sphere of size {1, 3, 2}
    // takes 3 as its diameter and reaches 1.5 on each axis. A cylinder of {1, 4, 2} takes the
    // larger of x and z, so it reaches 1 sideways and 2 up. The quarter turn swaps the half sizes
    // 1 and 2 of x and z. A quaternion of zeros has no direction and counts as no turn.
    const std::vector<Case> cases = {
        {"box", 0, {2, 1, 4}, {}, {-1, -0.5f, -2, 1, 0.5f, 2}},
        {"sphere takes its largest side",
         1,
         {1, 3, 2},
         {},
         {-1.5f, -1.5f, -1.5f, 1.5f, 1.5f, 1.5f}},
        {"cylinder", 2, {1, 4, 2}, {}, {-1, -2, -1, 1, 2, 1}},
        {"negative size never shrinks", 1, {-5, 1, 1}, {}, {-2.5f, -2.5f, -2.5f, 2.5f, 2.5f, 2.5f}},
        {"quarter turn about y", 0, {2, 1, 4}, {0, s, 0, s}, {-2, -0.5f, -1, 2, 0.5f, 1}},
        {"bad rotation is the identity", 0, {2, 1, 4}, {0, 0, 0, 0}, {-1, -0.5f, -2, 1, 0.5f, 2}},
    };
    for (const Case& c : cases) {
        world::Part part;
        part.shape = c.shape;
        part.size = c.size;
        const PartBox got = part_box(part, world::Transform{{0, 0, 0}, c.turn});
        // Compared with a tolerance because the turned box comes out of sines and is not exact.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(got.box[i], c.box[i], 1e-5f) << c.name << " " << i;
    }
}

TEST(NpcNav, RefreshesOncePerTickUnlessMarkedStale) {
    MechanismWorld w(k_npcs);
    w.ground();
    // The wall is 8 m wide and stands across the straight line from start to goal, so a path must
    // go round one of its ends.
    const ScriptId wall = w.part({0, 1.5f, -3}, {8, 3, 0.4f});
    const nav::Point start = {0, 0.9f, 0};
    const nav::Point goal = {0, 0, -6};
    const auto first = path_points(find_npc_path(w.world, start, goal, false));
    ASSERT_GE(first.size(), 2u) << "the wall bends the path";
    // The wall moves away: a request in the same tick still sees it.
    w.world.store.get_mut<world::Transform>(*world::entity_by_id(w.world, wall))->position = {
        50, 1.5f, 50};
    EXPECT_EQ(path_points(find_npc_path(w.world, start, goal, false)), first);
    // Marking the grid stale makes the next request rebuild it within the tick. With the wall gone
    // the path is a single point, the goal; the start is not part of a path.
    mark_nav_stale(w.world);
    EXPECT_EQ(path_points(find_npc_path(w.world, start, goal, false)),
              (std::vector<nav::Point>{{0, 0, -6}}));
}

TEST(NpcNav, EightLimitedSearchesATick) {
    MechanismWorld w(k_npcs);
    w.ground();
    const nav::Point start = {0, 0.9f, 0};
    // The last argument says whether the search counts against the tick's budget. The eight here
    // use it up, the ninth is told to wait, and an unlimited one still gets its path.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(std::holds_alternative<NavPath>(find_npc_path(w.world, start, {3, 0, 0}, true)))
            << i;
    EXPECT_TRUE(std::holds_alternative<Busy>(find_npc_path(w.world, start, {3, 0, 0}, true)));
    EXPECT_TRUE(std::holds_alternative<NavPath>(find_npc_path(w.world, start, {3, 0, 0}, false)));
    w.step();
    // The step opens a new tick with a fresh budget, and this search takes the first of its eight.
    EXPECT_TRUE(std::holds_alternative<NavPath>(find_npc_path(w.world, start, {3, 0, 0}, true)));
    // Through the block function handle other blocks use: a list, or nothing when busy.
    const auto handle = world::find_bound_function(w.world, "npcs", "find_npc_path");
    ASSERT_TRUE(handle.has_value());
    const std::vector<Value> args = {Value::vec3(0, 0.9f, 0), Value::vec3(3, 0, 0),
                                     Value::boolean(true)};
    // Seven more calls through the handle join the direct search above, which makes eight, so both
    // ways in draw on one budget. The call after the loop then gets nothing, which is not an
    // error.
    for (int i = 0; i < 7; ++i) {
        const BlockCallResult got = world::call_block_function(w.world, *handle, args);
        ASSERT_TRUE(got && *got && (*got)->as_list()) << i;
        EXPECT_EQ((*got)->as_list()->size(), 1u);
    }
    EXPECT_EQ(world::call_block_function(w.world, *handle, args), BlockCallResult(std::nullopt));
}

// The ground is 20 m square around the origin and the base's box runs from x 50 to 70 and z 0 to
// 20, so the two do not touch. The points at x 60, z 10 are inside the base.
TEST(NpcNav, BasesKeepTheirOwnGrids) {
    MechanismWorld w(k_npcs);
    w.part({0, -0.5f, 0}, {20, 1, 20});
    world::Bases bases;
    bases.bases.push_back(world::Base{1, 4, {50, -10, 0}, {70, 10, 20}});
    world::set_world_bases(w.world, bases);
    // Outside every base: the ground's grid.
    EXPECT_TRUE(
        std::holds_alternative<NavPath>(find_npc_path(w.world, {0, 0.9f, 0}, {3, 0, 0}, false)));
    // Inside a base with no part: no path, though the outside grid exists.
    EXPECT_TRUE(
        std::holds_alternative<NoPath>(find_npc_path(w.world, {60, 0.9f, 10}, {61, 0, 10}, false)));
    EXPECT_EQ(nearest_walkable_point(w.world, {60, 0, 10}, 4), std::nullopt);
    // A part standing in the base makes its grid, and only its grid.
    const ScriptId floor = w.part({60, -0.5f, 10}, {6, 1, 6});
    // The grids were already made in this tick, so the new part shows up after a step.
    w.step();
    EXPECT_TRUE(std::holds_alternative<NavPath>(
        find_npc_path(w.world, {60, 0.9f, 10}, {61, 0, 10}, false)));
    ASSERT_NE(world_nav(w.world), nullptr);
    // One grid for the outside and one for the base that now holds a part.
    EXPECT_EQ(world_nav(w.world)->bases.size(), 2u);
    EXPECT_EQ(nearest_walkable_point(w.world, {0.1f, 0.5f, 0.1f}, 2), (nav::Point{0.1f, 0, 0.1f}));
    // A path from outside towards the base may fail or may stop at the ground's edge, but it must
    // not end past x 20, since the outside grid knows nothing of the base's floor.
    EXPECT_FALSE(
        std::holds_alternative<NavPath>(find_npc_path(w.world, {0, 0.9f, 0}, {60, 0, 10}, false)) &&
        path_points(find_npc_path(w.world, {0, 0.9f, 0}, {60, 0, 10}, false)).back()[0] > 20);
    // Its part carried out, the base loses its grid; carried back, it has one again.
    auto move_floor = [&](Vec3 to) {
        w.world.store.get_mut<world::Transform>(*world::entity_by_id(w.world, floor))->position = to;
        mark_nav_stale(w.world);
    };
    // At z 30 the floor spans 27 to 33, which is outside the base's box. The base is then left
    // without a part, and the grid count falls to 1.
    move_floor({0, -0.5f, 30});
    EXPECT_TRUE(
        std::holds_alternative<NoPath>(find_npc_path(w.world, {60, 0.9f, 10}, {61, 0, 10}, false)));
    EXPECT_EQ(world_nav(w.world)->bases.size(), 1u);
    move_floor({60, -0.5f, 10});
    EXPECT_TRUE(std::holds_alternative<NavPath>(
        find_npc_path(w.world, {60, 0.9f, 10}, {61, 0, 10}, false)));
    EXPECT_EQ(world_nav(w.world)->bases.size(), 2u);
}

TEST(NpcNav, NonSolidPartsAreNoGeometry) {
    MechanismWorld w(k_npcs);
    w.ground();
    // The crate crosses the straight line just as a wall would, so a path of one point shows that
    // it was left out of the grid. Its last argument is the body kind; 0 and 1 are the static and
    // kinematic ones.
    const ScriptId crate = w.part({0, 0.5f, -3}, {8, 1.2f, 0.4f}, 2);
    const nav::Point start = {0, 0.9f, 0};
    EXPECT_EQ(path_points(find_npc_path(w.world, start, {0, 0, -6}, false)),
              (std::vector<nav::Point>{{0, 0, -6}}));
    (void)crate;
    // Nothing solid: no grid at all.
    MechanismWorld empty(k_npcs);
    EXPECT_TRUE(
        std::holds_alternative<NoPath>(find_npc_path(empty.world, start, {1, 0, 0}, false)));
    // A start that is not a number is answered with no path, even where a grid exists.
    EXPECT_TRUE(std::holds_alternative<NoPath>(
        find_npc_path(w.world, {std::nanf(""), 0, 0}, {1, 0, 0}, false)));
}

// A world with npcs (settings after the section header) on ground whose top is at y = 0.
struct NpcWorld {
    // `settings` lands under the npcs settings header, while `more` follows it and must bring its
    // own section header if it is meant for another block.
    explicit NpcWorld(const std::string& settings = "", const std::string& more = "")
        : w(k_npcs + "[blocks.npcs.settings]\n" + settings + more) {
        w.ground();
    }
    // Goes through the script call, not `spawn_npc`, so the kind name is looked up as a script's
    // would be. An error and a refusal both come back as id 0.
    ScriptId spawn(std::string kind, Vec3 at) {
        const BlockCallResult got =
            call(w.world, "npcs", "spawn", {Value::string(std::move(kind)), Value::vec3(at)});
        if (!got || !*got) return 0;
        return entity_of(&**got).value_or(0);
    }
    // A missing NPC reads as a default record, so a test that cares whether it exists must check
    // the id separately.
    NpcRecord npc(ScriptId id) const { return npc_of(w.world, id).value_or(NpcRecord{}); }
    MechanismWorld w;
};

TEST(NpcNames, DefaultNames) {
    struct Case {
        const char* kind;
        const char* name;
    };
    // The first letter is raised by Unicode rules, so one letter may become two, as with the sharp
    // s. A name that would spell the bot tag, also with a zero for the o, falls back to "NPC". An
    // invalid first byte becomes the replacement character and the bytes after it stay. That
    // literal is split in two because a hex escape would otherwise take in the letters "ab".
    const std::vector<Case> cases = {
        {"zombie", "Zombie"},
        {"", "NPC"},
        {"ßer", "SSer"},
        {"élan", "Élan"},
        {"bot", "NPC"},
        {"b0t", "NPC"},
        {"9lives", "9lives"},
        {"Zed", "Zed"},
        {"\xff\xfe"
         "ab",
         "\xef\xbf\xbd\xfe"
         "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(npc_default_name(c.kind), c.name) << c.kind;
    const std::vector<std::string> kinds = {"guard", "imp"};
    const std::vector<std::string> names = {"BOT", "Ixi"};
    // The lists run in parallel, so the guard's own name would be "BOT". That is refused and the
    // name made from the kind is used, while the imp keeps its configured name.
    EXPECT_EQ(npc_display_name("guard", kinds, names), "Guard");
    EXPECT_EQ(npc_display_name("imp", kinds, names), "Ixi");
}

TEST(NpcNames, LabelsAndLooks) {
    // The settings lists go by the position of the kind and may be shorter than `kinds`. The
    // single scale belongs to the imp, so the ogre and the shopkeeper read 1, and the shopkeeper
    // has neither a name nor a model of its own.
    NpcWorld n(
        "kinds = [\"imp\", \"ogre\", \"shopkeeper\"]\nnames = [\"Ixi\", \"B0T\"]\n"
        "scale = [2]\nmodels = [\"\", \"stock:troll\"]\n");
    struct Case {
        const char* kind;
        const char* name;
        double scale;
        std::optional<std::string> model;
    };
    const std::vector<Case> cases = {
        {"imp", "Ixi", 2, std::nullopt},
        {"ogre", "Ogre", 1, "stock:troll"},
        {"shopkeeper", "Shopkeeper", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const ScriptId id = n.spawn(c.kind, {0, 0, 0});
        const std::optional<NpcLook> look = npc_look_of(n.w.world, id);
        ASSERT_TRUE(look.has_value()) << c.kind;
        EXPECT_EQ(look->name, c.name) << c.kind;
        EXPECT_EQ(look->scale, c.scale) << c.kind;
        EXPECT_EQ(look->model, c.model) << c.kind;
        EXPECT_FALSE(look->dead);
    }
    // The label leaves a refused name empty, while the look above fills in "Ogre" made from the
    // kind.
    EXPECT_EQ(npc_kind_label(n.w.world, "ogre").name, "") << "a name spelling the bot tag";
    EXPECT_EQ(npc_kind_label(n.w.world, "ghost").scale, 1);
    EXPECT_EQ(npc_look_of(n.w.world, 9999), std::nullopt);
    // The death screen names an NPC killer by the same name; anything else is "someone".
    EXPECT_EQ(display_name_of(n.w.world, n.spawn("imp", {0, 0, 0})), "Ixi");
    EXPECT_EQ(display_name_of(n.w.world, 9999), "someone");
}

TEST(NpcSpawning, ComponentsOfANewNpc) {
    NpcWorld n(
        "kinds = [\"zombie\", \"guard\"]\nhealth = [10]\nspeed = [3.5, 20]\n"
        "outfits = [\"guard\", \"Zombie\"]\nteam = [\"monsters\", \"\"]\n");
    const ScriptId z = n.spawn("zombie", {0, 0, 0});
    ASSERT_NE(z, 0u);
    // The feet were put at y 0 and the body's centre is 0.9 above them; the home below holds the
    // same height.
    EXPECT_EQ(n.w.position(z).y, 0.9f);
    const NpcRecord r = n.npc(z);
    EXPECT_EQ(r.kind, "zombie");
    EXPECT_EQ(r.state, npc_chase);
    EXPECT_EQ(r.team, "monsters");
    EXPECT_EQ(read_record<HomeRecord>(n.w.get(z, "Home")).position.y, 0.9f);
    EXPECT_EQ(read_record<HealthRecord>(n.w.get(z, "Health")).max, 10);
    // 3.5 over the players' walk speed of 5 is 0.7. The guard's 20 over 5 is 4, which is just the
    // upper limit.
    EXPECT_NEAR(read_record<SpeedScaleRecord>(n.w.get(z, "SpeedScale")).scale, 0.7, 1e-6);
    EXPECT_FALSE(n.w.get(z, "Avatar").empty());
    const ScriptId g = n.spawn("guard", {3, 0, 0});
    // The health list has one entry, for the zombie, so the guard falls back to 100.
    EXPECT_EQ(read_record<HealthRecord>(n.w.get(g, "Health")).current, 100);
    EXPECT_NEAR(read_record<SpeedScaleRecord>(n.w.get(g, "SpeedScale")).scale, 4, 1e-6);
    EXPECT_TRUE(n.w.get(g, "Avatar").empty()) << "outfits are case-sensitive";
    // An unknown kind and a point that is not a number are both refused, and the two events at the
    // end belong to the two spawns that worked.
    EXPECT_EQ(n.spawn("ghost", {0, 0, 0}), 0u);
    EXPECT_EQ(n.spawn("zombie", {std::nanf(""), 0, 0}), 0u);
    EXPECT_EQ(n.w.payloads("npcs", "Spawned").size(), 0u) << "events reach the list only by steps";
    n.w.step();
    EXPECT_EQ(n.w.take_events("npcs"), (std::vector<std::string>{"npcs.Spawned", "npcs.Spawned"}));
}

// With a cap of 2 the third spawn is refused. Removing one NPC frees its place at once: there is
// no step between the despawn and the last spawn.
TEST(NpcSpawning, TheWorldCap) {
    NpcWorld n("max_npcs = 2\nhealth = [0]\n");
    const ScriptId a = n.spawn("zombie", {0, 0, 0});
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(n.w.get(a, "Health").empty()) << "health 0: no Health";
    EXPECT_NE(n.spawn("zombie", {2, 0, 0}), 0u);
    EXPECT_EQ(n.spawn("zombie", {4, 0, 0}), 0u);
    call(n.w.world, "npcs", "despawn", {Value::entity(a)});
    EXPECT_NE(n.spawn("zombie", {4, 0, 0}), 0u);
}

TEST(NpcSpawning, TheKitRefusesPoints) {
    NpcWorld n("health = [0]\n");
    // The install answers with something that tests false when it succeeds.
    ASSERT_FALSE(world::install_kit_slots(n.w.world, {{"rpg", KitHooks{}}}));
    // East of x = 10 is refused; the kit places no point west of x = 0.
    n.w.world.kits[0].second.place_at = [](const world::World&, Vec3 p) {
        if (p.x < 0) return std::optional<KitPlace>();
        KitPlace place{"field", 0};
        place.refused = p.x > 10;
        return std::optional(place);
    };
    struct Case {
        const char* name;
        Vec3 at;
        bool spawns;
    };
    for (const Case& c :
         {Case{"placed, not refused", {2, 0, 0}, true}, Case{"refused", {12, 0, 0}, false},
          Case{"placed by no kit", {-3, 0, 0}, true}}) {
        EXPECT_EQ(n.spawn("zombie", c.at) != 0, c.spawns) << c.name;
    }
    n.w.step();
    // Three spawns were tried and two events came out, so the refused one at x 12 raised none.
    EXPECT_EQ(n.w.take_events("npcs"), (std::vector<std::string>{"npcs.Spawned", "npcs.Spawned"}))
        << "a refusal is silent";
}

TEST(NpcCalls, BehaviourTargetFollowAlive) {
    NpcWorld n("kinds = [\"imp\"]\n");
    const ScriptId a = n.spawn("imp", {0, 0, 0});
    const ScriptId b = n.spawn("imp", {3, 0, 0});
    struct Case {
        const char* name;
        ValueList args;
        BlockCallResult answer;
    };
    // A name that is no behaviour, here for its capital letter, answers false. An id that is not
    // an NPC is an error instead, and the text differs when the argument holds no entity at all.
    const std::vector<Case> cases = {
        {"guard", {Value::entity(a), Value::string("guard")}, Value::boolean(true)},
        {"capital", {Value::entity(a), Value::string("Guard")}, Value::boolean(false)},
        {"not an npc",
         {Value::entity(9999), Value::string("idle")},
         std::unexpected("entity 9999 is not an NPC")},
        {"no entity",
         {Value::entity(std::nullopt), Value::string("idle")},
         std::unexpected("argument 0: expected an NPC")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(n.w.world, "npcs", "setBehaviour", c.args), c.answer) << c.name;
    EXPECT_EQ(n.npc(a).behaviour, npc_guard);
    // For a living NPC the call sets the state along with the behaviour.
    EXPECT_EQ(n.npc(a).state, npc_guard);
    // Following nobody is allowed: the state changes and the leader stays empty.
    call(n.w.world, "npcs", "follow", {Value::entity(b), Value::entity(std::nullopt)});
    EXPECT_EQ(n.npc(b).state, npc_follow);
    EXPECT_EQ(n.npc(b).leader, std::nullopt);
    // An NPC cannot be made its own target; the call leaves the forced target empty.
    call(n.w.world, "npcs", "setTarget", {Value::entity(a), Value::entity(a)});
    EXPECT_EQ(mind_of(n.w.world, a).forced_target, std::nullopt);
    call(n.w.world, "npcs", "setTarget", {Value::entity(a), Value::entity(b)});
    EXPECT_EQ(mind_of(n.w.world, a).forced_target, b);
    // An empty kind asks for all kinds, and the ids come back in the order they were made.
    EXPECT_EQ(call(n.w.world, "npcs", "alive", {Value::string("")}),
              BlockCallResult(Value::list({Value::entity(a), Value::entity(b)})));
    EXPECT_EQ(call(n.w.world, "npcs", "alive", {Value::string("ghost")}),
              BlockCallResult(Value::list({})));
    // A dead NPC keeps its state when its behaviour changes and leaves the living list.
    NpcRecord dead = n.npc(b);
    dead.state = npc_dead;
    // The dead state is written into the record directly and no step follows, so the brains do not
    // get to remove the NPC before the checks.
    put_if_changed(n.w.world, b, &NpcsContext::npc, dead);
    EXPECT_EQ(call(n.w.world, "npcs", "setBehaviour", {Value::entity(b), Value::string("idle")}),
              BlockCallResult(Value::boolean(true)));
    EXPECT_EQ(n.npc(b).state, npc_dead);
    EXPECT_EQ(call(n.w.world, "npcs", "alive", {Value::string("imp")}),
              BlockCallResult(Value::list({Value::entity(a)})));
}

// A new path replaces the one walked from its first point; a dropped path leaves none to walk,
// and the next one is walked whole.
TEST(NpcMind, WalkAndDropPaths) {
    Mind m;
    walk_path(m, std::vector<NavPoint>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {3, 0, 0});
    // Moves the cursor off the start so that the check below can tell a reset from a value that
    // was 0 all along.
    m.path->cursor = 2;
    // The goal differs from the last point on purpose: the path keeps the goal it was given
    // instead of taking its own end.
    walk_path(m, std::vector<NavPoint>{{5, 0, 5}}, {5, 0, 6});
    ASSERT_TRUE(m.path.has_value());
    EXPECT_EQ(m.path->points, (std::vector<NavPoint>{{5, 0, 5}}));
    EXPECT_EQ(m.path->cursor, 0u);
    EXPECT_EQ(m.path->goal, (NavPoint{5, 0, 6}));
    drop_path(m);
    EXPECT_FALSE(m.path.has_value());
    // Dropping when there is no path must do nothing.
    drop_path(m);
    walk_path(m, std::vector<NavPoint>{{7, 0, 7}, {8, 0, 8}}, {8, 0, 8});
    ASSERT_TRUE(m.path.has_value());
    EXPECT_EQ(m.path->points, (std::vector<NavPoint>{{7, 0, 7}, {8, 0, 8}}));
    EXPECT_EQ(m.path->cursor, 0u);
}

TEST(NpcMind, TakeWalkStep) {
    Mind m;
    m.plan.push_back(WalkStep{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}});
    m.plan.push_back(LiftRideStep{7, 0, 1, {3, 0, 0}, {3, 4, 0}});
    // The walk ends at {2, 0, 0}, so this progress point is 1.4 m from it and is kept. The second
    // mind's point is 1.6 m away and is thrown out, which puts the limit between the two.
    m.progress = Progress{{2, 0, 1.4f}, 5, 0};
    m.stuck_reported = true;
    // The answer is where the step after the walk begins, here the point at which the lift is
    // boarded. With nothing after the walk, as in the second mind, there is no answer.
    EXPECT_EQ(take_walk_step(m), (NavPoint{3, 0, 0}));
    ASSERT_TRUE(m.path.has_value());
    EXPECT_EQ(m.path->points.size(), 3u);
    EXPECT_TRUE(m.progress.has_value()) << "1.4 m from the new goal keeps progress";
    EXPECT_EQ(m.plan.size(), 1u);
    Mind far;
    far.plan.push_back(WalkStep{{{2, 0, 0}}});
    far.progress = Progress{{2, 0, 1.6f}, 5, 0};
    far.stuck_reported = true;
    EXPECT_EQ(take_walk_step(far), std::nullopt);
    EXPECT_FALSE(far.progress.has_value());
    // A walk to a goal this far from the last progress starts over, so an earlier stuck report
    // must not silence a new one.
    EXPECT_FALSE(far.stuck_reported);
    Mind empty_walk;
    // A walk step without points must leave the path that is already there alone.
    empty_walk.path = MindPath{{{9, 0, 9}}, 0, {9, 0, 9}};
    empty_walk.plan.push_back(WalkStep{});
    EXPECT_EQ(take_walk_step(empty_walk), std::nullopt);
    EXPECT_EQ(empty_walk.path->goal, (NavPoint{9, 0, 9}));
}

TEST(NpcBrains, ChasesTheNearestVisiblePlayer) {
    NpcWorld n("aggro = [15]\n");
    // The far player is 14 m away, inside the aggro range of 15. The hidden one is nearer at 10 m,
    // but the wall at x -5 blocks the sight, so distance alone would pick the wrong target.
    const ScriptId far = n.w.join(14, 0);
    const ScriptId hidden = n.w.join(-10, 0);
    n.w.part({-5, 1.5f, 0}, {0.4f, 3, 6});
    const ScriptId z = n.spawn("zombie", {0, 0, 0});
    n.w.step(2);
    EXPECT_EQ(n.npc(z).state, npc_chase);
    EXPECT_EQ(n.npc(z).target, far);
    (void)hidden;
    const auto aggro = n.w.payloads("npcs", "Aggro");
    ASSERT_EQ(aggro.size(), 1u);
    EXPECT_EQ(entity_of(&aggro[0][1]), far);
    const float before = n.w.position(z).x;
    // Twenty ticks are one second, and more than 1 m towards positive x in that time shows that it
    // walks to the target and does not just turn to it.
    n.w.step(20);
    EXPECT_GT(n.w.position(z).x, before + 1) << "it walks toward its target";
}

TEST(NpcBrains, MoveToArrives) {
    NpcWorld n("behaviours = [\"idle\"]\nteam = [\"\"]\n");
    const ScriptId z = n.spawn("zombie", {0, 0, 0});
    // The wall stands across the straight line from x 0 to x 4, so arriving needs a path around
    // it.
    n.w.part({2, 1, 0}, {0.4f, 2, 3});
    EXPECT_EQ(call(n.w.world, "npcs", "moveTo", {Value::entity(z), Value::vec3(4, 0, 0)}),
              BlockCallResult(Value::boolean(true)));
    EXPECT_EQ(n.npc(z).state, npc_move);
    // Checked as "not true" because the call may answer a bad number with false or with an error.
    EXPECT_NE(
        call(n.w.world, "npcs", "moveTo", {Value::entity(z), Value::vec3(std::nanf(""), 0, 0)}),
        BlockCallResult(Value::boolean(true)));
    // A goal that no path reaches (no floor from 4 m below it to 0.5 m above it) answers false
    // and leaves the first order standing.
    const BlockCallResult high =
        call(n.w.world, "npcs", "moveTo", {Value::entity(z), Value::vec3(4, 50, 0)});
    EXPECT_EQ(high, BlockCallResult(Value::boolean(false)))
        << (high ? (*high ? value_debug_text(**high) : "nothing") : high.error());
    // The goal is still near x 4, so the failed order did not overwrite the first one.
    EXPECT_NEAR(n.npc(z).goal.x, 4, 0.5);
    // The bound of 200 ticks keeps a lost NPC from hanging the test; the assert after it then
    // reports the missing event.
    for (int i = 0; i < 200 && n.w.payloads("npcs", "Arrived").empty(); ++i) n.w.step();
    ASSERT_EQ(n.w.payloads("npcs", "Arrived").size(), 1u);
    EXPECT_EQ(n.npc(z).state, npc_idle);
    EXPECT_NEAR(n.w.position(z).x, 4, 1.0);
}

// A goal past the floor's edge snaps to the nearest edge cell and is walked to, however far
// past the edge it lies; an NPC standing past the grid's 400 m takes the grid's corner cell as
// its start. Either way `moveTo` answers true: false is for no path only.
TEST(NpcBrains, MoveToPastTheFloorsEdge) {
    const std::string settings = "[blocks.npcs.settings]\nbehaviours = [\"idle\"]\nteam = [\"\"]\n";
    {
        MechanismWorld w(k_npcs + settings);
        w.part({15, -0.5f, 8}, {30, 1, 16});  // the floor ends at x 30
        const BlockCallResult got =
            call(w.world, "npcs", "spawn", {Value::string("zombie"), Value::vec3(24, 0, 8)});
        ASSERT_TRUE(got && *got);
        const ScriptId z = entity_of(&**got).value_or(0);
        // All three goals lie past the edge at x 30, by 1.2, 2.6 and 10 m, and snap to the same
        // point a quarter of a metre inside it.
        for (const float x : {31.2f, 32.6f, 40.0f}) {
            EXPECT_EQ(call(w.world, "npcs", "moveTo", {Value::entity(z), Value::vec3(x, 1, 8)}),
                      BlockCallResult(Value::boolean(true)))
                << x;
            const NpcRecord npc = npc_of(w.world, z).value_or(NpcRecord{});
            EXPECT_EQ(npc.state, npc_move) << x;
            EXPECT_NEAR(npc.goal.x, 29.75f, 1e-4f) << x;
        }
        for (int i = 0; i < 300 && w.payloads("npcs", "Arrived").empty(); ++i) w.step();
        ASSERT_EQ(w.payloads("npcs", "Arrived").size(), 1u);
        EXPECT_NEAR(w.position(z).x, 29.75f, 1.0f);
    }
    {
        MechanismWorld w(k_npcs + settings);
        // The floor runs from -500 to 500 on both axes. The goal at -110 is still on the grid,
        // while the NPC at 300 stands about 400 m beyond its end.
        w.part({0, -0.5f, 0}, {1000, 1, 1000});  // its grid covers x and z up to -100.5
        const BlockCallResult got =
            call(w.world, "npcs", "spawn", {Value::string("zombie"), Value::vec3(300, 0, 300)});
        ASSERT_TRUE(got && *got);
        const ScriptId z = entity_of(&**got).value_or(0);
        EXPECT_EQ(call(w.world, "npcs", "moveTo", {Value::entity(z), Value::vec3(-110, 0, -110)}),
                  BlockCallResult(Value::boolean(true)));
        EXPECT_EQ(npc_of(w.world, z).value_or(NpcRecord{}).state, npc_move);
    }
}

TEST(NpcBrains, DeathCorpseAndRemoval) {
    NpcWorld n("corpse_seconds = 1\nbehaviours = [\"idle\"]\n");
    const ScriptId z = n.spawn("zombie", {0, 0, 0});
    const float yaw_turn = 1.2f;
    // A turn of 1.2 rad about y, written with half the angle: the y part is the sine of 0.6 and
    // the w part its cosine.
    n.w.world.store.get_mut<world::Transform>(*world::entity_by_id(n.w.world, z))->rotation =
        schema::Quat{0, std::sin(yaw_turn / 2), 0, std::cos(yaw_turn / 2)};
    n.w.step();
    ASSERT_TRUE(call(n.w.world, "health", "kill", {Value::entity(z), Value::entity(std::nullopt)}));
    n.w.step();
    EXPECT_EQ(n.npc(z).state, npc_dead);
    ASSERT_EQ(n.w.payloads("npcs", "Died").size(), 1u);
    // At 20 ticks a second the 1 s setting is 20 ticks. After 19 more the corpse must still be
    // there, and one further step removes it.
    n.w.step(19);
    EXPECT_TRUE(n.w.world.script_ids.contains(z)) << "the corpse lies for 20 ticks";
    n.w.step();
    EXPECT_FALSE(n.w.world.script_ids.contains(z));
    // A script-set dead state removes at once, without Died.
    const ScriptId y = n.spawn("zombie", {3, 0, 0});
    NpcRecord r = n.npc(y);
    r.state = npc_dead;
    put_if_changed(n.w.world, y, &NpcsContext::npc, r);
    // Clears the first NPC's `Died` event so that the last check sees only what the second one
    // raised.
    n.w.events.clear();
    n.w.step();
    EXPECT_FALSE(n.w.world.script_ids.contains(y));
    EXPECT_TRUE(n.w.payloads("npcs", "Died").empty());
}

TEST(NpcWaves, QueueSpawnsAndClears) {
    NpcWorld n("wave_rate = 10\nkinds = [\"imp\", \"ogre\"]\nbehaviours = [\"idle\", \"idle\"]\n");
    // Number 0 lets the block choose, and the event shows wave 1. The counts pair with the kinds
    // by position, so the ogre has none, and "ghost" is not a configured kind.
    call(n.w.world, "npcs", "startWave",
         {Value::integer(0),
          Value::list({Value::string("imp"), Value::string("ghost"), Value::string("ogre")}),
          Value::list({Value::integer(2), Value::integer(5)})});
    n.w.step();
    EXPECT_EQ(n.w.payloads("npcs", "WaveStarted").size(), 1u);
    EXPECT_EQ(int_of(&n.w.payloads("npcs", "WaveStarted")[0][0]), 1);
    // At rate 10 an NPC may come every 2 ticks, so the two imps fit into the four ticks run so
    // far. Five queued ghosts would need ten more.
    n.w.step(3);
    const BlockCallResult alive = call(n.w.world, "npcs", "alive", {Value::string("imp")});
    ASSERT_TRUE(alive && *alive);
    EXPECT_EQ((*alive)->as_list()->size(), 2u);
    for (const Value& v : *(*alive)->as_list()) {
        EXPECT_EQ(n.npc(*entity_of(&v)).wave, 1);
        call(n.w.world, "npcs", "despawn", {v});
    }
    n.w.step();
    // Clearing needs an empty queue as well as no living NPC, so this also shows that neither the
    // ghosts nor the ogre were left waiting.
    EXPECT_EQ(n.w.payloads("npcs", "WaveCleared").size(), 1u);
    // stopWaves leaves a wave's NPCs standing outside it.
    call(
        n.w.world, "npcs", "startWave",
        {Value::integer(2), Value::list({Value::string("imp")}), Value::list({Value::integer(3)})});
    // Two ticks are one interval, so one of the three imps has come when the waves are stopped.
    n.w.step(2);
    call(n.w.world, "npcs", "stopWaves", {});
    const BlockCallResult out = call(n.w.world, "npcs", "alive", {Value::string("")});
    ASSERT_TRUE(out && *out);
    for (const Value& v : *(*out)->as_list()) EXPECT_EQ(n.npc(*entity_of(&v)).wave, 0);
    n.w.step(5);
    // Still one NPC after five more ticks: stopping the waves also dropped the two imps that had
    // not come yet.
    EXPECT_EQ((*call(n.w.world, "npcs", "alive", {Value::string("")}))->as_list()->size(), 1u);
}

TEST(NpcSpawners, KeepTheirPopulation) {
    NpcWorld n("behaviours = [\"idle\"]\n");
    const ScriptId pad = n.w.part({0, 0.1f, 0}, {1, 0.2f, 1});
    // The values stand in the record's field order. The integer 2 is the cap on living NPCs, and
    // the kind is left empty so that the default is used.
    n.w.put(pad, "Spawner",
            {Value::string(""), Value::number(0.5), Value::integer(2), Value::number(2),
             Value::boolean(true), Value::number(0)});
    n.w.step(60);
    const BlockCallResult out = call(n.w.world, "npcs", "alive", {Value::string("zombie")});
    ASSERT_TRUE(out && *out);
    const ValueList& alive = *(*out)->as_list();
    // The count settles at the cap and no longer grows within the 60 ticks, although the spawner
    // stays enabled.
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_EQ(n.npc(*entity_of(&alive.front())).spawner, pad);
}

TEST(NpcBrains, MoveToClimbsALadderToAnUpperFloor) {
    NpcWorld n("behaviours = [\"idle\"]\nteam = [\"\"]\nfloors = true\n");
    // The floor is 0.2 m thick around y 2.9, so its top is at 3 and it begins at x 4. The ladder
    // stands at x 3.6, just before that edge, and is 3 m high, so it joins the two.
    n.w.part({7, 2.9f, 0}, {6, 0.2f, 4});
    const ScriptId ladder = n.w.part({3.6f, 1.5f, 0}, {0.4f, 3, 0.6f});
    n.w.put(ladder, "Ladder", {});
    const ScriptId z = n.spawn("zombie", {0, 0, 0});
    ASSERT_EQ(call(n.w.world, "npcs", "moveTo", {Value::entity(z), Value::vec3(7, 3, 0)}),
              BlockCallResult(Value::boolean(true)));
    EXPECT_FALSE(mind_of(n.w.world, z).plan.empty()) << "a climb and the walk after it";
    bool climbed = false;
    for (int i = 0; i < 400 && n.w.payloads("npcs", "Arrived").empty(); ++i) {
        n.w.step();
        // The ride exists while the crossing lasts and is gone on arrival, so it has to be looked
        // for in each tick.
        climbed = climbed || mind_of(n.w.world, z).ride.has_value();
    }
    EXPECT_TRUE(climbed);
    ASSERT_EQ(n.w.payloads("npcs", "Arrived").size(), 1u);
    // The upper floor's 3 m and the 0.9 m from the feet to the body's centre.
    EXPECT_NEAR(n.w.position(z).y, 3.9f, 0.3f);
    // Without floors the same goal is on another floor: a plain path cannot reach it.
    NpcWorld flat("behaviours = [\"idle\"]\nteam = [\"\"]\n");
    flat.w.part({7, 2.9f, 0}, {6, 0.2f, 4});
    const ScriptId y = flat.spawn("zombie", {0, 0, 0});
    EXPECT_EQ(call(flat.w.world, "npcs", "moveTo", {Value::entity(y), Value::vec3(7, 3, 0)}),
              BlockCallResult(Value::boolean(false)));
}

// The management starter's colony: its base parts as the scene file places them, solid or not
// (rooms are backdrops, decks are the upper floors, a ladder pair and a lift car join them). A
// colonist on the ground gets a way to each upper floor, across a ladder or the lift, and walks
// it to the end.
TEST(NpcBrains, TheColonyStarterFloorsAreJoinedByLaddersAndTheLift) {
    NpcWorld n("kinds = [\"colonist\"]\nbehaviours = [\"idle\"]\nteam = [\"\"]\nfloors = true\n");
    std::ifstream file(std::string(TOVLEN_SOURCE_DIR) +
                       "/apps/cli/commands/local/starters/management-2d/scene.json");
    // Parsing without exceptions gives a discarded value for a missing or broken file, which the
    // next line turns into a clear failure.
    const auto scene = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(scene.is_discarded());
    auto vec = [](const nlohmann::json& j) {
        return Vec3{j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
    };
    int ladders = 0, lifts = 0;
    for (const auto& e : scene.at("entities")) {
        const auto& c = e.at("components");
        // Just the base's own parts count; other entities of the scene would change the grid.
        if (e.at("folder") != "base" || !c.contains("Part")) continue;
        const auto& part = c.at("Part");
        // The number is the body kind: 1 for a kinematic part, such as a lift car that moves, and
        // 0 for the rest.
        const std::uint16_t body = part.value("body", "static") == "kinematic" ? 1 : 0;
        const ScriptId id = n.w.part(vec(c.at("Transform").at("position")), vec(part.at("size")),
                                     body, {}, part.value("collide", true));
        if (c.contains("Ladder")) {
            n.w.put(id, "Ladder", {});
            ++ladders;
        }
        if (c.contains("Lift")) {
            ValueList stops;
            for (const auto& stop : c.at("Lift").at("stops")) stops.push_back(Value::number(stop));
            n.w.put(id, "Lift",
                    {Value::list(std::move(stops)), Value::number(c.at("Lift").at("speed"))});
            ++lifts;
        }
    }
    // Makes sure that the scene still has the crossings, since without them the walks below would
    // fail for a reason that is hard to see.
    EXPECT_EQ(ladders, 2);
    EXPECT_EQ(lifts, 1);
    for (const float floor : {2.2f, 4.4f}) {
        const ScriptId colonist = n.spawn("colonist", {-1, 0, 0});
        ASSERT_NE(colonist, 0u);
        EXPECT_EQ(
            call(n.w.world, "npcs", "moveTo", {Value::entity(colonist), Value::vec3(0, floor, 0)}),
            BlockCallResult(Value::boolean(true)))
            << floor;
        EXPECT_GE(mind_of(n.w.world, colonist).plan.size(), 2u) << "a crossing and a walk";
        // On real physics it walks to the crossing, climbs or rides, and arrives up there.
        n.w.events.clear();
        // Ends at the first arrival or stuck report, at the latest after 1200 ticks, which is one
        // minute. The events were cleared before it, or the arrival on the lower floor would end
        // the second walk at once.
        for (int i = 0; i < 1200 && n.w.payloads("npcs", "Arrived").empty() &&
                        n.w.payloads("npcs", "Stuck").empty();
             ++i) {
            n.w.step();
        }
        EXPECT_EQ(n.w.payloads("npcs", "Stuck").size(), 0u) << floor;
        ASSERT_EQ(n.w.payloads("npcs", "Arrived").size(), 1u) << floor;
        EXPECT_NEAR(n.w.position(colonist).y, floor + 0.9f, 0.3f);
        // Takes the colonist away so that the next one starts with nobody in its way.
        call(n.w.world, "npcs", "despawn", {Value::entity(colonist)});
    }
}

TEST(NpcBrains, LeashReturnsHomeAndHeals) {
    // The player is 20 m away, well inside the aggro range of 40, but the NPC may go only 4 m from
    // home. So it sets out, has to turn back, and sees the player again once it is home.
    NpcWorld n("aggro = [40]\nleash = [4]\n");
    const ScriptId player = n.w.join(0, -20);
    const ScriptId z = n.spawn("zombie", {0, 0, 0});
    // Starts at half health, so that the 100 at the end can only come from healing.
    n.w.put(z, "Health", {Value::number(50), Value::number(100), Value::number(0)});
    std::vector<std::uint16_t> states;
    for (int i = 0; i < 300; ++i) {
        n.w.step();
        const std::uint16_t state = n.npc(z).state;
        // Keeps changes of state only, so the list reads as the order of the states however long
        // each one lasted.
        if (states.empty() || states.back() != state) states.push_back(state);
    }
    (void)player;
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], npc_chase);
    EXPECT_EQ(states[1], npc_return);
    EXPECT_EQ(states[2], npc_chase) << "home again, it sees the player once more";
    EXPECT_EQ(read_record<HealthRecord>(n.w.get(z, "Health")).current, 100)
        << "leaving return heals";
}

TEST(NpcBrains, AWalkWithoutProgressReportsStuckOnce) {
    NpcWorld n("behaviours = [\"follow\"]\nteam = [\"\"]\n");
    // The leader stands in a closed pen: no path, so the NPC walks straight into its wall.
    const ScriptId leader = n.w.join(0, -12);
    // Four walls around the leader at z -12: two across at z -8 and -16, and two along the sides
    // at x -3 and 3.
    for (const auto& [at, size] :
         std::vector<std::pair<Vec3, Vec3>>{{{0, 1.5f, -8}, {6, 3, 0.4f}},
                                            {{0, 1.5f, -16}, {6, 3, 0.4f}},
                                            {{-3, 1.5f, -12}, {0.4f, 3, 8}},
                                            {{3, 1.5f, -12}, {0.4f, 3, 8}}})
        n.w.part(at, size);
    const ScriptId z = n.spawn("zombie", {0, 0, -2});
    call(n.w.world, "npcs", "follow", {Value::entity(z), Value::entity(leader)});
    int stuck_at = -1;
    // Runs about 80 ticks or more past the expected report, so that a second one would show up in
    // the count at the end.
    for (int i = 0; i < 320; ++i) {
        n.w.step();
        if (stuck_at < 0 && !n.w.payloads("npcs", "Stuck").empty()) stuck_at = i;
    }
    // 10 s at 20 ticks a second after its last progress, which ends within its first second.
    EXPECT_GT(stuck_at, 200);
    EXPECT_LT(stuck_at, 240);
    EXPECT_EQ(n.w.payloads("npcs", "Stuck").size(), 1u);
}

TEST(NpcBrains, PerceptionRescansOnceInFiveTicksSpreadByIds) {
    NpcWorld n("behaviours = [\"idle\"]\n");
    const ScriptId a = n.spawn("zombie", {0, 0, 0});
    const ScriptId b = n.spawn("zombie", {3, 0, 0});
    // One list of scan ticks for each NPC; a tick is added when `scanned_at` has changed since the
    // last look.
    std::vector<std::uint32_t> scans_a, scans_b;
    for (int i = 0; i < 21; ++i) {
        n.w.step();
        for (auto [id, scans] : {std::pair{a, &scans_a}, std::pair{b, &scans_b}}) {
            const std::optional<Seen> seen = seen_of(n.w.world, id);
            ASSERT_TRUE(seen.has_value());
            if (scans->empty() || scans->back() != seen->scanned_at)
                scans->push_back(seen->scanned_at);
        }
    }
    for (auto [id, scans] : {std::pair{a, &scans_a}, std::pair{b, &scans_b}}) {
        ASSERT_GE(scans->size(), 4u);
        // Starts at the second entry because the first scan need not fall on the regular beat.
        for (std::size_t i = 1; i < scans->size(); ++i) {
            // The beat depends on the id: one with id 3 scans in ticks 2, 7 and 12, one with id 4
            // in ticks 1, 6 and 11. That spreads the work over the ticks.
            EXPECT_EQ(((*scans)[i] + id) % 5, 0u) << id;
            EXPECT_GE((*scans)[i] - (*scans)[i - 1], 5u) << id;
        }
    }
    EXPECT_NE(scans_a.back(), scans_b.back()) << "neighbouring ids scan in different ticks";
}

TEST(NpcBrains, MoveToRidesALiftToAnUpperFloor) {
    NpcWorld n("behaviours = [\"idle\"]\nteam = [\"\"]\nfloors = true\n");
    n.w.part({7, 2.9f, 0}, {6, 0.2f, 4});
    // The car is kinematic and 0.2 m thick, so its top is level with the ground at 0. It spans x 2
    // to 3.5, half a metre short of the upper floor that begins at x 4.
    const ScriptId car = n.w.part({2.75f, -0.1f, 0}, {1.5f, 0.2f, 1.5f}, 1);
    n.w.put(car, "Lift", {Value::list({Value::number(0), Value::number(3)}), Value::number(4)});
    const ScriptId z = n.spawn("zombie", {-2, 0, 0});
    ASSERT_EQ(call(n.w.world, "npcs", "moveTo", {Value::entity(z), Value::vec3(7, 3, 0)}),
              BlockCallResult(Value::boolean(true)));
    // A set, because a phase lasts many ticks and only which ones occurred matters.
    std::set<int> phases;
    for (int i = 0; i < 600 && n.w.payloads("npcs", "Arrived").empty(); ++i) {
        n.w.step();
        const Mind m = mind_of(n.w.world, z);
        if (m.ride) phases.insert(m.ride->phase);
    }
    // The car stands at the boarding stop: waiting turns to boarding in the ride's first tick.
    EXPECT_EQ(phases, (std::set<int>{ride_boarding, ride_riding, ride_leaving}));
    ASSERT_EQ(n.w.payloads("npcs", "Arrived").size(), 1u);
    EXPECT_NEAR(n.w.position(z).y, 3.9f, 0.3f);
    // Its centre at 2.9 puts the car's top at 3, level with the upper floor.
    EXPECT_NEAR(n.w.position(car).y, 2.9f, 1e-4f) << "the car waits at the upper stop";
}

TEST(NpcTalk, FacingReachAndThePrompt) {
    // The aggro range of 0 for both kinds keeps them from taking the player as a target, since an
    // NPC with a target does not talk.
    NpcWorld n(
        "kinds = [\"shopkeeper\", \"zombie\"]\nbehaviours = [\"idle\", \"patrol\"]\n"
        "team = [\"\", \"monsters\"]\naggro = [0, 0]\n");
    const ScriptId player = n.w.join(0, 0);
    struct Case {
        const char* name;
        Vec3 at;
        bool talks;
    };
    // The sideways distance per metre ahead at 30 degrees. At 2 m ahead the NPC is 2.31 m away,
    // well within reach, so only the angle refuses it: its cosine is 0.866, below 0.9.
    const float side = std::tan(30 * std::numbers::pi_v<float> / 180);
    const std::vector<Case> cases = {
        {"3.9 m ahead", {0, 0, -3.9f}, true},
        {"4.1 m ahead", {0, 0, -4.1f}, false},
        {"30 degrees aside", {2 * side, 0, -2}, false},
    };
    for (const Case& c : cases) {
        const ScriptId npc = n.spawn("shopkeeper", c.at);
        // The default input has yaw 0, so the player looks along negative z, where the cases are
        // placed.
        n.w.input(player, world::ControlInput{});
        n.w.step();
        EXPECT_EQ(talk_target(n.w.world, player) == npc, c.talks) << c.name;
        // Removes the NPC so that it cannot win in the next case.
        call(n.w.world, "npcs", "despawn", {Value::entity(npc)});
    }
    // A nearer NPC that would not talk (it patrols) does not win; the press raises Talk.
    n.spawn("zombie", {0.7f, 0, -2});
    const ScriptId keeper = n.spawn("shopkeeper", {0, 0, -3});
    n.w.step();
    EXPECT_EQ(world::first_press_claim(n.w.world, player), "Talk to Shopkeeper");
    // The prompt alone raises nothing, and clearing here makes sure that the one event comes from
    // the press.
    n.w.events.clear();
    world::ControlInput press;
    press.interact = 1;
    n.w.input(player, press);
    n.w.step();
    const auto talks = n.w.payloads("npcs", "Talk");
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(entity_of(&talks[0][0]), player);
    EXPECT_EQ(entity_of(&talks[0][1]), keeper);
    // A wall between them takes the prompt away.
    n.w.part({0, 1, -2.2f}, {3, 3, 0.2f});
    n.w.step();
    EXPECT_EQ(talk_target(n.w.world, player), std::nullopt);
}

TEST(NpcDrive, AnyComponentsAndCallsKeepNpcsSound) {
    // The seeds are fixed, so each run sends the same bytes, and a failure names the seed that
    // repeats it.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        std::vector<std::uint8_t> bytes(600);
        std::uint64_t state = seed;
        for (std::uint8_t& b : bytes) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // Takes the top byte because the low bits of such a generator repeat after short
            // periods.
            b = static_cast<std::uint8_t>(state >> 56);
        }
        EXPECT_TRUE(testing::npc_drive(bytes.data(), bytes.size())) << seed;
    }
}

}  // namespace
}  // namespace morva::blocks
