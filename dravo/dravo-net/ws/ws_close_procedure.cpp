/*
 * Closes plain and TLS connections through one template coroutine: it arms the socket limit, then
 * awaits Beast's close and drops the outcome. Each overload hands its coroutine straight back, so
 * nothing runs until the caller awaits or spawns it.
 */
#include "dravo/dravo-net/ws/ws_close_procedure.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/websocket.hpp>
#include <string>

#include "dravo/dravo-net/ws/ws_close.h"

namespace dravo::net {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;

namespace {

// `ws` is held by reference and must outlive the coroutine; `reason` is taken by value because the
// body starts later.
template <class Ws>
asio::awaitable<void> close_within(Ws& ws, std::uint16_t code, std::string reason,
                                   std::chrono::milliseconds limit) {
    SocketLimit<Ws> deadline(ws);
    // Started before the close, so a Close frame stuck behind a peer that reads nothing counts
    // against the limit too.
    deadline.start(limit);
    const websocket::close_reason close{static_cast<websocket::close_code>(code),
                                        std::string(cut_close_reason(reason))};
    // Beast's close sends the frame, then reads and discards until the peer's answer and the
    // end of the stream.
    auto [ec] = co_await ws.async_close(close, asio::as_tuple(asio::use_awaitable));
    (void)ec;
}

}  // namespace

asio::awaitable<void> close_ws(WsWatchedPlainStream& ws, std::uint16_t code, std::string reason,
                               std::chrono::milliseconds limit) {
    return close_within(ws, code, std::move(reason), limit);
}

asio::awaitable<void> close_ws(WsWatchedTlsStream& ws, std::uint16_t code, std::string reason,
                               std::chrono::milliseconds limit) {
    return close_within(ws, code, std::move(reason), limit);
}

}  // namespace dravo::net
