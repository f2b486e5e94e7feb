#pragma once
// Everything that changes a fighter's HP, MP or defence: an action with a skill, a hero's
// item, a script's command, and the primitives that log the battle's events. Amounts
// saturate at the 64-bit limits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-rpg/battle/battle.h"

namespace morva::rpg {

/// One damage application.
struct Hit {
    std::int64_t amount = 0;
    bool crit = false, weak = false, resist = false;
};

/// A script's command during a battle.
struct ScriptCommand {
    enum class Kind : std::uint8_t { Damage, Heal, Mp, Status, Say };
    Kind kind = Kind::Say;
    FighterRef target;
    std::int64_t amount = 0;
    bool revive = false;
    /// Status: the name; Say: the text.
    std::string text;
    std::uint32_t turns = 0;
};

/// One fighter acts with a skill; `target` none lets the target kind decide; `free` skips the
/// cost; an item name shows in place of the skill's and marks the action as an item's.
std::optional<HookRequest> apply_battle_action(Battle& battle, FighterRef user,
                                               const SkillRow& skill,
                                               std::optional<FighterRef> target, bool free,
                                               const std::string* item_name, BattleEvents& events);

/// A hero's item command.
std::optional<HookRequest> use_battle_item(Battle& battle, std::uint32_t hero,
                                           const std::string& item, const PickTarget& target,
                                           BattleEvents& events);

void damage_fighter(Battle& battle, FighterRef target, const Hit& hit, bool from_status,
                    BattleEvents& events);
void heal_fighter(Battle& battle, FighterRef target, std::int64_t amount, BattleEvents& events);
void revive_fighter(Battle& battle, FighterRef target, std::int64_t amount, BattleEvents& events);
void change_mp(Battle& battle, FighterRef target, std::int64_t delta, BattleEvents& events);

/// Takes one from the first bag entry with the id and counts it used.
void consume_item(Battle& battle, std::string_view item);

/// Carries a script's command out; a target outside its side is ignored.
BattleEvents apply_script_command(Battle& battle, const ScriptCommand& command);

}  // namespace morva::rpg
