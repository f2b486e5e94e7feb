// The rpg kit's database on a real world: the lists read from table rows through their records
// (a value that rows a check would refuse hold where it is missing or of another kind reads as
// the column's declared default), the game's own statuses, when the cached copy is
// rebuilt, the item-tradeable hook, and an item's fields written back into its row.
#include <gtest/gtest.h>

#include "dravo/dravo-package/bundle/rpg_fields.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/database/rpg_hooks.h"
#include "morva/morva-kit-rpg/items/item_cache.h"
#include "morva/morva-world/blocks/tests/engine_clock_fixture.h"
#include "morva/morva-world/items/items.h"

namespace morva::blocks {
namespace {

using dravo::package::DataValue;
using testing::RpgWorld;

// A row of the table's declared defaults with some columns replaced.
ValueList row_of(const world::World& world, std::string_view block, std::string_view table,
                 std::vector<std::pair<std::size_t, Value>> set) {
    ValueList row;
    for (const FieldDef& f : world::block_table_fields(world, block, table))
        row.push_back(f.default_value);
    for (auto& [column, value] : set) row.at(column) = std::move(value);
    return row;
}

void set_rows(world::World& world, std::string_view block, std::string_view table,
              std::vector<ValueList> rows) {
    BlockConfig* config = config_to_change(world.blocks, block);
    ASSERT_NE(config, nullptr);
    for (std::size_t t = 0; t < config->descriptor.tables.size(); ++t) {
        if (config->descriptor.tables[t].name == table) {
            config->table_rows.resize(config->descriptor.tables.size());
            config->table_rows[t] = std::move(rows);
            return;
        }
    }
    FAIL() << "no table " << table;
}

Value list(ValueList items) { return Value::list(std::move(items)); }
Value str(const char* s) { return Value::string(s); }
Value num(std::int64_t n) { return Value::integer(n); }

RpgWorld with_abilities() {
    return RpgWorld({}, "[blocks.health]\nversion = \"1\"\n[blocks.abilities]\nversion = \"1\"\n");
}

TEST(KitRpgDatabase, ListsFromRowRecords) {
    RpgWorld w = with_abilities();
    auto& world = w.world;
    set_rows(world, "rpg", "skills",
             {row_of(world, "rpg", "skills",
                     {{0, str("fire")}, {3, Value::enumeration(1)}, {4, num(3)}, {5, num(12)},
                      {6, Value::enumeration(1)}, {8, str("burn")}, {9, num(150)}, {10, num(0)},
                      {11, Value::boolean(true)}, {13, str("fx")}}),
              ValueList{str("slash")},
              row_of(world, "rpg", "skills", {{0, str("ice")}, {1, str("Ice")}, {8, str("burn")}}),
              row_of(world, "rpg", "skills", {{0, str("jab")}, {8, str("poison")}}),
              row_of(world, "rpg", "skills", {{0, str("zap")}, {8, str("chill")}})});
    set_rows(world, "rpg", "heroes",
             {row_of(world, "rpg", "heroes",
                     {{0, str("ann")}, {4, num(0)}, {12, Value::number(1.5)},
                      {13, list({list({num(2), str("fire")}), str("junk")})},
                      {14, list({str("sword"), str(""), str("ring")})}}),
              ValueList{str("bob"), str("Bobby"), str("s"), str("p"), num(7), num(40), num(3),
                        Value::number(2.5), num(1), num(2), num(3), str("no record"), num(2)}});
    set_rows(world, "rpg", "enemies",
             {row_of(world, "rpg", "enemies",
                     {{0, str("slime")}, {9, num(5)}, {10, num(7)},
                      {11, list({list({str("gel"), Value::number(0.5)}), list({str("ore"), num(1)})})},
                      {12, list({list({str("attack"), num(0), str("hp<30")}),
                                 list({str("fire"), num(3), str("bogus")})})},
                      {13, list({str("fire"), num(3)})}})});
    set_rows(world, "rpg", "troops",
             {ValueList{str("pair"),
                        list({list({str("slime"), Value::number(-0.5)}), list({str("slime"), num(1)})}),
                        str("bg")}});
    set_rows(world, "rpg", "encounters",
             {ValueList{str("woods"), list({list({str("pair"), num(0)})}), num(5)},
              ValueList{str("cave")}});
    set_rows(world, "abilities", "status",
             {row_of(world, "abilities", "status",
                     {{0, str("burn")}, {9, Value::number(2.5)}, {10, Value::number(3.5)},
                      {11, Value::boolean(true)}, {6, Value::number(0.5)}}),
              row_of(world, "abilities", "status", {{0, str("chill")}, {1, str("Cold")}})});
    world::set_items(world, {dravo::package::default_item("potion")});
    world.items[0].extra = {{"heal", DataValue(30.0)}};

    const rpg::RpgDatabase db = kit_rpg::build_rpg_database(world);
    ASSERT_EQ(db.skills.size(), 5u);
    const rpg::SkillRow& fire = db.skills[0];
    EXPECT_EQ(fire.name, "fire");
    EXPECT_EQ(fire.target, rpg::TargetKind::Enemies);
    EXPECT_EQ(fire.kind, rpg::SkillKind::Magic);
    EXPECT_EQ(fire.cost, 3);
    EXPECT_EQ(fire.power, 12);
    EXPECT_EQ(fire.chance, 100);
    EXPECT_EQ(fire.turns, 1u);
    EXPECT_TRUE(fire.revive);
    EXPECT_EQ(fire.hook, "fx");
    // A row of one column: every other column is its declared default.
    rpg::SkillRow slash;
    slash.id = slash.name = "slash";
    slash.power = 10;
    slash.chance = 100;
    slash.turns = 3;
    EXPECT_EQ(db.skills[1], slash);
    EXPECT_EQ(db.skills[2].name, "Ice");

    ASSERT_EQ(db.heroes.size(), 2u);
    const rpg::HeroRow& ann = db.heroes[0];
    EXPECT_EQ(ann.name, "ann");
    EXPECT_EQ(ann.level, 1u);
    EXPECT_EQ(ann.base, (rpg::StatSix{30, 0, 10, 5, 5, 5}));
    EXPECT_EQ(ann.growth, (rpg::StatSix{5, 1, 2, 1, 1, 1}));
    EXPECT_EQ(ann.curve, 1.5);
    EXPECT_EQ(ann.skills, (std::vector<rpg::LearnEntry>{{2, "fire"}, {1, ""}}));  // junk: defaults
    EXPECT_EQ(ann.equip, (std::array<std::string, 3>{"sword", "", "ring"}));
    const rpg::HeroRow& bob = db.heroes[1];
    EXPECT_EQ(bob.name, "Bobby");
    EXPECT_EQ(bob.level, 7u);
    EXPECT_EQ(bob.base, (rpg::StatSix{40, 3, 10, 1, 2, 3}));  // a float stat: its default
    EXPECT_EQ(bob.growth, (rpg::StatSix{5, 1, 2, 1, 1, 1}));  // no record: the defaults
    EXPECT_EQ(bob.curve, 1.0);  // an integer where a number is declared: the default
    EXPECT_TRUE(bob.skills.empty());
    EXPECT_EQ(bob.equip, (std::array<std::string, 3>{}));

    ASSERT_EQ(db.enemies.size(), 1u);
    const rpg::EnemyRow& slime = db.enemies[0];
    EXPECT_EQ(slime.name, "slime");
    EXPECT_EQ(slime.stats, (rpg::StatSix{20, 0, 8, 4, 4, 4}));
    EXPECT_EQ(slime.xp, 5);
    EXPECT_EQ(slime.gold, 7);
    EXPECT_EQ(slime.drops, (std::vector<rpg::Drop>{{"gel", 0.5}, {"ore", 1.0}}));
    ASSERT_EQ(slime.actions.size(), 2u);
    EXPECT_EQ(slime.actions[0].weight, 1u);
    EXPECT_EQ(slime.actions[0].when, (rpg::ActionRule{rpg::ActionRule::Kind::HpBelow, 30}));
    EXPECT_EQ(slime.actions[1].weight, 3u);
    EXPECT_EQ(slime.actions[1].when, rpg::ActionRule{});  // malformed: always
    EXPECT_EQ(slime.weak, (std::vector<std::string>{"fire", ""}));

    ASSERT_EQ(db.troops.size(), 1u);
    EXPECT_EQ(db.troops[0].members,
              (std::vector<rpg::TroopMember>{{"slime", -0.5f}, {"slime", 0.0f}}));
    EXPECT_EQ(db.troops[0].background, "bg");
    ASSERT_EQ(db.encounters.size(), 2u);
    EXPECT_EQ(db.encounters[0].troops, (std::vector<rpg::WeightedTroop>{{"pair", 1}}));
    EXPECT_EQ(db.encounters[0].steps, 5u);
    EXPECT_EQ(db.encounters[1], (rpg::EncounterRow{"cave", {}, 0}));

    // Statuses: once each in the order of first use, only those the status table declares.
    ASSERT_EQ(db.statuses.size(), 2u);
    const rpg::StatusDef& burn = db.statuses[0];
    EXPECT_EQ(burn.name, "burn");
    EXPECT_EQ(burn.label, "burn");
    EXPECT_EQ(burn.damage, 3);
    EXPECT_EQ(burn.regen, 4);
    EXPECT_EQ(burn.speed, 0.5);
    EXPECT_TRUE(burn.skip);
    EXPECT_EQ(db.statuses[1].name, "chill");
    EXPECT_EQ(db.statuses[1].label, "Cold");

    ASSERT_EQ(db.items.size(), 1u);
    EXPECT_EQ(db.items[0].id, "potion");
    EXPECT_EQ(db.items[0].name, "Potion");
    EXPECT_EQ(db.items[0].heal, 30);
    EXPECT_TRUE(db.items[0].battle);

    // A game without tables builds empty lists.
    RpgWorld bare({});
    EXPECT_EQ(kit_rpg::build_rpg_database(bare.world), rpg::RpgDatabase{});
}

// A hero's stats through its row record: a stat that is missing or no integer is its declared
// default, and one out of range is held to it.
TEST(KitRpgDatabase, StatsReadThroughTheRowRecord) {
    const ValueList row{str("x"),         str(""), str(""),
                        str(""),          num(1),  num(4),
                        Value::number(2), num(-6), Value::boolean(true)};
    EXPECT_EQ(kit_rpg::stats_of(read_record<HeroRowRecord>(row)), (rpg::StatSix{4, 0, 0, 5, 5, 5}));
    EXPECT_EQ(kit_rpg::stats_of(read_record<HeroRowRecord>(ValueList{})),
              (rpg::StatSix{30, 0, 10, 5, 5, 5}));
}

// The cached copy is shared until the items, the rpg tables or the status table change; a
// reader of a stale cache gets a private build, and the next refresh stores a new copy.
TEST(KitRpgDatabase, CacheRebuildsWhenItemsOrTablesChange) {
    RpgWorld w = with_abilities();
    auto& world = w.world;
    world::set_items(world, {dravo::package::default_item("potion")});
    kit_rpg::refresh_rpg_database(world);
    auto shared = kit_rpg::rpg_database(world);
    EXPECT_EQ(kit_rpg::rpg_database(world), shared);
    kit_rpg::refresh_rpg_database(world);
    EXPECT_EQ(kit_rpg::rpg_database(world), shared);

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"item price", [&] { world.items[0].extra = {{"price", DataValue(9.0)}}; }},
        {"item name", [&] { world.items[0].name = "Tonic"; }},
        {"hero row",
         [&] { set_rows(world, "rpg", "heroes", {row_of(world, "rpg", "heroes", {{0, str("ann")}})}); }},
        {"skill row",
         [&] { set_rows(world, "rpg", "skills", {row_of(world, "rpg", "skills", {{0, str("hit")}})}); }},
        {"troop rows", [&] { set_rows(world, "rpg", "troops", {ValueList{str("t")}}); }},
        {"status row",
         [&] { set_rows(world, "abilities", "status",
                        {row_of(world, "abilities", "status", {{0, str("burn")}})}); }},
        {"status row value",
         [&] { set_rows(world, "abilities", "status",
                        {row_of(world, "abilities", "status", {{0, str("burn")}, {6, Value::number(2)}})}); }},
    };
    // A private build is the engine's work, which a host lending the world leaves out of the
    // calling script's charge once a tick.
    world::testing::CountingEngineClock host(world);
    for (const auto& [what, change] : changes) {
        const auto before = kit_rpg::rpg_database(world);
        change();
        world.tick += 1;
        const auto fresh = kit_rpg::rpg_database(world);
        EXPECT_NE(fresh, before) << what;
        EXPECT_NE(kit_rpg::rpg_database(world), fresh) << what << ": a private build each time";
        EXPECT_EQ(*fresh, kit_rpg::build_rpg_database(world)) << what;
        kit_rpg::refresh_rpg_database(world);
        const auto stored = kit_rpg::rpg_database(world);
        EXPECT_EQ(kit_rpg::rpg_database(world), stored) << what;
        EXPECT_EQ(*stored, *fresh) << what;
        // A copy handed out earlier keeps what it held.
        EXPECT_NE(stored, before) << what;
    }
    EXPECT_EQ(host.left_out.size(), changes.size());
    EXPECT_EQ(kit_rpg::rpg_database(world)->items[0].price, 9);
    EXPECT_EQ(kit_rpg::rpg_database(world)->skills[0].id, "hit");
}

