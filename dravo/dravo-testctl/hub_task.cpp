#include "dravo/dravo-testctl/hub_task.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include "dravo/dravo-net/ws/ws_close_procedure.h"
#include "dravo/dravo-net/ws/ws_peer_close.h"
#include "dravo/dravo-net/ws/ws_socket_limit.h"
#include "dravo/dravo-testctl/codec.h"
#include "dravo/dravo-testctl/ws_read.h"

namespace dravo::testctl {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ws_detail::ReadKind;
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

constexpr std::uint16_t code_protocol_error = 1002;
constexpr std::uint16_t code_policy = 1008;

// One hub connection: the WebSocket and its writer's state.
struct Conn {
    explicit Conn(tcp::socket socket)
        : ws(std::move(socket)),
          peer_close(ws),
          wake(ws.get_executor()),
          writer_end(ws.get_executor()) {}

    net::WsWatchedPlainStream ws;
    /// A peer that sends its Close and then waits for the hub to end the stream is cut off
    /// once the close procedure's limit has passed.
    net::PeerCloseLimit<net::WsWatchedPlainStream> peer_close;
    asio::steady_timer wake;
    asio::steady_timer writer_end;
    OutboxPtr outbox = std::make_shared<Outbox>();
    /// Registered as a tool or a client: the writer runs.
    bool registered = false;
    /// A text message or a frame declared over the limit was held back from the WebSocket
    /// layer: the writer closes with 1002 "protocol error" while the read under way waits.
    bool refused = false;
    bool stopping = false;
    bool writer_done = false;

    void shut() {
        beast::error_code ignored;
        net::lowest_socket(ws).close(ignored);
    }

