#pragma once
// One WebSocket connection on Beast, plain or over TLS, for the two .cpp files that serve them
// (it pulls in Beast): an object driven by completion handlers that waits on its socket, its
// two queues (through a posted wake-up) and its idle deadline, and never on the room. A frame
// header that declares more than the message limit, and a text message whatever its text,
// close it as a protocol error at once; on a loopback listener an upgrade request for another
// host gets 421, one that names no host (no Host, two, or a malformed one) 400. A connection
// that ends by this side's own decision (a protocol error, the idle time-out) or by the peer's
// Close is reported ended at once, and the close procedure runs on after that within its
// limit: a player's leave never waits for a peer that does not answer, nor for a write under
// way to a peer that reads nothing. After the peer's Close, Beast answers it and shuts this
// side of the stream, then waits for the peer's end; a peer that waits for ours instead is cut
// off once the close procedure's limit has passed. A close the room asked for is reported when
// the procedure is done, as the room has already let the player go.

#include <array>
#include <boost/asio.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/origin.h"
#include "dravo/dravo-net/server.h"
#include "dravo/dravo-net/ws/ws_close_procedure.h"
#include "dravo/dravo-net/ws/ws_peer_close.h"
#include "dravo/dravo-net/ws/ws_tls_impl.h"
#include "lib/http/host_rule.h"

namespace dravo::net::ws_detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

/// The largest incoming message, all frames together, and the largest frame (bytes).
inline constexpr std::size_t max_message = 65536;
/// Beast's own read and write buffers (bytes).
inline constexpr std::size_t io_buffer = 131072;

using PlainStream = tcp::socket;
using TlsStream = asio::ssl::stream<beast::tcp_stream>;

/// One connection task; `Next` is the layer under the WebSocket (plain TCP or TLS).
template <class Next>
class WsConnection : public std::enable_shared_from_this<WsConnection<Next>> {
  public:
    static constexpr bool tls = std::is_same_v<Next, TlsStream>;

    template <class... StreamArgs>
    WsConnection(std::optional<IpAddress> peer, EventSink sink, const WsTimeouts& timeouts,
                 std::optional<std::uint16_t> loopback_port,
                 std::shared_ptr<const TlsConfig> config, StreamArgs&&... stream_args)
        : ws_(std::forward<StreamArgs>(stream_args)...),
          peer_(peer),
          loopback_port_(loopback_port),
          sink_(std::move(sink)),
          t_(timeouts),
          config_(std::move(config)),
          idle_timer_(ws_.get_executor()),
          write_timer_(ws_.get_executor()),
          handshake_timer_(ws_.get_executor()),
          peer_close_(ws_, t_.close_procedure) {}

    void start() {
        beast::error_code ignored;
        lowest_socket(ws_).set_option(tcp::no_delay(true), ignored);
        if constexpr (tls) {
            limit_handshake(t_.tls_handshake);
            ws_.next_layer().next_layer().async_handshake(
                asio::ssl::stream_base::server,
                [self = this->shared_from_this()](beast::error_code ec) {
                    if (!ec) self->read_upgrade();
                });
        } else {
            read_upgrade();
        }
    }

