#pragma once
// Joining: a connection becomes a player (checked against tickets on hosted servers, by name
// on local ones, displacing an older connection of the same account or name, making room by
// evicting fill bots, then admitted or refused) or, from this machine, a spectator; the sends
// of a joining session (outfit, bundle, live script errors); and the end of a session.

#include <cstdint>
#include <optional>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/server_message.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// The protocol version this server speaks.
inline constexpr std::uint16_t protocol_version = 56;

/// The bytes of one `BundleChunk`.
inline constexpr std::size_t bundle_chunk_bytes = 262'144;

/// The player limit that holds: `max_players` clamped to at most 128, and 1 for 0.
std::uint32_t effective_limit(std::uint32_t max_players);

/// What a join comes to.
enum class Admission : std::uint8_t { Admit = 0, VersionMismatch = 1, Full = 2 };

/// Versions differ: mismatch; else a held seat admits; else `players` at the effective limit
/// is full; else admit.
Admission admission_decision(std::uint16_t client_version, std::uint16_t server_version,
                             std::uint32_t players, std::uint32_t max_players, bool held);

/// The `Join` of a connection; every outcome is a message, a kick, or an admitted player or
/// spectator. Ignored for a connection without a session or with a player.
void join(Room& room, net::ConnId conn, const net::ClientMessage::Join& message);

/// Admits a joining player whose connection is still there: it enters the world with its
/// outfit, ticket numbers and friends, its save is loaded or fetched, a hosted server asks for
/// its passes and registers it as a trader; then its session gets its player part, the client
/// gets `Welcome`, the bundle (unless it holds one with the room's digest), its UI and
/// `VoiceOn`, and the join line is printed.
void admit_player(Room& room, net::ConnId conn, JoinProfile profile,
                  const std::optional<net::Digest>& client_digest);

/// Sends the room's live script errors to an editor's connection.
void send_script_errors(Room& room, net::ConnId conn);

/// Sends the current bundle to the connection in `BundleChunk`s, each with its offset.
void send_bundle(Room& room, net::ConnId conn);

/// Ends a session already taken out of the room's sessions: a spectator's or player's leave
/// line, the player's leave from the game, then the hosted players line.
void remove_session(Room& room, net::ConnId conn, Session session);

}  // namespace dravo::server
