// The client role: a UDP socket of its own, the QUIC handshake with a pinned certificate,
// HTTP/3 set-up and the session request.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "lib/webtransport/connection.h"
#include "lib/webtransport/session.h"

namespace webtransport {

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

asio::awaitable<void> client_receive_loop(std::shared_ptr<udp::socket> socket,
                                          std::weak_ptr<Connection> weak) {
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        udp::endpoint from;
        auto [ec, size] = co_await socket->async_receive_from(asio::buffer(buffer), from,
                                                              asio::as_tuple(asio::use_awaitable));
        if (ec == asio::error::operation_aborted || !socket->is_open()) co_return;
        auto connection = weak.lock();
        if (!connection) co_return;
        if (ec) continue;
        boost::system::error_code local_ec;
        connection->on_packet(std::span(buffer.data(), size), socket->local_endpoint(local_ec),
                              from);
    }
}

}  // namespace

asio::awaitable<base::Result<std::unique_ptr<Session>>> connect(asio::any_io_executor executor,
                                                                udp::endpoint server,
                                                                ClientOptions options) {
    auto socket = std::make_shared<udp::socket>(executor);
    boost::system::error_code ec;
    socket->open(server.protocol(), ec);
    if (!ec) socket->connect(server, ec);
    if (!ec) socket->non_blocking(true, ec);
    if (ec) co_return base::fail("opening a UDP socket to the server: {}", ec.message());
    const udp::endpoint local = socket->local_endpoint(ec);

    auto connection = std::make_shared<Connection>(
        executor, Connection::Role::client,
        [socket](const udp::endpoint&, std::span<const std::uint8_t> bytes) {
            boost::system::error_code send_ec;
            socket->send(asio::buffer(bytes.data(), bytes.size()), 0, send_ec);
        },
        options.limits);
    connection->on_destroy = [socket] {
        boost::system::error_code close_ec;
        socket->close(close_ec);
    };
    asio::co_spawn(executor, client_receive_loop(socket, connection), asio::detached);
    if (auto started = connection->init_client(local, server, options); !started) {
        co_return base::fail(std::move(started.error()));
    }
    auto session = std::make_unique<Session>(connection);
    if (auto ready = co_await connection->wait_session_ready(); !ready) {
        co_return base::fail(std::move(ready.error()));
    }
    co_return session;
}

}  // namespace webtransport
