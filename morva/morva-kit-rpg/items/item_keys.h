#pragma once
// Small word tables and conversions of the kit's rows: which `[[items]]` keys are the item's
// own, stats by name, the non-zero stats written back, known skill ids, a map-event command's
// keys as texts for the scripts, and the kit's two requirement tests over a view, a block list
// and a whole game.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-schema/value.h"

namespace morva::kit_rpg {

/// False for the eleven role-playing keys of an `[[items]]` row ("kind", "slot", "stats",
/// "heal", "mp", "revive", "skill", "price", "battle", "field", "tradeable"), true otherwise.
bool is_foreign_item_key(std::string_view key);

/// Stores `value` in the stat "hp", "mp", "atk", "def", "mag" or "spd"; any other name
/// changes nothing.
void set_stat_by_name(rpg::StatSix& stats, std::string_view name, std::int64_t value);

/// The non-zero stats by name, in the order hp, mp, atk, def, mag, spd.
std::vector<std::pair<std::string, double>> nonzero_item_stats(const rpg::StatSix& stats);

/// Whether a skill id is "attack", "defend" or the first text of some `[[skills]]` row.
bool is_known_skill(std::span<const schema::ValueList> rows, std::string_view id);

/// A command's (key, value) pairs as (key, text), "cmd" left out: booleans as "true" or
/// "false", numbers as their shortest text, texts as they are, anything else empty.
std::vector<std::pair<std::string, std::string>> command_args_text(
    const dravo::package::DataMap& pairs);

/// The "Maps" requirement: the view is the top-down "2d-top" (view code 2).
bool needs_top_down(std::uint8_t view);

/// The "Database" requirement: some block of the game is named exactly "rpg".
bool uses_rpg_block(std::span<const dravo::package::BlockPin> blocks);

/// The two requirements as the kit record's tests of a game: `needs_top_down` of the
/// manifest's view and `uses_rpg_block` of its blocks.
bool maps_requirement_met(const dravo::package::Package& package);
bool database_requirement_met(const dravo::package::Package& package);

}  // namespace morva::kit_rpg
