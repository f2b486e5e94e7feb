/*
 * Lets scripts read a player's mode and place or withdraw mode claims and freezes, each held under
 * an owner name. A call checks its arguments from left to right and returns the first error, so
 * nothing changes unless all checked arguments are good. The setters then end in `claim` or
 * `freeze`, which turn a refusal into a message that names the call.
 */
#include "morva/morva-world/characters/controller_mode_calls.h"

#include <fmt/format.h>

#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/players/player_calls.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::world {

namespace {

// `setMode` and `setFrozen` share this owner name. `claimMode` and `freeze` accept it too, so
// `claimMode` with "script" acts on the same claim as `setMode`.
constexpr std::string_view script_owner = "script";

// The mode argument: none (a withdrawal) for a missing, non-text or empty value.
std::expected<std::optional<PlayerMode>, std::string> mode_argument(const ValueList& args,
                                                                    std::size_t index) {
    // The result has three outcomes: an error for an unknown name, an empty optional for a
    // withdrawal, or a mode. A number or other non-text value therefore withdraws the claim, while
    // a misspelt name is reported and leaves the claim as it was.
    const std::string* text = text_argument(args, index);
    if (!text || text->empty()) return std::nullopt;
    if (auto mode = player_mode_from_name(*text)) return mode;
    return std::unexpected(
        fmt::format("unknown mode \"{}\": use playing, waiting, spectating or \"\"", *text));
}

std::expected<std::string, std::string> owner_argument(const ValueList& args,
                                                       std::string_view call) {
    const std::string* owner = text_argument(args, 1);
    // Unlike an empty mode, an empty owner has no meaning of its own and is an error.
    if (!owner || owner->empty()) {
        return std::unexpected(fmt::format("{}: owner must be a non-empty string", call));
    }
    return *owner;
}

blocks::BlockCallResult claim(World& world, ScriptId player, std::string_view call,
                              std::string_view owner, std::optional<PlayerMode> mode) {
    // A false result is reported as the player having reached `owner_limit` claims.
    if (!claim_mode(world, player, owner, mode)) {
        return std::unexpected(
            fmt::format("{}: player {} already holds {} mode claims", call, player, owner_limit));
    }
    return std::nullopt;
}

blocks::BlockCallResult freeze(World& world, ScriptId player, std::string_view call,
                               std::string_view owner, bool hold) {
    // Freezes report the same `owner_limit` as mode claims, but through a separate call and
    // message.
    if (!set_freeze(world, player, owner, hold)) {
        return std::unexpected(
            fmt::format("{}: player {} already has {} freeze owners", call, player, owner_limit));
    }
    return std::nullopt;
}

}  // namespace

blocks::BlockCallResult controller_mode(World& world, ValueList args) {
    auto player = player_argument(world, args, "mode", false);
    if (!player) return std::unexpected(player.error());
    return Value::string(std::string(player_mode_name(player_mode(world, *player))));
}

blocks::BlockCallResult controller_set_mode(World& world, ValueList args) {
    auto player = player_argument(world, args, "setMode", true);
    if (!player) return std::unexpected(player.error());
    auto mode = mode_argument(args, 1);
    if (!mode) return std::unexpected(mode.error());
    // The dereference removes only the error layer; the optional inside may still be empty, and
    // that is what tells `claim` to withdraw.
    return claim(world, *player, "setMode", script_owner, *mode);
}

blocks::BlockCallResult controller_claim_mode(World& world, ValueList args) {
    auto player = player_argument(world, args, "claimMode", true);
    if (!player) return std::unexpected(player.error());
    auto owner = owner_argument(args, "claimMode");
    if (!owner) return std::unexpected(owner.error());
    auto mode = mode_argument(args, 2);
    if (!mode) return std::unexpected(mode.error());
    return claim(world, *player, "claimMode", *owner, *mode);
}

blocks::BlockCallResult controller_set_frozen(World& world, ValueList args) {
    auto player = player_argument(world, args, "setFrozen", true);
    if (!player) return std::unexpected(player.error());
    return freeze(world, *player, "setFrozen", script_owner, bool_argument(args, 1));
}

blocks::BlockCallResult controller_freeze(World& world, ValueList args) {
    auto player = player_argument(world, args, "freeze", true);
    if (!player) return std::unexpected(player.error());
    auto owner = owner_argument(args, "freeze");
    if (!owner) return std::unexpected(owner.error());
    // The owner takes the second place here, so the switch is argument 2, where `setFrozen` reads
    // it from argument 1.
    return freeze(world, *player, "freeze", *owner, bool_argument(args, 2));
}

}  // namespace morva::world
