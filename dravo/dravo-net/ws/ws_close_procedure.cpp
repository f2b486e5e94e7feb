#include "dravo/dravo-net/ws/ws_close_procedure.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <string>

#include "dravo/dravo-net/ws/ws_close.h"

namespace dravo::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

/// Shuts the socket under `ws` when the deadline passes before the guard goes away.
template <class Ws>
class Deadline {
  public:
    Deadline(Ws& ws, std::chrono::milliseconds limit) : timer_(ws.get_executor()) {
        timer_.expires_after(limit);
        timer_.async_wait([&ws](beast::error_code ec) {
            if (ec) return;
            beast::error_code ignored;
            lowest_socket(ws).close(ignored);
        });
    }
    ~Deadline() { timer_.cancel(); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

  private:
    asio::steady_timer timer_;
};

template <class Ws>
asio::awaitable<void> discard_until_end(Ws& ws) {
    beast::flat_buffer sink;
    for (;;) {
        auto [ec, size] = co_await ws.async_read(sink, asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;
        sink.clear();
    }
}

template <class Ws>
asio::awaitable<void> close_within(Ws& ws, std::uint16_t code, std::string reason,
                                   std::chrono::milliseconds limit) {
    Deadline<Ws> deadline(ws, limit);
    const websocket::close_reason close{static_cast<websocket::close_code>(code),
                                        std::string(cut_close_reason(reason))};
    // Beast's close sends the frame, then reads and discards until the peer's answer and the
    // end of the stream.
    auto [ec] = co_await ws.async_close(close, asio::as_tuple(asio::use_awaitable));
    (void)ec;
}

template <class Ws>
asio::awaitable<void> drain_within(Ws& ws, std::chrono::milliseconds limit) {
    Deadline<Ws> deadline(ws, limit);
    co_await discard_until_end(ws);
}

}  // namespace

asio::awaitable<void> close_ws(WsPlainStream& ws, std::uint16_t code, std::string reason,
                               std::chrono::milliseconds limit) {
    return close_within(ws, code, std::move(reason), limit);
}

asio::awaitable<void> close_ws(WsTlsStream& ws, std::uint16_t code, std::string reason,
                               std::chrono::milliseconds limit) {
    return close_within(ws, code, std::move(reason), limit);
}

asio::awaitable<void> close_ws(WsServedPlainStream& ws, std::uint16_t code, std::string reason,
                               std::chrono::milliseconds limit) {
    return close_within(ws, code, std::move(reason), limit);
}

asio::awaitable<void> close_ws(WsServedTlsStream& ws, std::uint16_t code, std::string reason,
                               std::chrono::milliseconds limit) {
    return close_within(ws, code, std::move(reason), limit);
}

asio::awaitable<void> drain_ws_close(WsPlainStream& ws, std::chrono::milliseconds limit) {
    return drain_within(ws, limit);
}

asio::awaitable<void> drain_ws_close(WsTlsStream& ws, std::chrono::milliseconds limit) {
    return drain_within(ws, limit);
}

}  // namespace dravo::net
