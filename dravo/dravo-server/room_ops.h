#pragma once
// What the server main loop asks of the room: one tick, the stop check, the folder watch's
// reload, one client event, one ask of the MCP thread, and the final saves of a stop. Until
// the room's own message handling exists, client events only open and close sessions.

#include <chrono>
#include <string>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/server_message.h"
#include "dravo/dravo-server/mcp_thread.h"
#include "dravo/dravo-server/room.h"

namespace dravo::server {

/// One tick of the room: the game host's step, then its lines printed and fed.
void room_tick(Room& room);

/// True when the hosted stop rule says the server should stop now (`now` on the wall clock).
bool should_stop(Room& room,
                 std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

/// Rescans the folder; when it changed, loads it and, when the game differs, rebuilds the game
/// host. True when the running game was replaced. Load and build failures are printed.
bool check_reload(Room& room);

/// Handles one client event: a connection opens or closes its session.
void handle_client_message(Room& room, net::NetEvent event);

/// Answers one MCP ask through the studio; without one the ask is dropped unanswered.
void on_studio_event(Room& room, StudioAsk ask);

/// Keeps the studio's last draft; true when it is safe or the server keeps no hosted drafts.
bool save_drafts_on_exit(Room& room);

/// Queues an encoded server message for one session; a full reliable queue closes it.
void send_to_session(Room& room, net::ConnId key, const net::ServerMessage& message, bool reliable);

/// Sends the session a kick with `reason`, asks its connection to close and removes it.
void kick_session(Room& room, net::ConnId key, const std::string& reason);

}  // namespace dravo::server
