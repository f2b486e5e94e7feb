#pragma once
// The room's side of the studio: delivering studio updates to editors, finishing the update of
// a handled request (copies for the other editors, live map patches, a world restart or a
// script reload), the world restart that saves first, the asks of the MCP thread, the room
// tick's studio step (the saver and console forwarding) and following a changed folder.

#include <optional>
#include <string>

#include "dravo/dravo-net/messages/studio_answer.h"
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-studio/session/update.h"

namespace dravo::server {

using studio::StudioUpdate;

/// Sends one editor a studio answer (reliable).
void send_studio_answer(Room& room, net::ConnId editor, const net::StudioAnswer& answer);

/// Prints and logs the update's lines, then sends its answer to every editor in the order of
/// the editor list; without a studio only the lines.
void deliver_studio_update(Room& room, const StudioUpdate& update);

/// `deliver_studio_update` of an update, when there is one.
void deliver_studio_update(Room& room, const std::optional<StudioUpdate>& update);

/// The rest of a handled request's update, after its answer went to the requester: the lines
/// are printed; an `Applied` goes with seq 0 to the other editors; pending map patches go live
/// to the players; then a restart when the update asks for one or a patch failed, else a
/// reload of the scripts the edits changed.
void finish_studio_update(Room& room, const StudioUpdate& update,
                          std::optional<net::ConnId> requester, bool reset);

/// Saves what waits, then rebuilds the world from the game folder (its problems are printed
/// as "error: {}" lines and keep the running world) and refreshes the studio's views. While
/// the edits cannot be saved the world is kept and every editor is told so.
void restart_studio_world(Room& room, bool reset = false);

/// Answers one MCP ask through the studio; without a studio the ask is dropped unanswered
/// (but `ScriptErrors` is answered with the live script errors either way).
void on_studio_event(Room& room, StudioAsk ask);

/// The room tick's studio step: the saver, then the console lines since the last tick.
void studio_tick(Room& room);

/// A changed folder whose package loaded, on a server with a studio: nothing for the studio's
/// own save; the patch road (hand edits as edits, scripts reloaded) when manifest and data
/// folders are unchanged; else a rebuild and a reload of the studio's document.
void sync_studio_project(Room& room, package::Package package);

/// Replaces a data document (a map) of the running package and rebuilds the bundle; the text
/// of a refused patch.
std::optional<std::string> patch_host_map(game::GameHost& host, const std::string& folder,
                                          const std::string& id, const package::DataValue& map);

}  // namespace dravo::server
