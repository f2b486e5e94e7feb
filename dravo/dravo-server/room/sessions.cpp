/*
 * Keeps the room's map of sessions: a connection enters through open_session, which on a hosted
 * server also charges its source, and leaves through take_session. Each removal there raises
 * `sessions_erased`, the count a HeldSession compares to notice that its pointer may be stale. The
 * searches by name walk the same map and see joined players only.
 */
#include "dravo/dravo-server/room/sessions.h"

#include <limits>

#include "dravo/dravo-server/room/send.h"
#include "morva/morva-moderation/connect_limit.h"

namespace dravo::server {
namespace {

// Connections whose peer address is unknown share one budget.
constexpr std::string_view unknown_source = "unknown";

// Charges the source of a new connection; false (after the kick) when it is over budget.
bool charge_connection(Room& room, net::ConnId conn, const std::string& source) {
    const std::uint64_t now = room_clock_ms(room);
    const std::uint32_t before = room.connect_count++;
    // On every 1024th connection, entries that are no longer ahead of the clock are dropped. They
    // count the same as a missing entry, so this only keeps the map small.
    if ((before & 0x3FF) == 0x3FF) {
        std::erase_if(room.connect_budget,
                      [now](const auto& entry) { return entry.second <= now; });
    }
    for (const ConnectRule& rule : connect_rules) {
        const auto found = room.connect_budget.find(source);
        const std::uint64_t used =
            found == room.connect_budget.end() ? now : std::max(found->second, now);
        // With 2000 ms and a burst of 40 the tolerance is 78000 ms. Of 41 connections at one
        // instant, the 40th finds the source 78000 ms ahead and passes; the 41st finds 80000, is
        // kicked and is told to wait the 2000 ms over. A refused connection returns before the
        // charge, so retrying does not lengthen the wait.
        const std::uint64_t tolerance = (rule.burst - 1) * rule.interval_ms;
        if (used - now > tolerance) {
            kick_session(room, conn, morva::moderation::retry_message(used - now - tolerance));
            return false;
        }
        // Sticks at the largest value instead of wrapping round, which would make a heavily
        // charged source look idle.
        const std::uint64_t next =
            used > std::numeric_limits<std::uint64_t>::max() - rule.interval_ms
                ? std::numeric_limits<std::uint64_t>::max()
                : used + rule.interval_ms;
        room.connect_budget[source] = next;
    }
    return true;
}

}  // namespace

bool is_loopback_peer(const std::optional<net::IpAddress>& peer) {
    if (!peer) return false;
    if (const auto* v4 = std::get_if<0>(&*peer)) return (*v4)[0] == 127;
    const auto& v6 = std::get<1>(*peer);
    for (int i = 0; i < 15; ++i) {
        if (v6[i] != 0) return false;
    }
    // The first fifteen bytes are zero by now, so the last one alone tells ::1 from the all-zero
    // address.
    return v6[15] == 1;
}

std::string connect_source_text(const net::IpAddress& address) {
    return std::visit(
        [](const auto& bytes) { return morva::moderation::connect_source_text(bytes); }, address);
}

void open_session(Room& room, net::NetEvent::Connected connected) {
    Session session;
    session.handle = std::move(connected.handle);
    // A browser page of another origin may reach a loopback listener too: only a client that
    // names no foreign origin is trusted as this machine's own.
    session.loopback = is_loopback_peer(connected.peer_ip) && !connected.foreign_origin;
    // Stored before the charge, because a source over its budget is kicked by connection number
    // and kick_session does nothing without a stored session.
    room.sessions.insert_or_assign(connected.conn, std::move(session));
    if (!room.hosted) return;
    charge_connection(room, connected.conn,
                      connected.peer_ip ? connect_source_text(*connected.peer_ip)
                                        : std::string(unknown_source));
}

std::optional<Session> take_session(Room& room, net::ConnId conn) {
    const auto found = room.sessions.find(conn);
    if (found == room.sessions.end()) return std::nullopt;
    // Moved out before the erase, which destroys the map's element.
    Session session = std::move(found->second);
    room.sessions.erase(found);
    ++room.sessions_erased;
    return session;
}

HeldSession::HeldSession(Room& room, net::ConnId conn)
    : room_(&room), session_(nullptr), erased_(room.sessions_erased) {
    const auto found = room.sessions.find(conn);
    if (found != room.sessions.end()) session_ = &found->second;
}

// Gives numbers rather than pointers, so a caller may send or kick while walking the list and find
// each session anew.
std::vector<net::ConnId> list_joined_sessions(const Room& room) {
    std::vector<net::ConnId> out;
    for (const auto& [conn, session] : room.sessions) {
        if (session.player) out.push_back(conn);
    }
    return out;
}

// The pointer reaches into the room's map and carries no erase check, so it must not be kept
// across a call that can kick.
SessionPlayer* session_by_name(Room& room, std::string_view name) {
    if (name.empty()) return nullptr;
    for (auto& [conn, session] : room.sessions) {
        if (session.player && session.player->display_name == name) return &*session.player;
    }
    return nullptr;
}

// Unlike session_by_name this has no special case for an empty name; a player without a display
// name matches nothing.
bool name_in_use(const Room& room, std::string_view name) {
    for (const auto& [conn, session] : room.sessions) {
        if (session.player && session.player->display_name == name) return true;
    }
    return false;
}

}  // namespace dravo::server
