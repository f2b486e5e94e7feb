/*
 * Runs one WebSocket client connection on an io_context of its own, from parsing the address to
 * storing the text it ended with. run_connection resolves, connects and, for wss, does the TLS
 * handshake; open_and_run adds the WebSocket handshake, and message_loop then runs a reader and a
 * writer coroutine until both have finished. These two share a Loop without a lock because one
 * thread runs them, while the queues in ConnShared are touched under its mutex. The first result
 * set in the Loop wins and travels back through the co_returns to conn_thread_main.
 */
#include "dravo/dravo-testctl/conn_thread.h"

#include <fmt/format.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <optional>

#include "dravo/dravo-net/ws/ws_close_procedure.h"
#include "dravo/dravo-net/ws/ws_peer_close.h"
#include "dravo/dravo-net/ws/ws_socket_limit.h"
#include "dravo/dravo-testctl/conn_shared.h"
#include "dravo/dravo-testctl/ws_read.h"

namespace dravo::testctl {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using ws_detail::ReadKind;
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// The parts of a ws:// or wss:// address.
struct Address {
    bool tls = false;
    std::string host;
    std::string port;
    std::string target;
};

std::optional<Address> parse_address(std::string_view text, std::string& why) {
    Address out;
    const auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) {
        why = "relative URL without a base";
        return std::nullopt;
    }
    const std::string_view scheme = text.substr(0, scheme_end);
    if (scheme == "wss") {
        out.tls = true;
    } else if (scheme != "ws") {
        why = fmt::format("unsupported URL scheme {}", scheme);
        return std::nullopt;
    }
    std::string_view rest = text.substr(scheme_end + 3);
    const auto path_at = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, path_at);
    out.target = path_at == std::string_view::npos ? "/" : std::string(rest.substr(path_at));
    if (!out.target.empty() && out.target[0] == '?') out.target = "/" + out.target;
    std::string_view port;
    // A bracketed IPv6 host contains colons itself, so its port is looked for after the ']'. The
    // brackets are dropped for the resolver, and ws_handshake puts them back: "[::1]:90" gives
    // host "::1" and port "90".
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            why = "invalid IPv6 address";
            return std::nullopt;
        }
        out.host = std::string(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                why = "invalid port";
                return std::nullopt;
            }
            port = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.rfind(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (out.host.empty()) {
        why = "empty host";
        return std::nullopt;
    }
    if (port.empty()) {
        out.port = out.tls ? "443" : "80";
    } else {
        // The length and digit tests come first so that stoul sees one to five digits and can
        // neither throw nor overflow: "65535" passes, "65536" fails the range test and "123456"
        // already fails on length.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos ||
            std::stoul(std::string(port)) > 65535) {
            why = "invalid port number";
            return std::nullopt;
        }
        out.port = std::string(port);
    }
    return out;
}

// The text a failure of the WebSocket layer ends the connection with.
std::string error_text(const beast::error_code& ec) {
    // This value belongs to the same category as the protocol errors below, so it has to be tested
    // before them.
    if (ec == websocket::error::closed) return "Connection closed normally";
    if (ec.category() == asio::error::get_ssl_category() ||
        ec.category() == asio::ssl::error::get_stream_category()) {
        return "TLS error: " + ec.message();
    }
    if (ec.category() == beast::error_code(http::error::end_of_stream).category()) {
        return "HTTP format error: " + ec.message();
    }
    if (ec.category() == beast::error_code(websocket::error::closed).category()) {
        if (ec == websocket::error::buffer_overflow || ec == websocket::error::message_too_big) {
            return "Space limit exceeded: " + ec.message();
        }
        return "WebSocket protocol error: " + ec.message();
    }
    // A frame that breaks the protocol, held back from the WebSocket layer by the watch.
    if (ec == boost::system::errc::protocol_error)
        return "WebSocket protocol error: " + ec.message();
    return "IO error: " + ec.message();
}

// What the reader and the writer of one session share. It exists from before the WebSocket
// handshake, as the watch's refusal may come with the handshake's answer.
struct Loop {
    explicit Loop(asio::any_io_executor executor) : wake(executor), finished(executor) {}
    asio::steady_timer wake;
    asio::steady_timer finished;
    bool stopping = false;
    bool closing_by_us = false;
    /// A text message or a message over the limit came from the hub: the writer closes with
    /// 1002 "protocol error" (a text message stays held back from the WebSocket layer, whose
    /// own answer to bad text would be 1007, and the reader's read waits meanwhile).
    bool refused = false;
    int running = 2;
    std::optional<std::string> result;

