#include "dravo/dravo-net/enqueue.h"

#include "dravo/dravo-net/codec/codec_server.h"

namespace dravo::net {

std::expected<void, EncodeError> enqueue_reliable(ConnHandle& handle, const ServerMessage& msg) {
    auto bytes = encode_server_message(msg);
    if (!bytes) return std::unexpected(bytes.error());
    offer_reliable(handle, std::move(*bytes));
    return {};
}

std::expected<void, EncodeError> enqueue_unreliable(ConnHandle& handle, const ServerMessage& msg) {
    auto bytes = encode_server_message(msg);
    if (!bytes) return std::unexpected(bytes.error());
    offer_unreliable(handle, std::move(*bytes));
    return {};
}

}  // namespace dravo::net
