/*
 * Reads the room's sessions and world clock to build one JSON host line, changing nothing in the
 * room. Sessions without a joined player are left out of every figure, and players without an
 * account still add to the count.
 */
#include "dravo/dravo-server/lines/hosted_players.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "dravo/dravo-server/lines/host_lines.h"
#include "morva/morva-world/players/player_mode.h"

namespace dravo::server {

std::vector<std::int64_t> active_accounts(const Room& room) {
    std::vector<std::int64_t> out;
    const std::uint32_t tick = room.host.world.tick;
    // At least 1, because the age in ticks is divided by it below.
    const std::uint32_t rate = std::max<std::uint32_t>(room.host.world.tick_hz, 1);
    for (const auto& [conn, session] : room.sessions) {
        if (!session.player || !session.player->account() || !session.player->last_active) continue;
        const std::uint32_t t = *session.player->last_active;
        // The ticks are unsigned, so activity stamped ahead of the clock counts as age 0 instead
        // of wrapping to a huge one.
        const std::uint32_t age = tick > t ? tick - t : 0;
        // Whole seconds: at 20 ticks a second, age 2419 gives 120 and still counts, 2420 gives 121
        // and does not.
        if (age / rate <= active_window_secs) out.push_back(*session.player->account());
    }
    return out;
}

std::uint32_t spectating_players(const Room& room) {
    std::uint32_t count = 0;
    for (const auto& [conn, session] : room.sessions) {
        if (session.player && morva::world::is_spectator(room.host.world, session.player->entity)) {
            ++count;
        }
    }
    return count;
}

void hosted_tick(const Room& room) {
    if (!room.hosted) return;
    // Made an array explicitly so that a room without accounts prints [] and not null.
    nlohmann::json accounts = nlohmann::json::array();
    std::uint32_t count = 0;
    for (const auto& [conn, session] : room.sessions) {
        if (!session.player) continue;
        ++count;
        if (const auto account = session.player->account()) accounts.push_back(*account);
    }
    nlohmann::json line;
    line["players"] = {{"accounts", std::move(accounts)},
                       {"active", active_accounts(room)},
                       {"count", count},
                       {"spectating", spectating_players(room)}};
    write_host_line(line.dump());
}

}  // namespace dravo::server
