/*
 * Half-closes a connection, drains its incoming bytes within a budget, then closes the socket.
 */
#include "lib/http/linger.h"

#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace http {

boost::asio::awaitable<void> close_after_linger(boost::beast::tcp_stream& stream, Linger linger) {
    namespace asio = boost::asio;
    boost::system::error_code ignored;
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // One deadline for the whole drain: a peer that trickles bytes cannot stretch it.
    stream.expires_after(linger.time);
    std::array<char, 16384> dropped;
    std::size_t read = 0;
    // Tested between reads, so the total can pass the limit by up to one buffer less a byte.
    while (read < linger.bytes) {
        auto [error, n] = co_await stream.async_read_some(asio::buffer(dropped),
                                                          asio::as_tuple(asio::use_awaitable));
        // End of stream, a reset and the expired deadline all end the drain here.
        if (error) break;
        read += n;
    }
    stream.expires_never();
    stream.socket().close(ignored);
}

}  // namespace http
