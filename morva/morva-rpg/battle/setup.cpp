/*
 * Turns database rows and party members into the fighters, bag, skills and statuses a battle
 * starts with. Both setup functions resolve ids up front and store the rows found in their result,
 * so the round code works from the fighters' own lists. An unknown enemy makes the whole troop
 * fail, while unknown heroes, items and skills are just left out. The last two functions read the
 * results back out of a battle.
 */
#include "morva/morva-rpg/battle/setup.h"

#include <fmt/format.h>

#include <algorithm>

namespace morva::rpg {
namespace {

Fighter enemy_fighter(const EnemyRow& row, const RpgDatabase& db, float x) {
    Fighter f;
    f.id = row.id;
    f.name = row.name.empty() ? row.id : row.name;
    f.picture = row.battle_sprite;
    for (const EnemyActionRow& a : row.actions) {
        // An action whose skill is not found is dropped. An enemy may end up with no actions at
        // all, and then uses the plain attack on its turns.
        if (auto skill = skill_by_id(db, a.skill)) {
            f.actions.push_back(EnemyAction{a.skill, a.when, a.weight, std::move(*skill)});
        }
    }
    f.weak = row.weak;
    f.resist = row.resist;
    f.drops = row.drops;
    // The stats are read by position: HP, MP, attack, defence, magic, speed. Maximum HP is at
    // least 1, so each enemy starts out living.
    f.max_hp = std::max<std::int64_t>(row.stats[0], 1);
    f.max_mp = std::max<std::int64_t>(row.stats[1], 0);
    f.atk = std::max<std::int64_t>(row.stats[2], 0);
    f.def = std::max<std::int64_t>(row.stats[3], 0);
    f.mag = std::max<std::int64_t>(row.stats[4], 0);
    f.spd = std::max<std::int64_t>(row.stats[5], 0);
    f.hp = f.max_hp;
    f.mp = f.max_mp;
    f.xp = std::max<std::int64_t>(row.xp, 0);
    f.gold = std::max<std::int64_t>(row.gold, 0);
    f.x = x;
    return f;
}

Fighter hero_fighter(const PartyMember& member, const HeroRow& row, const RpgDatabase& db) {
    Fighter f;
    f.id = row.id;
    f.name = row.name;
    f.picture = row.portrait.empty() ? row.sprite : row.portrait;
    for (const std::string& id : hero_skills(member, db)) {
        if (auto skill = skill_by_id(db, id)) f.skills.push_back(std::move(*skill));
    }
    const HeroStats s = hero_stats(member, db);
    f.max_hp = s.max_hp;
    f.max_mp = s.max_mp;
    f.atk = s.atk;
    f.def = s.def;
    f.mag = s.mag;
    f.spd = s.spd;
    // Needs the maximums set above. HP beyond the current maximum is cut down to it, and a member
    // at 0 enters the battle fallen.
    f.hp = std::clamp<std::int64_t>(member.hp, 0, f.max_hp);
    f.mp = std::clamp<std::int64_t>(member.mp, 0, f.max_mp);
    return f;
}

}  // namespace

std::expected<TroopSetup, std::string> troop_setup(const RpgDatabase& db, std::string_view troop) {
    const TroopRow* row = rpg_row_by_id(db, troop);
    if (!row) return std::unexpected(fmt::format("no troop \"{}\"", troop));
    if (row->members.empty()) {
        return std::unexpected(fmt::format("troop \"{}\" has no members", troop));
    }
    const std::size_t n = row->members.size();
    // One place other than 0 makes the whole troop count as placed, and members left at 0 then
    // stand in the middle.
    const bool placed = std::any_of(row->members.begin(), row->members.end(),
                                    [](const TroopMember& m) { return m.x != 0.0f; });
    TroopSetup out{std::string(troop), {}, row->background};
    for (std::size_t i = 0; i < n; ++i) {
        const TroopMember& member = row->members[i];
        const EnemyRow* enemy = enemy_row(db, member.enemy);
        if (!enemy) {
            return std::unexpected(
                fmt::format("troop \"{}\" names no enemy \"{}\"", troop, member.enemy));
        }
        float x = 0.0f;
        if (placed) {
            // A NaN place counts as the middle.
            x = member.x == member.x ? std::clamp(member.x, -1.0f, 1.0f) : 0.0f;
        } else if (n > 1) {
            // Spreads the members evenly from -0.7 to 0.7: three stand at -0.7, 0 and 0.7. A lone
            // member keeps 0, which also avoids dividing by n - 1 = 0.
            x = static_cast<float>(i) * 1.4f / static_cast<float>(n - 1) - 0.7f;
        }
        out.enemies.push_back(enemy_fighter(*enemy, db, x));
    }
    return out;
}

HeroSetup hero_setup(const Party& party, const RpgDatabase& db,
                     const std::vector<ItemCount>& holdings) {
    HeroSetup out;
    for (const PartyMember& member : party) {
        // A skipped member leaves no gap, so hero slots can differ from party positions. Whoever
        // writes the pairs of hero_hp_mp back must allow for that.
        if (const HeroRow* row = hero_row(db, member.id)) {
            out.heroes.push_back(hero_fighter(member, *row, db));
        }
    }
    for (const auto& [id, count] : holdings) {
        if (count <= 0) continue;
        const ItemRow* row = item_row(db, id);
        if (row && row->battle) out.bag.push_back(BattleItem{*row, count});
    }
    // Goes over the finished bag, so only skills of items that can be used are gathered; two items
    // with the same skill add it twice.
    for (const BattleItem& item : out.bag) {
        if (item.row.skill.empty()) continue;
        if (auto skill = skill_by_id(db, item.row.skill)) out.item_skills.push_back(*skill);
    }
    // add_status searches this table before the built-in statuses.
    out.status_table = db.statuses;
    return out;
}

std::vector<std::pair<std::int64_t, std::int64_t>> hero_hp_mp(const Battle& battle) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const Fighter& f : battle.heroes) out.emplace_back(f.hp, f.mp);
    return out;
}

std::vector<std::pair<std::string, std::uint64_t>> used_item_counts(const Battle& battle) {
    // std::map<std::string> already orders its keys by their bytes.
    return {battle.used_items.begin(), battle.used_items.end()};
}

}  // namespace morva::rpg
