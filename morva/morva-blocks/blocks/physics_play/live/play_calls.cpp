/*
 * Checks the arguments of the block's calls and hands them to the carry, blast and ragdoll code.
 * Each call first refuses to run on a mirror world, then reads its arguments, and changes the
 * world after those checks have passed, so an error means nothing was done. A request that is well
 * formed but has no effect, such as a drop with empty hands, is not an error.
 */
#include "morva/morva-blocks/blocks/physics_play/live/play_calls.h"

#include <fmt/format.h>

#include <cmath>
#include <expected>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/physics_play/live/blast.h"
#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/physics_play/live/hold.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

using world::World;

namespace {

std::expected<void, std::string> server_only(const World& world, std::string_view call) {
    // A mirror world gets a text such as "physics_play.grab is server-only" in place of a change.
    if (world.mirror)
        return std::unexpected(fmt::format("{}.{} is server-only", "physics_play", call));
    return {};
}

// A player argument: an entity value naming no live entity counts as no entity at all.
std::expected<ScriptId, std::string> player_arg(const World& world, const ValueList& args,
                                                std::size_t at) {
    const auto id = entity_of(item_at(args, at));
    if (!id || !world::entity_by_id(world, *id))
        return std::unexpected(fmt::format("argument {}: expected a player entity", at));
    // The entity is known to be live by now; `arg_player` has the last word, and its refusal goes
    // back to the caller unchanged.
    return arg_player(world, args, at);
}

// An entity argument naming a live entity, or the fixed refusal text.
std::expected<ScriptId, std::string> entity_arg(const World& world, const ValueList& args,
                                                std::size_t at, std::string_view text) {
    const auto id = entity_of(item_at(args, at));
    if (!id || !world::entity_by_id(world, *id)) return std::unexpected(std::string(text));
    return *id;
}

// Treats a vector with a NaN or infinite component like a value of the wrong type, so such numbers
// do not get into positions or velocities.
std::optional<schema::Vec3> finite_vec(const ValueList& args, std::size_t at) {
    const Value* v = item_at(args, at);
    const schema::Vec3* vec = v ? v->as_vec3() : nullptr;
    if (!vec || !std::isfinite(vec->x) || !std::isfinite(vec->y) || !std::isfinite(vec->z))
        return std::nullopt;
    return *vec;
}

// The single item of an optional parameter (a list of at most one), if present.
const Value* optional_arg(const ValueList& args, std::size_t at) {
    const Value* v = item_at(args, at);
    const ValueList* list = v ? v->as_list() : nullptr;
    // An empty list means the argument was left out, a list gives its first item, and a plain
    // value stands for itself: [] leads to the default, [8] and 8 both give 8.
    if (list) return list->empty() ? nullptr : &list->front();
    return v;
}

}  // namespace

