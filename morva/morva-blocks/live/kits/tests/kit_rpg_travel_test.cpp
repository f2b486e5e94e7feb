// The rpg kit's maps on a real world: event copies per player and copy, travel and its
// refusals, steps onto tiles, the movement and start settings, and the event-copy lookups.
#include <gtest/gtest.h>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/world/event_lookups.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

// A private 5 x 4 map with a wall tile at (2, 0) and three events: "chest" shows its third
// page (the last without conditions: solid, sprite c), "sign" its first (every page has
// conditions), "ghost" has no pages.
const char* const town = R"({"size": [5, 4], "tileset_refs": ["images/t.png"],
  "collision": [0,0,1,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0],
  "events": [
    {"id": "chest", "x": 1, "y": 1, "pages": [{"sprite": "images/a.png"},
        {"conditions": {"flag": "x"}, "sprite": "images/b.png"},
        {"sprite": "images/c.png", "solid": true}]},
    {"id": "sign", "x": 3, "y": 2, "pages": [{"conditions": {"flag": "a"}, "sprite": "images/s.png"},
        {"conditions": {"flag": "b"}, "solid": true}]},
    {"id": "ghost", "x": 0, "y": 3, "pages": []}]})";

// A hub map of 3 x 3 with one event.
const char* const plaza = R"({"size": [3, 3], "tileset_refs": ["images/t.png"], "hub": true,
  "events": [{"id": "well", "x": 1, "y": 1, "pages": [{"solid": true}]}]})";

// Copies are placed by map id, not by the order given here: "plaza" sorts before "town", so the
// hub is map 0 and the private map is map 1. The tests count on that in world positions and in the
// keys of the built copies. The settings text goes to the world as it stands; left empty, the
// defaults apply.
RpgWorld two_maps(const std::string& settings = "") {
    return RpgWorld({json_file("town", town), json_file("plaza", plaza)}, settings);
}

// Keeps the order of the copies, so a comparison checks the sequence as well as which events are
// there.
std::vector<std::string> event_ids(const std::vector<std::pair<std::string, ScriptId>>& copies) {
    std::vector<std::string> out;
    for (const auto& [id, entity] : copies) out.push_back(id);
    return out;
}

TEST(KitRpgTravel, ArrivalMakesThePlayersEventCopies) {
    RpgWorld w = two_maps();
    const auto [ann, ann_body] = w.join("ann");
    // A travel that succeeds returns nothing; a refused one returns its reason as text. The last
    // argument is the facing, and 3 is right.
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 4, 3, 3), std::nullopt);
    const auto copies = w.copies(ann, "town");
    ASSERT_EQ(event_ids(copies), (std::vector<std::string>{"chest", "sign", "ghost"}));
    // Town is map 1 (id order): origin x 192; copy 0.
    const ScriptId chest = copies[0].second;
    // The centre of tile (1, 1): x is 192 + 1 + 0.5 = 193.5, and z in copy 0 is 0 + 1 + 0.5 = 1.5.
    EXPECT_EQ(w.values(chest, "Transform")[0], Value::vec3(193.5f, 0, 1.5f));
    EXPECT_EQ(w.values(chest, "Phase"), world::phase_values("town", ann, 0));
    // The values are, in order, the map, the event, whether it is solid, and the prompt word,
    // empty until one is set. Tests that write this component have to give all four in this order.
    EXPECT_EQ(w.values(chest, "MapEvent"), (ValueList{Value::string("town"), Value::string("chest"),
                                                      Value::boolean(true), Value::string("")}));
    EXPECT_EQ(w.values(chest, "Sprite")[0], Value::string("images/c.png"));
    const ScriptId sign = copies[1].second;
    // The sign's second page is solid, but the page shown is the first, and only the shown page
    // decides whether the copy blocks.
    EXPECT_EQ(w.values(sign, "MapEvent")[2], Value::boolean(false));
    EXPECT_EQ(w.values(sign, "Sprite")[0], Value::string("images/s.png"));
    const ScriptId ghost = copies[2].second;
    EXPECT_EQ(w.values(ghost, "MapEvent")[2], Value::boolean(false));
    // An event without pages still gets its entity and its MapEvent, but no Sprite; the missing
    // component reads as an empty list.
    EXPECT_TRUE(w.values(ghost, "Sprite").empty());

    // The player stands on the tile centre, turned right, and the arrival is told.
    const auto tile = kit_rpg::player_map_tile(w.world, ann_body);
    EXPECT_EQ(tile, (kit_rpg::MapTile{"town", 4, 3, true}));
    EXPECT_EQ(w.map_events(), (std::vector<std::string>{"Traveled"}));
    // The event names the player's body entity, not the player key that the travel was called
    // with, and leaves out the facing.
    EXPECT_EQ(w.world.events.back().payload,
              (ValueList{Value::entity(ann_body), Value::string("town"), Value::integer(4),
                         Value::integer(3)}));
    EXPECT_NEAR(*w.values(ann_body, "Transform")[1].as_float(), 1.5708, 1e-3);

    // The result follows the order of the ids asked for, so sign comes before chest, and 9999,
    // which has no event phase, is passed over without a gap.
    const auto phases =
        kit_rpg::event_phase_list(w.world, std::vector<ScriptId>{sign, 9999, chest});
    EXPECT_EQ(phases,
              (std::vector<kit_rpg::EventPhase>{{"town", ann, sign, 0}, {"town", ann, chest, 0}}));
}