    // The first text wins. The side that finds the cause sets it before closing the socket, so the
    // read error which that close brings about in the reader can't replace it.
    void set_result(std::string text) {
        if (!result) result = std::move(text);
    }
    void stop() {
        stopping = true;
        wake.cancel();
    }
    void refuse() {
        refused = true;
        wake.cancel();
    }
    void one_done() {
        --running;
        finished.cancel();
    }
};

// A received message into the incoming queue; a world view replaces an unread older view.
void deliver(ConnShared& shared, std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(shared.mutex);
    if (shared.incoming_closed) return;
    const bool view = !bytes.empty() && bytes[0] == 0;
    // With [view, report] queued, a new view leaves [report, new view]: it goes to the back, not
    // into the old one's place. One erase is enough, as the queued view had itself replaced any
    // older one when it came in.
    if (view) {
        for (auto it = shared.incoming.begin(); it != shared.incoming.end(); ++it) {
            if (!it->empty() && (*it)[0] == 0) {
                shared.incoming.erase(it);
                break;
            }
        }
    }
    shared.incoming.push_back(std::move(bytes));
}

// Sends one message per pass and is the coroutine that starts a Close. Each pass looks at a
// refusal, then at `stopping`, then at the queue and last at outgoing_closed, so on an ordinary
// shutdown the messages still queued go out before the Close.
template <class Ws>
asio::awaitable<void> writer(Ws& ws, ConnShared& shared, Loop& loop) {
    for (;;) {
        if (loop.refused && !loop.closing_by_us) {
            loop.closing_by_us = true;
            loop.set_result("protocol error");
            co_await net::close_ws(ws, 1002, "protocol error");
            loop.stop();
            break;
        }
        if (loop.stopping) break;
        std::optional<std::vector<std::uint8_t>> message;
        bool closed = false;
        {
            std::lock_guard lock(shared.mutex);
            if (!shared.outgoing.empty()) {
                message = std::move(shared.outgoing.front());
                shared.outgoing.pop_front();
            }
            closed = shared.outgoing_closed;
        }
        if (message) {
            ws.binary(true);
            // asio::buffer just points at the bytes, so `message` has to stay alive in this frame
            // until the write completes.
            auto [ec, n] = co_await ws.async_write(asio::buffer(*message), use_tuple);
            if (ec) {
                loop.set_result(error_text(ec));
                loop.stop();
                beast::error_code ignored;
                net::lowest_socket(ws).close(ignored);
                break;
            }
            continue;
        }
        if (closed) {
            std::optional<std::string> stored;
            {
                std::lock_guard lock(shared.mutex);
                // A status that is already Closed supplies the reason, sent with code 1002;
                // otherwise the Close is a normal 1000 with "client closed".
                if (shared.status.phase == ConnPhase::Closed) stored = shared.status.text;
            }
            const std::string reason = stored ? *stored : std::string("client closed");
            // Set before the co_await, because the reader's read ends while the close is under way
            // and must not be taken for an end that came from the hub.
            loop.closing_by_us = true;
            loop.set_result(reason);
            co_await net::close_ws(ws, stored ? 1002 : 1000, reason);
            loop.stop();
            break;
        }
        // The timer is a signal and never runs out in practice: cancel() ends the wait. No
        // co_await lies between the queue check and this wait, so a wake posted after the check
        // runs once the wait is armed and isn't lost.
        loop.wake.expires_at(asio::steady_timer::time_point::max());
        co_await loop.wake.async_wait(use_tuple);
    }
    loop.one_done();
}

// Hands binary messages to deliver() until a read of another kind, then settles who ends the
// session: a text or oversized message is left to the writer through refuse(), while a Close or a
// read error stops the writer.
template <class Ws>
asio::awaitable<void> reader(Ws& ws, const net::PeerCloseLimit<Ws>& peer_close, ConnShared& shared,
                             Loop& loop) {
    for (;;) {
        ws_detail::ReadResult read = co_await ws_detail::read_message(ws);
        if (read.kind == ReadKind::Binary) {
            deliver(shared, std::move(read.bytes));
            continue;
        }
        // Our own close (the runner's, or the answer to a refusal) has ended the read.
        if (loop.closing_by_us || loop.refused) break;
        if (read.kind == ReadKind::Text || read.kind == ReadKind::TooBig) {
            // The writer closes.
            loop.refuse();
            break;
        }
        loop.stop();
        if (read.kind == ReadKind::Closed || peer_close.peer_closed()) {
            // The read answered the hub's Close and the stream is over, ended by the hub or,
            // for a hub that waits for us instead, by the close limit.
            const websocket::close_reason why = ws.reason();
            loop.set_result(why.code == websocket::close_code::none
                                ? std::string("closed")
                                : std::string(why.reason.c_str()));
        } else if (read.error == asio::error::eof || read.error == http::error::end_of_stream) {
            loop.set_result("closed");
        } else {
            loop.set_result(error_text(read.error));
        }
        break;
    }
    loop.one_done();
}

