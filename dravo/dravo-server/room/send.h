#pragma once
// Everything the room says to one client: a message queued on the reliable or the unreliable
// path with its bytes counted (an encoding failure is logged and kicks the session), a kick
// that ends a session with a reason the client is shown, and the player's voice state.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-net/codec/encode_error.h"
#include "dravo/dravo-net/messages/server_message.h"
#include "dravo/dravo-server/room/room.h"
#include "morva/morva-moderation/voice.h"

namespace dravo::server {

/// Encodes and queues `message` for the session of `conn` (nothing without one) and counts its
/// bytes; an encoding failure prints and feeds "error: {}" and kicks the session with the text.
void send_to_session(Room& room, net::ConnId conn, const net::ServerMessage& message,
                     bool reliable);

/// `send_to_session` with the message already encoded (or its encoding's failure).
void send_encoded_to_session(Room& room, net::ConnId conn,
                             std::expected<std::vector<std::uint8_t>, net::EncodeError> bytes,
                             bool reliable);

/// Queues unreliably, with its bytes counted, the message `head` then `tail` for the session of
/// `conn` (nothing without one): the head, shared with other sessions' messages, is not copied.
void send_shared_to_session(Room& room, net::ConnId conn, const net::SharedBytes& head,
                            std::span<const std::uint8_t> tail);

/// Takes the session out, sends it `Kick` with the reason (ahead of everything it could not
/// send yet, should its queue be full), asks the connection to close with the same reason and
/// ends the session. Nothing without a session.
void kick_session(Room& room, net::ConnId conn, const std::string& reason);

/// Tells a joined player whether its voice is on (off while voice is unavailable or barred).
void send_voice_on(Room& room, net::ConnId conn);

/// Carries out a player's voice command; the reply (empty when `conn` has no joined player).
std::string apply_voice_command(Room& room, net::ConnId conn,
                                const morva::moderation::VoiceCommand& command);

}  // namespace dravo::server