TEST(KitRpgTravel, RefusalsChangeNothing) {
    RpgWorld w = two_maps();
    const auto [ann, body] = w.join("ann");
    // Each row has one thing wrong and the exact text it must give. On a map 5 wide the last
    // column is 4, so x = 5 is the first tile off it.
    const struct {
        std::uint32_t player;
        const char* map;
        std::int32_t x, y;
        const char* refusal;
    } cases[] = {
        {77, "town", 0, 0, "travel: no player 77"},
        {ann, "cave", 0, 0, "travel: there is no map \"cave\""},
        {ann, "town", 5, 0, "travel: (5, 0) is off map \"town\" (5 x 4)"},
        {ann, "town", 0, -1, "travel: (0, -1) is off map \"town\" (5 x 4)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit_rpg::run_travel(w.world, c.player, c.map, c.x, c.y, 0), c.refusal);
    }
    // A refused travel must leave no trace: no phase on the body, no event copies and no event
    // told. The good travel at the end shows that the player can still leave afterwards.
    EXPECT_FALSE(world::phase_of(w.world, body));
    EXPECT_TRUE(kit_rpg::map_event_entities(w.world).empty());
    EXPECT_TRUE(w.map_events().empty());
    EXPECT_EQ(kit_rpg::run_travel(w.world, ann, "town", 4, 3, 0), std::nullopt);
}

TEST(KitRpgTravel, PrivateCopiesAreHandedOutLowestFirstAndHubsAreShared) {
    RpgWorld w = two_maps();
    const auto [ann, ann_body] = w.join("ann");
    const auto [bob, bob_body] = w.join("bob");
    const auto [cid, cid_body] = w.join("cid");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 0, 0, 0), std::nullopt);
    ASSERT_EQ(kit_rpg::run_travel(w.world, bob, "town", 0, 0, 0), std::nullopt);
    EXPECT_EQ(world::phase_of(w.world, bob_body)->slot, 1u);
    // Bob's copy 1 lies 4 + 64 m further along z, with its own bodies.
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, bob_body), (kit_rpg::MapTile{"town", 0, 0, true}));
    // Copies are 4 + 64 = 68 m apart, so tile row 0 of copy 1 has its centre at 68 + 0.5 = 68.5.
    // The tile lookup above takes that offset off again and answers (0, 0).
    EXPECT_NEAR(world::position_of(w.world, bob_body)->z, 68.5f, 1e-4);
    // Built copies are keyed by map index and copy number: town is map 1, and this is its copy 1.
    EXPECT_TRUE(kit_rpg::world_maps(w.world)->built.contains({1, 1}));
    EXPECT_EQ(w.copies(bob, "town").size(), 3u);

    // Ann leaves for the hub: her town copies go, copy 0 is free again.
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "plaza", 0, 0, 0), std::nullopt);
    EXPECT_TRUE(w.copies(ann, "town").empty());
    EXPECT_EQ(world::phase_of(w.world, ann_body), (world::PhaseInfo{"plaza", false, 0, 0}));
    ASSERT_EQ(kit_rpg::run_travel(w.world, cid, "town", 0, 0, 0), std::nullopt);
    // Bob still holds copy 1, so Cid gets the freed copy 0 and not a new copy 2.
    EXPECT_EQ(world::phase_of(w.world, cid_body)->slot, 0u);
    ASSERT_EQ(kit_rpg::run_travel(w.world, cid, "plaza", 2, 2, 0), std::nullopt);
    EXPECT_EQ(world::phase_of(w.world, cid_body)->slot, 0u);
    // Ann and Cid stand in the same hub copy, yet each has a well of their own: sharing the map
    // does not share its event copies.
    EXPECT_EQ(w.copies(ann, "plaza").size(), 1u);
    EXPECT_EQ(w.copies(cid, "plaza").size(), 1u);

    // Hub to private and back: the hub copy is made anew.
    const ScriptId first_well = w.copies(ann, "plaza")[0].second;
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 0, 0, 0), std::nullopt);
    EXPECT_TRUE(w.copies(ann, "plaza").empty());
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "plaza", 0, 0, 0), std::nullopt);
    ASSERT_EQ(w.copies(ann, "plaza").size(), 1u);
    // The new well has another entity id, so an id kept from before a travel must not be used
    // after coming back.
    EXPECT_NE(w.copies(ann, "plaza")[0].second, first_well);
}

