// The adventure: its stored form, the new adventure, reconciliation, flags and publish impact.
#include "morva/morva-rpg/adventure/adventure.h"

#include <gtest/gtest.h>

#include "morva/morva-rpg/adventure/facing.h"
#include "morva/morva-rpg/adventure/flags.h"
#include "morva/morva-rpg/adventure/impact.h"
#include "morva/morva-rpg/adventure/stored.h"
#include "morva/morva-rpg/tests/fixture.h"

namespace morva::rpg {
namespace {

using schema::Value;
using K = ReconcileNote::Kind;

Value s(const char* t) { return Value::string(t); }
Value i(std::int64_t n) { return Value::integer(n); }
// Takes its items by value and moves them in, so l(e) works on a copy and a test can go on
// changing e and wrap it again.
Value l(schema::ValueList items) { return Value::list(std::move(items)); }

/// A 4 x 3 map with one solid tile at (1, 1) and two events.
MapShape shape(std::string id, std::vector<std::string> events = {"chest", "door"}) {
    // The cell count must stay equal to width times height, the last two fields: 4 x 3 = 12. A
    // cell of 1 is walkable and 0 is solid.
    MapShape m{std::move(id), std::vector<std::uint8_t>(12, 1), std::move(events), 4, 3};
    // Cells lie row by row, so tile (x, y) is at x + width * y, and (1, 1) is index 5.
    m.walkable[1 + 4 * 1] = 0;
    return m;
}

// The game as published, which both new_adventure and reconcile_adventure take. Its maps are the
// ones sample() must fit into.
AdventureStart start() {
    AdventureStart st;
    st.start_map = "town";
    st.start_tile = {2, 2};
    st.start_facing = Facing::Up;
    // "ghost" has no hero row and "knight" comes twice; both extras have to fall out, leaving
    // knight and mage.
    st.start_party = {"knight", "ghost", "knight", "mage"};
    st.save_version = 3;
    st.maps = {shape("town"), shape("cave")};
    return st;
}

// A save with a value of its own in almost every field, so that a field lost in storing shows up
// as a difference. All of it must also exist in start() and small_database(): the maps, the
// walkable tiles, the items and the events. Otherwise the reconcile tests that start from it get
// notes they don't expect.
AdventureSave sample() {
    const RpgDatabase db = testing::small_database();
    AdventureSave a = new_adventure(db, start());
    a.map = "cave";
    a.tile = {3, 0};
    a.facing = Facing::Left;
    a.party[0].xp = 77;
    a.bag = {{"potion", 3}, {"ring", 1}};
    // Coins and variables are signed; the negative values here and in vars check that the sign
    // survives storing.
    a.coins = -12;
    a.flags = {"met_king", "open"};
    a.vars = {{"keys", 2}, {"score", -9}};
    a.self_switches = {{"cave", {"chest"}}, {"town", {"door"}}};
    a.inn = MapSpot{"town", {0, 2}};
    return a;
}

// The start party is filtered rather than copied: four ids go in, and one member for each known
// hero comes out in the order of the list.
TEST(NewAdventure, StartPartyAndFacingByWord) {
    const RpgDatabase db = testing::small_database();
    const AdventureSave a = new_adventure(db, start());
    EXPECT_EQ(a.facing, Facing::Up);
    EXPECT_EQ(facing_word(a.facing), "up");
    ASSERT_EQ(a.party.size(), 2u);
    EXPECT_EQ(a.party[0].id, "knight");
    EXPECT_EQ(a.party[1].id, "mage");
    EXPECT_EQ(a.map, "town");
    EXPECT_FALSE(a.inn);
    // The walking numbering's 1 is "up" and goes to the saved "up" by its word.
    EXPECT_EQ(facing_of_walking(1), Facing::Up);
    EXPECT_EQ(facing_of_walking(0), Facing::Down);
    // This lookup answers in the walking numbering, while saved_facing_from_word answers with the
    // saved enum. The two must be joined by the word and not by casting the number.
    EXPECT_EQ(facing_from_word("up"), 1);
    EXPECT_EQ(saved_facing_from_word("up"), Facing::Up);
    // Words are matched exactly, so "Down" is refused although "down" is a facing.
    for (const char* bad : {"Down", "north", ""}) {
        EXPECT_EQ(facing_from_word(bad), std::nullopt);
        EXPECT_EQ(saved_facing_from_word(bad), std::nullopt);
    }
}

// Encoding and reading must be exact inverses, since a player's progress passes through both.
TEST(StoredAdventure, RoundTrips) {
    const AdventureSave a = sample();
    const Value stored = encode_adventure(a);
    auto back = read_adventure(stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, a);
    // Entry 3 holds the facing as a word and not as a number, so reordering the enum can't turn a
    // stored hero round.
    EXPECT_EQ(*stored.as_list()->at(3).as_str(), "left");
    AdventureSave no_inn = a;
    // Having no inn is a state of its own and must come back as none, not as a default spot.
    no_inn.inn.reset();
    EXPECT_EQ(read_adventure(encode_adventure(no_inn)), no_inn);
}

// Values of the right type but out of range are repaired instead of refused. Versions and levels
// are clamped to their limits, while tile coordinates keep their low 32 bits.
TEST(StoredAdventure, ReadsLimitsAndLowBits) {
    schema::ValueList e = *encode_adventure(sample()).as_list();
    e[1] = i(-5);
    // 2^32 + 7 keeps only its low 32 bits and reads as 7; -1 stays -1. No map is consulted here,
    // so a tile outside its map is left for reconciling to find.
    e[2] = l({s("cave"), i((std::int64_t{1} << 32) + 7), i(-1)});
    // The second value of a member is its level: 250 becomes 99 and -4 becomes 1. Gear fills
    // weapon, armor and accessory in that order. A short list leaves the rest empty, and whatever
    // follows the third entry is ignored, even an integer.
    e[4] = l({l({s("knight"), i(250), i(1), i(2), i(3), l({s("sword")})}),
              l({s("mage"), i(-4), i(1), i(2), i(3), l({s("a"), s("b"), s("c"), i(9)})})});
    // Only the first inn of the list counts. Tile (1, 1) is solid in shape(), yet it is kept,
    // because reading knows nothing of the maps.
    e[10] = l({l({s("town"), i(1), i(1)}), l({s("cave"), i(2), i(2)})});
    auto a = read_adventure(l(e));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->save_version, 0u);
    EXPECT_EQ(a->tile, (Tile{7, -1}));
    EXPECT_EQ(a->party[0].level, 99u);
    EXPECT_EQ(a->party[0].weapon, "sword");
    EXPECT_EQ(a->party[0].armor, "");
    EXPECT_EQ(a->party[1].level, 1u);
    EXPECT_EQ(a->party[1].accessory, "c");
    EXPECT_EQ(a->inn, (MapSpot{"town", {1, 1}}));
    // The upper end clamps too: 2^40 becomes 2^32 - 1 instead of wrapping to 0.
    e[1] = i(std::int64_t{1} << 40);
    EXPECT_EQ(read_adventure(l(e))->save_version, 4294967295u);
}

// A wrong type or a wrong length anywhere refuses the whole save, so a caller never gets a
// half-read adventure. The entry numbers are positions in the stored list, from 0 for the layout
// mark to 10 for the inn, and must follow any change of the layout.
TEST(StoredAdventure, MalformedValuesAreRefusedWhole) {
    const schema::ValueList good = *encode_adventure(sample()).as_list();
    struct Case {
        const char* name;
        std::size_t entry;
        Value value;
    } cases[] = {
        {"layout mark 2", 0, i(2)},
        {"layout mark text", 0, s("1")},
        {"version text", 1, s("3")},
        {"spot of two", 2, l({s("cave"), i(1)})},
        {"spot with float", 2, l({s("cave"), Value::number(1), i(1)})},
        {"facing north", 3, s("north")},
        {"facing number", 3, i(0)},
        {"member of five", 4, l({l({s("knight"), i(1), i(1), i(2), i(3)})})},
        {"member gear int", 4, l({l({s("knight"), i(1), i(1), i(2), i(3), l({i(3)})})})},
        {"party not a list", 4, s("knight")},
        {"bag pair of one", 5, l({l({s("potion")})})},
        {"coins float", 6, Value::number(1)},
        {"flag int", 7, l({s("a"), i(1)})},
        {"var reversed", 8, l({l({i(1), s("a")})})},
        {"switch events int", 9, l({l({s("cave"), l({i(1)})})})},
        {"switch of three", 9, l({l({s("cave"), l({}), s("x")})})},
        {"inn of two", 10, l({l({s("town"), i(1)})})},
    };
    for (const Case& c : cases) {
        // Starts again from the good list each time, so a refusal can come only from the one entry
        // replaced.
        schema::ValueList bad = good;
        bad[c.entry] = c.value;
        EXPECT_EQ(read_adventure(l(bad)), std::nullopt) << c.name;
    }
    // The list must have exactly eleven entries; one fewer and one more are both refused.
    schema::ValueList ten(good.begin(), good.end() - 1);
    schema::ValueList twelve = good;
    twelve.push_back(i(0));
    EXPECT_EQ(read_adventure(l(ten)), std::nullopt);
    EXPECT_EQ(read_adventure(l(twelve)), std::nullopt);
    EXPECT_EQ(read_adventure(s("adventure")), std::nullopt);
}

TEST(ListReaders, EmptyListsAndOneBadItem) {
    EXPECT_EQ(read_text_int_list(l({})), (std::vector<std::pair<std::string, std::int64_t>>{}));
    // One short pair spoils the list; the good pair before it is not returned.
    EXPECT_EQ(read_text_int_list(l({l({s("a"), i(1)}), l({s("b")})})), std::nullopt);
    EXPECT_EQ(read_text_list(i(1)), std::nullopt);
    // 4294967297 is 2^32 + 1, so its low 32 bits give 1.
    EXPECT_EQ(read_text_int_int_list(l({l({s("m"), i(-1), i(4294967297)})})),
              (std::vector<std::tuple<std::string, std::int32_t, std::int32_t>>{{"m", -1, 1}}));
    EXPECT_EQ(read_member_list(l({})), Party{});
    // Unlike the readers above, this one never refuses here: the integer becomes an empty text,
    // and the other items keep their positions.
    EXPECT_EQ(texts_of_values({s("a"), i(3), s("")}), (std::vector<std::string>{"a", "", ""}));
}

// Reduces notes to their kinds, for tests that check which notes come and in what order but not
// the names in them.
std::vector<K> kinds(const std::vector<ReconcileNote>& notes) {
    std::vector<K> out;
    for (const ReconcileNote& n : notes) out.push_back(n.kind);
    return out;
}

TEST(Reconcile, VersionChangeStartsOver) {
    const RpgDatabase db = testing::small_database();
    AdventureSave a = sample();
    // start() has version 3. A save with a higher number starts over as well, so the test is for a
    // difference and not for being older.
    a.save_version = 4;
    auto [result, notes] = reconcile_adventure(a, db, start());
    EXPECT_EQ(notes, (std::vector<ReconcileNote>{{K::NewAdventure}}));
    EXPECT_EQ(result, new_adventure(db, start()));
    EXPECT_EQ(reconcile_note_text(notes[0]), "save_version changed: a new adventure");
}

// The baseline for the tests below: with nothing missing, reconciling must neither note nor alter
// anything. If this fails after a change to sample() or start(), the two no longer fit together.
TEST(Reconcile, UnchangedGameChangesNothing) {
    const RpgDatabase db = testing::small_database();
    auto [result, notes] = reconcile_adventure(sample(), db, start());
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(result, sample());
}

TEST(Reconcile, GoneHeroGivesItsGearToTheBag) {
    RpgDatabase db = testing::small_database();
    AdventureSave a = sample();
    a.party[1].weapon = "sword";
    // Erases by position, so it depends on the order of the hero rows in small_database().
    db.heroes.erase(db.heroes.begin() + 1);  // the mage
    auto [result, notes] = reconcile_adventure(a, db, start());
    EXPECT_EQ(notes, (std::vector<ReconcileNote>{{K::HeroGone, "mage"}}));
    EXPECT_EQ(reconcile_note_text(notes[0]), "hero \"mage\" is gone from the party");
    ASSERT_EQ(result.party.size(), 1u);
    // The bag held no sword, so one is appended behind the potion and the ring. The sword still
    // has its item row and therefore brings no note of its own.
    EXPECT_EQ(result.bag.back(), (std::pair<std::string, std::int64_t>{"sword", 1}));
}

// The ring is in three places, in the bag and on both heroes. It has to vanish from each of them
// with a single note.
TEST(Reconcile, GoneItemIsNotedOnceAndCutsHp) {
    RpgDatabase db = testing::small_database();
    AdventureSave a = sample();
    a.party[0].accessory = "ring";
    a.party[1].accessory = "ring";
    a.party[0].hp = 45;  // 30 + 15 from the ring
    std::erase_if(db.items, [](const ItemRow& r) { return r.id == "ring"; });
    auto [result, notes] = reconcile_adventure(a, db, start());
    EXPECT_EQ(notes, (std::vector<ReconcileNote>{{K::ItemGone, "ring"}}));
    EXPECT_EQ(reconcile_note_text(notes[0]), "item \"ring\" is gone from the bag");
    EXPECT_EQ(result.bag.size(), 1u);
    EXPECT_EQ(result.party[0].accessory, "");
    EXPECT_EQ(result.party[1].accessory, "");
    // Without the ring the maximum is 30 again, and the 45 HP are cut down to it.
    EXPECT_EQ(result.party[0].hp, 30);
}

TEST(Reconcile, EmptyPartyBecomesTheStartParty) {
    RpgDatabase db = testing::small_database();
    AdventureSave a = sample();
    // The second field is the weapon, so the ghost carries a dagger. Heroes are dealt with before
    // items: the dagger passes to the bag as its owner leaves and is then noted as gone, because
    // it has no row.
    a.party = {PartyMember{"ghost", "dagger"}, PartyMember{"wraith"}};
    auto [result, notes] = reconcile_adventure(a, db, start());
    EXPECT_EQ(kinds(notes), (std::vector<K>{K::HeroGone, K::HeroGone, K::ItemGone, K::StartParty}));
    EXPECT_EQ(result.party, new_adventure(db, start()).party);
}

// A player who can't stay goes to the inn, or to the start tile if there is no usable inn. The inn
// is checked first, so InnGone precedes MapGone and a gone inn is never a refuge. A bad inn alone
// doesn't move a player who stands on a good tile. The tile x = 4 is one past the last column; by
// index alone it would pass for the walkable tile (0, 1).
TEST(Reconcile, PlacesSwitchesAndInn) {
    const RpgDatabase db = testing::small_database();
    struct Case {
        const char* name;
        std::string map;
        Tile tile;
        std::optional<MapSpot> inn;
        std::vector<K> notes;
        MapSpot ends;
    } cases[] = {
        {"blocked to the inn",
         "cave",
         {1, 1},
         MapSpot{"town", {0, 2}},
         {K::TileBlocked},
         {"town", {0, 2}}},
        {"outside the map", "cave", {4, 0}, std::nullopt, {K::TileBlocked}, {"town", {2, 2}}},
        {"map and inn gone",
         "lake",
         {0, 0},
         MapSpot{"lake", {1, 0}},
         {K::InnGone, K::MapGone},
         {"town", {2, 2}}},
        {"inn blocked", "town", {0, 0}, MapSpot{"cave", {1, 1}}, {K::InnGone}, {"town", {0, 0}}},
    };
    for (const Case& c : cases) {
        AdventureSave a = sample();
        // Leaves the places as the only thing that can bring a note.
        a.self_switches.clear();
        a.map = c.map;
        a.tile = c.tile;
        a.inn = c.inn;
        auto [result, notes] = reconcile_adventure(a, db, start());
        EXPECT_EQ(kinds(notes), c.notes) << c.name;
        EXPECT_EQ((MapSpot{result.map, result.tile}), c.ends) << c.name;
        // Being moved changes map and tile only; the start facing, up, is not taken over.
        EXPECT_EQ(result.facing, Facing::Left) << c.name;
    }
    AdventureSave a = sample();
    // Lake doesn't exist, so both of its events are noted singly and its whole entry goes. Town
    // exists and loses just "well".
    a.self_switches = {{"lake", {"boat", "hut"}}, {"town", {"door", "well"}}};
    auto [result, notes] = reconcile_adventure(a, db, start());
    EXPECT_EQ(notes, (std::vector<ReconcileNote>{{K::EventGone, "lake", "boat"},
                                                 {K::EventGone, "lake", "hut"},
                                                 {K::EventGone, "town", "well"}}));
    EXPECT_EQ(reconcile_note_text(notes[0]), "event \"boat\" on \"lake\" is gone");
    EXPECT_EQ(result.self_switches,
              (std::vector<std::pair<std::string, std::vector<std::string>>>{{"town", {"door"}}}));
}

// Covers the rule that zero and off are stored as absence, and that changed is raised only when a
// call really alters something.
TEST(Flags, VariablesFlagsAndSelfSwitches) {
    AdventureState st;
    // A variable that was never set counts as 0, so writing 0 to it is no change.
    set_rpg_var(st, "n", 0);
    EXPECT_FALSE(st.changed);
    set_rpg_var(st, "n", -3);
    EXPECT_TRUE(st.changed);
    // Lowered by hand, so that the next check sees the effect of one call alone.
    st.changed = false;
    set_rpg_var(st, "n", -3);
    EXPECT_FALSE(st.changed);
    // Going back to 0 is a change, and it removes the entry instead of storing a zero.
    set_rpg_var(st, "n", 0);
    EXPECT_TRUE(st.changed);
    EXPECT_TRUE(st.vars.empty());

    st.changed = false;
    // The name "self" leads to a switch kept per map and event, not to a shared flag. Turning off
    // one that was never on must leave no empty entry behind.
    set_rpg_flag(st, "cave", "chest", "self", false);
    EXPECT_FALSE(st.changed);
    EXPECT_TRUE(st.self_switches.empty());
    set_rpg_flag(st, "cave", "chest", "self", true);
    EXPECT_TRUE(rpg_flag_set(st, "cave", "chest", "self"));
    EXPECT_FALSE(rpg_flag_set(st, "cave", "door", "self"));
    // Turning off the last switch of a map also removes the entry of the map itself.
    set_rpg_flag(st, "cave", "chest", "self", false);
    EXPECT_TRUE(st.self_switches.empty());

    // Only the exact word "self" is special; "Self" and "selfish" are ordinary flags, for which
    // map and event don't matter.
    set_rpg_flag(st, "cave", "chest", "Self", true);
    set_rpg_flag(st, "", "", "selfish", true);
    EXPECT_EQ(st.flags, (std::set<std::string, std::less<>>{"Self", "selfish"}));
    EXPECT_TRUE(rpg_flag_set(st, "x", "y", "selfish"));
    st.changed = false;
    set_rpg_flag(st, "", "", "selfish", true);
    EXPECT_FALSE(st.changed);

    std::map<std::uint32_t, AdventureState> states;
    // The first call creates the entry and marks it loaded; the second must return the same entry,
    // with its flag still in it.
    adventure_entry(states, 7).flags.insert("a");
    EXPECT_TRUE(states.at(7).loaded);
    EXPECT_EQ(adventure_entry(states, 7).flags.size(), 1u);
}

TEST(PublishImpact, NotesInOrder) {
    // The mage is listed twice on purpose: a repeated hero that goes gives one note for each time
    // it is listed.
    SaveShape live{{shape("town"), shape("cave", {"chest", "door", "bat"}), shape("lake")},
                   {"knight", "mage", "mage"},
                   {"potion", "ring"},
                   3};
    SaveShape draft = live;
    EXPECT_TRUE(publish_impact(live, draft).empty());
    draft.maps[0].width = 2;  // two columns gone: 3 + 3 open tiles, one of them was solid
    draft.maps[0].walkable.assign(6, 1);
    // Only tiles that go from walkable to blocked count. Index 0 is such a tile, while index 5,
    // the solid (1, 1), opens and adds nothing.
    draft.maps[1].walkable[0] = 0;  // one open tile blocked
    draft.maps[1].walkable[5] = 1;  // a solid tile opened
    draft.maps[1].events = {"door"};
    // Seen from the live game, a new id means that lake is gone. The added pond brings no note,
    // and lake's own events are covered by its MapGone.
    draft.maps[2].id = "pond";
    draft.heroes = {"knight"};
    draft.items = {"ring"};
    const auto notes = publish_impact(live, draft);
    using IK = ImpactNote::Kind;
    // Notes about maps come first, then heroes, then items. Town's 6 are columns 2 and 3 with
    // three walkable tiles each.
    EXPECT_EQ(notes, (std::vector<ImpactNote>{{IK::TilesBlocked, "town", {}, 6},
                                              {IK::TilesBlocked, "cave", {}, 1},
                                              {IK::EventGone, "cave", "chest"},
                                              {IK::EventGone, "cave", "bat"},
                                              {IK::MapGone, "lake"},
                                              {IK::HeroGone, "mage"},
                                              {IK::HeroGone, "mage"},
                                              {IK::ItemGone, "potion"}}));
    EXPECT_EQ(impact_note_text(notes[0]),
              "6 tiles of map town are now blocked: players saved on them go to their inn or "
              "the start.");
    EXPECT_EQ(impact_note_text(notes[2]),
              "Event chest on map cave is gone: whether players had opened or used it is "
              "forgotten.");
    EXPECT_EQ(impact_note_text(notes[4]),
              "Map lake is gone: players saved there go to their inn or the start.");
    EXPECT_EQ(impact_note_text(notes[5]),
              "Hero mage is gone: they leave every party, and their gear goes to the bag.");
    EXPECT_EQ(impact_note_text(notes[7]), "Item potion is gone from every bag and every hero.");

    SaveShape bigger = live;
    // A larger map with every tile open blocks nobody, so growth alone is silent.
    bigger.maps[0] = MapShape{"town", std::vector<std::uint8_t>(30, 1), {"chest", "door"}, 6, 5};
    EXPECT_TRUE(publish_impact(live, bigger).empty());
    SaveShape shorter = live;
    // The cells stay at 12 while the height drops to 2, so the bounds decide and not the cell
    // count: row 2 is lost with its 4 walkable tiles.
    shorter.maps[0].height = 2;
    EXPECT_EQ(publish_impact(live, shorter),
              (std::vector<ImpactNote>{{IK::TilesBlocked, "town", {}, 4}}));
    // The draft still has all the changes from above, but they no longer matter once every
    // adventure starts over, so this one note replaces the rest.
    draft.save_version = 4;
    EXPECT_EQ(publish_impact(live, draft), (std::vector<ImpactNote>{{IK::SaveVersionChanged}}));
    EXPECT_EQ(impact_note_text(publish_impact(live, draft)[0]),
              "Every player's adventure starts over (save_version changed).");
}

}  // namespace
}  // namespace morva::rpg
