#pragma once
// The client message codec: the server's decoder (with its size limit and refusals) and the
// encoder that test clients, bots and the in-process client session use.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"

namespace dravo::net {

/// The largest client message (bytes).
inline constexpr std::size_t max_client_message = 65536;

/// A client message longer than the limit (bytes).
struct TooLarge {
    std::size_t len = 0;
    bool operator==(const TooLarge&) const = default;
};

/// Bytes that are no client message, with a short description.
struct Malformed {
    std::string what;
    bool operator==(const Malformed&) const = default;
};

/// Why a client message was refused; never shown to the peer.
using DecodeError = std::variant<TooLarge, Malformed>;

/// Decodes one received message; refuses oversized input unread, every reading fault and bytes
/// left over. Key names are cut to 32 (each over 16 bytes emptied) and tap buttons past 1 read
/// as 2.
std::expected<ClientMessage, DecodeError> decode_client_message(
    std::span<const std::uint8_t> bytes);

/// The bytes of a client message (values flattened; a list nested past 32 levels is refused
/// with its text).
std::expected<std::vector<std::uint8_t>, std::string> encode_client_message(
    const ClientMessage& message);

}  // namespace dravo::net