TEST(KitRpgDatabase, InstallHookCachesItemsAndLoadsMaps) {
    RpgWorld w({});
    world::set_items(w.world, {dravo::package::default_item("potion")});
    w.world.items[0].extra = {{"heal", DataValue(5.0)}};
    dravo::package::Package package;
    package.manifest.view = dravo::package::ViewKind::two_d_top;
    package.sections["maps"] = {testing::json_file(
        "cave", R"({"size": [3, 3], "tileset_refs": ["images/t.png"], "events": []})")};
    const auto warnings = kit_rpg::rpg_install_hook(w.world, package);
    EXPECT_TRUE(warnings.empty());
    ASSERT_NE(kit_rpg::world_maps(w.world), nullptr);
    EXPECT_EQ(kit_rpg::world_maps(w.world)->maps.size(), 1u);
    const auto* cache = w.world.store.resource<kit_rpg::RpgItemCache>();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->items.size(), 1u);
    EXPECT_EQ(cache->items[0].fields.heal, 5);
    const auto db = kit_rpg::rpg_database(w.world);
    EXPECT_EQ(kit_rpg::rpg_database(w.world), db);  // stored by the hook
    EXPECT_EQ(db->items[0].heal, 5);

    // Maps in a game that is not top-down are not loaded; the folder's check says so, not the
    // install.
    RpgWorld side({});
    package.manifest.view = dravo::package::ViewKind::two_d_side;
    EXPECT_TRUE(kit_rpg::rpg_install_hook(side.world, package).empty());
    EXPECT_EQ(kit_rpg::world_maps(side.world), nullptr);
}

