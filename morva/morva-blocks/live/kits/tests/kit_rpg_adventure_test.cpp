// The adventure save on a real world with the real save, inventory and currency blocks: the
// autosave's record, when it is written and when not, loading it back into a new world, the
// loads that apply nothing, the bag entries a smaller bag refuses (held and written back), and
// event copies refreshed to their counting page.
#include <gtest/gtest.h>

#include "dravo/dravo-package/item_def.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/adventure/autosave.h"
#include "morva/morva-kit-rpg/adventure/bag_holds.h"
#include "morva/morva-blocks/live/kits/rpg/bind_adventure.h"
#include "morva/morva-kit-rpg/adventure/copy_refresh.h"
#include "morva/morva-kit-rpg/adventure/load_adventure.h"
#include "morva/morva-kit-rpg/battles/player_left.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/items/item_cache.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/items/items.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

// A private 4 x 3 map with a wall at (3, 0) and a chest whose page turns with the flag "open".
const char* const field = R"({"size": [4, 3],
  "collision": [0,0,0,1, 0,0,0,0, 0,0,0,0],
  "events": [{"id": "chest", "x": 2, "y": 2, "pages": [
      {"sprite": "images/shut.png", "solid": true},
      {"conditions": {"flag": "open"}, "prompt": "Look",
       "commands": [{"cmd": "set_flag", "name": "looked"}]}]}]})";

// Stands before the first table header in the settings text, so both keys stay at its top level.
const char* const start = "start_map = \"field\"\nstart_tile = [0, 1]\n";

Value str(const char* s) { return Value::string(s); }
Value num(std::int64_t n) { return Value::integer(n); }

// One world with the player "ann" joined, and a count of the adventure's writes. The counting
// lambda captures `this`, so an Adventure must stay where it was built: a copied or moved one
// would still count into the old object.
struct Adventure {
    RpgWorld w;
    std::uint32_t key = 0;
    ScriptId ann = 0;
    kit_rpg::AdventureCalls calls = rpg_adventure_calls();
    int writes = 0;

    // The caller's settings come first, because TOML keys written after a header such as
    // [blocks.inventory.settings] would belong to that table. `slots` sets the size of the bag, 5
    // unless a test wants a smaller one.
    explicit Adventure(const std::string& settings = start, std::int64_t slots = 5)
        : w({json_file("field", field)},
            settings + "[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = " +
                std::to_string(slots) + "\n[[heroes]]\nid = \"ann\"\n") {
        // The item definitions go in before the cache and the database are built, so that both are
        // made with potion and ether present.
        world::set_items(w.world, {dravo::package::default_item("potion"),
                                   dravo::package::default_item("ether")});
        kit_rpg::build_rpg_item_cache(w.world);
        kit_rpg::refresh_rpg_database(w.world);
        // `key` is what travel and the copy lookup take; `ann` is the id the blocks and the kit's
        // records use.
        std::tie(key, ann) = w.join("ann");
        world::run_block_systems(w.world, 0);
        // The original callable is copied out first; a lambda that called `calls.write_key` itself
        // would recurse without end.
        const auto write = calls.write_key;
        calls.write_key = [this, write](world::World& world, ScriptId p, std::string_view k,
                                        Value v) {
            // Counts attempts, whatever the save block answers. Direct calls of set_player_key do
            // not pass here and are not counted.
            ++writes;
            return write(world, p, k, std::move(v));
        };
    }
    // Picks a tick that makes tick + ann a multiple of 15, the player's turn to be saved. With ann
    // = 7 it is 1500 - 7 + 15 = 1508, and 1508 + 7 = 1515 = 15 * 101. The tick is absolute, so a
    // second call sets the same one again, even if the clock has moved past it.
    void due() { w.world.tick = 15 * 100 - ann % 15 + 15; }
    std::optional<Value> stored() const {
        return player_key(w.world, ann, kit_rpg::adventure_key);
    }
};

// An adventure on (2, 1) facing right: three potions, 40 coins, a flag, a number, an own
// switch and an inn.
void play_some(Adventure& a) {
    // A failed ASSERT in this helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(load_as_new_player(a.w.world, a.ann));
    // run_travel answers nullopt when the travel went through. The direction 3 comes back as
    // "right" in the saved record, and tile (2, 1) has its centre at x 2.5, z 1.5.
    ASSERT_EQ(kit_rpg::run_travel(a.w.world, a.key, "field", 2, 1, 3), std::nullopt);
    const Value give[] = {Value::entity(a.ann), str("potion"), num(3)};
    ASSERT_TRUE(world::call_block_function(a.w.world, "inventory", "give", give));
    (void)set_wallet_balance(a.w.world, a.ann, 40);
    kit_rpg::AdventureRecord& r = kit_rpg::kit_state_mut(a.w.world).records[a.ann];
    // The record is filled by hand, so it also needs the mark that load_adventure would have left.
    r.loaded = true;
    r.flags = {"met"};
    r.vars = {{"steps", 7}};
    r.self_switches["field"] = {"chest"};
    r.inn = kit_rpg::MapPlace{"field", 1, 2};
}

