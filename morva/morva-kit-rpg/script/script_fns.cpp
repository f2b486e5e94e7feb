/*
 * Turns script arguments into calls on travel, battles, inns, flags and variables. Optional
 * arguments that are absent or of the wrong type fall back to defaults, while a bad player,
 * facing, fighter, troop or name comes back as an error text. Calls that the game's state merely
 * refuses, such as a battle order outside a battle, answer false. Flags and variables share one
 * adventure record per player: reads go through record_of and create nothing, writes create the
 * record on first use. The two watch functions only note names, and drop_handled_command_warnings
 * later uses the command names to filter warnings.
 */
#include "morva/morva-kit-rpg/script/script_fns.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "lib/base/text.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-kit-rpg/battles/battle_reply.h"
#include "morva/morva-kit-rpg/book/script_command_warning.h"
#include "morva/morva-kit-rpg/battles/battle_start.h"
#include "morva/morva-kit-rpg/battles/fighter_text.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-rpg/adventure/flags.h"
#include "morva/morva-rpg/battle/round.h"
#include "morva/morva-rpg/database/numbers.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"

namespace morva::kit_rpg {

namespace {

using schema::Value;

// A missing argument and one that isn't an integer look the same to the caller: both give the
// fallback, with no error.
std::int64_t int_arg(std::span<const Value> args, std::size_t index, std::int64_t fallback) {
    if (index >= args.size()) return fallback;
    const std::int64_t* n = args[index].as_int();
    return n ? *n : fallback;
}

bool bool_arg(std::span<const Value> args, std::size_t index, bool fallback) {
    if (index >= args.size()) return fallback;
    const bool* on = args[index].as_bool();
    return on ? *on : fallback;
}

// Clamps into the unsigned 32-bit range before the cast, since a bare cast would wrap: -5 becomes
// 0 and 5000000000 becomes 4294967295.
std::uint32_t count_arg(std::span<const Value> args, std::size_t index) {
    const std::int64_t n = int_arg(args, index, 0);
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Keeps the low 32 bits and reads them as signed, so out-of-range values wrap instead of clamping:
// 4294967297 becomes 1 and 2147483648 becomes -2147483648. Going through unsigned types makes each
// step a plain modulo.
std::int32_t low_bits(std::int64_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(n)));
}

// An omitted facing means down. The numbers are passed on to run_travel as they are, so their
// order can't be changed here alone; other text gives no value and becomes the caller's error.
std::optional<std::uint8_t> facing_of(std::string_view text) {
    if (text.empty() || text == "down") return 0;
    if (text == "up") return 1;
    if (text == "left") return 2;
    if (text == "right") return 3;
    return std::nullopt;
}

// Reads the fighter at argument 1, builds the effect and applies it to the player's battle.
BlockCallResult battle_effect(world::World& world, const ValueList& args,
                              rpg::ScriptCommand::Kind kind) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    BattleEffect effect;
    effect.kind = kind;
    // The argument layout depends on the kind. Say has its text at 1 and no target; the others
    // have a fighter at 1, followed by status name and turns for Status, or by an amount for
    // Damage and Heal.
    if (kind == rpg::ScriptCommand::Kind::Say) {
        effect.text = blocks::arg_text(args, 1);
    } else {
        auto target = parse_fighter(args, 1);
        if (!target) return std::unexpected(target.error());
        effect.target = *target;
        if (kind == rpg::ScriptCommand::Kind::Status) {
            effect.text = blocks::arg_text(args, 2);
            effect.turns = count_arg(args, 3);
        } else {
            effect.amount = int_arg(args, 2, 0);
            // Argument 3 is read as the revive switch for Heal only, so passing true to a damage
            // call has no effect.
            effect.revive = kind == rpg::ScriptCommand::Kind::Heal && bool_arg(args, 3, false);
        }
    }
    // A well-formed effect that isn't applied answers false; errors are kept for arguments that
    // can't be read.
    return Value::boolean(apply_battle_effect(world, *player, effect));
}

