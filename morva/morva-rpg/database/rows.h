#pragma once
// The rows of the role-playing database as the rules read them: heroes, enemies, skills,
// items, troops, encounters and the game's own battle statuses. The kit fills them from the
// game's tables; the rules only read them. Rows are found by exact id, first row first.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morva::rpg {

/// What a skill or item aims at; the numbers travel on the battle screen.
enum class TargetKind : std::uint8_t { Enemy = 0, Enemies = 1, Ally = 2, Allies = 3, Me = 4 };

/// How a skill works: the numbers are the skills table's kinds in order.
enum class SkillKind : std::uint8_t { Physical = 0, Magic = 1, Heal = 2, Status = 3 };

/// The `when` of an enemy action.
struct ActionRule {
    enum class Kind : std::uint8_t { Always, HpBelow, HpAbove, TurnAtLeast, Every };
    Kind kind = Kind::Always;
    /// The rule's number: a percent (0 to 255) or a round count.
    std::uint32_t number = 0;
    bool operator==(const ActionRule&) const = default;
};

/// One skill of the skills table, or a built-in one.
struct SkillRow {
    std::string id, name, description, element, status, effect, hook;
    /// MP the skill costs.
    std::int64_t cost = 0;
    std::int64_t power = 0;
    /// Rounds a status it puts on lasts, at least 1.
    std::uint32_t turns = 1;
    bool revive = false;
    SkillKind kind = SkillKind::Physical;
    TargetKind target = TargetKind::Enemy;
    /// Percent chance of its status, 0 to 100.
    double chance = 100;
    bool operator==(const SkillRow&) const = default;
};

/// A battle status: every number and flag at its neutral value unless the definition sets it.
struct StatusDef {
    std::string name, label;
    /// Factor on the fighter's speed in the turn order.
    double speed = 1;
    /// Factor on damage the fighter deals.
    double dealt = 1;
    /// Factor on damage the fighter takes.
    double taken = 1;
    /// HP lost at each round's end.
    std::int64_t damage = 0;
    /// Share of `max_hp` lost at each round's end.
    double share = 0;
    /// HP regained at each round's end.
    std::int64_t regen = 0;
    /// The fighter loses its turns.
    bool skip = false;
    /// The status ends when the fighter is hit.
    bool wake_on_hit = false;
    bool operator==(const StatusDef&) const = default;
};

/// The six stats in their fixed order hp, mp, atk, def, mag, spd.
using StatSix = std::array<std::int64_t, 6>;

/// One learn entry of a hero: the level it is learned at and the skill id.
struct LearnEntry {
    std::uint32_t level = 1;
    std::string skill;
    bool operator==(const LearnEntry&) const = default;
};

/// One row of the heroes table.
struct HeroRow {
    std::string id, name, sprite, portrait;
    /// Start level, at least 1.
    std::uint32_t level = 1;
    /// Base stats at the start level.
    StatSix base{};
    /// Per-level increments.
    StatSix growth{};
    /// Experience curve factor.
    double curve = 1;
    std::vector<LearnEntry> skills;
    /// Start gear: weapon, armor, accessory (item ids, empty for none).
    std::array<std::string, 3> equip;
    bool operator==(const HeroRow&) const = default;
};

/// One item row with its role-playing fields.
struct ItemRow {
    std::string id, name;
    /// 0 consumable, 1 weapon, 2 armor, 3 accessory, 4 key.
    std::uint8_t kind = 0;
    /// Stats added while worn, in the order hp, mp, atk, def, mag, spd.
    StatSix stats{};
    /// HP the item restores.
    std::int64_t heal = 0;
    /// MP the item restores.
    std::int64_t mp = 0;
    bool revive = false;
    /// The skill the item casts; empty for none.
    std::string skill;
    std::int64_t price = 0;
    bool battle = false;
    bool field = false;
    bool tradeable = false;
    bool operator==(const ItemRow&) const = default;
};