TEST(KitRpgAdventure, AutosaveWritesTheRecordWhenDueAndChanged) {
    Adventure a;
    play_some(a);
    a.due();
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    // A missing key becomes a default Value, which the next check stops as no list, instead of an
    // empty optional being read.
    const Value stored = a.stored().value_or(Value{});
    ASSERT_TRUE(stored.as_list());
    const ValueList& e = *stored.as_list();
    // The record is positional: format, save version, place, facing, one value not compared here,
    // bag, coins, flags, variables, own switches and inn. Moving an entry would break both these
    // indexes and those in the load tests below.
    ASSERT_EQ(e.size(), 11u);
    EXPECT_EQ(e[0], num(1));
    EXPECT_EQ(e[2], Value::list({str("field"), num(2), num(1)}));
    EXPECT_EQ(e[3], str("right"));
    EXPECT_EQ(e[5], Value::list({Value::list({str("potion"), num(3)})}));
    EXPECT_EQ(e[6], num(40));
    EXPECT_EQ(e[7], Value::list({str("met")}));
    EXPECT_EQ(e[8], Value::list({Value::list({str("steps"), num(7)})}));
    EXPECT_EQ(e[9], Value::list({Value::list({str("field"), Value::list({str("chest")})})}));
    EXPECT_EQ(e[10], Value::list({Value::list({str("field"), num(1), num(2)})}));
    EXPECT_EQ(a.writes, 1);
    // A step of 15 keeps the player due, so only the unchanged record can hold the write back.
    a.w.world.tick += 15;
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    EXPECT_EQ(a.writes, 1) << "an unchanged adventure is not written again";

    // Changed, but not due, in an event, in a battle or off a centre: not written.
    kit_rpg::kit_state_mut(a.w.world).records[a.ann].flags.insert("won");
    // One tick past a due one: for ann = 7, 1524 + 7 = 1531 is no multiple of 15.
    a.w.world.tick += 1;
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    a.due();
    // An empty entry is enough to count as a running event. Each obstacle is removed before the
    // next is set, so every refusal has a single cause.
    kit_rpg::kit_state_mut(a.w.world).running[a.ann] = {};
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    kit_rpg::kit_state_mut(a.w.world).running.erase(a.ann);
    kit_rpg::kit_state_mut(a.w.world).battles[a.ann] = {};
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    kit_rpg::kit_state_mut(a.w.world).battles.erase(a.ann);
    // x 2.7 is still on tile 2 but 0.2 off its centre.
    world::teleport_player(a.w.world, a.ann, {2.7f, 0.91f, 1.5f});
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    EXPECT_EQ(a.writes, 1);
    // Back on the centre with nothing in the way, the write goes through, which also shows that
    // the refused attempts did not lose the change.
    world::teleport_player(a.w.world, a.ann, {2.5f, 0.91f, 1.5f});
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    EXPECT_EQ(a.writes, 2);
}

TEST(KitRpgAdventure, NoAutosaveWithoutAStartSpot) {
    // Two ways to have no start spot: no start_map at all, and one that names no map of the game.
    for (const char* settings : {"", "start_map = \"nowhere\"\n"}) {
        Adventure a(settings);
        play_some(a);
        // A marker put in past the counter; an autosave would overwrite it, as the adventure is
        // played and due.
        ASSERT_TRUE(set_player_key(a.w.world, a.ann, kit_rpg::adventure_key, str("kept")));
        a.due();
        kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
        EXPECT_EQ(a.stored(), str("kept")) << settings;
        // And no load there either: the record is only marked.
        kit_rpg::kit_state_mut(a.w.world).records.clear();
        EXPECT_TRUE(kit_rpg::load_adventure(a.w.world, a.ann, a.calls));
        EXPECT_TRUE(kit_rpg::kit_state(a.w.world)->records.at(a.ann).loaded);
    }
}

// The first world's autosave, loaded into a second world through the save block's own save.
morva::saves::PlayerSave saved_game(std::int64_t slots = 5) {
    Adventure a(start, slots);
    play_some(a);
    a.due();
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    // Returned by value, so the save outlives the first world, which is destroyed here.
    return *snapshot_player_save(a.w.world, a.ann);
}