// Keeps the session's state alive: the reader and the writer hold plain references to it, so this
// coroutine must not return before both have called one_done(). Each call cancels `finished` once,
// hence the loop around the wait.
template <class Ws>
asio::awaitable<std::string> message_loop(Ws& ws, ConnShared& shared, std::shared_ptr<Loop> held) {
    const auto executor = co_await asio::this_coro::executor;
    Loop& loop = *held;
    {
        std::lock_guard lock(shared.mutex);
        // The timer belongs to the connection's thread and isn't thread-safe, so the wake posts
        // the cancel there instead of calling it directly. The weak pointer turns a post that runs
        // after the session into a no-op.
        shared.wake = [executor, weak = std::weak_ptr(held)] {
            asio::post(executor, [weak] {
                if (auto alive = weak.lock()) alive->wake.cancel();
            });
        };
    }
    net::PeerCloseLimit<Ws> peer_close(ws);
    peer_close.watch();
    asio::co_spawn(executor, reader(ws, peer_close, shared, loop), asio::detached);
    asio::co_spawn(executor, writer(ws, shared, loop), asio::detached);
    while (loop.running > 0) {
        loop.finished.expires_at(asio::steady_timer::time_point::max());
        co_await loop.finished.async_wait(use_tuple);
    }
    {
        std::lock_guard lock(shared.mutex);
        // The stored wake holds an executor of the io_context that conn_thread_main destroys on
        // its way out, so it is removed while that context still exists.
        shared.wake = {};
    }
    co_return loop.result.value_or("closed");
}

void set_open(ConnShared& shared) {
    std::lock_guard lock(shared.mutex);
    if (shared.status.phase == ConnPhase::Connecting) shared.status.phase = ConnPhase::Open;
}

template <class Ws>
void configure(Ws& ws) {
    ws_detail::configure_ws(ws);
    // Beast's own timers are off: ConnectLimit bounds the handshake, and an open connection may
    // stay quiet for any length of time.
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = websocket::stream_base::none();
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws.set_option(timeout);
}

// The WebSocket handshake; an answer other than 101 is an HTTP error with its status.
template <class Ws>
asio::awaitable<std::optional<std::string>> ws_handshake(Ws& ws, const Address& address) {
    websocket::response_type answer;
    const std::string host = address.host.find(':') != std::string::npos
                                 ? "[" + address.host + "]:" + address.port
                                 : address.host + ":" + address.port;
    auto [ec] = co_await ws.async_handshake(answer, host, address.target, use_tuple);
    if (!ec) co_return std::nullopt;
    if (ec == websocket::error::upgrade_declined) {
        co_return fmt::format("HTTP error: {} {}", answer.result_int(),
                              std::string(answer.reason()));
    }
    co_return error_text(ec);
}

// The limit of connecting: past it, what is under way fails and the connection ends as
// "connect timed out". Its timer's handler holds it weakly, and once the connect is over it does
// nothing: a wait that ran out just as the handshake ended, or as the connect failed and its
// frame went, is left without effect.
struct ConnectLimit {
    ConnectLimit(tcp::resolver& r, tcp::socket& s) : resolver(&r), socket(&s) {}
    tcp::resolver* resolver;
    /// The socket the limit closes; it moves into the WebSocket.
    tcp::socket* socket;
    bool timed_out = false;
    bool over = false;
};

// The WebSocket handshake within the connect limit, then the message loop. The hub's frames
// are watched from the end of the handshake's answer on (ws_watched_stream.h).
template <class Ws>
asio::awaitable<std::string> open_and_run(Ws& ws, const Address& address, asio::steady_timer& limit,
                                          ConnectLimit& connect, ConnShared& shared) {
    const auto executor = co_await asio::this_coro::executor;
    auto loop = std::make_shared<Loop>(executor);
    // The refusal is posted, so refuse() runs as a step of its own and not inside the watch's
    // callback. One that comes before message_loop starts stays recorded in `refused`, and the
    // writer's first pass acts on it.
    ws.next_layer().watch(
        max_message_bytes,
        [executor, weak = std::weak_ptr(loop)] {
            asio::post(executor, [weak] {
                if (auto held = weak.lock()) held->refuse();
            });
        },
        net::FrameSender::server, true);
    configure(ws);
    auto failed = co_await ws_handshake(ws, address);
    // Tested before `failed`, since the error of a handshake cut off by the limit would hide the
    // real cause. It also catches a handshake that succeeded just as the limit closed the socket.
    if (connect.timed_out) co_return std::string("connect timed out");
    if (failed) co_return *failed;
    connect.over = true;
    limit.cancel();
    set_open(shared);
    co_return co_await message_loop(ws, shared, std::move(loop));
}

