/*
 * Tells the tick whether a hosted server is due to stop, and has the players line printed when its
 * numbers moved. Both stop rules keep a time mark in the room's hosted state, and should_stop
 * moves that mark while it tests it, so an answer depends on the calls before it. players_check
 * works the same way against the values it last stored.
 */
#include "dravo/dravo-server/stop/stop_test.h"

#include <algorithm>

#include "dravo/dravo-server/lines/hosted_players.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

bool should_stop(Room& room) { return should_stop(room, room.clocks.wall()); }

bool should_stop(Room& room, std::chrono::system_clock::time_point now) {
    // A hosted studio stops once no editor has been connected and no studio event has come
    // for its idle limit; the empty rule does not apply to it.
    if (room.hosted && room.hosted->platform_link &&
        room.hosted->platform_link->studio_idle_limit) {
        HostedStudio& studio = *room.hosted->platform_link;
        const auto monotonic = room.clocks.monotonic();
        // A connected editor only brings the span down to 0, so a limit of zero is still reached.
        if (room.studio && !room.studio->editors.empty()) studio.studio_idle_since = monotonic;
        return monotonic - studio.studio_idle_since >= *studio.studio_idle_limit;
    }
    if (!room.hosted || !room.hosted->idle_stop_secs) return false;
    HostedState& hosted = *room.hosted;
    const bool anyone = std::any_of(room.sessions.begin(), room.sessions.end(),
                                    [](const auto& entry) { return entry.second.player; });
    if (anyone) {
        hosted.empty_since.reset();
        return false;
    }
    const std::int64_t secs = std::max<std::int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count(), 0);
    if (!hosted.empty_since) hosted.empty_since = secs;
    const std::int64_t empty_for = secs - *hosted.empty_since;
    // A wall clock set back behind the mark gives a negative span; cast to unsigned it would look
    // huge and stop the server.
    return empty_for >= 0 && static_cast<std::uint64_t>(empty_for) >= *hosted.idle_stop_secs;
}

std::vector<net::ConnId> audience_sessions(const Room& room) {
    std::vector<net::ConnId> out;
    for (const auto& [conn, session] : room.sessions) {
        if (session.player || session.spectator) out.push_back(conn);
    }
    return out;
}

void players_check(Room& room) {
    // A rate of 0 counts as 1, which keeps the remainder below from dividing by zero.
    const std::uint32_t hz = std::max<std::uint32_t>(room.host.world.tick_hz, 1);
    if (room.host.world.tick % hz != 0 || !room.hosted) return;
    std::vector<std::int64_t> active = active_accounts(room);
    const std::uint32_t spectating = spectating_players(room);
    HostedState& hosted = *room.hosted;
    if (active == hosted.reported_active && spectating == hosted.reported_spectating) return;
    hosted.reported_active = std::move(active);
    hosted.reported_spectating = spectating;
    hosted_tick(room);
}

}  // namespace dravo::server
