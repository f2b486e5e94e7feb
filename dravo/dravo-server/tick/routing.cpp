#include <fmt/format.h>

#include <variant>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/room/chat.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "dravo/dravo-server/stop/stop_test.h"
#include "dravo/dravo-server/tick/sends.h"
#include "morva/morva-moderation/word_filter.h"

namespace dravo::server {
namespace {

using RemoteMessage = net::ServerMessage::Remote;

// A "ChatLine" remote with the speaker's name and the text as its first two values.
bool is_chat_line(const RemoteMessage& remote) {
    return remote.name == "ChatLine" && remote.values.size() >= 2 && remote.values[0].as_str() &&
           remote.values[1].as_str();
}

RemoteMessage remote_of(const script::RemoteMessage& message) {
    return RemoteMessage{message.event, message.args};
}

void send_remote(Room& room, net::ConnId conn, RemoteMessage remote) {
    send_to_session(room, conn, net::ServerMessage{std::move(remote)}, true);
}

// A chat line goes into the history once and to every joined session in the form its relay
// gives that receiver; spectators do not get chat.
void relay_chat_line(Room& room, const RemoteMessage& line) {
    const std::string& speaker = *line.values[0].as_str();
    const std::string& text = *line.values[1].as_str();
    std::optional<std::int64_t> speaker_account;
    std::string shown = text;
    if (const SessionPlayer* from = session_by_name(room, speaker)) {
        speaker_account = from->account();
        shown = game::player_text_for_viewer(room.host, from->player_id, text, false);
    }
    push_chat_history(room, speaker.empty() ? "* " + shown : fmt::format("{}: {}", speaker, shown));
    for (const net::ConnId conn : list_joined_sessions(room)) {
        if (auto version = relay_remote(room, conn, line, speaker_account)) {
            send_remote(room, conn, std::move(*version));
        }
    }
}

void route_remote(Room& room, const script::ScriptOutput& output) {
    if (const auto* to_player = std::get_if<script::RemoteToPlayer>(&output)) {
        const auto conn = session_of_entity(room, to_player->player);
        if (!conn) return;
        if (auto version = relay_remote(room, *conn, remote_of(to_player->message), {})) {
            send_remote(room, *conn, std::move(*version));
        }
        return;
    }
    const auto* to_all = std::get_if<script::RemoteToAll>(&output);
    if (to_all == nullptr) return;  // meant for the server
    RemoteMessage remote = remote_of(to_all->message);
    if (is_chat_line(remote)) {
        relay_chat_line(room, remote);
        return;
    }
    const net::ServerMessage message{std::move(remote)};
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
    net::UiMessageDto message = output.second;
    if (auto* share = std::get_if<net::ui::kind::Share>(&message)) {
        share->name = morva::moderation::mask_hits(room.word_filter, true, share->name);
    }
    send_to_session(room, *conn, net::ServerMessage{net::ServerMessage::Ui{std::move(message)}},
                    true);
}

}  // namespace

void route_outputs(Room& room, const game::TickOutput& out) {
    for (const script::ScriptOutput& output : out.outbox) route_remote(room, output);
    for (const game::PlayerUi& output : out.ui) route_ui(room, output);
}

}  // namespace dravo::server