// Looks up without inserting, so reading a flag or variable leaves no empty record behind. The
// pointer refers into the kit state and is meant for use within the call, before the records
// change.
const AdventureRecord* record_of(const world::World& world, ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return nullptr;
    const auto found = state->records.find(player);
    return found == state->records.end() ? nullptr : &found->second;
}

}  // namespace

BlockCallResult rpg_travel(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string map = blocks::arg_text(args, 1);
    const std::int32_t x = low_bits(int_arg(args, 2, 0));
    const std::int32_t y = low_bits(int_arg(args, 3, 0));
    const std::string facing_text = blocks::arg_text(args, 4);
    const auto facing = facing_of(facing_text);
    // Checked before the travel starts, so a misspelt facing moves nobody.
    if (!facing) {
        return std::unexpected(fmt::format(R"(facing {}: expected "down", "up", "left" or "right")",
                                           base::quoted(facing_text)));
    }
    // Travel works with the player's key, whereas scripts name the character entity, so the id is
    // translated here.
    const auto key = world::is_player(world, *player).second;
    // run_travel returns the reason when it refuses and nothing on success. That reason is the
    // error the script sees; success has no value.
    if (auto refused = run_travel(world, key, map, x, y, *facing)) {
        return std::unexpected(std::move(*refused));
    }
    return std::nullopt;
}

BlockCallResult rpg_map_of(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto phase = world::phase_of(world, *player);
    // A player without a phase gives an empty string rather than an error.
    return Value::string(phase ? phase->map : std::string());
}

BlockCallResult rpg_tile_of(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto tile = player_map_tile(world, *player);
    // With no tile the answer is the pair -1, -1, so the script gets two integers either way.
    return Value::list({Value::integer(tile ? tile->x : -1), Value::integer(tile ? tile->y : -1)});
}

BlockCallResult rpg_start_battle(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string troop = blocks::arg_text(args, 1);
    // An unknown troop id is an error, while a known troop whose battle doesn't start gives false
    // below. Without this check a typo would look like an ordinary refusal.
    if (!rpg::rpg_row_by_id(*rpg_database(world), troop)) {
        return std::unexpected(fmt::format("no [[troops]] row \"{}\"", troop));
    }
    const BattleOptions options{blocks::arg_text(args, 3), bool_arg(args, 2, true)};
    return Value::boolean(start_battle(world, *player, troop, options).has_value());
}

BlockCallResult rpg_in_battle(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(in_battle(world, *player));
}

BlockCallResult rpg_battle_damage(world::World& world, ValueList args) {
    return battle_effect(world, args, rpg::ScriptCommand::Kind::Damage);
}

BlockCallResult rpg_battle_heal(world::World& world, ValueList args) {
    return battle_effect(world, args, rpg::ScriptCommand::Kind::Heal);
}

BlockCallResult rpg_battle_status(world::World& world, ValueList args) {
    return battle_effect(world, args, rpg::ScriptCommand::Kind::Status);
}

BlockCallResult rpg_battle_text(world::World& world, ValueList args) {
    return battle_effect(world, args, rpg::ScriptCommand::Kind::Say);
}

BlockCallResult rpg_enemy_act(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::uint32_t slot = count_arg(args, 1);
    std::string skill = blocks::arg_text(args, 2);
    std::optional<rpg::FighterRef> target;
    // An empty target text leaves the order without a target. Anything else must parse as a
    // fighter, and that is tested before the battle check, so a malformed target is an error even
    // outside a battle.
    if (!blocks::arg_text(args, 3).empty()) {
        auto fighter = parse_fighter(args, 3);
        if (!fighter) return std::unexpected(fighter.error());
        target = *fighter;
    }
    // Must come before the lookup below, because at() throws when the player has no battle.
    if (!in_battle(world, *player)) return Value::boolean(false);
    PlayerBattle& battle = kit_state_mut(world).battles.at(*player);
    rpg::set_enemy_order(battle.battle, slot, std::move(skill), target);
    return Value::boolean(true);
}

