#pragma once
// The room's side of the studio: delivering studio results to editors, the asks of the MCP
// thread on the studio-worker channel.

#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-net/studio_answer.h"
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// The result of handling one studio request.
struct StudioUpdate {
    /// Lines to print.
    std::vector<std::string> console;
    net::StudioAnswer answer;
    /// The request needs a world restart.
    bool restart = false;
};

/// Sends one editor a studio answer (reliable).
void send_studio_answer(Room& room, net::ConnId editor, const net::StudioAnswer& answer);

/// Prints the update's console lines, then sends its answer to every editor in the order of
/// the editor list; without a studio only the lines.
void deliver_studio_update(Room& room, const StudioUpdate& update);

/// Restarts the studio's world from the game folder (`reload_game`); the folder's problems
/// are printed as "error: {}" lines and keep the running world.
void restart_studio_world(Room& room, bool reset = false);

/// Answers one MCP ask through the studio; without one the ask is dropped unanswered.
void on_studio_event(Room& room, StudioAsk ask);

}  // namespace dravo::server