// Flattens the AdventureLoaded events: "event" for each one, followed by its notes from
// payload[1]. An empty result means that no event was sent, and a lone "event" a load without
// notes.
std::vector<std::string> loaded_notes(const world::World& world) {
    std::vector<std::string> out;
    const world::EventHandle loaded =
        world::find_block_event(world.blocks, "rpg", "AdventureLoaded");
    for (const BlockEvent& e : world.events) {
        if (!loaded.matches(e)) continue;
        out.push_back("event");
        for (const Value& v : *e.payload[1].as_list()) out.push_back(*v.as_str());
    }
    return out;
}

TEST(KitRpgAdventure, LoadGivesTheSavedAdventureBack) {
    const morva::saves::PlayerSave save = saved_game();
    Adventure b;
    // While the save is pending, the load answers false and must not even create a record, so it
    // can be tried again later.
    set_save_pending(b.w.world, b.ann, true);
    EXPECT_FALSE(kit_rpg::load_adventure(b.w.world, b.ann, b.calls));
    EXPECT_FALSE(kit_rpg::kit_state(b.w.world) &&
                 kit_rpg::kit_state(b.w.world)->records.contains(b.ann));
    set_save_pending(b.w.world, b.ann, false);
    ASSERT_TRUE(apply_player_save(b.w.world, b.ann, save, std::nullopt, 0));
    // A flag set before the load is replaced.
    kit_rpg::kit_state_mut(b.w.world).records[b.ann].flags = {"early"};
    // Drops the events of joining and of applying the save, so that loaded_notes sees those of the
    // load alone.
    b.w.world.events.clear();
    // The first call applies the adventure and still answers false; the next finds it loaded and
    // answers true. The single event below shows that it was not applied twice.
    EXPECT_FALSE(kit_rpg::load_adventure(b.w.world, b.ann, b.calls));
    EXPECT_TRUE(kit_rpg::load_adventure(b.w.world, b.ann, b.calls));
    EXPECT_EQ(loaded_notes(b.w.world), (std::vector<std::string>{"event"}));
    EXPECT_EQ(kit_rpg::player_map_tile(b.w.world, b.ann),
              (kit_rpg::MapTile{"field", 2, 1, true}));
    EXPECT_EQ(inventory_items(b.w.world, b.ann),
              (std::vector<std::pair<std::string, std::int64_t>>{{"potion", 3}}));
    EXPECT_EQ(wallet_balance(b.w.world, b.ann), 40);
    const kit_rpg::AdventureRecord& r = kit_rpg::kit_state(b.w.world)->records.at(b.ann);
    EXPECT_EQ(r.flags, (std::set<std::string, std::less<>>{"met"}));
    EXPECT_EQ(r.vars.at("steps"), 7);
    EXPECT_TRUE(r.self_switches.at("field").contains("chest"));
    EXPECT_EQ(r.inn, (kit_rpg::MapPlace{"field", 1, 2}));
    // The mark stays set after a load, for refresh_copies to bring the event copies up to date and
    // clear it.
    EXPECT_TRUE(r.changed);
    // Saved again unchanged: the same record.
    b.due();
    const std::optional<Value> before = b.stored();
    kit_rpg::autosave_adventure(b.w.world, b.ann, b.calls);
    // The player is due, but the loaded adventure equals the stored one, so nothing is written.
    EXPECT_EQ(b.writes, 0);
    EXPECT_EQ(b.stored(), before);
}

TEST(KitRpgAdventure, LoadsThatApplyNothingOrStartOver) {
    const morva::saves::PlayerSave save = saved_game();
    // The adventure is taken as the first key of the save. Each case below spoils one thing in a
    // copy of it, so the rest of the record stays valid.
    const Value good = save.keys.front().second;
    ValueList twelve = *good.as_list();
    twelve.push_back(num(0));
    ValueList format2 = *good.as_list();
    format2[0] = num(2);
    ValueList facing = *good.as_list();
    facing[3] = str("north");
    // Index 1 is the save version. A different one does not make the record unreadable; it starts
    // a new adventure and says so in a note.
    ValueList raised = *good.as_list();
    raised[1] = num(5);
    struct Case {
        const char* what;
        Value stored;
        std::vector<std::string> notes;  // empty: nothing applied
    };
    const Case cases[] = {
        {"twelve values", Value::list(twelve), {}},
        {"format 2", Value::list(format2), {}},
        {"a facing of another name", Value::list(facing), {}},
        {"no list", str("x"), {}},
        {"a raised save version", Value::list(raised),
         {"event", "save_version changed: a new adventure"}},
    };
    for (const Case& c : cases) {
        Adventure b;
        ASSERT_TRUE(apply_player_save(b.w.world, b.ann,
                                      morva::saves::PlayerSave{{{"rpg.adventure", c.stored}}, {}},
                                      std::nullopt, 0));
        b.w.world.events.clear();
        // A record that applies nothing is finished at once and answers true; the new adventure
        // answers false on this first call, like a normal load. Empty notes therefore stand for
        // true.
        EXPECT_EQ(kit_rpg::load_adventure(b.w.world, b.ann, b.calls), c.notes.empty()) << c.what;
        EXPECT_EQ(loaded_notes(b.w.world), c.notes) << c.what;
        EXPECT_TRUE(inventory_items(b.w.world, b.ann).empty()) << c.what;
        // A wallet without a balance counts as 0, so both forms of "no coins given" pass.
        EXPECT_EQ(wallet_balance(b.w.world, b.ann).value_or(0), 0) << c.what;
    }
}