/// One drop of an enemy: item id and its chance, a share from 0 to 1.
struct Drop {
    std::string item;
    double chance = 0;
    bool operator==(const Drop&) const = default;
};

/// One action of an enemy row, its rule already parsed.
struct EnemyActionRow {
    std::string skill;
    std::uint32_t weight = 0;
    ActionRule when;
    bool operator==(const EnemyActionRow&) const = default;
};

/// One row of the enemies table.
struct EnemyRow {
    std::string id;
    /// Shown name; empty means the id.
    std::string name;
    std::string battle_sprite;
    /// hp, mp, atk, def, mag, spd.
    StatSix stats{20, 0, 8, 4, 4, 4};
    std::int64_t xp = 0, gold = 0;
    std::vector<Drop> drops;
    std::vector<EnemyActionRow> actions;
    std::vector<std::string> weak, resist;
    bool operator==(const EnemyRow&) const = default;
};

/// One member of a troop: the enemy id and its place on the screen (-1 left to 1 right).
struct TroopMember {
    std::string enemy;
    float x = 0;
    bool operator==(const TroopMember&) const = default;
};

/// One row of the troops table.
struct TroopRow {
    std::string id;
    std::vector<TroopMember> members;
    std::string background;
    bool operator==(const TroopRow&) const = default;
};

/// One weighted troop of an encounters row.
struct WeightedTroop {
    std::string troop;
    std::uint32_t weight = 0;
    bool operator==(const WeightedTroop&) const = default;
};

/// One row of the encounters table.
struct EncounterRow {
    std::string id;
    std::vector<WeightedTroop> troops;
    /// Steps between battles on average; 0 means the rpg block's setting.
    std::uint32_t steps = 0;
    bool operator==(const EncounterRow&) const = default;
};

/// The game's role-playing tables.
struct RpgDatabase {
    std::vector<HeroRow> heroes;
    std::vector<EnemyRow> enemies;
    std::vector<SkillRow> skills;
    std::vector<ItemRow> items;
    std::vector<TroopRow> troops;
    std::vector<EncounterRow> encounters;
    /// The game's own battle statuses, in table order.
    std::vector<StatusDef> statuses;
    bool operator==(const RpgDatabase&) const = default;
};

/// The row with the id, first one first, or null.
const HeroRow* hero_row(const RpgDatabase& db, std::string_view id);
const ItemRow* item_row(const RpgDatabase& db, std::string_view id);
const EnemyRow* enemy_row(const RpgDatabase& db, std::string_view id);
const TroopRow* rpg_row_by_id(const RpgDatabase& db, std::string_view id);
const EncounterRow* encounter_row(const RpgDatabase& db, std::string_view id);

/// The built-in attack: physical, power 100, aimed at one enemy.
const SkillRow& attack_skill();
/// The built-in defend: the user guards until the round ends.
const SkillRow& defend_skill();

/// The skills row with the id; else the built-in attack or defend for "attack" and "defend";
/// else none.
std::optional<SkillRow> skill_by_id(const RpgDatabase& db, std::string_view id);

/// "consumable" 0, "weapon" 1, "armor" 2, "accessory" 3, "key" 4; any other text none.
std::optional<std::uint8_t> item_kind_from_text(std::string_view text);
/// "weapon" 0, "armor" 1, "accessory" 2; any other text none.
std::optional<std::uint8_t> slot_from_text(std::string_view text);
/// "physical", "magic", "heal", "status"; any other text none.
std::optional<SkillKind> skill_kind_from_text(std::string_view text);
/// "enemy", "enemies", "ally", "allies", "self"; any other text none.
std::optional<TargetKind> target_kind_from_text(std::string_view text);

/// An enemy action's rule from its text ("", "hp<N", "hp>N", "turn>=N", "every:N"), or none
/// when the text is no rule.
std::optional<ActionRule> parse_action_rule(std::string_view text);

}  // namespace morva::rpg
