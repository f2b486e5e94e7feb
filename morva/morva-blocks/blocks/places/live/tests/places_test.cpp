// The places block over a real world: the template taken from its folder, a base per joined
// player laid out on the grid of slots with its copies named, marked and linked, the plot in it
// claimed, visits under the owner's lock with their events and refusals, leaving (the host, the
// visitors, the base and its copies), the base caps and the load checks.

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/places/live/place_bases.h"
#include "morva/morva-blocks/blocks/places/live/place_visits.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-blocks/live/tests/save_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-blocks/runtime/scene_blocks_check.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

using namespace testing::values;

const std::string places_blocks = R"(
[blocks.plots]
version = "1"

[blocks.plots.settings]
auto_claim = false
spawn_at_plot = false

[blocks.places]
version = "1"

[blocks.places.settings]
private = "base"
)";

// A lobby floor and a base folder: its floor (a plot whose sign is the door), a door and a
// spawn point.
const std::string places_scene = R"({"entities": [
    {"id": "lobby", "components": {"Part": {"size": [20, 1, 20]}, "Transform": {"position": [0, -0.5, 0]}}},
    {"id": "floor", "folder": "base", "components": {"Part": {"size": [10, 1, 10]}, "Transform": {"position": [0, -0.5, 40]}, "Plot": {"sign": "door"}}},
    {"id": "door", "folder": "base", "components": {"Part": {"size": [1, 2, 0.2]}, "Transform": {"position": [0, 1, 44]}}},
    {"id": "spawn", "folder": "base", "components": {"SpawnPoint": {}, "Transform": {"position": [1, 1, 40]}}}
]})";

struct PlacesWorld {
    explicit PlacesWorld(const std::string& settings = "")
        : world(testing::save_world(places_blocks + settings, places_scene)) {}

    ScriptId player(const char* name, std::uint64_t account, std::vector<std::uint64_t> friends = {},
                    std::optional<std::uint64_t> party = {}) {
        const ScriptId id = world::join_with_account(world, name, account)->second;
        world::PlayerRecord* record = world::player_record_of(world, id);
        record->friends = std::move(friends);
        record->party = party;
        return id;
    }
    world::PlayerKey key(ScriptId p) const { return world::is_player(world, p).second; }
    std::uint32_t owner_of_place(ScriptId id) const {
        auto phase = world::phase_of(world, id);
        return phase && phase->owned ? phase->owner : 0;
    }
    std::vector<std::string> events() { return testing::take_event_texts(world, "places"); }

    world::World world;
};

std::string id(ScriptId v) { return "#" + std::to_string(v); }

// The hand-written reader the settings table replaced, kept to check that both read alike.
PlacesSettings former_places_settings(std::span<const Value> settings) {
    auto int_at = [&](std::size_t i, std::int64_t otherwise) {
        const std::int64_t* v = i < settings.size() ? settings[i].as_int() : nullptr;
        return v ? *v : otherwise;
    };
    PlacesSettings s;
    if (settings.size() > 0 && settings[0].as_str()) s.private_folder = *settings[0].as_str();
    if (settings.size() > 1 && settings[1].as_enum()) s.start = settings[1].as_enum()->index == 1;
    s.max_pieces = int_at(2, 100);
    s.max_npcs = int_at(3, 16);
    s.max_visitors = int_at(4, 4);
    if (settings.size() > 5) {
        if (const double* g = settings[5].as_float()) {
            s.grid = static_cast<float>(*g);
        } else if (const std::int64_t* g = settings[5].as_int()) {
            s.grid = static_cast<float>(*g);
        }
    }
    return s;
}

// The table holds the numbers to their declared ranges, where the former reader held none; the
// start is held by its variant (the former reader kept only whether it was the lobby).
TEST(Places, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(places_settings_table(), former_places_settings,
                                  {"start", "max_pieces", "max_npcs", "max_visitors", "grid"});
}

