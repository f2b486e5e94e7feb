#pragma once
// The room's sessions: opening one for every new connection (with the per-source connection
// budget of hosted servers), and the lookups the room's parts share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/room/room.h"
#include "lib/base/assert.h"

namespace dravo::server {

/// A source's connection budget: each connection costs `interval_ms` and a source may run up
/// to (`burst` - 1) × `interval_ms` ahead of the clock.
struct ConnectRule {
    std::uint64_t interval_ms = 2000;
    std::uint64_t burst = 40;
};

/// The rules every new connection of a hosted server is checked against, in order.
inline constexpr ConnectRule connect_rules[] = {{2000, 40}};

/// True for an IPv4 peer in 127.0.0.0/8 and for ::1; an IPv4-mapped address is not loopback.
bool is_loopback_peer(const std::optional<net::IpAddress>& peer);

/// The text a peer address is counted under.
std::string connect_source_text(const net::IpAddress& address);

/// Opens the session of a new connection, replacing any session under the same number; on a
/// hosted server a source over its connection budget is kicked at once.
void open_session(Room& room, net::NetEvent::Connected connected);

/// Takes the session of a connection out of the room (counted in `sessions_erased`); none
/// when the connection has none.
std::optional<Session> take_session(Room& room, net::ConnId conn);

/// The session of a connection, or none, found for a stretch of code that erases no session
/// (see the rule in room.h): in the sanitizer build, using it after a session was erased
/// asserts. It is the only lookup of a session by its connection, so the rule is checked
/// wherever a session is found.
class HeldSession {
  public:
    HeldSession(Room& room, net::ConnId conn);
    explicit operator bool() const { return session_ != nullptr; }
    Session* operator->() const { return &**this; }
    Session& operator*() const {
        TOVLEN_ASSERT(session_ != nullptr, "a missing session is never used");
        TOVLEN_ASSERT(room_->sessions_erased == erased_,
                      "a Session* was held across a call that erased sessions: hold the ConnId "
                      "and find the session again");
        return *session_;
    }

  private:
    const Room* room_;
    Session* session_;
    std::uint64_t erased_;
};

/// The connections of every session with a joined player, ascending.
std::vector<net::ConnId> list_joined_sessions(const Room& room);

/// The first joined player (ascending connection) whose display name is `name` byte for byte;
/// none for an empty name.
SessionPlayer* session_by_name(Room& room, std::string_view name);

/// Whether a joined player shows `name` (byte for byte).
bool name_in_use(const Room& room, std::string_view name);

}  // namespace dravo::server
