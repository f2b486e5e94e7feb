/*
 * Carries agent events to the console feed, the history and the editors. An event is cut to size
 * once, then printed, stored unmasked and turned into JSON for each editor, with masking done per
 * viewer at that point. The JSON enters the editor's outbox in the room's relay and leaves at a
 * limited pace. flush_agent_relay has to run once a tick to reset that pace, or full outboxes
 * would stop moving.
 */
#include "dravo/dravo-server/mcp_thread/agent_events.h"

#include <fmt/format.h>

#include "dravo/dravo-server/room/send.h"
#include "lib/base/text.h"
#include "morva/morva-moderation/word_filter.h"

namespace dravo::server {

namespace {

namespace ev = agent::event;

std::string cut80(std::string_view text) { return std::string(base::cut_at_char_limit(text, 80)); }

void cap(std::string& text) {
    // The byte count is a cheap first test: a text has at least as many bytes as characters, so
    // one within the limit in bytes needs no counting.
    if (text.size() > k_event_text_chars) {
        text = std::string(base::cut_at_char_limit(text, k_event_text_chars));
    }
}

// Texts past the limit are cut once, so that the history and every message stay bounded.
void cap_event(agent::AgentEvent& event) {
    std::visit(
        [](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ev::Creator>) {
                cap(e.name);
                cap(e.text);
            } else if constexpr (std::is_same_v<T, ev::Tool>) {
                cap(e.name);
                cap(e.summary);
            } else if constexpr (std::is_same_v<T, ev::Failed>) {
                cap(e.reason);
            } else if constexpr (std::is_same_v<T, ev::Done>) {
                if (e.checkpoint) cap(*e.checkpoint);
            } else {
                // Agent, Plan and Status land here. A new kind without a text member needs its own
                // branch, or this won't compile.
                cap(e.text);
            }
        },
        event);
}

// The viewer's name and whether it is restricted; a session that is not joined never is.
std::optional<std::string> restricted_viewer(const Room& room, net::ConnId conn) {
    const auto found = room.sessions.find(conn);
    if (found == room.sessions.end() || !found->second.player) return std::nullopt;
    const SessionPlayer& player = *found->second.player;
    if (!player.restricted) return std::nullopt;
    // The same fallback as creator_name in the chat code, so an unnamed editor's own messages
    // still compare equal and come back unmasked.
    return player.display_name.value_or("editor");
}

// Sends one editor what it may have of its waiting updates this tick. The session is looked up
// again after each send: a send that cannot encode ends it.
void flush_agent_updates(Room& room, net::ConnId conn) {
    const auto waiting = room.agent_relay.waiting.find(conn);
    if (waiting == room.agent_relay.waiting.end()) return;
    AgentOutbox& outbox = waiting->second;
    while (!outbox.items.empty() && outbox.sent_this_tick < k_agent_updates_per_tick) {
        if (room.sessions.find(conn) == room.sessions.end()) break;
        std::string json = std::move(outbox.items.front().json);
        // Taken out before the send, which may end the session.
        outbox.items.pop_front();
        ++outbox.sent_this_tick;
        send_to_session(room, conn,
                        net::ServerMessage{net::ServerMessage::Studio{
                            net::StudioAnswer{net::studio_answer::Agent{std::move(json)}}}},
                        true);
    }
    if (room.sessions.find(conn) == room.sessions.end()) outbox.items.clear();
    // An empty outbox stays while its count is above zero; erasing it would forget the count and
    // let the editor have a second full share in the same tick. The next tick's reset lets it go.
    if (outbox.items.empty() && outbox.sent_this_tick == 0) room.agent_relay.waiting.erase(waiting);
}

agent::AgentStateView state_view(const AgentChat& chat) {
    agent::AgentStateView state;
    // Without a pipeline the phase keeps its default. A pipeline that has ended still shows its
    // last phase.
    if (chat.pipeline) state.phase = std::string(morva::agent::phase_text(chat.pipeline->phase));
    state.busy = agent_busy(chat);
    state.fresh = chat.fresh;
    return state;
}

}  // namespace

std::string agent_console_line(const agent::AgentEvent& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ev::Creator>) {
                return fmt::format("agent: {} says {}", e.name, cut80(e.text));
            } else if constexpr (std::is_same_v<T, ev::Agent>) {
                return "agent: says " + cut80(e.text);
            } else if constexpr (std::is_same_v<T, ev::Tool>) {
                return fmt::format("agent: tool {} {}", cut80(e.name), cut80(e.summary));
            } else if constexpr (std::is_same_v<T, ev::Plan>) {
                // The plan's text is left out of the console; editors get it in the event.
                return "agent: plan ready";
            } else if constexpr (std::is_same_v<T, ev::Status>) {
                return "agent: " + cut80(e.text);
            } else if constexpr (std::is_same_v<T, ev::Done>) {
                return fmt::format("agent: done in {} s, {} turns", e.seconds, e.turns);
            } else {
                return "agent: failed: " + cut80(e.reason);
            }
        },
        event);
}

