// The WebSocket accept loop and the listener's start; each accepted connection goes to its own
// task (ws_serve.h).

#include "dravo/dravo-net/ws/server_ws.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <optional>

#include "dravo/dravo-net/ws/ws_serve.h"

namespace dravo::net {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Gives the address as 4 bytes for IPv4 and 16 for IPv6. The optional return type lets the accept
// handler choose between this result and `std::nullopt` in one expression.
std::optional<IpAddress> ip_of(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    if (address.is_v4()) return IpAddress{address.to_v4().to_bytes()};
    return IpAddress{address.to_v6().to_bytes()};
}

// Keeps itself alive through its pending handler: the accept or the retry wait holds a shared
// pointer, and only one of the two is outstanding at a time. Once the acceptor is closed, the last
// handler returns without starting another and the listener goes away.
class WsListener : public std::enable_shared_from_this<WsListener> {
  public:
    WsListener(tcp::acceptor acceptor, EventSink sink, std::shared_ptr<WsTls> tls,
               const WsTimeouts& timeouts, std::optional<std::uint16_t> loopback_port)
        : acceptor_(std::move(acceptor)),
          sink_(std::move(sink)),
          tls_(std::move(tls)),
          t_(timeouts),
          loopback_port_(loopback_port),
          retry_(acceptor_.get_executor()) {}

    void accept() {
        acceptor_.async_accept(
            [self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
                // Must come before the error check: closing the acceptor completes the pending
                // accept with an error, which would otherwise start a retry.
                if (!self->acceptor_.is_open()) return;
                if (ec) {
                    // A lasting failure, such as running out of descriptors, would make an
                    // immediate retry spin.
                    self->retry_.expires_after(self->t_.accept_retry);
                    // The wait's error can be ignored: after `stop()`, this accept fails on the
                    // closed acceptor and its handler ends the loop.
                    self->retry_.async_wait([self](boost::system::error_code) { self->accept(); });
                    return;
                }
                boost::system::error_code peer_error;
                // Fails if the peer has already gone; the connection is then still handed on,
                // without an address.
                const auto remote = socket.remote_endpoint(peer_error);
                const auto peer = peer_error ? std::nullopt : ip_of(remote);
                if (self->tls_) {
                    // The TLS configuration is fetched for each connection, so a change reaches
                    // later connections without a restart of the listener.
                    serve_ws_tls(std::move(socket), peer, self->sink_, self->t_,
                                 self->loopback_port_, current_ws_tls(*self->tls_));
                } else {
                    serve_ws_plain(std::move(socket), peer, self->sink_, self->t_,
                                   self->loopback_port_);
                }
                self->accept();
            });
    }

    // Ends accepting only; connections already handed on are not touched here.
    void stop() {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        retry_.cancel();
    }

  private:
    tcp::acceptor acceptor_;
    EventSink sink_;
    std::shared_ptr<WsTls> tls_;
    WsTimeouts t_;
    std::optional<std::uint16_t> loopback_port_;
    // Declared after `acceptor_` because its initializer takes that member's executor.
    asio::steady_timer retry_;
};

}  // namespace

base::Result<WsListening> start_ws_listener(asio::io_context& io, const BindAddress& address,
                                            EventSink sink, std::shared_ptr<WsTls> tls,
                                            const WsTimeouts& timeouts) {
    boost::system::error_code ec;
    const auto ip = asio::ip::make_address(address.ip, ec);
    if (ec) return base::fail("the WebSocket address {}: {}", address.ip, ec.message());
    tcp::acceptor acceptor(io);
    const tcp::endpoint endpoint(ip, address.port);
    acceptor.open(endpoint.protocol(), ec);
    // Has to be set before the bind to have effect on it. Each step runs only if the last
    // succeeded, so `ec` keeps the first failure.
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        return base::fail("binding the WebSocket listener on {}:{}: {}", address.ip, address.port,
                          ec.message());
    }
    const auto local = acceptor.local_endpoint(ec);
    BindAddress bound{local.address().to_string(), local.port()};
    // A server on a loopback address answers only requests that name it so (DNS rebinding).
    const auto loopback_port =
        local.address().is_loopback() ? std::optional(local.port()) : std::nullopt;
    auto listener = std::make_shared<WsListener>(std::move(acceptor), std::move(sink),
                                                 std::move(tls), timeouts, loopback_port);
    listener->accept();
    // The weak pointer keeps `stop` from prolonging the listener's life; calling it again later is
    // harmless.
    return WsListening{std::move(bound), [weak = std::weak_ptr(listener)] {
                           if (auto held = weak.lock()) held->stop();
                       }};
}

}  // namespace dravo::net
