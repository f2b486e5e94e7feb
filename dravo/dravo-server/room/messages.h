#pragma once
// The room's one entry for everything the transports report: a connection opens its session,
// a closed one ends it, and each client message is handled by its kind.

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// Handles one transport event on the server thread; never fails.
void handle_client_message(Room& room, net::NetEvent event);

/// Relays one voice frame of a joined player to those who may hear it (within the frame
/// budget; dropped while voice is off, for a malformed frame or a barred player).
void relay_voice(Room& room, net::ConnId conn, const net::ClientMessage::Voice& voice);

}  // namespace dravo::server
