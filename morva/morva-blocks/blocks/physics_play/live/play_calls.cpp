#include "morva/morva-blocks/blocks/physics_play/live/play_calls.h"

#include <fmt/format.h>

#include <expected>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/physics_play/live/hold.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"

namespace morva::blocks {

using world::World;

namespace {

std::expected<void, std::string> server_only(const World& world, std::string_view call) {
    if (world.mirror) return std::unexpected(fmt::format("{}.{} is server-only", "physics_play", call));
    return {};
}

// A player argument: an entity value naming no live entity counts as no entity at all.
std::expected<ScriptId, std::string> player_arg(const World& world, const ValueList& args,
                                                std::size_t at) {
    const auto id = entity_of(item_at(args, at));
    if (!id || !world::entity_by_id(world, *id))
        return std::unexpected(fmt::format("argument {}: expected a player entity", at));
    return arg_player(world, args, at);
}

}  // namespace

BlockCallResult physics_play_grab(World& world, ValueList args) {
    if (auto ok = server_only(world, "grab"); !ok) return std::unexpected(ok.error());
    const auto player = player_arg(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto target = entity_of(item_at(args, 1));
    if (!target || !world::entity_by_id(world, *target))
        return std::unexpected(std::string("argument 2: expected an entity"));
    return Value::boolean(grab_entity(world, *player, *target));
}

BlockCallResult physics_play_drop(World& world, ValueList args) {
    if (auto ok = server_only(world, "drop"); !ok) return std::unexpected(ok.error());
    const auto player = player_arg(world, args, 0);
    if (!player) return std::unexpected(player.error());
    (void)release_carried(world, *player, std::nullopt);
    return std::nullopt;
}

BlockCallResult physics_play_throw(World& world, ValueList args) {
    if (auto ok = server_only(world, "throw"); !ok) return std::unexpected(ok.error());
    const auto player = player_arg(world, args, 0);
    if (!player) return std::unexpected(player.error());
    (void)throw_carried(world, *player);
    return std::nullopt;
}

}  // namespace morva::blocks