TEST(KitRpgTravel, EveryCopyTakenIsRefused) {
    RpgWorld w = two_maps();
    const auto [ann, body] = w.join("ann");
    // Fills copies 0 to 127 with bare entities that carry nothing but a Phase, under player keys
    // 100 to 227 that never joined. A phase alone is enough to hold a copy.
    for (std::uint32_t c = 0; c < 128; ++c) {
        ASSERT_TRUE(world::spawn_entity(
            w.world, {{w.kind("Phase"), world::phase_values("town", 100 + c, c)}}));
    }
    EXPECT_EQ(kit_rpg::run_travel(w.world, ann, "town", 0, 0, 0),
              "travel: every copy of map \"town\" is taken");
    // A hub needs no free copy, so the same player can still go there.
    EXPECT_EQ(kit_rpg::run_travel(w.world, ann, "plaza", 0, 0, 0), std::nullopt);
}

TEST(KitRpgTravel, TravelWithinTheMapKeepsCopiesAndMakesTheMissingOnes) {
    RpgWorld w = two_maps();
    const auto [ann, body] = w.join("ann");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 0, 0, 0), std::nullopt);
    const auto before = w.copies(ann, "town");
    // An arrival cut short: one copy is missing. The next travel makes only that one.
    ASSERT_TRUE(world::destroy_entity(w.world, before[1].second));
    // Drops the first arrival's event, so that the check at the end sees only what the second
    // travel tells.
    w.world.events.clear();
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 3, 3, 1), std::nullopt);
    const auto after = w.copies(ann, "town");
    ASSERT_EQ(after.size(), 3u);
    // Chest and ghost keep their entities, and the new sign comes last: after a repair the copies
    // no longer follow the map's event order.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[2].first, "sign");
    // The player's own hold on copy 0 does not count as taken, so travel within the map does not
    // move her to copy 1.
    EXPECT_EQ(world::phase_of(w.world, body)->slot, 0u);
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, body), (kit_rpg::MapTile{"town", 3, 3, true}));
    EXPECT_EQ(w.map_events(), (std::vector<std::string>{"Traveled"}));
}

