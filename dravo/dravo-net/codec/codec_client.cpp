/*
 * Turns client messages into bytes and back. Decoding checks the length before reading, then
 * reader faults, then leftover bytes, and only a message that passes all three has its key names
 * and tap button brought into range. Encoding makes no such adjustments and refuses only values
 * nested too deeply.
 */
#include "dravo/dravo-net/codec/codec_client.h"

#include <fmt/format.h>

#include "dravo/dravo-net/codec/wire_io.h"

namespace dravo::net {

namespace {

constexpr std::size_t max_key_names = 32;
constexpr std::size_t max_key_name_bytes = 16;

void normalise(ClientMessage& message) {
    if (auto* keys = std::get_if<ClientMessage::Keys>(&message.kind)) {
        if (keys->names.size() > max_key_names) keys->names.resize(max_key_names);
        for (auto& name : keys->names) {
            // An overlong name is emptied rather than erased, so the names after it keep their
            // positions.
            if (name.size() > max_key_name_bytes) name.clear();
        }
    }
    if (auto* input = std::get_if<ClientMessage::Input>(&message.kind)) {
        if (input->state.action) {
            if (auto* tap = std::get_if<input_action::Tap>(&*input->state.action)) {
                // Buttons 0 and 1 pass unchanged, while 2, 7 or 200 all become 2.
                if (tap->button > 1) tap->button = 2;
            }
        }
    }
}

}  // namespace

std::expected<ClientMessage, DecodeError> decode_client_message(
    std::span<const std::uint8_t> bytes) {
    if (bytes.size() > max_client_message) return std::unexpected(TooLarge{bytes.size()});
    wire::In in(bytes);
    ClientMessage message;
    in.get(message);
    if (!in.ok()) return std::unexpected(Malformed{in.fault()});
    if (in.remaining() != 0) {
        return std::unexpected(Malformed{fmt::format("{} trailing bytes", in.remaining())});
    }
    normalise(message);
    return message;
}

std::expected<std::vector<std::uint8_t>, std::string> encode_client_message(
    const ClientMessage& message) {
    std::vector<std::uint8_t> bytes;
    wire::Out out(bytes);
    out.put(message);
    // The depth flag is read after the whole message is written; on refusal the bytes are dropped.
    if (out.too_deep()) {
        return std::unexpected(fmt::format("values nest more than {} lists deep", max_value_depth));
    }
    return bytes;
}

}  // namespace dravo::net