TEST(MadeSettings, Places) { EXPECT_EQ(PlacesSettings{}, places_settings_table().defaults()); }

TEST(Places, BasesAreCopiesOfTheFolder) {
    PlacesWorld f;
    // The block's declaration tells the world that players have places of their own.
    EXPECT_TRUE(f.world.uses_places);
    EXPECT_FALSE(testing::save_world(testing::save_section()).uses_places);
    const ScriptId ann = f.player("Ann", 1), bo = f.player("Bo", 2);
    places_system(f.world);
    // The folder's own entities are gone; every lobby entity is in the lobby.
    EXPECT_FALSE(world::entity_by_name(f.world, "door"));
    ASSERT_TRUE(place_template(f.world));
    EXPECT_EQ(f.owner_of_place(*world::entity_by_name(f.world, "lobby")), 0u);
    const world::Bases& bases = *world::world_bases(f.world);
    ASSERT_EQ(bases.bases.size(), 2u);
    EXPECT_EQ(bases.map, "base");
    const auto door0 = world::entity_by_name(f.world, "door#0"), door1 = world::entity_by_name(f.world, "door#1");
    ASSERT_TRUE(door0 && door1);
    EXPECT_EQ(f.owner_of_place(*door0), f.key(ann));
    EXPECT_EQ(f.owner_of_place(*door1), f.key(bo));
    // Neighbouring bases lie a template's width and 64 m apart.
    const schema::Vec3 d0 = world::transform_of(f.world, *door0)->position;
    const schema::Vec3 d1 = world::transform_of(f.world, *door1)->position;
    const PlaceTemplate& t = *place_template(f.world);
    EXPECT_NEAR(d1.x - d0.x, (t.max.x - t.min.x) + 64, 1e-3);
    EXPECT_NEAR(base_offset(f.world, 8).z, (t.max.z - t.min.z) + 64, 1e-3);
    EXPECT_EQ(base_offset(f.world, 8).x, base_offset(f.world, 0).x);
    // The plot in the base is its owner's, and its sign names the base's own door.
    auto plot = plot_of(f.world, ann);
    ASSERT_TRUE(plot);
    const auto sign = world::get_component(f.world, *plot, *world::component_by_name(f.world.registry, "Plot"));
    EXPECT_EQ(sign->at(3), E(door0));
    // Each owner starts at home, at the base's spawn point.
    EXPECT_EQ(f.owner_of_place(ann), f.key(ann));
    EXPECT_NEAR(world::transform_of(f.world, ann)->position.z, 40, 1.0);
    EXPECT_FALSE(world::is_visitor(f.world, ann));
}

