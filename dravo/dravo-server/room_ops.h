#pragma once
// What the server main loop asks of the room besides the tick (room_tick.h), the stop test
// (stop_test.h) and client events (room_messages.h): the folder watch's reload, one ask of the
// MCP thread, and the final saves of a stop.

#include <chrono>
#include <string>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/server_message.h"
#include "dravo/dravo-server/mcp_thread.h"
#include "dravo/dravo-server/room.h"
#include "dravo/dravo-server/room_messages.h"
#include "dravo/dravo-server/room_send.h"

namespace dravo::server {

/// Rescans the folder; when it changed, loads it and, when the game differs, rebuilds the game
/// host. True when the running game was replaced. Load and build failures are printed.
bool check_reload(Room& room);

/// Answers one MCP ask through the studio; without one the ask is dropped unanswered.
void on_studio_event(Room& room, StudioAsk ask);

/// Keeps the studio's last draft; true when it is safe or the server keeps no hosted drafts.
bool save_drafts_on_exit(Room& room);

}  // namespace dravo::server
