#pragma once
// The test-control protocol's bytes: every record as its fields back to back, integers, lengths
// and tags as varints, floats little-endian, bools and option bytes 0 or 1, texts as UTF-8.
// Encoders cannot fail; a decoder takes one whole message and gives the record or nothing (bad
// bytes, an unknown tag, bytes left over, a message over the size limit, or field lists nested
// deeper than `max_field_depth`).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dravo/dravo-testctl/messages.h"

namespace dravo::testctl {

/// One encoded message.
using Bytes = std::vector<std::uint8_t>;

/// The deepest nesting of field lists a decoder accepts (a list inside a list is depth 2).
inline constexpr int max_field_depth = 64;

Bytes encode_hub_greeting(const HubGreeting& greeting);
/// The tool's first request: the `HubRequest` wrapped as the `AsTool` greeting.
Bytes encode_first_request(const HubRequest& request);
Bytes encode_hub_request(const HubRequest& request);
Bytes encode_hub_message(const HubMessage& message);
Bytes encode_client_order(const ClientOrder& order);
Bytes encode_client_update(const ClientUpdate& update);

std::optional<HubGreeting> decode_hub_greeting(std::span<const std::uint8_t> bytes);
std::optional<HubRequest> decode_hub_request(std::span<const std::uint8_t> bytes);
std::optional<HubMessage> decode_hub_message(std::span<const std::uint8_t> bytes);
std::optional<ClientOrder> decode_client_order(std::span<const std::uint8_t> bytes);
std::optional<ClientUpdate> decode_client_update(std::span<const std::uint8_t> bytes);

}  // namespace dravo::testctl
