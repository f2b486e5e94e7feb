/*
 * Delivers what the scripts and the game produced in a tick to the sessions it is meant for.
 * route_outputs first gathers the tick's "/me" lines, then sends the remote events in order, and
 * after them the UI messages. Chat lines take a path of their own: their speaker is worked out,
 * they are written to the history, and relay_remote decides the form each receiver gets.
 */
#include <fmt/format.h>

#include <variant>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-server/room/chat.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "dravo/dravo-server/stop/stop_test.h"
#include "dravo/dravo-server/tick/sends.h"
#include "dravo/dravo-server/tick/ui_coalesce.h"
#include "morva/morva-moderation/word_filter.h"

namespace dravo::server {
namespace {

using RemoteMessage = net::ServerMessage::Remote;

// A "ChatLine" remote with the speaker's name and the text as its first two values.
bool is_chat_line(const RemoteMessage& remote) {
    // The size test must come before the two reads, and callers rely on this check when they
    // dereference both texts.
    return remote.name == "ChatLine" && remote.values.size() >= 2 && remote.values[0].as_str() &&
           remote.values[1].as_str();
}

RemoteMessage remote_of(const script::RemoteMessage& message) {
    return RemoteMessage{message.event, message.args};
}

void send_remote(Room& room, net::ConnId conn, RemoteMessage remote) {
    send_to_session(room, conn, net::ServerMessage{std::move(remote)}, true);
}

// A "/me" line of this tick: the speaker and what it typed, and the text its `ChatLine`
// shows; each pairs with one nameless line.
struct ActionLine {
    LineSpeaker speaker;
    std::string shown;
    // Set when a nameless line has claimed this entry, so that two equal lines in one tick claim
    // two entries, in order.
    bool paired = false;
};

// Builds the entries from the tick's chat message events, whose payload starts with the speaking
// entity and the typed text. Events that are not "/me" lines, or whose speaker has no session or
// display name, are skipped. If Ann's action is "waves", the entry shows "Ann waves".
std::vector<ActionLine> action_lines(Room& room, const game::TickOutput& out) {
    std::vector<ActionLine> lines;
    const morva::world::EventHandle message = room.host.world.known_events.chat_message;
    for (const morva::blocks::BlockEvent& e : out.events) {
        if (!message.matches(e) || e.payload.size() < 2) continue;
        const auto* entity = e.payload[0].as_entity();
        const std::string* typed = e.payload[1].as_str();
        if (entity == nullptr || !entity->id || typed == nullptr) continue;
        const auto action = me_action(*typed);
        const auto conn = session_of_entity(room, *entity->id);
        if (!action || !conn) continue;
        const HeldSession session(room, *conn);
        // The held session can be empty, so it is tested before its player is read.
        if (!session || !session->player || !session->player->display_name) continue;
        const SessionPlayer* player = &*session->player;
        lines.push_back(
            {line_speaker(player, *typed), *player->display_name + " " + std::string(*action)});
    }
    return lines;
}

// The line's speaker: by its name, or for a nameless line the "/me" line it shows.
LineSpeaker speaker_of(Room& room, const RemoteMessage& line, std::vector<ActionLine>& actions) {
    const std::string& name = *line.values[0].as_str();
    if (!name.empty()) return line_speaker(session_by_name(room, name));
    const std::string& text = *line.values[1].as_str();
    // A nameless line carries no speaker, so it is matched by its exact text to the first entry
    // not yet claimed. Without a match the speaker stays a default one.
    for (ActionLine& action : actions) {
        if (action.paired || action.shown != text) continue;
        action.paired = true;
        return action.speaker;
    }
    return {};
}

// A chat line goes into the history once and to every joined session in the form its relay
// gives that receiver; spectators do not get chat.
void relay_chat_line(Room& room, const RemoteMessage& line, std::vector<ActionLine>& actions) {
    // Looked up once before the loop, because a nameless line uses up its entry; a second lookup
    // for the next receiver could find another speaker or none.
    const LineSpeaker speaker = speaker_of(room, line, actions);
    const std::string& name = *line.values[0].as_str();
    const std::string shown = speaker_text(room, speaker, *line.values[1].as_str(), false);
    // A named line is kept as "Ann: hello", a nameless one as "* Ann waves".
    push_chat_history(room, name.empty() ? "* " + shown : fmt::format("{}: {}", name, shown));
    for (const net::ConnId conn : list_joined_sessions(room)) {
        // relay_remote may return nothing, and then this receiver is not sent the line.
        if (auto version = relay_remote(room, conn, line, speaker)) {
            send_remote(room, conn, std::move(*version));
        }
    }
}

void route_remote(Room& room, const script::ScriptOutput& output,
                  std::vector<ActionLine>& actions) {
    if (const auto* to_player = std::get_if<script::RemoteToPlayer>(&output)) {
        const auto conn = session_of_entity(room, to_player->player);
        if (!conn) return;
        RemoteMessage remote = remote_of(to_player->message);
        // The speaker of a chat line to one player is found by name alone: the "/me" entries are
        // neither read nor claimed, and this branch adds nothing to the history.
        const LineSpeaker speaker =
            is_chat_line(remote) ? line_speaker(session_by_name(room, *remote.values[0].as_str()))
                                 : LineSpeaker{};
        if (auto version = relay_remote(room, *conn, std::move(remote), speaker)) {
            send_remote(room, *conn, std::move(*version));
        }
        return;
    }
    const auto* to_all = std::get_if<script::RemoteToAll>(&output);
    if (to_all == nullptr) return;  // meant for the server
    RemoteMessage remote = remote_of(to_all->message);
    // This test has to come before the remote is moved into the shared message below.
    if (is_chat_line(remote)) {
        relay_chat_line(room, remote, actions);
        return;
    }
    const net::ServerMessage message{std::move(remote)};
    // Other broadcasts go unchanged to the whole audience, without passing through relay_remote.
    for (const net::ConnId conn : audience_sessions(room)) {
        send_to_session(room, conn, message, true);
    }
}

std::optional<net::ConnId> session_of_player(const Room& room, morva::world::PlayerKey player) {
    for (const auto& [conn, session] : room.sessions) {
        if (session.player && session.player->player_id == player) return conn;
    }
    return std::nullopt;
}

void route_ui(Room& room, const game::PlayerUi& output) {
    const auto conn = session_of_player(room, output.first);
    if (!conn) return;  // fill bots and players who left have no session
    // The tick's output is read-only, so the message is copied before a share's name is masked.
    net::UiMessageDto message = output.second;
    if (auto* share = std::get_if<net::ui::kind::Share>(&message)) {
        share->name = morva::moderation::mask_hits(room.word_filter, true, share->name);
    }
    send_to_session(room, *conn, net::ServerMessage{net::ServerMessage::Ui{std::move(message)}},
                    true);
}

}  // namespace

void route_outputs(Room& room, const game::TickOutput& out) {
    // The entries live for this one call, so a nameless line can pair only with a "/me" line of
    // the same tick.
    std::vector<ActionLine> actions = action_lines(room, out);
    for (const script::ScriptOutput& output : out.outbox) route_remote(room, output, actions);
    // The choice is made over the whole list at once, since a later message can replace an earlier
    // one; the flags line up with out.ui by index.
    const std::vector<bool> send = ui_to_send(out.ui);
    for (std::size_t at = 0; at < out.ui.size(); ++at) {
        if (send[at]) route_ui(room, out.ui[at]);
    }
}

}  // namespace dravo::server
