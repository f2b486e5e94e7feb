#pragma once
// Reading one whole test-control message from a WebSocket on Beast, for the .cpp files of the
// hub and of the runner's connection (it pulls in Beast): the message is read in pieces and
// given up past the size limit, so an oversized message costs no more than the limit and
// this side, not the WebSocket layer, chooses the close that answers it.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <string>
#include <vector>

#include "dravo/dravo-testctl/messages.h"

namespace dravo::testctl::ws_detail {

/// What one read gave.
enum class ReadKind { Binary, Text, Closed, TooBig, Error };

struct ReadResult {
    ReadKind kind = ReadKind::Error;
    std::vector<std::uint8_t> bytes;
    /// The error of an Error result.
    boost::beast::error_code error;
};

/// Turns off the layer's own message limit (this side checks it) and sets the buffer sizes.
template <class Ws>
void configure_ws(Ws& ws) {
    ws.read_message_max(0);
    ws.write_buffer_bytes(131072);
    ws.auto_fragment(false);
}

/// Reads the next whole data message; pings and pongs are answered by the layer meanwhile.
template <class Ws>
boost::asio::awaitable<ReadResult> read_message(Ws& ws) {
    namespace asio = boost::asio;
    boost::beast::flat_buffer buffer;
    ReadResult out;
    for (;;) {
        auto [ec, n] =
            co_await ws.async_read_some(buffer, 131072, asio::as_tuple(asio::use_awaitable));
        if (ec == boost::beast::websocket::error::closed) {
            out.kind = ReadKind::Closed;
            co_return out;
        }
        if (ec) {
            out.kind = ReadKind::Error;
            out.error = ec;
            co_return out;
        }
        if (buffer.size() > max_message_bytes) {
            out.kind = ReadKind::TooBig;
            co_return out;
        }
        if (ws.is_message_done()) break;
    }
    if (ws.got_text()) {
        out.kind = ReadKind::Text;
        co_return out;
    }
    const auto data = buffer.cdata();
    const auto* begin = static_cast<const std::uint8_t*>(data.data());
    out.bytes.assign(begin, begin + data.size());
    out.kind = ReadKind::Binary;
    co_return out;
}

}  // namespace dravo::testctl::ws_detail
