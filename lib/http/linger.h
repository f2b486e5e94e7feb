#pragma once
// The close of a connection whose peer may still be sending: the answer is sent, writing stops
// (a FIN), and what the peer still sends is read and dropped for a bounded time and size before
// the socket closes. Closing with unread bytes in the socket would make the system answer the
// peer with a reset, and a peer that writes its whole request before it reads (most clients
// with a large body) would then lose the answer that was already on its way.

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <chrono>
#include <cstddef>

namespace http {

/// How long, and how many bytes, a closing connection reads and drops.
struct Linger {
    std::chrono::milliseconds time{2000};
    std::size_t bytes = 64u << 20;
};

/// Stops writing on `stream`, reads and drops until the peer closes or the bounds of `linger`
/// pass, then closes the socket. Never throws.
boost::asio::awaitable<void> close_after_linger(boost::beast::tcp_stream& stream,
                                                Linger linger = {});

}  // namespace http
