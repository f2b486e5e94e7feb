#pragma once
// The agent chat of studio editors: one editor's agent request checked (editor, agent, JSON,
// text, busy, fresh) and carried out as an edit run, a new game, an approval or a cancel; the
// new game given at server start; the gate that answers off-topic texts with a steering line.
// Refusals go to the asking connection alone as a failed entry.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dravo/dravo-agent/agent_request.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// The steering answer to an off-topic text (119 bytes).
extern const std::string_view k_off_topic_answer;

/// One agent request of one connection.
void handle_agent_request(Room& room, net::ConnId conn, std::string_view text);

/// On a hosted studio, a chat message that refers to an image waits for the draft's images:
/// it is held (in arrival order) and a fetch of the image list is asked for. True when held.
bool hold_agent_request(Room& room, net::ConnId conn, std::string_view text);

/// Hands every held request, in arrival order, to `handle_agent_request`.
void release_held_agent_requests(Room& room);

/// The new game of the server's start text; refusals become events for everyone.
void start_new_game_from_text(Room& room, const std::string& text);

/// Pushes the creator's message and starts an edit run (or asks for its grant).
void start_edit_run(Room& room, const std::string& creator, const std::string& text,
                    std::span<const agent::AboutWire> about);

/// Starts the new-game pipeline; the folder is no longer fresh.
void start_new_game(Room& room, const std::optional<std::string>& creator, const std::string& text);

/// Approves the plan, unless the changes are off topic.
void approve_plan(Room& room, const std::string& creator,
                  const std::optional<std::string>& changes);

/// The on-topic gate with its answer; true when the text was off topic.
bool answer_if_off_topic(Room& room, const std::optional<std::string>& creator,
                         const std::string& text, bool has_about);

/// Stops what the agent does: the grant request, the checks, the run.
void cancel_agent(Room& room);

/// An applied edit: the folder is no longer fresh (the state is sent when that changed).
void note_agent_folder_edited(Room& room);

}  // namespace dravo::server
