// One WebTransport session task: the handshake and stream deadlines, registration with the
// room, then the loop over the close queue, stream reads, the idle deadline and the outbound
// queue (checked in that order on every pass), and the close procedure.

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <vector>

#include "dravo/dravo-net/framing.h"
#include "dravo/dravo-net/origin.h"
#include "dravo/dravo-net/webtransport/server_wt.h"
#include "lib/webtransport/session.h"

namespace dravo::net {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t read_chunk_size = 0x4000;  // bytes of one stream read

IpAddress ip_of(const asio::ip::address& address) {
    if (address.is_v4()) return address.to_v4().to_bytes();
    return address.to_v6().to_bytes();
}

// Waits for `timer` without throwing when it is cancelled.
asio::awaitable<void> expiry(asio::steady_timer& timer) {
    co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    co_return;
}

// Sends what is still queued (at most the flush limit in all), finishes the stream and waits
// for its acknowledgement, then closes the connection with code 0 and `reason`.
asio::awaitable<void> close_procedure(webtransport::Session& session, webtransport::Stream& stream,
                                      QueueReceiver<Outbound>& out, const std::string& reason,
                                      const WtLimits& limits) {
    const auto deadline = Clock::now() + limits.close_flush;
    bool flushed = true;
    while (auto item = out.try_take()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= std::chrono::milliseconds(0) ||
            !co_await send_framed(*item, session, stream, std::min(left, limits.close_flush),
                                  limits.max_datagram)) {
            flushed = false;
            break;
        }
    }
    if (flushed && Clock::now() < deadline) {
        asio::steady_timer timer(co_await asio::this_coro::executor, deadline);
        co_await (stream.finish() || expiry(timer));
    }
    session.close(0, reason);
    co_return;
}

}  // namespace

asio::awaitable<bool> send_framed(const Outbound& item, webtransport::Session& session,
                                  webtransport::Stream& stream, std::chrono::milliseconds limit,
                                  std::size_t max_datagram) {
    const auto pieces = item.pieces();
    if (item.kind == Delivery::Unreliable && item.size() <= max_datagram &&
        session.send_datagram(pieces)) {
        co_return true;
    }
    // The length, then the message's pieces: the shared head is kept by the stream until the
    // peer has it, not copied.
    const std::array<std::uint8_t, 4> length = frame_length(item.size());
    const std::array<webtransport::SharedPiece, 3> framed{
        webtransport::SharedPiece{nullptr, length}, webtransport::SharedPiece{item.head, pieces[0]},
        webtransport::SharedPiece{nullptr, pieces[1]}};
    asio::steady_timer timer(co_await asio::this_coro::executor, limit);
    const auto outcome = co_await (stream.write(framed) || expiry(timer));
    co_return outcome.index() == 0 && std::get<0>(outcome);
}

asio::awaitable<void> wt_session(std::unique_ptr<webtransport::Session> session, EventSink sink,
                                 WtLimits limits) {
    auto executor = co_await asio::this_coro::executor;

    // The session request, accepted whatever its path, authority and headers.
    asio::steady_timer deadline(executor, limits.handshake);
    auto request = co_await (session->next_request() || expiry(deadline));
    if (request.index() != 0 || !std::get<0>(request)) co_return;
    if (!session->accept_request()) co_return;
    const bool foreign = is_foreign_origin(std::get<0>(request)->origin);

    // The client's bidirectional stream.
    deadline.expires_after(limits.stream_open);
    auto opened = co_await (session->accept_stream() || expiry(deadline));
    if (opened.index() != 0 || !std::get<0>(opened)) {
        session->close(0, "no stream opened");
        co_return;
    }
    webtransport::Stream stream = std::move(*std::get<0>(opened));

    Registration reg =
        register_connection(sink, ip_of(session->remote_endpoint().address()), foreign);
    // Offers to the queues may come from any thread: they wake this task through its executor.
    auto wake = std::make_shared<asio::steady_timer>(executor);
    auto poke = [executor, weak = std::weak_ptr(wake)] {
        asio::post(executor, [weak] {
            if (auto timer = weak.lock()) timer->cancel();
        });
    };
    reg.out.set_notify(poke);
    reg.close.set_notify(poke);

    auto last_read = Clock::now();
    std::vector<std::uint8_t> chunk(read_chunk_size);
    InboundBuffer inbound;
    bool close_open = true;
    bool out_open = true;
    std::string reason;
    for (;;) {
        const auto idle_deadline = last_read + limits.idle;
        if (close_open) {
            if (auto request_close = reg.close.try_take()) {
                co_await close_procedure(*session, stream, reg.out, request_close->reason, limits);
                reason = "closed by server: " + request_close->reason;
                break;
            }
            if (reg.close.finished()) {
                close_open = false;
                continue;
            }
        }
        if (auto read = stream.try_read(chunk)) {
            last_read = Clock::now();
            if (read->status == webtransport::StreamRead::Status::error) {
                reason = "read error";
                break;
            }
            if (read->status == webtransport::StreamRead::Status::end) {
                reason = "peer closed";
                break;
            }
            if (!read_stream_frames(inbound, std::span(chunk.data(), read->size), reg.conn, sink)) {
                session->close(1, "protocol error");
                reason = "protocol error";
                break;
            }
            continue;
        }
        if (Clock::now() >= idle_deadline) {
            session->close(0, "idle timeout");
            reason = "idle timeout";
            break;
        }
        if (out_open) {
            if (auto item = reg.out.try_take()) {
                if (!co_await send_framed(*item, *session, stream, limits.write,
                                          limits.max_datagram)) {
                    session->close(0, "send timed out");
                    reason = "write timeout";
                    break;
                }
                continue;
            }
            if (reg.out.finished()) {
                out_open = false;
                continue;
            }
        }
        wake->expires_at(idle_deadline);
        co_await (stream.wait_readable() || expiry(*wake));
    }
    report_closed(sink, reg.conn, reason);
    co_return;
}

}  // namespace dravo::net
