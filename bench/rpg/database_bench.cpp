// The rpg kit's database in a running world: the per-step refresh when nothing changed (1,000
// items, with small tables and with every table at its row limit), and a full build from
// tables at their limits (64 heroes, 256 enemies, skills and troops, 64 encounters, 32
// statuses) and 1,000 items.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_check.h"
#include "dravo/dravo-package/item_def.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/items/item_cache.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/new_world.h"

namespace {

using dravo::package::DataValue;
using morva::schema::Value;
using morva::schema::ValueList;

// A row of the table's defaults with the id `prefix` + n.
ValueList row(const morva::blocks::TableDecl& table, const std::string& id) {
    // Starts from every field's declared default, in declaration order, so a value's position in
    // the row is its field's position in the table. Callers below replace single columns by that
    // position.
    ValueList out;
    for (const auto& field : table.fields) out.push_back(field.default_value);
    // Column 0 holds the id, so the table must declare at least one field. The caller passes the
    // finished id, such as "troops7".
    out[0] = Value::string(id);
    return out;
}

// The n entries are equal copies, so a full list costs its length without needing n distinct
// targets.
Value repeated(std::size_t n, const Value& entry) { return Value::list(ValueList(n, entry)); }

// Every table at its row limit, the list columns full.
void fill_tables(morva::world::BlockConfig& rpg, morva::world::BlockConfig& abilities) {
    const auto& tables = rpg.descriptor.tables;
    // One row list per declared table, in the same order: table_rows[t] belongs to tables[t]. The
    // assignment also discards any rows the config held before.
    rpg.table_rows.assign(tables.size(), {});
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (std::uint64_t r = 0; r < tables[t].max_rows; ++r) {
            // Ids are the table's name and the row number from 0, so 64 heroes run from heroes0 to
            // heroes63. Entries below such as "enemies1" and "troops1" rely on this form.
            ValueList v = row(tables[t], tables[t].name + std::to_string(r));
            // The column numbers below follow the field order of the table's declaration. A field
            // inserted ahead of one of them shifts it, and the list then lands in another column.
            // Tables with no branch here keep their defaults apart from the id.
            if (tables[t].name == "heroes") {
                v[13] = repeated(32, Value::list({Value::integer(2), Value::string("skill1")}));
            } else if (tables[t].name == "enemies") {
                v[11] = repeated(16, Value::list({Value::string("item1"), Value::number(0.5)}));
                v[12] = repeated(16, Value::list({Value::string("skill1"), Value::integer(2),
                                                  Value::string("hp<30")}));
            } else if (tables[t].name == "skills") {
                // Wraps over the 32 status rows filled further down: skill row 33 names status1,
                // so no skill names a status past status31.
                v[8] = Value::string("status" + std::to_string(r % 32));
            } else if (tables[t].name == "troops") {
                v[1] = repeated(6, Value::list({Value::string("enemies1"), Value::number(0)}));
            } else if (tables[t].name == "encounters") {
                v[1] = repeated(16, Value::list({Value::string("troops1"), Value::integer(3)}));
            }
            rpg.table_rows[t].push_back(std::move(v));
        }
    }
    // Only the status table gets rows. The others still get an empty list each, which keeps the
    // row lists aligned with the tables.
    const auto& ability_tables = abilities.descriptor.tables;
    abilities.table_rows.assign(ability_tables.size(), {});
    for (std::size_t t = 0; t < ability_tables.size(); ++t) {
        if (ability_tables[t].name != "status") continue;
        for (std::uint64_t r = 0; r < ability_tables[t].max_rows; ++r)
            abilities.table_rows[t].push_back(row(ability_tables[t], "status" + std::to_string(r)));
    }
}

// Ids run from item0 to item(n - 1), so the "item1" in the enemies' lists exists once n is at
// least 2. The price equals the index, while the other values are the same for each item.
std::vector<dravo::package::ItemDef> items(std::size_t n) {
    std::vector<dravo::package::ItemDef> out;
    for (std::size_t i = 0; i < n; ++i) {
        auto item = dravo::package::default_item("item" + std::to_string(i));
        item.extra = {{"heal", DataValue(30.0)},
                      {"price", DataValue(static_cast<double>(i))},
                      {"stats", DataValue(dravo::package::DataMap{{"atk", DataValue(3.0)}})}};
        out.push_back(std::move(item));
    }
    return out;
}

// Held behind a pointer: the world is built in place and never moved.
using WorldBox = std::unique_ptr<base::Result<morva::world::World>>;

