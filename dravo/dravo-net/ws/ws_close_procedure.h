#pragma once
// The orderly end of a WebSocket connection on Beast, for the .cpp files that serve or open
// WebSocket connections (it pulls in Beast): this side's Close, with a reason cut to fit the
// frame, and the wait for the end of the stream, within one limit. Every connection, served or
// opened, runs over a watched stream (ws_watched_stream.h); the end that follows the peer's
// Close is bounded by `PeerCloseLimit` (ws_peer_close.h), with the same limit.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <string>

#include "dravo/dravo-net/ws/ws_socket_limit.h"
#include "dravo/dravo-net/ws/ws_watched_stream.h"

namespace dravo::net {

/// The WebSocket connections, either role, over plain TCP and over TLS (Asio's TLS stream:
/// Beast's own wrapper of it does not build with every compiler we use), with the peer's frame
/// headers watched. A plain one sits right on its socket: nothing between the WebSocket and the
/// socket keeps time, so each limit is a timer of its own.
using WsWatchedPlainStream =
    boost::beast::websocket::stream<WatchedStream<boost::asio::ip::tcp::socket>>;
using WsWatchedTlsStream = boost::beast::websocket::stream<
    WatchedStream<boost::asio::ssl::stream<boost::beast::tcp_stream>>>;

/// The limit of each close procedure in total.
inline constexpr std::chrono::milliseconds ws_close_limit{1000};

/// Sends a Close frame with `code` and `reason` cut to 123 bytes at a character boundary, then
/// reads and discards until the stream ends, all within `limit`; past it the socket is closed.
/// Errors are not reported.
boost::asio::awaitable<void> close_ws(WsWatchedPlainStream& ws, std::uint16_t code,
                                      std::string reason,
                                      std::chrono::milliseconds limit = ws_close_limit);
/// The same over TLS.
boost::asio::awaitable<void> close_ws(WsWatchedTlsStream& ws, std::uint16_t code,
                                      std::string reason,
                                      std::chrono::milliseconds limit = ws_close_limit);

}  // namespace dravo::net
