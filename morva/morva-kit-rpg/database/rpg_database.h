#pragma once
// The game's role-playing database in a running world: built from the rpg block's five tables,
// the world's item definitions and the abilities block's status table, kept in a world
// resource with a copy of everything it was built from, and shared by reference. A refresh
// rebuilds it only when the items or those tables changed; between two refreshes every reader
// gets the same copy, and a reader that finds it stale gets a private fresh build.

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "dravo/dravo-package/item_def.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-schema/value.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

using DatabaseTables = std::array<std::vector<schema::ValueList>, database_table_count>;

/// The world's cached database and what it was built from.
struct RpgDatabaseCache {
    std::vector<dravo::package::ItemDef> items;
    DatabaseTables tables;
    std::shared_ptr<const rpg::RpgDatabase> database;
};

/// A new database from the world as it is now. Never fails: missing tables read as empty,
/// values of other types as the fallbacks.
rpg::RpgDatabase build_rpg_database(const world::World& world);

/// Makes the cache current: nothing while its items and tables equal the world's, else a new
/// build stored with copies of them.
void refresh_rpg_database(world::World& world);

/// The cached database while it is current, else a fresh build that is not stored.
std::shared_ptr<const rpg::RpgDatabase> rpg_database(const world::World& world);

/// The six stats of a hero or enemy row record as hp, mp, atk, def, mag, spd.
template <class Row>
rpg::StatSix stats_of(const Row& row) {
    return {row.hp, row.mp, row.atk, row.def, row.mag, row.spd};
}

}  // namespace morva::kit_rpg