  private:
    // Bounds what is under way from now on to `limit`: past it the socket is closed.
    void limit_handshake(std::chrono::milliseconds limit) {
        if constexpr (tls) {
            beast::get_lowest_layer(ws_).expires_after(limit);
        } else {
            handshake_timer_.expires_after(limit);
            handshake_timer_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
                auto self = weak.lock();
                // A wait that ran out just as the handshake ended finds it over.
                if (ec || !self || self->handshake_over_) return;
                beast::error_code ignored;
                lowest_socket(self->ws_).close(ignored);
            });
        }
    }

    void end_handshake_limit() {
        if constexpr (tls) {
            beast::get_lowest_layer(ws_).expires_never();
        } else {
            handshake_over_ = true;
            handshake_timer_.cancel();
        }
    }

    void read_upgrade() {
        limit_handshake(t_.ws_handshake);
        http::async_read(ws_.next_layer(), buffer_, request_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (!ec) self->accept();
                         });
    }

    void accept() {
        if (loopback_port_) {
            if (const auto refusal = ::http::loopback_refusal(::http::host_fields_of(request_),
                                                              request_.target(), *loopback_port_)) {
                return refuse(*refusal);
            }
        }
        const auto origin = request_.find(http::field::origin);
        foreign_origin_ = is_foreign_origin(origin == request_.end()
                                                ? std::nullopt
                                                : std::optional<std::string_view>(origin->value()));
        ws_.read_message_max(0);
        ws_.auto_fragment(false);
        ws_.write_buffer_bytes(io_buffer);
        ws_.async_accept(request_, [self = this->shared_from_this()](beast::error_code ec) {
            if (!ec) self->registered();
        });
    }

    // The answer to an upgrade request that names no host (400) or another host (421); the
    // connection then ends unregistered.
    void refuse(unsigned status) {
        auto answer = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(status), request_.version());
        answer->keep_alive(false);
        answer->prepare_payload();
        http::async_write(
            ws_.next_layer(), *answer,
            [self = this->shared_from_this(), answer](beast::error_code, std::size_t) {
                beast::error_code ignored;
                lowest_socket(self->ws_).shutdown(tcp::socket::shutdown_send, ignored);
            });
    }

    void registered() {
        end_handshake_limit();
        // The closing handshake Beast runs for a peer's Close is bounded like our own.
        websocket::stream_base::timeout limits{};
        limits.handshake_timeout = t_.close_procedure;
        limits.idle_timeout = websocket::stream_base::none();
        limits.keep_alive_pings = false;
        ws_.set_option(limits);
        ws_.binary(true);
        std::weak_ptr<WsConnection> weak = this->shared_from_this();
        peer_close_.watch(
            [weak] {
                if (auto self = weak.lock()) self->peer_closing();
            },
            [weak] {
                if (auto self = weak.lock()) self->last_read_ = Clock::now();
            });
        reg_ = register_connection(sink_, peer_, foreign_origin_);
        last_read_ = Clock::now();
        auto wake = [weak, ex = ws_.get_executor()] {
            asio::post(ex, [weak] {
                if (auto self = weak.lock()) self->pump();
            });
        };
        reg_.out.set_notify(wake);
        reg_.close.set_notify(wake);
        // Called inside a read's completion, before Beast sees the header: the refusal is
        // posted, and comes after the outcome of the bytes before the frame.
        ws_.next_layer().watch(max_message, [weak, ex = ws_.get_executor()] {
            asio::post(ex, [weak] {
                if (auto self = weak.lock()) self->refuse();
            });
        });
        request_ = {};
        buffer_.consume(buffer_.size());
        start_read();
        arm_idle();
        pump();
    }

    void start_read() {
        reading_ = true;
        const std::size_t room = max_message + 1 - message_.size();
        ws_.async_read_some(message_, room,
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                self->reading_ = false;
                                if (self->ended_) return;
                                // Beast has answered the peer's Close and the stream is over.
                                if (self->peer_closed_) return self->end("peer closed");
                                if (self->closing_) return;
                                self->last_read_ = Clock::now();
                                self->read_result_ = ec;
                                // A write under way does not hold a read outcome back: a
                                // message is posted, and a breach or a broken stream ends
                                // the connection at once (a Close still waits for the write).
                                // A write that ran out of time shut the socket itself; its
                                // own end says so.
                                if (self->writing_ && !self->timed_out_) {
                                    return self->handle_read();
                                }
                                self->read_ready_ = true;
                                self->pump();
                            });
    }

    void arm_idle() {
        idle_timer_.expires_at(last_read_ + t_.idle);
        idle_timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->ended_ || self->closing_) return;
            self->pump();
            if (!self->ended_ && !self->closing_) self->arm_idle();
        });
    }

    // One turn of the connection loop: a close request first, then a read outcome, then the
    // idle deadline, then the outbound queue.
    void pump() {
        if (ended_ || closing_ || writing_) return;
        if (close_open_) {
            if (auto request = reg_.close.try_take()) {
                server_close(std::move(request->reason));
                return;
            }
            if (reg_.close.finished()) close_open_ = false;
        }
        if (read_ready_) {
            read_ready_ = false;
            handle_read();
            if (ended_ || closing_) return;
        }
        if (Clock::now() >= last_read_ + t_.idle) {
            close_now(1001, "idle timeout", "idle timeout");
            return;
        }
        if (out_open_) {
            if (auto item = reg_.out.try_take()) {
                writing_ = true;
                send_within(std::move(*item), t_.write, [this](bool ok) {
                    writing_ = false;
                    if (!ok) return end("write timeout");
                    pump();
                });
                return;
            }
            if (reg_.out.finished()) out_open_ = false;
        }
    }

    void handle_read() {
        const beast::error_code ec = read_result_;
        if (ec) {
            if (ec == websocket::error::closed || ec == asio::error::eof ||
                ec == http::error::end_of_stream) {
                return end("peer closed");
            }
            return end("read error");
        }
        if (ws_.got_text() || message_.size() > max_message) {
            return close_now(1002, "protocol error", "protocol error");
        }
        if (ws_.is_message_done()) {
            const auto data = message_.cdata();
            auto msg = decode_client_message(
                std::span(static_cast<const std::uint8_t*>(data.data()), data.size()));
            message_.consume(message_.size());
            if (!msg) return close_now(1002, "protocol error", "protocol error");
            post_message(sink_, reg_.conn, std::move(*msg));
        }
        start_read();
    }

    // Writes one binary message; `done(true)` when it was written before the time-out. The
    // message's pieces go to the socket as they are (one frame, gathered), the shared head
    // uncopied; the item is held until the write is done.
    template <class Done>
    void send_within(Outbound item, std::chrono::milliseconds limit, Done done) {
        write_item_ = std::move(item);
        timed_out_ = false;
        write_pending_ = true;
        write_deadline_ = Clock::now() + limit;
        watch_write();
        const auto pieces = write_item_.pieces();
        const std::array<asio::const_buffer, 2> buffers{
            asio::buffer(pieces[0].data(), pieces[0].size()),
            asio::buffer(pieces[1].data(), pieces[1].size())};
        ws_.async_write(buffers,
                        [self = this->shared_from_this(), done](beast::error_code ec, std::size_t) {
                            self->write_pending_ = false;
                            self->write_item_.head.reset();
                            if (self->ended_) return;
                            done(!ec && !self->timed_out_);
                        });
    }

    // The write timer is not set for every write: a wait, once armed, stays until it fires at
    // the deadline it was armed for, and only a write with an earlier deadline moves it. On
    // firing it ends a write still under way past its deadline, waits again for a later write
    // under way, or rests until the next write. A writer at the tick's pace so arms it once a
    // time-out, not once a message.
    void watch_write() {
        if (write_watch_armed_ && write_timer_.expiry() <= write_deadline_) return;
        write_watch_armed_ = true;
        write_timer_.expires_at(write_deadline_);
        write_timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            // Moved to an earlier deadline (a wait of its own is armed) or the connection ended.
            if (ec) return;
            self->write_watch_armed_ = false;
            if (self->ended_ || !self->write_pending_ || self->timed_out_) return;
            if (Clock::now() < self->write_deadline_) return self->watch_write();
            self->timed_out_ = true;
            beast::error_code ignored;
            lowest_socket(self->ws_).close(ignored);
        });
    }

    // Sends what is still queued for at most the flush time, then closes with the room's reason.
    void server_close(std::string reason) {
        closing_ = true;
        flush_deadline_ = Clock::now() + t_.close_flush;
        flush_then_close(std::move(reason));
    }

    void flush_then_close(std::string reason) {
        std::optional<Outbound> item;
        if (out_open_ && Clock::now() < flush_deadline_) item = reg_.out.try_take();
        if (!item) return close_ws(1000, reason, "closed by server: " + reason);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(flush_deadline_ - Clock::now());
        send_within(std::move(*item), std::min(left, t_.close_flush),
                    [self = this->shared_from_this(), reason](bool ok) {
                        if (!ok) return self->close_ws(1000, reason, "closed by server: " + reason);
                        self->flush_then_close(reason);
                    });
    }

    // The close procedure (a Close frame, then the peer's answer and the end of the stream,
    // within its limit); then the connection ends with `end_reason`.
    void close_ws(std::uint16_t code, std::string reason, std::string end_reason) {
        closing_ = true;
        asio::co_spawn(
            ws_.get_executor(), net::close_ws(ws_, code, std::move(reason), t_.close_procedure),
            [self = this->shared_from_this(),
             end_reason = std::move(end_reason)](std::exception_ptr) { self->end(end_reason); });
    }

    // The peer's Close has come, inside the read under way, which goes on to answer it and to
    // end the stream (after a write under way). The room hears of it at once; the read has the
    // close procedure's limit to end, past which the socket is closed and the read ends too.
    void peer_closing() {
        if (ended_ || closing_) return;
        closing_ = true;
        peer_closed_ = true;
        report_end("peer closed");
    }

    // A text message or a frame declared too large: held back from Beast, answered at once
    // with our own Close, even while a write is under way.
    void refuse() {
        if (ended_ || closing_) return;
        close_now(1002, "protocol error", "protocol error");
    }

    // This side ends the connection: the room hears of it at once, then the close procedure.
    void close_now(std::uint16_t code, std::string reason, std::string end_reason) {
        report_end(end_reason);
        close_ws(code, std::move(reason), std::move(end_reason));
    }

    // The connection's last report (its line and `Closed`), once; the queues go with it.
    void report_end(const std::string& reason) {
        if (reported_) return;
        reported_ = true;
        report_closed(sink_, reg_.conn, reason);
        reg_.out = {};
        reg_.close = {};
    }

    void end(const std::string& reason) {
        if (ended_) return;
        ended_ = true;
        idle_timer_.cancel();
        write_timer_.cancel();
        peer_close_.cancel();
        report_end(reason);
        beast::error_code ignored;
        lowest_socket(ws_).close(ignored);
    }

    websocket::stream<WatchedStream<Next>> ws_;
    std::optional<IpAddress> peer_;
    /// The listener's port when it listens on a loopback address (the Host rule applies).
    std::optional<std::uint16_t> loopback_port_;
    EventSink sink_;
    WsTimeouts t_;
    std::shared_ptr<const TlsConfig> config_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    bool foreign_origin_ = false;
    Registration reg_;
    beast::flat_buffer message_;
    Clock::time_point last_read_{};
    Clock::time_point flush_deadline_{};
    /// The deadline of the write under way, or of the last one.
    Clock::time_point write_deadline_{};
    asio::steady_timer idle_timer_;
    asio::steady_timer write_timer_;
    /// The plain connection's handshake limit (over TLS the stream under it keeps time).
    asio::steady_timer handshake_timer_;
    /// The limit of the end that follows the peer's Close.
    PeerCloseLimit<websocket::stream<WatchedStream<Next>>> peer_close_;
    Outbound write_item_;
    beast::error_code read_result_;
    bool handshake_over_ = false;
    bool reading_ = false;
    bool read_ready_ = false;
    bool writing_ = false;
    bool timed_out_ = false;
    bool write_pending_ = false;
    bool write_watch_armed_ = false;
    bool closing_ = false;
    /// The peer's Close came while the connection was open.
    bool peer_closed_ = false;
    bool reported_ = false;
    bool ended_ = false;
    bool close_open_ = true;
    bool out_open_ = true;
};

}  // namespace dravo::net::ws_detail
