#pragma once
// The room's sends on a connection handle: encode once in the room's task, offer the bytes
// without waiting.

#include <expected>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/codec/encode_error.h"
#include "dravo/dravo-net/messages/server_message.h"

namespace dravo::net {

/// Encodes `msg` and queues it reliably; the encoder's error is returned with nothing queued. A
/// full queue drops the message and asks for a close with "send queue full".
std::expected<void, EncodeError> enqueue_reliable(ConnHandle& handle, const ServerMessage& msg);

/// Encodes `msg` and queues it unreliably; a full or gone queue drops it silently.
std::expected<void, EncodeError> enqueue_unreliable(ConnHandle& handle, const ServerMessage& msg);

}  // namespace dravo::net
