/*
 * Runs the four service steps in a fixed order and gives them one clock reading, so their waits
 * are measured from the same instant.
 */
#include "dravo/dravo-server/commerce/platform_requests.h"

#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

void list_account_pairs(const Room& room, std::vector<AccountPair>& out) {
    out.clear();
    for (const auto& [conn, session] : room.sessions) {
        if (!session.player) continue;
        if (const auto account = session.player->account()) {
            out.push_back({*account, session.player->entity});
        }
    }
}

void serve_platform_requests(Room& room, std::uint32_t tick) {
    const auto now = room.clocks.monotonic();
    billboard_step(room, now);
    std::vector<AccountPair>& pairs = room.services.pairs;
    // Refilled before the three steps that read it, as sessions may have joined or left since the
    // last pass.
    list_account_pairs(room, pairs);
    leaderboards_step(room, pairs, now);
    trades_step(room, pairs, tick, now);
    commerce_step(room, pairs, tick, now);
}

}  // namespace dravo::server