    // The watch's refusal, on the connection's executor. Before registration a text message
    // drops the connection; a frame declared too large is left to the read, which finds the
    // message over the limit. Once registered, the writer sends the Close.
    void refuse() {
        if (!registered) {
            if (ws.next_layer().text()) shut();
            return;
        }
        refused = true;
        wake.cancel();
    }
};

// Takes the outbox and writes each message as one binary message until the outbox closes, a
// write fails, the watch refuses what the peer sends, or the reader stops it. A refusal gets
// the close procedure with 1002 "protocol error", during which the reader's read waits; the
// procedure's end ends it. Outside a stop it shuts the socket on its way out, so the reader
// ends too.
asio::awaitable<void> writer(std::shared_ptr<Conn> c) {
    for (;;) {
        // A refusal is answered even when the reader has left meanwhile and stops the writer.
        if (c->refused) {
            co_await net::close_ws(c->ws, code_protocol_error, "protocol error");
            break;
        }
        if (c->stopping) break;
        auto entry = c->outbox->pop();
        if (!entry) {
            if (c->outbox->closed()) break;
            c->wake.expires_at(asio::steady_timer::time_point::max());
            co_await c->wake.async_wait(use_tuple);
            continue;
        }
        c->ws.binary(true);
        auto [ec, n] = co_await c->ws.async_write(asio::buffer(*entry->bytes), use_tuple);
        if (ec) break;
    }
    if (!c->stopping) c->shut();
    c->writer_done = true;
    c->writer_end.cancel();
}

// Stops the writer and waits until it has returned (after its write in flight, if any).
asio::awaitable<void> stop_writer(Conn& c) {
    c.stopping = true;
    c.wake.cancel();
    while (!c.writer_done) {
        c.writer_end.expires_at(asio::steady_timer::time_point::max());
        co_await c.writer_end.async_wait(use_tuple);
    }
}

// Answers the upgrade only on the hub's path, all within the handshake limit; false when the
// connection is to be dropped.
asio::awaitable<bool> handshake(Conn& c, const TestHub& hub, const HubTimeouts& t) {
    net::SocketLimit<net::WsWatchedPlainStream> limit(c.ws);
    limit.start(t.handshake);
    auto& stream = c.ws.next_layer();
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    auto [read_ec, n] = co_await http::async_read(stream, buffer, request, use_tuple);
    if (read_ec) co_return false;
    if (!websocket::is_upgrade(request) || request.target() != hub.path) {
        http::response<http::string_body> refusal{http::status::not_found, request.version()};
        refusal.set(http::field::connection, "close");
        refusal.body() = "not found";
        refusal.prepare_payload();
        co_await http::async_write(stream, refusal, use_tuple);
        co_return false;
    }
    ws_detail::configure_ws(c.ws);
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = t.handshake;
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    c.ws.set_option(timeout);
    auto [accept_ec] = co_await c.ws.async_accept(request, use_tuple);
    co_return !accept_ec;
}

// Who the peer registered as.
struct Registered {
    bool tool = false;
    std::uint64_t tool_id = 0;
    std::string name;
};

asio::awaitable<void> protocol_close(Conn& c, std::uint16_t code, std::string reason) {
    co_await stop_writer(c);
    co_await net::close_ws(c.ws, code, std::move(reason));
}

asio::awaitable<void> client_task(tcp::socket socket, TestHub hub, HubTimeouts t) {
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto c = std::make_shared<Conn>(std::move(socket));
    if (!co_await handshake(*c, hub, t)) co_return;
    c->peer_close.watch();
    // The peer's frames are watched from here on (ws_watched_stream.h): a text message, which
    // the WebSocket layer would check and, as bad text, answer with a Close 1007 of its own, and
    // a frame declared over the limit are held back, and the hub closes with its own code.
    c->ws.next_layer().watch(
        max_message_bytes,
        [executor = c->ws.get_executor(), weak = std::weak_ptr(c)] {
            asio::post(executor, [weak] {
                if (auto held = weak.lock()) held->refuse();
            });
        },
        net::FrameSender::client);

    // The greeting.
    ws_detail::ReadResult first;
    {
        net::SocketLimit<net::WsWatchedPlainStream> limit(c->ws);
        limit.start(t.greeting);
        first = co_await ws_detail::read_message(c->ws);
    }
    if (first.kind == ReadKind::TooBig) {
        co_await net::close_ws(c->ws, code_protocol_error, "protocol error");
        co_return;
    }
    if (first.kind != ReadKind::Binary) co_return;
    const auto greeting = decode_hub_greeting(first.bytes);
    Registered who;
    bool accepted = false;
    if (greeting) {
        if (const auto* request = std::get_if<HubRequest>(&greeting->as);
            request && std::holds_alternative<req::Hello>(*request)) {
            std::lock_guard lock(hub.shared->mutex);
            who.tool = true;
            who.tool_id = hub.shared->state.add_tool(c->outbox);
            accepted = true;
        } else if (const auto* update = std::get_if<ClientUpdate>(&greeting->as);
                   update && std::holds_alternative<update::Hello>(*update)) {
            who.name = std::get<update::Hello>(*update).name;
            bool added = false;
            {
                std::lock_guard lock(hub.shared->mutex);
                added = hub.shared->state.add_client(who.name, c->outbox);
            }
            if (!added) {
                co_await net::close_ws(c->ws, code_policy, "name taken");
                co_return;
            }
            accepted = true;
        }
    }
    if (!accepted) {
        co_await net::close_ws(c->ws, code_protocol_error, "protocol error");
        co_return;
    }

    c->registered = true;
    // A text message held back during the greeting has ended the read already.
    if (c->ws.next_layer().refused()) c->refused = true;
    const auto executor = c->ws.get_executor();
    c->outbox->set_wake([executor, weak = std::weak_ptr(c)] {
        asio::post(executor, [weak] {
            if (auto held = weak.lock()) held->wake.cancel();
        });
    });
    asio::co_spawn(executor, writer(c), asio::detached);

    // The main loop: every message of the peer, while the writer sends the outbox. Once the
    // watch has refused the peer's frames, the read waits until the writer's close procedure
    // has ended the stream; then the connection leaves.
    for (;;) {
        ws_detail::ReadResult read = co_await ws_detail::read_message(c->ws);
        if (c->refused) break;
        bool protocol_error = false;
        if (read.kind == ReadKind::Binary) {
            if (who.tool) {
                const auto request = decode_hub_request(read.bytes);
                if (request) {
                    std::lock_guard lock(hub.shared->mutex);
                    hub.shared->state.dispatch_tool_request(who.tool_id, *request);
                    continue;
                }
            } else {
                const auto update = decode_client_update(read.bytes);
                if (update && std::holds_alternative<update::Report>(*update)) {
                    const auto& report = std::get<update::Report>(*update);
                    std::lock_guard lock(hub.shared->mutex);
                    hub.shared->state.client_report(who.name, report.request_id, report.state);
                    continue;
                }
            }
            protocol_error = true;
        } else if (read.kind == ReadKind::Text || read.kind == ReadKind::TooBig) {
            protocol_error = true;
        }
        // After the peer's Close the read has answered it and the stream is over, ended by the
        // peer or by the close limit; a read error ends it as it stands.
        if (protocol_error) co_await protocol_close(*c, code_protocol_error, "protocol error");
        break;
    }
    {
        std::lock_guard lock(hub.shared->mutex);
        if (who.tool) {
            hub.shared->state.remove_tool(who.tool_id);
        } else {
            hub.shared->state.remove_client(who.name);
        }
    }
    c->outbox->set_wake({});
    co_await stop_writer(*c);
}

asio::awaitable<void> accept_loop(tcp::acceptor acceptor, TestHub hub, HubTimeouts t) {
    asio::steady_timer pause(acceptor.get_executor());
    for (;;) {
        auto [ec, socket] = co_await acceptor.async_accept(use_tuple);
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
        if (ec) {
            pause.expires_after(t.accept_pause);
            co_await pause.async_wait(use_tuple);
            continue;
        }
        asio::co_spawn(acceptor.get_executor(), client_task(std::move(socket), hub, t),
                       asio::detached);
    }
}

}  // namespace

void spawn_hub_accept_loop(asio::io_context& io, tcp::acceptor acceptor, TestHub hub,
                           HubTimeouts timeouts) {
    asio::co_spawn(io, accept_loop(std::move(acceptor), std::move(hub), timeouts), asio::detached);
}

}  // namespace dravo::testctl