TEST(Places, VisitsUnderTheOwnersLock) {
    PlacesWorld f("max_visitors = 1\n");
    const ScriptId ann = f.player("Ann", 1, {2}), bo = f.player("Bo", 2), cy = f.player("Cy", 3, {}, 7),
                   di = f.player("Di", 4, {1});
    world::player_record_of(f.world, ann)->party = 7;
    places_system(f.world);
    f.events();
    auto text = [](std::optional<VisitRefusal> r) { return r ? std::string(visit_refusal_text(*r)) : std::string("ok"); };
    EXPECT_EQ(text(try_visit(f.world, ann, ann)), "self");
    EXPECT_EQ(text(try_visit(f.world, ann, 9999)), "no_base");
    EXPECT_EQ(text(try_visit(f.world, bo, cy)), "not_friend");
    EXPECT_EQ(text(try_visit(f.world, bo, ann)), "ok");  // a friend
    EXPECT_EQ(text(try_visit(f.world, bo, ann)), "ok");  // already there: no event
    EXPECT_EQ(text(try_visit(f.world, cy, ann)), "full");
    EXPECT_TRUE(world::is_visitor(f.world, bo));
    EXPECT_EQ(visitors_of(f.world, f.key(ann)), std::vector<ScriptId>{bo});
    // Moving on to another base ends the first visit.
    EXPECT_EQ(text(try_visit(f.world, bo, di)), "not_friend");
    EXPECT_EQ(f.events(), std::vector<std::string>{"Visit " + id(bo) + " " + id(ann)});
    // Party: the friend goes home at once; a party member may come.
    set_lock_mode(f.world, f.key(ann), LockMode::party);
    EXPECT_EQ(f.events(), std::vector<std::string>{"Leave " + id(bo) + " " + id(ann) + " locked"});
    EXPECT_EQ(f.owner_of_place(bo), f.key(bo));
    EXPECT_EQ(text(try_visit(f.world, bo, ann)), "locked");
    EXPECT_EQ(text(try_visit(f.world, cy, ann)), "ok");
    // Cy leaves the party: the next tick sends them away.
    world::player_record_of(f.world, cy)->party.reset();
    places_system(f.world);
    EXPECT_EQ(f.events(), (std::vector<std::string>{"Visit " + id(cy) + " " + id(ann),
                                                    "Leave " + id(cy) + " " + id(ann) + " locked"}));
    set_lock_mode(f.world, f.key(ann), LockMode::friends);
    EXPECT_EQ(lock_mode_of(f.world, f.key(ann)), LockMode::friends);
}

TEST(Places, LeavingTakesTheVisitsTheBaseAndItsCopies) {
    PlacesWorld f;
    const ScriptId ann = f.player("Ann", 1, {2}), bo = f.player("Bo", 2, {1, 3}), cy = f.player("Cy", 3, {2});
    places_system(f.world);
    ASSERT_FALSE(try_visit(f.world, ann, bo));  // Ann visits Bo
    ASSERT_FALSE(try_visit(f.world, cy, bo));   // Cy visits Bo
    ASSERT_FALSE(try_visit(f.world, bo, ann));  // Bo visits Ann
    f.events();
    const std::uint32_t bo_slot = world::base_by_owner(f.world, f.key(bo))->slot;
    world::leave_player(f.world, f.key(bo));
    EXPECT_EQ(f.events(), (std::vector<std::string>{"Leave " + id(bo) + " " + id(ann) + " quit",
                                                    "Leave " + id(ann) + " " + id(bo) + " owner_left",
                                                    "Leave " + id(cy) + " " + id(bo) + " owner_left"}));
    EXPECT_EQ(f.owner_of_place(ann), f.key(ann));
    EXPECT_EQ(f.owner_of_place(cy), f.key(cy));
    EXPECT_FALSE(world::base_by_owner(f.world, f.key(bo)));
    // The base's copies went with it; the next base in that slot has copies of its own.
    EXPECT_FALSE(world::entity_by_name(f.world, "door#" + std::to_string(bo_slot)));
    const ScriptId di = f.player("Di", 4);
    places_system(f.world);
    EXPECT_EQ(world::base_by_owner(f.world, f.key(di))->slot, bo_slot);
    auto door = world::entity_by_name(f.world, "door#" + std::to_string(bo_slot));
    ASSERT_TRUE(door);
    EXPECT_EQ(f.owner_of_place(*door), f.key(di));
}