TEST(KitRpgWalking, StepsMeetWallsEdgesAndSolidEventsTheMayMeet) {
    RpgWorld w = two_maps();
    const auto [ann, ann_body] = w.join("ann");
    const auto [bob, bob_body] = w.join("bob");
    // Going through the hub first makes Ann's later town arrival a change of map, not a first
    // entry.
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "plaza", 0, 0, 0), std::nullopt);
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 0, 0, 0), std::nullopt);
    const struct {
        const char* map;
        std::uint32_t player;
        std::int32_t x, y;
        bool walkable;
    } cases[] = {
        {"town", ann, 0, 1, true},   {"town", ann, 2, 0, false},  // wall tile
        {"town", ann, -1, 0, false}, {"town", ann, 5, 0, false},  // off the map
        {"town", ann, 1, 1, false},                               // her solid chest
        {"town", bob, 1, 1, true},                                // not his copy
        {"town", ann, 3, 2, true},                                // the sign is not solid
        {"cave", ann, 0, 0, false},
    };
    for (const auto& c : cases) {
        // An unknown map such as "cave" answers not walkable instead of failing. Bob has not
        // travelled, yet he may be asked about: only the owner of a solid copy is stopped by it.
        EXPECT_EQ(kit_rpg::tile_walkable(w.world, c.map, c.player, 0, c.x, c.y), c.walkable)
            << c.map << " " << c.player << " " << c.x << "," << c.y;
    }
    // With the index built and current, the answer is the same.
    kit_rpg::rebuild_event_copy_index(w.world);
    // A null here would mean that the lookups read the entities anew, and the next check would not
    // test the index at all.
    ASSERT_NE(kit_rpg::map_event_query(w.world), nullptr);
    EXPECT_FALSE(kit_rpg::tile_walkable(w.world, "town", ann, 0, 1, 1));
    // On a mirror world, another player's solid copy blocks too.
    w.world.mirror = true;
    // The index is not rebuilt after the flag changes, so the owner rule is applied when the
    // question is asked.
    EXPECT_FALSE(kit_rpg::tile_walkable(w.world, "town", bob, 0, 1, 1));
}

TEST(KitRpgWalking, TheCopyIndexAnswersWhileItsEntitiesStay) {
    RpgWorld w = two_maps();
    EXPECT_EQ(kit_rpg::map_event_query(w.world), nullptr);
    const auto [ann, body] = w.join("ann");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 0, 0, 0), std::nullopt);
    const kit_rpg::EventCopyIndex& index = kit_rpg::rebuild_event_copy_index(w.world);
    EXPECT_EQ(index.entities.size(), 3u);
    // The query hands out the very index that was built, not a copy of it.
    EXPECT_EQ(kit_rpg::map_event_query(w.world), &index);
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "plaza", 0, 0, 0), std::nullopt);
    // Leaving town destroys the three indexed copies. The query then answers null instead of an
    // index naming dead entities, and travel does not rebuild it, so callers must be ready for
    // null.
    EXPECT_EQ(kit_rpg::map_event_query(w.world), nullptr);
}

TEST(KitRpgWalking, TheIndexGroupsCopiesByOwnerAndSeesEveryHolderChange) {
    RpgWorld w = two_maps();
    const auto [ann, ann_body] = w.join("ann");
    const auto [bob, bob_body] = w.join("bob");
    const auto [cy, cy_body] = w.join("cy");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 0, 0, 0), std::nullopt);
    ASSERT_EQ(kit_rpg::run_travel(w.world, bob, "town", 0, 0, 0), std::nullopt);
    // Copies the records out, so that an answer taken before the index is built can be compared
    // with later ones.
    const auto own_of = [&](std::uint32_t player) {
        const kit_rpg::PhaseRecords found = kit_rpg::own_event_phases(w.world, player);
        return std::vector<kit_rpg::EventPhase>(found.records().begin(), found.records().end());
    };
    const auto read_ann = own_of(ann);
    ASSERT_EQ(read_ann.size(), 3u);
    // From the index, each owner's group holds the same records as a fresh read.
    kit_rpg::rebuild_event_copy_index(w.world);
    ASSERT_NE(kit_rpg::map_event_query(w.world), nullptr);
    EXPECT_EQ(own_of(ann), read_ann);
    EXPECT_EQ(own_of(bob),
              kit_rpg::own_event_copies(w.world, kit_rpg::current_event_phases(w.world), bob));
    EXPECT_TRUE(own_of(cy).empty());
    w.world.mirror = true;
    // On a mirror world the owner no longer matters: Cy, who has no copies, gets Ann's three and
    // Bob's three.
    EXPECT_EQ(own_of(cy).size(), 6u);
    w.world.mirror = false;

    // A write over held values keeps the index; a copy losing the kind makes it stale, and the
    // lookups read anew; the same holders again make it answer.
    const ScriptId chest = w.copies(ann, "town")[0].second;
    const ValueList held = w.values(chest, "MapEvent");
    world::set_component(w.world, chest, w.kind("MapEvent"), held);
    EXPECT_NE(kit_rpg::map_event_query(w.world), nullptr);
    world::remove_component(w.world, chest, w.kind("MapEvent"));
    EXPECT_EQ(kit_rpg::map_event_query(w.world), nullptr);
    EXPECT_EQ(own_of(ann).size(), 2u);
    // Solidity is one of the MapEvent values, so without that component the chest no longer blocks
    // its owner.
    EXPECT_TRUE(kit_rpg::tile_walkable(w.world, "town", ann, 0, 1, 1));
    // Putting the component back makes the old index valid again with no rebuild.
    world::set_component(w.world, chest, w.kind("MapEvent"), held);
    EXPECT_NE(kit_rpg::map_event_query(w.world), nullptr);
    EXPECT_FALSE(kit_rpg::tile_walkable(w.world, "town", ann, 0, 1, 1));

    // A solid copy without an owner stands in anyone's way.
    EXPECT_TRUE(kit_rpg::tile_walkable(w.world, "town", cy, 0, 1, 1));
    world::set_phase(w.world, chest, "town", std::nullopt, 0);
    // The index groups copies by owner, so it is built again after the chest's owner is taken
    // away.
    kit_rpg::rebuild_event_copy_index(w.world);
    EXPECT_FALSE(kit_rpg::tile_walkable(w.world, "town", cy, 0, 1, 1));
    // A copy without an owner blocks everyone but belongs to nobody, so Ann's own copies drop from
    // three to two.
    EXPECT_EQ(own_of(ann).size(), 2u);
}