TEST(KitRpgAdventure, ASmallerBagNeverErasesSavedItems) {
    // Saved with two kinds of item; loaded where the bag has one slot.
    Adventure a;
    play_some(a);
    const Value give[] = {Value::entity(a.ann), str("ether"), num(2)};
    ASSERT_TRUE(world::call_block_function(a.w.world, "inventory", "give", give));
    a.due();
    kit_rpg::autosave_adventure(a.w.world, a.ann, a.calls);
    const morva::saves::PlayerSave save = *snapshot_player_save(a.w.world, a.ann);

    // With one slot the three potions fill the bag, and the two ethers find no room.
    Adventure b(start, 1);
    ASSERT_TRUE(apply_player_save(b.w.world, b.ann, save, std::nullopt, 0));
    EXPECT_FALSE(kit_rpg::load_adventure(b.w.world, b.ann, b.calls));
    EXPECT_EQ(inventory_items(b.w.world, b.ann),
              (std::vector<std::pair<std::string, std::int64_t>>{{"potion", 3}}));
    // The refused ethers stay in the adventure: the next save still holds them, beside a
    // potion used meanwhile.
    const Value take[] = {Value::entity(b.ann), str("potion"), num(1)};
    ASSERT_TRUE(world::call_block_function(b.w.world, "inventory", "take", take));
    b.due();
    kit_rpg::autosave_adventure(b.w.world, b.ann, b.calls);
    const Value stored = b.stored().value_or(Value{});
    ASSERT_TRUE(stored.as_list());
    // What the bag holds now comes first, 3 - 1 = 2 potions, then the held entries. Writing the
    // bag alone would lose the ethers for good.
    EXPECT_EQ((*stored.as_list())[5],
              Value::list({Value::list({str("potion"), num(2)}),
                           Value::list({str("ether"), num(2)})}));
    // A player who leaves takes its held entries along.
    kit_rpg::rpg_player_left(b.w.world, b.ann);
    EXPECT_TRUE(kit_rpg::held_bag(b.w.world, b.ann).empty());
}

TEST(KitRpgAdventure, CopiesShowTheirCountingPage) {
    Adventure a;
    play_some(a);
    // Each copy is a pair whose second part is the entity's id; the map has one event, so there is
    // one copy.
    const auto copies = a.w.copies(a.key, "field");
    ASSERT_EQ(copies.size(), 1u);
    const ScriptId chest = copies[0].second;
    EXPECT_EQ(a.w.values(chest, "Sprite")[0], str("images/shut.png"));
    auto& record = kit_rpg::kit_state_mut(a.w.world).records[a.ann];
    record.flags.insert("open");
    // The flag was inserted straight into the record, so the mark is set by hand too; the refresh
    // has to clear it.
    record.changed = true;
    kit_rpg::refresh_copies(a.w.world, a.ann);
    EXPECT_FALSE(kit_rpg::kit_state(a.w.world)->records.at(a.ann).changed);
    // Map, event id, solid and prompt. The second page does not name `solid`, so it reads false
    // although the first page had it true.
    EXPECT_EQ(a.w.values(chest, "MapEvent"),
              (ValueList{str("field"), str("chest"), Value::boolean(false), str("Look")}));
    EXPECT_TRUE(a.w.values(chest, "Sprite").empty()) << "a page without a sprite removes it";
    // Back to the first page: the sprite comes back with the kind's defaults.
    kit_rpg::kit_state_mut(a.w.world).records[a.ann].flags.erase("open");
    // `changed` is still false here, so this refresh has to work from the flags themselves and not
    // from the mark.
    kit_rpg::refresh_copies(a.w.world, a.ann);
    const ValueList sprite = a.w.values(chest, "Sprite");
    ASSERT_FALSE(sprite.empty());
    EXPECT_EQ(sprite[0], str("images/shut.png"));
    // The page gives the image alone, yet the restored component must have a value for each field
    // of its kind.
    EXPECT_EQ(sprite.size(), a.w.world.registry.kinds[a.w.kind("Sprite")].fields.size());
    EXPECT_EQ(a.w.values(chest, "MapEvent")[2], Value::boolean(true));
}

}  // namespace
}  // namespace morva::blocks
