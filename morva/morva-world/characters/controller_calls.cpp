/*
 * Serves script calls that read or change a player's movement. Each call resolves its player
 * argument first and returns that error before touching anything. The stamina and move setters
 * change one field of the player's `Motion` and pass the whole of it to `write_motion`, while the
 * impulse goes through `push_player`. A player without a `Motion` is no error: those setters then
 * do nothing, and the readers answer with a default.
 */
#include "morva/morva-world/characters/controller_calls.h"

#include <fmt/format.h>

#include <cmath>

#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/players/player_calls.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/value_read.h"

namespace morva::world {

blocks::BlockCallResult controller_set_stamina(World& world, ValueList args) {
    auto player = player_argument(world, args, "setStamina", true);
    if (!player) return std::unexpected(player.error());
    const double* seconds = args.size() > 1 ? args[1].as_float() : nullptr;
    float limit = read_move_settings(world).stamina;
    if (auto motion = motion_of(world, *player)) {
        float wanted = seconds ? static_cast<float>(*seconds) : 0.0f;
        // NaN is tested first because a clamp would let it through, both of its comparisons being
        // false. With a limit of 5, a wanted 8 becomes 5 and -1 becomes 0.
        motion->stamina = std::isnan(wanted) ? 0.0f : std::clamp(wanted, 0.0f, limit);
        write_motion(world, *player, *motion);
    }
    return std::nullopt;
}

blocks::BlockCallResult controller_set_moves(World& world, ValueList args) {
    auto player = player_argument(world, args, "setMoves", true);
    if (!player) return std::unexpected(player.error());
    // Without a second argument the set is 0, which takes all moves away.
    std::uint16_t moves = args.size() > 1 ? move_set_of(args[1]) : 0;
    if (auto motion = motion_of(world, *player)) {
        motion->moves = moves;
        write_motion(world, *player, *motion);
    }
    return std::nullopt;
}

blocks::BlockCallResult controller_moves(World& world, ValueList args) {
    auto player = player_argument(world, args, "moves", false);
    if (!player) return std::unexpected(player.error());
    ValueList names;
    if (auto motion = motion_of(world, *player)) {
        // Only the low eight bits are read: a set of 0b101 gives the names of bits 0 and 2, in
        // that order.
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((motion->moves >> bit) & 1u)
                names.push_back(Value::string(std::string(move_name(bit))));
        }
    }
    return Value::list(std::move(names));
}

blocks::BlockCallResult controller_state(World& world, ValueList args) {
    auto player = player_argument(world, args, "state", false);
    if (!player) return std::unexpected(player.error());
    auto motion = motion_of(world, *player);
    return Value::string(std::string(motion ? move_state_name(motion->state) : "walk"));
}

blocks::BlockCallResult controller_impulse(World& world, ValueList args) {
    auto player = player_argument(world, args, "impulse", true);
    if (!player) return std::unexpected(player.error());
    const Vec3* given = args.size() > 1 ? args[1].as_vec3() : nullptr;
    // A missing, non-vector or non-finite velocity turns into a zero push instead of an error.
    push_player(world, *player,
                read::cap_length(given && read::finite(*given) ? *given : Vec3{}, 100.0f));
    return std::nullopt;
}

}  // namespace morva::world
