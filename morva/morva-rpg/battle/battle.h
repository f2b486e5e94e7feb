#pragma once
// The running turn-based battle of one player: its fighters, the commands chosen for the coming
// round, the turn queue, the stop for a script, the outcome and its SplitMix64 state. The
// events a battle logs are its only output; the same seed and commands give the same battle.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-rpg/database/rows.h"

namespace morva::rpg {

enum class Side : std::uint8_t { Hero, Enemy };

/// A fighter of a battle: its side and its slot in that side's list.
struct FighterRef {
    Side side = Side::Hero;
    std::uint32_t slot = 0;
    bool operator==(const FighterRef&) const = default;
};

/// A status in force on a fighter and its turns left.
struct ActiveStatus {
    StatusDef def;
    std::uint32_t turns = 0;
    bool operator==(const ActiveStatus&) const = default;
};

/// One action of an enemy with its resolved skill.
struct EnemyAction {
    std::string skill;
    ActionRule when;
    std::uint32_t weight = 0;
    SkillRow row;
    bool operator==(const EnemyAction&) const = default;
};

/// A hero or an enemy in a battle; `hp` at or below 0 means fallen.
struct Fighter {
    std::string id, name, picture;
    std::vector<ActiveStatus> statuses;
    /// A hero's learned skills.
    std::vector<SkillRow> skills;
    /// An enemy's actions.
    std::vector<EnemyAction> actions;
    std::vector<std::string> weak, resist;
    std::vector<Drop> drops;
    /// At least 1.
    std::int64_t max_hp = 1;
    std::int64_t max_mp = 0, atk = 0, def = 0, mag = 0, spd = 0;
    std::int64_t hp = 0, mp = 0;
    /// An enemy's rewards.
    std::int64_t xp = 0, gold = 0;
    /// Place on the battle screen, -1 left to 1 right.
    float x = 0;
    /// Defend is in force until the round ends.
    bool defending = false;
    bool operator==(const Fighter&) const = default;
};

/// An item the player can use in the battle and how many are held (at least 1 at setup).
struct BattleItem {
    ItemRow row;
    std::int64_t count = 0;
    bool operator==(const BattleItem&) const = default;
};

/// What a hero's skill or item aims at.
struct PickTarget {
    enum class Kind : std::uint8_t { Enemy, Hero, All, Me };
    Kind kind = Kind::Me;
    std::uint32_t slot = 0;
    bool operator==(const PickTarget&) const = default;
};

/// A hero's command for the coming round.
struct Pick {
    enum class Kind : std::uint8_t { Attack, Skill, Item, Defend, Flee };
    Kind kind = Kind::Defend;
    /// The enemy slot of an attack.
    std::uint32_t enemy = 0;
    /// The skill or item id.
    std::string id;
    PickTarget target;
    bool operator==(const Pick&) const = default;
};

/// A running round's stop for a script.
struct HookRequest {
    enum class Kind : std::uint8_t { SkillHook, EnemyTurn };
    Kind kind = Kind::SkillHook;
    /// SkillHook: the user and the targets hit, in order.
    FighterRef user;
    std::string hook, skill;
    std::vector<FighterRef> targets;
    /// EnemyTurn: the enemy's id and slot.
    std::string enemy;
    std::uint32_t enemy_slot = 0;
    bool operator==(const HookRequest&) const = default;
};

/// How a battle was decided.
struct BattleOutcome {
    enum class Kind : std::uint8_t { Won, Fled, Lost };
    Kind kind = Kind::Won;
    /// Won: the drops in the order rolled and the summed rewards.
    std::vector<std::string> drops;
    std::int64_t xp = 0, gold = 0;
    bool operator==(const BattleOutcome&) const = default;
};

/// A script's answer to an enemy turn: the skill and the aim.
struct EnemyOrder {
    std::string skill;
    std::optional<FighterRef> target;
    bool operator==(const EnemyOrder&) const = default;
};

/// One step of a resolved round.
struct BattleEvent {
    enum class Kind : std::uint8_t {
        RoundStart,
        Act,
        Damage,
        Heal,
        Mp,
        Miss,
        Status,
        Fell,
        Revived,
        Defend,
        Skip,
        Flee,
        Text,
        RoundEnd
    };
    Kind kind = Kind::Text;
    /// The fighter concerned (who or target).
    FighterRef who;
    /// Act: the skill or item name; Status, Skip: the status name; Text: the text.
    std::string name;
    /// Act: the skill id, effect picture and element.
    std::string skill, effect, element;
    /// Damage, Heal: the amount; RoundStart, RoundEnd: the round.
    std::int64_t amount = 0;
    /// Damage, Heal, Revived: HP after; Mp: MP after.
    std::int64_t value = 0;
    /// Act: item; Damage: crit, weak, resist; Status: on; Flee: ok.
    bool flag = false, weak = false, resist = false;
    bool operator==(const BattleEvent&) const = default;
};

using BattleEvents = std::vector<BattleEvent>;

/// Where the turn queue stands.
enum class QueueState : std::uint8_t { Choosing, Running, Ended };

/// One player's battle.
struct Battle {
    std::optional<HookRequest> pending;
    std::vector<Fighter> heroes, enemies;
    std::vector<BattleItem> bag;
    std::vector<SkillRow> item_skills;
    std::vector<StatusDef> status_table;
    std::vector<std::string> scripted_enemies;
    bool can_flee = true;
    /// One per hero slot.
    std::vector<std::optional<Pick>> picks;
    std::string troop, background;
    QueueState queue = QueueState::Choosing;
    /// The fighters still to act this round, front first, while `Running`.
    std::deque<FighterRef> running;
    std::optional<BattleOutcome> outcome;
    std::uint64_t rng = 0;
    std::set<std::uint32_t> asked;
    std::map<std::uint32_t, EnemyOrder> orders;
    std::map<std::string, std::uint64_t> used_items;
    std::uint32_t round = 1;
    std::uint32_t flee_attempts = 0;
    bool flee = false;
    bool operator==(const Battle&) const = default;
};

/// What `choose_pick` answers; the refusals carry their fixed numbers.
enum class PickAnswer : std::uint8_t {
    not_now = 0,
    no_such_hero = 1,
    cant_act = 2,
    unknown_skill = 3,
    not_enough_mp = 4,
    none_left = 5,
    bad_target = 6,
    cant_flee = 7,
    accepted = 8
};

}  // namespace morva::rpg