BlockCallResult rpg_watch_enemy(world::World& world, ValueList args) {
    std::string enemy = blocks::arg_text(args, 0);
    std::vector<std::string>& watched = kit_state_mut(world).watched_enemies;
    // Each enemy is listed once however often scripts ask to watch it; the order is that of the
    // first request.
    if (std::ranges::find(watched, enemy) == watched.end()) watched.push_back(std::move(enemy));
    return std::nullopt;
}

BlockCallResult rpg_watch_command(world::World& world, ValueList args) {
    std::string command = blocks::arg_text(args, 0);
    // Kept in a resource of its own, apart from the kit state, and created by the first call.
    std::vector<std::string>& handled = world.store.resource_or_insert<ScriptCommands>().names;
    if (std::ranges::find(handled, command) == handled.end()) handled.push_back(std::move(command));
    return std::nullopt;
}

void drop_handled_command_warnings(dravo::package::Issues& warnings, const world::World& world) {
    const auto* handled = world.store.resource<ScriptCommands>();
    if (!handled) return;
    for (const std::string& name : handled->names) {
        // Warnings are matched by their complete message, rebuilt with script_command_warning for
        // each name. The text in the list has to come out identical, so a warning worded elsewhere
        // by hand would stay in.
        const std::string text = script_command_warning(name);
        std::erase_if(warnings,
                      [&](const dravo::package::Issue& issue) { return issue.message == text; });
    }
}

BlockCallResult rpg_set_inn(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // Unlike the numeric arguments, a position has no fallback: a missing or wrongly typed one is
    // an error, and an inn set earlier stays in place. A valid one replaces the earlier position.
    const schema::Vec3* at = args.size() > 1 ? args[1].as_vec3() : nullptr;
    if (!at) return std::unexpected(std::string("set_inn: expected a position"));
    kit_state_mut(world).inn_positions[*player] = *at;
    return std::nullopt;
}

BlockCallResult rpg_flag(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const AdventureRecord* record = record_of(world, *player);
    // A player without a record has no flags set, so the answer is false.
    return Value::boolean(record && record->flags.contains(blocks::arg_text(args, 1)));
}

BlockCallResult rpg_set_flag(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string name = blocks::arg_text(args, 1);
    // Refused before records[] below runs, so a bad name doesn't create a record. The third
    // argument is optional, and leaving it out sets the flag.
    if (name.empty() || name == "self") {
        return std::unexpected(fmt::format("set_flag: \"{}\" is not a flag name", name));
    }
    rpg::set_rpg_flag(kit_state_mut(world).records[*player], "", "", name, bool_arg(args, 2, true));
    return std::nullopt;
}

BlockCallResult rpg_var(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const AdventureRecord* record = record_of(world, *player);
    // A missing record and a variable that was never set both read as 0, so a script can't tell
    // them from a stored 0.
    if (!record) return Value::integer(0);
    const auto found = record->vars.find(blocks::arg_text(args, 1));
    return Value::integer(found == record->vars.end() ? 0 : found->second);
}

BlockCallResult rpg_set_var(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string name = blocks::arg_text(args, 1);
    if (name.empty()) return std::unexpected(std::string("set_var: a variable needs a name"));
    // Integers are stored as given and floats are rounded, saturating when out of range. A missing
    // value or another type, such as text, stores 0 and raises no error.
    std::int64_t value = 0;
    if (args.size() > 2) {
        if (const std::int64_t* n = args[2].as_int())
            value = *n;
        else if (const double* f = args[2].as_float())
            value = rpg::round_saturated(*f);
    }
    rpg::set_rpg_var(kit_state_mut(world).records[*player], name, value);
    return std::nullopt;
}

}  // namespace morva::kit_rpg