void push_agent_event(Room& room, agent::AgentEvent event) {
    // Cut first, since the printed line, the history and the broadcast all use this event.
    cap_event(event);
    game::feed_print(room.feed, room.host.world.tick, agent_console_line(event));
    // Without an agent the event is still printed and broadcast, but there is no history to keep
    // it.
    if (room.agent) {
        if (room.agent->history.size() >= k_agent_history) room.agent->history.pop_front();
        room.agent->history.push_back(event);
    }
    // The event is moved away here, so this has to stay the last use.
    broadcast_agent_update(room, agent::AgentUpdate{std::move(event)});
}

void broadcast_agent_update(Room& room, const agent::AgentUpdate& update) {
    if (!room.studio) return;
    // A copy, because a send can end a session while the loop runs.
    const std::vector<net::ConnId> editors = room.studio->editors;
    for (const net::ConnId editor : editors) send_agent_update_to(room, editor, update);
}

agent::AgentEvent mask_agent_update(const Room& room, const agent::AgentEvent& event,
                                    const std::string& viewer) {
    // Works on a copy: the history keeps the texts as written, for viewers who are not restricted.
    agent::AgentEvent out = event;
    auto mask = [&](std::string& text) {
        text = morva::moderation::mask_hits(room.word_filter, true, text);
    };
    std::visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ev::Creator>) {
                // An editor's own words come back as written; other editors' are masked.
                if (e.name != viewer) mask(e.text);
            } else if constexpr (std::is_same_v<T, ev::Tool>) {
                mask(e.summary);
            } else if constexpr (std::is_same_v<T, ev::Failed>) {
                mask(e.reason);
            } else if constexpr (!std::is_same_v<T, ev::Done>) {
                mask(e.text);
            }
        },
        out);
    return out;
}

void send_agent_update_to(Room& room, net::ConnId conn, const agent::AgentUpdate& update) {
    std::string json;
    // A state update matches neither branch and leaves the JSON empty, so it is encoded unmasked
    // below; it holds no chat texts.
    if (const auto viewer = restricted_viewer(room, conn)) {
        if (const auto* event = std::get_if<agent::AgentEvent>(&update)) {
            json = agent::agent_update_json(mask_agent_update(room, *event, *viewer));
        } else if (const auto* history = std::get_if<agent::AgentHistory>(&update)) {
            agent::AgentHistory masked;
            for (const auto& e : history->events) {
                masked.events.push_back(mask_agent_update(room, e, *viewer));
            }
            json = agent::agent_update_json(masked);
        }
    }
    if (json.empty()) json = agent::agent_update_json(update);
    // Checked before the lookup below, whose operator[] would make an outbox for a connection that
    // has gone.
    if (room.sessions.find(conn) == room.sessions.end()) return;
    auto& items = room.agent_relay.waiting[conn].items;
    const bool state = std::holds_alternative<agent::AgentStateView>(update);
    // Only a state at the very end is replaced, so order against events holds: event, state A plus
    // state B becomes event, state B, while state A, event plus state B keeps all three.
    if (state && !items.empty() && items.back().state) {
        items.back().json = std::move(json);
    } else {
        items.push_back(AgentOutboxItem{std::move(json), state});
    }
    // Flushed at once, so an editor with share left this tick doesn't wait for the next one.
    flush_agent_updates(room, conn);
}

void send_agent_state(Room& room) {
    if (!room.agent) return;
    broadcast_agent_update(room, state_view(*room.agent));
}

void send_agent_welcome(Room& room, net::ConnId conn) {
    if (!room.agent) return;
    // The whole history is one update, so it takes one place of the tick's share.
    agent::AgentHistory history{{room.agent->history.begin(), room.agent->history.end()}};
    send_agent_update_to(room, conn, history);
    send_agent_update_to(room, conn, state_view(*room.agent));
}

bool agent_busy(const AgentChat& chat) {
    // A plan that waits for approval is not busy, so editors can still send edit requests
    // meanwhile.
    return std::holds_alternative<grant::Open>(chat.pending_grant) ||
           (chat.run && !chat.run->finished) || chat.checks_answer.has_value();
}

void flush_agent_relay(Room& room) {
    // The connections are collected first because flushing erases entries from the map being
    // walked.
    std::vector<net::ConnId> editors;
    for (auto& [conn, outbox] : room.agent_relay.waiting) {
        outbox.sent_this_tick = 0;
        editors.push_back(conn);
    }
    for (const net::ConnId conn : editors) flush_agent_updates(room, conn);
}

}  // namespace dravo::server