asio::awaitable<std::string> run_connection(std::shared_ptr<ConnShared> shared, std::string text) {
    const auto executor = co_await asio::this_coro::executor;
    std::string why;
    const auto address = parse_address(text, why);
    if (!address) co_return "URL error: " + why;

    // One limit over resolving, connecting and both handshakes.
    tcp::resolver resolver(executor);
    beast::tcp_stream stream(executor);
    auto connect = std::make_shared<ConnectLimit>(resolver, stream.socket());
    asio::steady_timer limit(executor);
    limit.expires_after(connect_limit);
    limit.async_wait([weak = std::weak_ptr(connect)](beast::error_code ec) {
        const auto held = weak.lock();
        if (ec || !held || held->over) return;
        held->timed_out = true;
        // Either object may have the operation under way. That operation then completes with an
        // error, which `timed` or open_and_run turns into "connect timed out".
        held->resolver->cancel();
        beast::error_code ignored;
        held->socket->close(ignored);
    });
    const bool& timed_out = connect->timed_out;
    const auto timed = [&](std::string failure) {
        return timed_out ? std::string("connect timed out") : std::move(failure);
    };

    auto [resolve_ec, results] =
        co_await resolver.async_resolve(address->host, address->port, use_tuple);
    if (resolve_ec) co_return timed(error_text(resolve_ec));
    if (results.empty()) co_return timed("IO error: could not resolve to any address");
    beast::error_code last;
    bool connected = false;
    for (const auto& entry : results) {
        // Without this test the next async_connect would open the socket again after the limit had
        // closed it, and nothing would bound that attempt.
        if (timed_out) break;
        auto [ec] = co_await stream.socket().async_connect(entry.endpoint(), use_tuple);
        if (!ec) {
            connected = true;
            break;
        }
        last = ec;
        beast::error_code ignored;
        // async_connect opens a closed socket for the endpoint's own protocol, so closing after a
        // failure lets an IPv4 address follow an IPv6 one.
        stream.socket().close(ignored);
    }
    if (!connected) co_return timed(error_text(last));
    beast::error_code ignored;
    stream.socket().set_option(tcp::no_delay(true), ignored);

    if (!address->tls) {
        net::WsWatchedPlainStream ws(stream.release_socket());
        // The socket has moved into `ws`, so the limit must be pointed at its new place. No
        // co_await lies between the move and this step, so the timer's handler can't run with the
        // old pointer.
        connect->socket = &net::lowest_socket(ws);
        co_return co_await open_and_run(ws, *address, limit, *connect, *shared);
    }

    ssl::context context(ssl::context::tls_client);
    context.set_default_verify_paths();
    // The server's certificate must chain to the system's default CA certificates and, through the
    // callback set below, match the host of the address. A mismatch in either fails the TLS
    // handshake.
    context.set_verify_mode(ssl::verify_peer);
    net::WsWatchedTlsStream ws(std::move(stream), context);
    connect->socket = &net::lowest_socket(ws);
    auto& tls = ws.next_layer().next_layer();
    tls.set_verify_callback(ssl::host_name_verification(address->host));
    SSL_set_tlsext_host_name(tls.native_handle(), address->host.c_str());
    auto [tls_ec] = co_await tls.async_handshake(ssl::stream_base::client, use_tuple);
    if (tls_ec) co_return timed(error_text(tls_ec));
    co_return co_await open_and_run(ws, *address, limit, *connect, *shared);
}

}  // namespace

void conn_thread_main(std::shared_ptr<ConnShared> shared, std::string address) {
    std::string text;
    try {
        asio::io_context io(1);
        asio::co_spawn(io, run_connection(shared, std::move(address)),
                       [&text](std::exception_ptr error, std::string result) {
                           // An exception that leaves the coroutine arrives here as `error` and
                           // gets a fixed text; one thrown by the set-up or by io.run() is caught
                           // below and keeps its own message.
                           text = error ? std::string("connection thread failed") : result;
                       });
        io.run();
    } catch (const std::exception& error) {
        text = error.what();
    }
    shared->set_closed_text(text);
    std::lock_guard lock(shared->mutex);
    shared->outgoing_closed = true;
    // The incoming queue is closed but not cleared, so messages received before the end stay in
    // it. The outgoing ones are dropped, as nothing is left to send them.
    shared->incoming_closed = true;
    shared->outgoing.clear();
    shared->wake = {};
}

}  // namespace dravo::testctl