TEST(Places, ScriptCalls) {
    PlacesWorld f;
    const ScriptId ann = f.player("Ann", 1, {2}), bo = f.player("Bo", 2);
    places_system(f.world);
    auto call = [&](const char* fn, ValueList args) { return world::call_block_function(f.world, "places", fn, args); };
    EXPECT_EQ(**call("home", {E(ann)}), Value::boolean(true));
    EXPECT_EQ(**call("hostOf", {E(ann)}), E(ann));
    EXPECT_EQ(**call("visit", {E(bo), E(ann)}), S(""));
    EXPECT_EQ(**call("hostOf", {E(bo)}), E(ann));
    EXPECT_EQ(**call("visitorsOf", {E(ann)}), Value::list({E(bo)}));
    EXPECT_EQ(**call("find", {E(ann), S("door")}), E(world::entity_by_name(f.world, "door#0")));
    EXPECT_EQ(**call("find", {E(ann), S("nothing")}), E(std::nullopt));
    EXPECT_EQ(call("bounds", {E(ann)})->value().as_list()->size(), 2u);
    EXPECT_EQ(**call("lock", {E(ann)}), S("friends"));
    EXPECT_EQ(call("setLock", {E(ann), S("Party")}).error(),
              "places.setLock: \"Party\" is no lock; use friends, party or nobody");
    EXPECT_FALSE(call("setLock", {E(ann), S("nobody")})->has_value());
    EXPECT_EQ(**call("hostOf", {E(bo)}), E(bo));  // sent home by the lock
    EXPECT_EQ(call("visit", {E(bo), E(std::nullopt)}).error(), "argument 1: expected a player entity");
    call("toLobby", {E(ann)});
    EXPECT_EQ(**call("hostOf", {E(ann)}), E(std::nullopt));
    EXPECT_EQ(**call("home", {E(ann)}), Value::boolean(false));
}

TEST(Places, BaseCapsHoldInsideABase) {
    PlacesWorld f("max_pieces = 0\n");
    const ScriptId ann = f.player("Ann", 1);
    places_system(f.world);
    const world::Base base = *world::base_by_owner(f.world, f.key(ann));
    const schema::Vec3 inside{(base.min.x + base.max.x) / 2, base.min.y + 5, (base.min.z + base.max.z) / 2};
    const auto plot = world::component_by_name(f.world.registry, "Plot");
    ASSERT_TRUE(plot);
    EXPECT_TRUE(base_cap_reached(f.world, inside, plot, 1));
    EXPECT_FALSE(base_cap_reached(f.world, inside, plot, 2));
    EXPECT_FALSE(base_cap_reached(f.world, {0, 0, 0}, plot, 0));  // the lobby is no base
    EXPECT_FALSE(base_cap_reached(f.world, inside, std::nullopt, 0));
}

TEST(Places, LoadChecks) {
    struct Case {
        const char* settings;
        const char* scene;
        std::string problem;
    };
    const Case cases[] = {
        {"private = \"\"", R"({"entities": []})", "name the scene folder each player gets a copy of"},
        {"private = \"base\"", R"({"entities": [{"id": "x", "folder": "base", "components": {}}]})",
         "no placed entity is in folder \"base\""},
        {"private = \"base\"",
         R"({"entities": [{"id": "a", "folder": "base", "components": {"Transform": {"position": [0, 0, 0]}}},
                          {"id": "b", "folder": "base", "components": {"Transform": {"position": [250, 0, 0]}}}]})",
         "folder \"base\" is 250 x 0 x 0 m; a base is at most 200 m across"},
        {"private = \"base\"\nmax_pieces = 1000",
         R"({"entities": [{"id": "a", "folder": "base", "components": {"Transform": {"position": [0, 0, 0]}}}]})",
         "8 players' bases of 1 entities, 1000 pieces and 16 NPCs each, with the lobby's 0, need 8144 "
         "entities; a world holds 3840 beside the lobby's spawns: lower max_pieces, max_npcs or max_players"},
    };
    for (const Case& c : cases) {
        world::World world = testing::save_world(
            std::string("[blocks.places]\nversion = \"1\"\n[blocks.places.settings]\n") + c.settings + "\n", c.scene);
        auto checked = check_scene_blocks(world);
        ASSERT_FALSE(checked) << c.settings;
        ASSERT_EQ(checked.error().size(), 1u) << checked.error().front().to_string();
        EXPECT_EQ(checked.error().front().message, c.problem);
        EXPECT_EQ(checked.error().front().path, "blocks.places.private");
    }
}

}  // namespace
}  // namespace morva::blocks
