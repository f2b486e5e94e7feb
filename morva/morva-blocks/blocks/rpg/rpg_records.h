#pragma once
// The rpg block's records: the rows of its five database tables (with the records their entry
// columns hold) and its events' payloads, each a struct with its one field table, from which
// the declaration's columns or parameters, the defaults and the reads all come. The member
// initialisers are the defaults. A column that holds a record or a list of records keeps its
// items as values, each entry read through its own record (`read_entry`).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A hero's stat increments per level (the `growth` column).
struct HeroGrowth {
    std::int64_t hp = 5, mp = 1, atk = 2, def = 1, mag = 1, spd = 1;
    bool operator==(const HeroGrowth&) const = default;
    static const FieldTable<HeroGrowth>& table();
};

/// One skill a hero learns, and at which level.
struct HeroLearn {
    std::int64_t level = 1;
    std::string skill;
    bool operator==(const HeroLearn&) const = default;
    static const FieldTable<HeroLearn>& table();
};

/// A hero's start gear (item ids, empty for none).
struct HeroEquip {
    std::string weapon, armor, accessory;
    bool operator==(const HeroEquip&) const = default;
    static const FieldTable<HeroEquip>& table();
};

/// A `[[heroes]]` row.
struct HeroRowRecord {
    std::string id, name, sprite, portrait;
    std::int64_t level = 1;
    /// Base stats at the start level.
    std::int64_t hp = 30, mp = 0, atk = 10, def = 5, mag = 5, spd = 5;
    /// A `HeroGrowth` record's values.
    schema::ValueList growth = record_values(HeroGrowth{});
    double curve = 1;
    /// `HeroLearn` entries.
    schema::ValueList skills;
    /// A `HeroEquip` record's values.
    schema::ValueList equip = record_values(HeroEquip{});
    bool operator==(const HeroRowRecord&) const = default;
    static const FieldTable<HeroRowRecord>& table();
};

/// One item an enemy may drop, and its chance.
struct EnemyDrop {
    std::string item;
    double chance = 1;
    bool operator==(const EnemyDrop&) const = default;
    static const FieldTable<EnemyDrop>& table();
};

/// One skill an enemy may use: its weight among the others and its rule ("", "hp<30", ...).
struct EnemyAction {
    std::string skill;
    std::int64_t weight = 1;
    std::string when;
    bool operator==(const EnemyAction&) const = default;
    static const FieldTable<EnemyAction>& table();
};

/// An `[[enemies]]` row.
struct EnemyRowRecord {
    std::string id, name, battle_sprite;
    std::int64_t hp = 20, mp = 0, atk = 8, def = 4, mag = 4, spd = 4;
    std::int64_t xp = 0, gold = 0;
    /// `EnemyDrop` entries.
    schema::ValueList drops;
    /// `EnemyAction` entries.
    schema::ValueList actions;
    std::vector<std::string> weak, resist;
    bool operator==(const EnemyRowRecord&) const = default;
    static const FieldTable<EnemyRowRecord>& table();
};

/// A `[[skills]]` row; `target` and `kind` are their variants' names.
struct SkillRowRecord {
    std::string id, name, description;
    std::string target = "enemy";
    std::int64_t cost = 0, power = 10;
    std::string kind = "physical";
    std::string element, status;
    std::int64_t chance = 100, turns = 3;
    bool revive = false;
    std::string effect, hook;
    bool operator==(const SkillRowRecord&) const = default;
    static const FieldTable<SkillRowRecord>& table();
};

/// One enemy of a troop and where it stands (-1 to 1 across the screen).
struct TroopMemberRecord {
    std::string enemy;
    double x = 0;
    bool operator==(const TroopMemberRecord&) const = default;
    static const FieldTable<TroopMemberRecord>& table();
};

/// A `[[troops]]` row.
struct TroopRowRecord {
    std::string id;
    /// `TroopMemberRecord` entries.
    schema::ValueList members;
    std::string background;
    bool operator==(const TroopRowRecord&) const = default;
    static const FieldTable<TroopRowRecord>& table();
};

/// One troop an encounter may pick, and its weight among the others.
struct EncounterTroop {
    std::string troop;
    std::int64_t weight = 1;
    bool operator==(const EncounterTroop&) const = default;
    static const FieldTable<EncounterTroop>& table();
};

/// An `[[encounters]]` row.
struct EncounterRowRecord {
    std::string id;
    /// `EncounterTroop` entries.
    schema::ValueList troops;
    std::int64_t steps = 0;
    bool operator==(const EncounterRowRecord&) const = default;
    static const FieldTable<EncounterRowRecord>& table();
};

/// An entry of a record column read as its record: a value that is no list reads as the
/// defaults.
template <typename R>
R read_entry(const schema::Value& entry) {
    const schema::ValueList* fields = entry.as_list();
    return read_record<R>(fields ? std::span<const schema::Value>(*fields)
                                 : std::span<const schema::Value>());
}

/// `BattleStarted`: the troop a player's battle is against.
struct RpgBattleStarted {
    std::optional<ScriptId> player;
    std::string troop;
    static const FieldTable<RpgBattleStarted>& table();
};

/// `RoundEnded`: the battle round that ended.
struct RpgRoundEnded {
    std::optional<ScriptId> player;
    std::int64_t round = 1;
    static const FieldTable<RpgRoundEnded>& table();
};

/// `SkillHook`: a skill's script hook, its user and targets.
struct RpgSkillHook {
    std::optional<ScriptId> player;
    std::string skill, hook, user;
    std::vector<std::string> targets;
    static const FieldTable<RpgSkillHook>& table();
};

/// `EnemyTurn`: the enemy whose turn a script watches.
struct RpgEnemyTurn {
    std::optional<ScriptId> player;
    std::int64_t slot = 0;
    std::string enemy;
    static const FieldTable<RpgEnemyTurn>& table();
};

/// `BattleEnded`: how a player's battle ended.
struct RpgBattleEnded {
    std::optional<ScriptId> player;
    std::string outcome;
    static const FieldTable<RpgBattleEnded>& table();
};

/// `LevelUp`: the level a hero reached.
struct RpgLevelUp {
    std::optional<ScriptId> player;
    std::string hero;
    std::int64_t level = 1;
    static const FieldTable<RpgLevelUp>& table();
};

/// `EventStarted`: the map event whose page started.
struct RpgEventStarted {
    std::optional<ScriptId> player;
    std::string map, event;
    static const FieldTable<RpgEventStarted>& table();
};

/// `AdventureLoaded`: a player's saved adventure came back, with notes on what changed.
struct RpgAdventureLoaded {
    std::optional<ScriptId> player;
    std::vector<std::string> notes;
    static const FieldTable<RpgAdventureLoaded>& table();
};

/// `Command`: a map event's script command, its keys and values side by side.
struct RpgCommand {
    std::optional<ScriptId> player;
    std::string name;
    std::vector<std::string> keys, values;
    static const FieldTable<RpgCommand>& table();
};

}  // namespace morva::blocks
