#pragma once
// The two records a battle starts from: the enemy side built from one troop row and the
// player's side built from the party, the items held and the database; and the two lists read
// back from a finished battle. Setup only reads; a failed setup leaves no trace.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-rpg/battle/battle.h"
#include "morva/morva-rpg/party/party.h"

namespace morva::rpg {

/// The enemy side: the troop asked for, one fighter per member, the background.
struct TroopSetup {
    std::string troop;
    std::vector<Fighter> enemies;
    std::string background;
};

/// The player's side: the heroes with rows, the usable items, their skills and the game's own
/// statuses.
struct HeroSetup {
    std::vector<Fighter> heroes;
    std::vector<BattleItem> bag;
    std::vector<SkillRow> item_skills;
    std::vector<StatusDef> status_table;
};

/// An (item id, count) pair.
using ItemCount = std::pair<std::string, std::int64_t>;

/// The enemy side, or "no troop "{}"", "troop "{}" has no members", "troop "{}" names no
/// enemy "{}"".
std::expected<TroopSetup, std::string> troop_setup(const RpgDatabase& db, std::string_view troop);

/// The player's side; heroes without rows and items without rows or the battle flag are left
/// out. Never fails.
HeroSetup hero_setup(const Party& party, const RpgDatabase& db,
                     const std::vector<ItemCount>& holdings);

/// Each hero fighter's (hp, mp), in fighter order.
std::vector<std::pair<std::int64_t, std::int64_t>> hero_hp_mp(const Battle& battle);

/// The items used up, in ascending byte order of their ids.
std::vector<std::pair<std::string, std::uint64_t>> used_item_counts(const Battle& battle);

}  // namespace morva::rpg
