#pragma once
// The one road of everything the agent side tells editors: an event is printed as an "agent: "
// line, kept in the history of the newest 500 and pushed to every editor, followed by the
// agent's state when it changed. Restricted viewers get the agent's texts and other editors'
// messages with the word filter's hits masked.
//
// A run can print thousands of lines in a second, more than an editor's outbound queue holds
// (256 messages, drained only between the room's turns). So updates wait in the room's relay
// and each editor is sent at most `k_agent_updates_per_tick` of them a tick, in order; a
// waiting state update gives way to a newer one. An editor that stops reading still fills its
// queue and is closed by it ("send queue full"); what waited for it is dropped.

#include <string>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// Longest text an event keeps (characters); longer texts are cut when the event is made.
inline constexpr std::size_t k_event_text_chars = 8000;

/// The console line of an event: "agent: {} says {}", "agent: says {}", "agent: tool {} {}",
/// "agent: plan ready", "agent: {}", "agent: done in {} s, {} turns", "agent: failed: {}"
/// (texts cut to 80 characters).
std::string agent_console_line(const agent::AgentEvent& event);

/// Prints, records and broadcasts one event.
void push_agent_event(Room& room, agent::AgentEvent event);

/// Sends one update to every editor of the studio session.
void broadcast_agent_update(Room& room, const agent::AgentUpdate& update);

/// Sends one update to one connection, masked for a restricted viewer.
void send_agent_update_to(Room& room, net::ConnId conn, const agent::AgentUpdate& update);

/// The copy of an event a restricted viewer named `viewer` gets.
agent::AgentEvent mask_agent_update(const Room& room, const agent::AgentEvent& event,
                                    const std::string& viewer);

/// Sends the agent's state (phase, busy, fresh) to every editor; nothing without an agent.
void send_agent_state(Room& room);

/// What an editor gets when admitted: the history, then the state; nothing without an agent.
void send_agent_welcome(Room& room, net::ConnId conn);

/// Starts a new tick's pace and sends each editor the waiting updates it may have now; drops
/// what waits for connections that have gone. Called once a tick, by the agent step.
void flush_agent_relay(Room& room);

}  // namespace dravo::server