// The rpg and abilities blocks resolved with the rpg kit the way a game's are (so the kit finds
// its tables), their tables filled when asked.
WorldBox rpg_world(bool full_tables) {
    // Any step that fails from here on returns null, so the callers need a single check.
    auto manifest_text = dravo::package::parse_toml_value(
        "tovlen.toml",
        "name = \"Rpg\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n"
        "[blocks.rpg]\nversion = \"1\"\n[blocks.health]\nversion = \"1\"\n"
        "[blocks.abilities]\nversion = \"1\"\n");
    if (!manifest_text) return nullptr;
    auto manifest = dravo::package::read_manifest(*manifest_text);
    if (!manifest) return nullptr;
    std::vector<const morva::blocks::GenreKit*> kits;
    // Iterates by reference because the addresses are kept: a loop copy would leave each pointer
    // dangling after its pass.
    for (const morva::blocks::GenreKit& kit : morva::blocks::live_kits()) {
        if (kit.name == "rpg") kits.push_back(&kit);
    }
    auto resolved = morva::blocks::resolve_game_blocks(manifest->blocks, manifest->tables, kits);
    if (!resolved) return nullptr;
    // These point into resolved->configs, so the tables must be filled before that vector is moved
    // into the new world.
    morva::world::BlockConfig* rpg = nullptr;
    morva::world::BlockConfig* abilities = nullptr;
    for (morva::world::BlockConfig& config : resolved->configs) {
        if (config.descriptor.name == "rpg") rpg = &config;
        if (config.descriptor.name == "abilities") abilities = &config;
    }
    if (!rpg || !abilities) return nullptr;
    if (full_tables) fill_tables(*rpg, *abilities);
    auto world = std::make_unique<base::Result<morva::world::World>>(morva::world::new_world(
        {1, 30, 8, false}, std::move(resolved->configs), morva::physics::new_physics_world()));
    // The box itself is never null here, but the result in it may hold an error. Returning null
    // lets callers dereference twice without a second check.
    if (!*world) return nullptr;
    morva::blocks::install_block_world(**world);
    morva::world::set_items(**world, items(1000));
    // Comes after set_items, when the world already holds the 1,000 items.
    morva::kit_rpg::build_rpg_item_cache(**world);
    return world;
}

void refresh_unchanged(benchmark::State& state, bool full_tables) {
    WorldBox box = rpg_world(full_tables);
    if (!bench::check(state, box != nullptr, "no world")) return;
    morva::world::World& world = **box;
    // Untimed first refresh, so the database already exists when the timing starts. The world is
    // not stepped or edited afterwards, which leaves the timed refreshes nothing new to pick up.
    morva::kit_rpg::refresh_rpg_database(world);
    const auto before = morva::kit_rpg::rpg_database(world);
    for (auto _ : state) morva::kit_rpg::refresh_rpg_database(world);
    // Guards the figure's meaning: if a timed refresh left a database unequal to the one taken
    // before the loop, the benchmark reports "rebuilt".
    bench::check(state, morva::kit_rpg::rpg_database(world) == before, "rebuilt");
    bench::check(state, before->items.size() == 1000, "items");
}

void BM_RefreshUnchanged1000Items(benchmark::State& state) { refresh_unchanged(state, false); }
BENCHMARK(BM_RefreshUnchanged1000Items)->Unit(benchmark::kMicrosecond);

void BM_RefreshUnchangedFullTables(benchmark::State& state) { refresh_unchanged(state, true); }
BENCHMARK(BM_RefreshUnchangedFullTables)->Unit(benchmark::kMicrosecond);

void BM_BuildAtTableLimits(benchmark::State& state) {
    WorldBox box = rpg_world(true);
    if (!bench::check(state, box != nullptr, "no world")) return;
    std::size_t rows = 0;
    for (auto _ : state) {
        // The database is a local of the loop body, so its destruction is timed along with the
        // build.
        const morva::rpg::RpgDatabase db = morva::kit_rpg::build_rpg_database(**box);
        rows = db.heroes.size() + db.enemies.size() + db.skills.size() + db.troops.size() +
               db.encounters.size() + db.items.size() + db.statuses.size();
        benchmark::DoNotOptimize(rows);
    }
    // The sum is 1,928 rows, in the order heroes, enemies, skills, troops, encounters, items,
    // statuses. Changing a table's row limit or the item count in rpg_world means changing it here
    // too.
    bench::check(state, rows == 64 + 256 + 256 + 256 + 64 + 1000 + 32, "rows");
}
BENCHMARK(BM_BuildAtTableLimits)->Unit(benchmark::kMillisecond);

}  // namespace
