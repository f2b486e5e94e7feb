/*
 * Turns messages for one connection into queued bytes, and a failed encoding into a kick.
 * send_to_session encodes and hands over to send_encoded_to_session, which counts the bytes and
 * picks a queue or, on an error, calls kick_session. Each function finds the session by its
 * connection number, because a send can kick and so erase it: a reference taken before a send must
 * not be used after it.
 */
#include "dravo/dravo-server/room/send.h"

#include <fmt/format.h>

#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-server/room/join.h"
#include "dravo/dravo-server/room/sessions.h"
#include "morva/morva-moderation/text_words.h"

namespace dravo::server {
namespace {

std::string peer_name(const Session& session, net::ConnId conn) {
    if (session.player && session.player->display_name) return *session.player->display_name;
    return fmt::format("connection {}", conn);
}

// Relies on EncodeError holding one of two alternatives: whatever is not FrameTooLarge is read as
// TooDeep, and std::get would throw on a third kind.
std::string encode_failure_text(const net::EncodeError& error, const std::string& peer) {
    if (const auto* large = std::get_if<net::FrameTooLarge>(&error)) {
        return fmt::format("frame too large for {}: {} {} > {}", peer, large->tag, large->len,
                           large->limit);
    }
    return fmt::format("value nested too deep for {}: more than {} lists", peer,
                       std::get<net::TooDeep>(error).limit);
}

}  // namespace

void send_to_session(Room& room, net::ConnId conn, const net::ServerMessage& message,
                     bool reliable) {
    // Checked before encoding so that a message for a departed connection costs nothing; the
    // callee looks the session up once more.
    if (!room.sessions.contains(conn)) return;
    send_encoded_to_session(room, conn, net::encode_server_message(message), reliable);
}

void send_encoded_to_session(Room& room, net::ConnId conn,
                             std::expected<std::vector<std::uint8_t>, net::EncodeError> bytes,
                             bool reliable) {
    const auto found = room.sessions.find(conn);
    if (found == room.sessions.end()) return;
    if (!bytes) {
        // The text is built before the kick because it reads the name through `found`, which
        // kick_session makes invalid by erasing the session. Hence also the return straight after.
        const std::string text = encode_failure_text(bytes.error(), peer_name(found->second, conn));
        game::feed_print(room.feed, room.host.world.tick, "error: " + text);
        kick_session(room, conn, text);
        return;
    }
    // Counted before the offer, so an unreliable message that finds its queue full still adds to
    // the total.
    room.bytes_sent[conn] += bytes->size();
    if (reliable) {
        net::offer_reliable(found->second.handle, std::move(*bytes));
    } else if (net::offer_unreliable(found->second.handle, std::move(*bytes)) == net::Offer::full) {
        // A client that reads too slowly misses this one; the metrics line tells how many.
        ++room.tick_times.unreliable_dropped;
    }
}

void send_shared_to_session(Room& room, net::ConnId conn, const net::SharedBytes& head,
                            std::span<const std::uint8_t> tail) {
    const auto found = room.sessions.find(conn);
    if (found == room.sessions.end()) return;
    // `head` is dereferenced here, so it must not be null; `tail` may be empty.
    room.bytes_sent[conn] += head->size() + tail.size();
    if (net::offer_unreliable(found->second.handle, head, tail) == net::Offer::full) {
        ++room.tick_times.unreliable_dropped;
    }
}

void kick_session(Room& room, net::ConnId conn, const std::string& reason) {
    // Taking the session out first means a second kick of the same connection finds nothing and
    // returns. From here on the handle lives only in the local `session`, so the Kick goes
    // straight to it: send_to_session would no longer find the connection.
    std::optional<Session> session = take_session(room, conn);
    if (!session) return;
    if (auto bytes =
            net::encode_server_message(net::ServerMessage{net::ServerMessage::Kick{reason}})) {
        net::offer_final(session->handle, std::move(*bytes));
    }
    // Runs even when the Kick could not be encoded, so the connection is asked to close either
    // way.
    net::close_session(session->handle, reason);
    remove_session(room, conn, std::move(*session));
}

void send_voice_on(Room& room, net::ConnId conn) {
    const HeldSession session(room, conn);
    if (!session || !session->player) return;
    const SessionPlayer& player = *session->player;
    // Worked out before the send, since a failed encoding there erases the session `player` points
    // into.
    const bool on = voice_available(room) && !player.voice_barred && player.voice.on;
    send_to_session(room, conn, net::ServerMessage{net::ServerMessage::VoiceOn{on}}, true);
}

std::string apply_voice_command(Room& room, net::ConnId conn,
                                const morva::moderation::VoiceCommand& command) {
    using Kind = morva::moderation::VoiceCommand::Kind;
    std::optional<std::uint32_t> target;
    if (command.kind == Kind::Mute || command.kind == Kind::Unmute) {
        const std::string wanted = morva::moderation::ascii_lower(command.name);
        const auto named = [&](const std::optional<std::string>& name) {
            return name && morva::moderation::ascii_lower(*name) == wanted;
        };
        // The first match in map order wins, on display name or handle name, ignoring ASCII case.
        // The speaker is not skipped, and with no match `target` stays empty and the rules decide
        // the reply.
        for (const auto& [key, session] : room.sessions) {
            if (!session.player) continue;
            const SessionPlayer& p = *session.player;
            if (named(p.display_name) || named(p.handle_name)) {
                target = p.player_id;
                break;
            }
        }
    }
    const HeldSession session(room, conn);
    if (!session || !session->player) return {};
    SessionPlayer& player = *session->player;
    if (player.voice_barred) return "voice is off for guests: sign up to talk";
    // The voice state is moved into the rules and comes back in the outcome, so it must be stored
    // again before anything reads it.
    auto outcome = morva::moderation::apply_voice_rules(std::move(player.voice), command,
                                                        voice_available(room), target);
    player.voice = std::move(outcome.state);
    return outcome.reply;
}

}  // namespace dravo::server
