#pragma once
// The server message codec: the server's encoder with its per-kind size limits and nesting
// refusals, the conversions it runs, and the decoder that test clients use.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-net/codec/encode_error.h"
#include "dravo/dravo-net/messages/server_message.h"

namespace dravo::net {

/// The kind name of a server message tag ("Welcome" ... "Patch"), also the size errors' tag.
std::string_view server_kind_name(std::size_t tag);

/// The encoded size limit of a server message tag (bytes, whole message).
std::size_t server_kind_limit(std::size_t tag);

/// Converts, writes and checks the size of `message`; the message is left as it was.
std::expected<std::vector<std::uint8_t>, EncodeError> encode_server_message(
    const ServerMessage& message);

/// The bytes every snapshot of `update` starts with, whoever receives it: the tag and the
/// update. A room that sends one update to many sessions writes them once and finishes each
/// session's snapshot from them with `finish_snapshot`; TooDeep as `encode_server_message`.
std::expected<std::vector<std::uint8_t>, EncodeError> encode_snapshot_update(
    const WorldUpdateDto& update);

/// The receiver's part of the snapshot that starts with `update_bytes` (of
/// `encode_snapshot_update`): its `input_ack` and `effects`, written into `receiver` (emptied
/// first, its room kept), so that `update_bytes` then `receiver` are the bytes
/// `encode_server_message` gives for the snapshot. FrameTooLarge (with the whole length) past
/// the snapshot limit.
std::expected<void, EncodeError> finish_snapshot(std::span<const std::uint8_t> update_bytes,
                                                 std::uint32_t input_ack,
                                                 std::span<const EffectEvent> effects,
                                                 std::vector<std::uint8_t>& receiver);
/// The wire form of one component field: its list limits, base type and flattened default;
/// TooDeep for more than 32 list levels, a record type or a default nested too deeply.
std::expected<FieldDefDto, EncodeError> field_to_wire(const morva::schema::FieldDef& field);

/// The wire form of script-defined component kinds, in order.
std::expected<std::vector<KindDef>, EncodeError> kinds_to_wire(
    const std::vector<morva::blocks::BlockComponent>& kinds);

/// A map document flattened depth first; TooDeep past 32 nested containers.
std::expected<std::vector<DocNode>, EncodeError> doc_to_wire(const package::DataValue& doc);

/// The voice gain byte: round(clamp(gain, 0, 1) × 255); NaN gives 0.
std::uint8_t voice_gain_byte(float gain);

/// The voice pan byte: round(clamp(pan, -1, 1) × 127); NaN gives 0.
std::int8_t voice_pan_byte(float pan);

/// Decodes one server message as a client reads it; the text says what is wrong.
std::expected<ServerMessageDto, std::string> decode_server_message(
    std::span<const std::uint8_t> bytes);

/// `decode_server_message` into `message`, reusing what it holds: a client that decodes every
/// frame into the same message reads a snapshot into the buffers of the one before. After a
/// refusal `message` is meaningless.
std::expected<void, std::string> decode_server_message(std::span<const std::uint8_t> bytes,
                                                       ServerMessageDto& message);

}  // namespace dravo::net