TEST(KitRpgWalking, LookupsFindThePlayersOwnCopies) {
    RpgWorld w = two_maps();
    const auto [ann, ann_body] = w.join("ann");
    const auto [bob, bob_body] = w.join("bob");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "town", 0, 0, 0), std::nullopt);
    ASSERT_EQ(kit_rpg::run_travel(w.world, bob, "town", 0, 0, 0), std::nullopt);
    const auto all = kit_rpg::current_event_phases(w.world);
    ASSERT_EQ(all.size(), 6u);
    const auto own = kit_rpg::own_event_copies(w.world, all, bob);
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0].copy, 1u);
    const ScriptId chest = w.copies(bob, "town")[0].second;
    // The tile is local to the map: Bob's chest stands at z = 68 + 1.5 = 69.5 in copy 1 and is
    // still found at (1, 1).
    EXPECT_EQ(kit_rpg::event_copy_at(w.world, "town", own, {1, 1}),
              (std::pair<std::string, ScriptId>{"chest", chest}));
    EXPECT_EQ(kit_rpg::event_copy_at(w.world, "town", own, {1, 2}), std::nullopt);
    // The map has to match as well; these copies are in town, so the same tile on the plaza finds
    // nothing.
    EXPECT_EQ(kit_rpg::event_copy_at(w.world, "plaza", own, {1, 1}), std::nullopt);
    // Two copies on one tile: the first given wins.
    std::vector<kit_rpg::EventPhase> two{own[1], own[0]};
    // Moves the sign onto the chest's tile in Bob's copy. The lookup goes by where the entity
    // stands now, not by the tile in the map data.
    world::set_component(
        w.world, own[1].entity, w.kind("Transform"),
        {Value::vec3(193.5f, 0, 69.5f), Value::number(0), Value::rotation(0, 0, 0, 1)});
    EXPECT_EQ(kit_rpg::event_copy_at(w.world, "town", two, {1, 1})->first, "sign");

    const auto list = kit_rpg::event_copy_list(w.world, own);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (std::tuple<std::string, ScriptId, std::string>{"town", chest, "chest"}));

    // A prompt word shows on the player's own copy only.
    EXPECT_EQ(kit_rpg::event_prompt_at(w.world, bob, {1, 1}), std::nullopt);
    world::set_component(w.world, chest, w.kind("MapEvent"),
                         {Value::string("town"), Value::string("chest"), Value::boolean(true),
                          Value::string("Open")});
    // The sign moved above shares this tile and has no prompt word, yet the chest's word is still
    // found.
    EXPECT_EQ(kit_rpg::event_prompt_at(w.world, bob, {1, 1}),
              (std::pair<std::string, std::string>{"chest", "Open"}));
    // Ann's own chest is on the same local tile, but its word is still empty, which counts as no
    // prompt.
    EXPECT_EQ(kit_rpg::event_prompt_at(w.world, ann, {1, 1}), std::nullopt);
    EXPECT_EQ(kit_rpg::event_prompt_at(w.world, 99, {1, 1}), std::nullopt);
}