BlockCallResult physics_play_grab(World& world, ValueList args) {
    if (auto ok = server_only(world, "grab"); !ok) return std::unexpected(ok.error());
    const auto player = player_arg(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto target = entity_of(item_at(args, 1));
    if (!target || !world::entity_by_id(world, *target))
        return std::unexpected(std::string("argument 2: expected an entity"));
    // A refused grab answers false, unlike a bad argument, which is an error. The waiting time
    // between grabs belongs to `hold_system`, so this call neither checks nor restarts it.
    return Value::boolean(grab_entity(world, *player, *target));
}

// Ends the carry without a velocity, which makes it a drop; the caller is not told whether there
// was anything to let go.
BlockCallResult physics_play_drop(World& world, ValueList args) {
    if (auto ok = server_only(world, "drop"); !ok) return std::unexpected(ok.error());
    const auto player = player_arg(world, args, 0);
    if (!player) return std::unexpected(player.error());
    (void)release_carried(world, *player, std::nullopt);
    return std::nullopt;
}

// The direction comes from the player's aim, not from the call, and the answer is empty whether or
// not something was thrown.
BlockCallResult physics_play_throw(World& world, ValueList args) {
    if (auto ok = server_only(world, "throw"); !ok) return std::unexpected(ok.error());
    const auto player = player_arg(world, args, 0);
    if (!player) return std::unexpected(player.error());
    (void)throw_carried(world, *player);
    return std::nullopt;
}

BlockCallResult physics_play_explode(World& world, ValueList args) {
    if (auto ok = server_only(world, "explode"); !ok) return std::unexpected(ok.error());
    const auto position = finite_vec(args, 0);
    if (!position) return std::unexpected(fmt::format("argument {}: expected a {}", 1, "position"));
    ExplosionSpec spec;
    spec.position = *position;
    // Each value that is absent or not a number takes its own default. A call with a position, []
    // and [20] gives radius 5, damage 20 and force 18.
    spec.radius = static_cast<float>(number_of(optional_arg(args, 1)).value_or(5));
    spec.damage = static_cast<float>(number_of(optional_arg(args, 2)).value_or(50));
    spec.force = static_cast<float>(number_of(optional_arg(args, 3)).value_or(18));
    spec.source = entity_of(optional_arg(args, 4));
    spec.parts = bool_of(optional_arg(args, 5), true);
    explode_at(world, spec);
    // Sent after the blast has been applied; the source may be empty.
    emit_exploded(world, spec.position, spec.source);
    return std::nullopt;
}

BlockCallResult physics_play_push(World& world, ValueList args) {
    if (auto ok = server_only(world, "push"); !ok) return std::unexpected(ok.error());
    const auto entity = entity_arg(world, args, 0, "argument 1: expected an entity");
    if (!entity) return std::unexpected(entity.error());
    const auto velocity = finite_vec(args, 1);
    if (!velocity) return std::unexpected(fmt::format("argument {}: expected a {}", 2, "velocity"));
    // Players go through their controller's impulse. Anything else needs a dynamic part body, kind
    // 2, and a physics world; a push on a static or kinematic part changes nothing and still
    // succeeds.
    if (world::is_player(world, *entity).first) {
        impulse_player(world, *entity, *velocity);
    } else if (const auto body = world::scene::part_body_handle(world, *entity);
               body && body->second == 2 && world.physics) {
        world.physics->add_body_velocity(body->first, *velocity);
    }
    return std::nullopt;
}

BlockCallResult physics_play_damage_part(World& world, ValueList args) {
    if (auto ok = server_only(world, "damagePart"); !ok) return std::unexpected(ok.error());
    const auto part = entity_arg(world, args, 0, "argument 1: expected a part");
    if (!part) return std::unexpected(part.error());
    // A missing amount counts as 0 and is still passed on.
    const double amount = number_of(item_at(args, 1)).value_or(0);
    const auto left =
        damage_part(world, *part, amount, entity_of(optional_arg(args, 2)), std::nullopt);
    // No result from `damage_part` becomes an empty answer, so a caller can tell it from a
    // remaining value of 0.
    if (!left) return std::nullopt;
    return Value::number(*left);
}

BlockCallResult physics_play_ragdoll(World& world, ValueList args) {
    if (auto ok = server_only(world, "ragdoll"); !ok) return std::unexpected(ok.error());
    const auto player = player_arg(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const double seconds = number_of(item_at(args, 1)).value_or(0);
    // A positive time starts a ragdoll; zero, a negative number, NaN or a missing value ends it.
    // The carry is dropped first because `keeps_holding` does not look at ragdolls and would let
    // it go on.
    if (seconds > 0) {
        (void)release_carried(world, *player, std::nullopt);
        // Takes an end time, not a length: 3 seconds asked for at world time 12 gives 15.
        start_ragdoll(world, *player, world_seconds(world) + seconds);
    } else {
        end_ragdoll(world, *player);
    }
    return std::nullopt;
}

}  // namespace morva::blocks
