/*
 * Sorts people and fill bots into playing and spectating by asking the world for each entity's
 * spectator mode, and takes bots out from the end of `room.fill_bots`. The mode is read afresh on
 * every call, so a count holds only until someone changes mode, joins or leaves.
 */
#include "dravo/dravo-server/room/fill_bots.h"

#include <fmt/format.h>

#include <limits>

#include "dravo/dravo-game/player_calls.h"
#include "morva/morva-world/players/player_mode.h"

namespace dravo::server {
namespace {

// Removes the newest bot whose spectator mode is `spectating`; false when there is none.
bool remove_newest(Room& room, bool spectating, std::uint32_t humans) {
    for (auto it = room.fill_bots.rbegin(); it != room.fill_bots.rend(); ++it) {
        if (morva::world::is_spectator(room.host.world, it->entity) != spectating) continue;
        const std::uint32_t player_id = it->player_id;
        // `std::next(it).base()` is the forward iterator to the bot that `it` points at. The erase
        // invalidates `it`, so the player id is copied out first and the function returns without
        // another step of the loop.
        room.fill_bots.erase(std::next(it).base());
        game::leave_player(room.host, player_id);
        game::feed_print(room.feed, room.host.world.tick,
                         fmt::format("bot left (real {})", humans));
        return true;
    }
    return false;
}

}  // namespace

PlayCounts count_humans(const Room& room) {
    PlayCounts counts;
    for (const auto& [conn, session] : room.sessions) {
        // A session without a player part, such as a spectator connection or one that has not
        // joined yet, counts as neither.
        if (!session.player) continue;
        if (morva::world::is_spectator(room.host.world, session.player->entity)) {
            ++counts.spectating;
        } else {
            ++counts.playing;
        }
    }
    return counts;
}

PlayCounts count_fill_bots(const Room& room) {
    PlayCounts counts;
    for (const FillBot& bot : room.fill_bots) {
        if (morva::world::is_spectator(room.host.world, bot.entity)) {
            ++counts.spectating;
        } else {
            ++counts.playing;
        }
    }
    return counts;
}

void remove_fill_bots(Room& room, std::uint32_t playing, std::uint32_t spectating) {
    const PlayCounts people = count_humans(room);
    // The sum stops at the largest 32-bit value instead of wrapping round to a small one.
    const std::uint32_t humans =
        people.playing > std::numeric_limits<std::uint32_t>::max() - people.spectating
            ? std::numeric_limits<std::uint32_t>::max()
            : people.playing + people.spectating;
    for (std::uint32_t i = 0; i < playing && remove_newest(room, false, humans); ++i) {
    }
    for (std::uint32_t i = 0; i < spectating && remove_newest(room, true, humans); ++i) {
    }
}

}  // namespace dravo::server