TEST(KitRpgSettings, MovementAndStartSpot) {
    {
        RpgWorld w = two_maps();
        EXPECT_EQ(kit_rpg::rpg_grid_movement(w.world), (kit_rpg::GridMovement{true, 0.2f}));
        EXPECT_EQ(kit_rpg::rpg_start_spot(w.world), std::nullopt);  // no start map
    }
    {
        RpgWorld w = two_maps(
            "movement = \"free\"\nstep_seconds = 0.5\nstart_map = \"town\"\n"
            "start_tile = [3, 2]\nstart_facing = \"up\"\n");
        EXPECT_EQ(kit_rpg::rpg_grid_movement(w.world), (kit_rpg::GridMovement{false, 0.5f}));
        // The facing is read from its name to a number: "up" becomes 1.
        EXPECT_EQ(kit_rpg::rpg_start_spot(w.world), (kit_rpg::StartSpot{"town", 3, 2, 1}));
        // Values the settings check would refuse, written in place: a step of 0 and a start
        // tile of three numbers.
        BlockConfig* rpg = config_to_change(w.world.blocks, "rpg");
        ASSERT_NE(rpg, nullptr);
        // The values lie in the same order as the descriptor's settings, so the index of a name
        // there is also the index of its value.
        for (std::size_t i = 0; i < rpg->descriptor.settings.size(); ++i) {
            const std::string& name = rpg->descriptor.settings[i].name;
            if (name == "step_seconds") rpg->settings[i] = Value::number(0);
            if (name == "start_tile") {
                rpg->settings[i] =
                    Value::list({Value::integer(1), Value::integer(1), Value::integer(1)});
            }
        }
        ASSERT_TRUE(world::resolve_block_contexts(w.world));
        // The step is held to its declared range.
        EXPECT_EQ(kit_rpg::rpg_grid_movement(w.world).step_seconds, 0.05f);
        // A start tile that is not a pair gives (0, 0); the map and the facing are kept.
        EXPECT_EQ(kit_rpg::rpg_start_spot(w.world), (kit_rpg::StartSpot{"town", 0, 0, 1}));
    }
    {
        RpgWorld w({}, "start_map = \"town\"\n");
        EXPECT_EQ(kit_rpg::rpg_grid_movement(w.world), (kit_rpg::GridMovement{}));
        // A start map that the world does not have gives no start spot, even though the setting is
        // there.
        EXPECT_EQ(kit_rpg::rpg_start_spot(w.world), std::nullopt);  // no maps
    }
}

TEST(KitRpgMaps, TheClientBuildsTheCopyItsPlayerStandsIn) {
    RpgWorld w = two_maps();
    const auto [ann, body] = w.join("ann");
    kit_rpg::build_local_map_copy(w.world);  // no local player: nothing
    // The local player is given as the body entity, not as the player key.
    w.world.local_player = body;
    kit_rpg::build_local_map_copy(w.world);  // no Phase yet: nothing
    // Neither call above built anything: the two entries are those the world already had.
    EXPECT_EQ(kit_rpg::world_maps(w.world)->built.size(), 2u);
    // Sets the phase directly, without a travel, so copy 5 is not yet built when the client asks
    // for it.
    world::set_phase(w.world, body, "town", ann, 5);
    kit_rpg::build_local_map_copy(w.world);
    kit_rpg::build_local_map_copy(w.world);
    // The second call finds copy 5 already there and adds nothing: 2 + 1 = 3.
    EXPECT_EQ(kit_rpg::world_maps(w.world)->built.size(), 3u);
    EXPECT_TRUE(kit_rpg::world_maps(w.world)->built.contains({1, 5}));
}

}  // namespace
}  // namespace morva::blocks
