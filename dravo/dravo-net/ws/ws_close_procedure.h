#pragma once
// The orderly end of a WebSocket connection on Beast, for the .cpp files that serve or open
// WebSocket connections (it pulls in Beast): sending a Close with a reason cut to fit the frame,
// and waiting for the end of a connection whose peer has sent one, each within one deadline.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <string>

#include "dravo/dravo-net/ws/ws_watched_stream.h"

namespace dravo::net {

/// A WebSocket over plain TCP, either role.
using WsPlainStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;
/// A WebSocket over TLS, either role (Asio's TLS stream: Beast's own wrapper of it does not
/// build with every compiler we use).
using WsTlsStream =
    boost::beast::websocket::stream<boost::asio::ssl::stream<boost::beast::tcp_stream>>;

/// The served WebSocket connections, over plain TCP and over TLS, with their frame headers
/// watched. A plain one sits right on its socket: its handshake's time limit is a timer of its
/// own, and after the handshake nothing between the WebSocket and the socket keeps time.
using WsServedPlainStream =
    boost::beast::websocket::stream<WatchedStream<boost::asio::ip::tcp::socket>>;
using WsServedTlsStream = boost::beast::websocket::stream<
    WatchedStream<boost::asio::ssl::stream<boost::beast::tcp_stream>>>;

/// The TCP socket at the bottom of a stream's layers.
template <class Stream>
boost::asio::ip::tcp::socket& lowest_socket(Stream& stream) {
    auto& lowest = boost::beast::get_lowest_layer(stream);
    if constexpr (requires { lowest.socket(); }) {
        return lowest.socket();
    } else {
        return lowest;
    }
}

/// The limit of each close procedure in total.
inline constexpr std::chrono::milliseconds ws_close_limit{1000};

/// Sends a Close frame with `code` and `reason` cut to 123 bytes at a character boundary, then
/// reads and discards until the stream ends, all within `limit`; past it the socket is shut.
/// Errors are not reported.
boost::asio::awaitable<void> close_ws(WsPlainStream& ws, std::uint16_t code, std::string reason,
                                      std::chrono::milliseconds limit = ws_close_limit);
/// The same over TLS.
boost::asio::awaitable<void> close_ws(WsTlsStream& ws, std::uint16_t code, std::string reason,
                                      std::chrono::milliseconds limit = ws_close_limit);

/// The same on served connections.
boost::asio::awaitable<void> close_ws(WsServedPlainStream& ws, std::uint16_t code,
                                      std::string reason,
                                      std::chrono::milliseconds limit = ws_close_limit);
boost::asio::awaitable<void> close_ws(WsServedTlsStream& ws, std::uint16_t code, std::string reason,
                                      std::chrono::milliseconds limit = ws_close_limit);

/// After the peer's Close: reads and discards until the stream ends or fails, at most `limit`;
/// the WebSocket layer sends the answering Close meanwhile.
boost::asio::awaitable<void> drain_ws_close(WsPlainStream& ws,
                                            std::chrono::milliseconds limit = ws_close_limit);
/// The same over TLS.
boost::asio::awaitable<void> drain_ws_close(WsTlsStream& ws,
                                            std::chrono::milliseconds limit = ws_close_limit);

}  // namespace dravo::net