TEST(KitRpgDatabase, ItemsTradeOnlyWhenTheirRowSaysSo) {
    auto items = [] {
        std::vector<dravo::package::ItemDef> out{dravo::package::default_item("gem"),
                                                 dravo::package::default_item("rock")};
        out[0].extra = {{"tradeable", DataValue(true)}};
        return out;
    };
    RpgWorld w({});
    world::set_items(w.world, items());
    EXPECT_TRUE(kit_rpg::item_tradeable(w.world, "gem"));
    EXPECT_FALSE(kit_rpg::item_tradeable(w.world, "rock"));
    EXPECT_FALSE(kit_rpg::item_tradeable(w.world, "ghost"));  // no definition
    // Without the rpg block every item trades.
    auto plain = testing::manifest_world("[blocks.inventory]\nversion = \"1\"\n");
    world::set_items(plain, items());
    EXPECT_TRUE(kit_rpg::item_tradeable(plain, "rock"));
    EXPECT_TRUE(kit_rpg::item_tradeable(plain, "ghost"));
}

// Writing an item's fields into its row and reading them back gives the same fields; only
// what differs from the defaults is written, the row's own keys stay, and keys come sorted.
TEST(KitRpgDatabase, ItemFieldsWrittenBackRoundTrip) {
    using dravo::package::RpgRowDto;
    struct Case {
        RpgRowDto fields;
        std::vector<std::string> keys;
    };
    RpgRowDto sword;
    sword.kind = 1;
    sword.atk = 7;
    RpgRowDto potion;
    potion.heal = 30;
    potion.battle = true;
    RpgRowDto everything;
    everything.kind = 3;
    everything.hp = -2;
    everything.spd = 4;
    everything.restore_mp = 5;
    everything.price = 12;
    everything.revive = true;
    everything.skill = "glow";
    everything.tradeable = true;
    everything.battle = true;
    RpgRowDto scroll;
    scroll.skill = "fire";
    scroll.battle = true;
    scroll.field = true;
    const Case cases[] = {
        {sword, {"cooldown_note", "kind", "stats"}},
        {potion, {"cooldown_note", "field", "heal"}},
        {everything,
         {"battle", "cooldown_note", "kind", "mp", "price", "revive", "skill", "stats",
          "tradeable"}},
        {scroll, {"cooldown_note", "skill"}},
        {RpgRowDto{}, {"cooldown_note"}},
    };
    for (const Case& c : cases) {
        dravo::package::ItemDef item = dravo::package::default_item("thing");
        item.extra = {{"slot", DataValue("armor")}, {"cooldown_note", DataValue("x")},
                      {"heal", DataValue(99.0)}};
        dravo::package::apply_rpg_row(item, c.fields);
        std::vector<std::string> keys;
        for (const auto& entry : item.extra) keys.push_back(entry.key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(dravo::package::item_rpg_fields(item), c.fields);
        EXPECT_EQ(kit_rpg::rpg_items_from_rows(item.extra).heal, c.fields.heal);
    }
    // The stats table holds only the non-zero stats, sorted by name.
    dravo::package::ItemDef item = dravo::package::default_item("ring");
    dravo::package::apply_rpg_row(item, everything);
    const auto at = std::find_if(item.extra.begin(), item.extra.end(),
                                 [](const auto& entry) { return entry.key == "stats"; });
    ASSERT_NE(at, item.extra.end());
    const auto* stats = at->value.as_map();
    ASSERT_NE(stats, nullptr);
    ASSERT_EQ(stats->size(), 2u);
    EXPECT_EQ((*stats)[0].key, "hp");
    EXPECT_EQ((*stats)[1].key, "spd");
}

}  // namespace
}  // namespace morva::blocks
