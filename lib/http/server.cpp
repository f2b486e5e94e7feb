/*
 * Serves HTTP over an already bound listener with coroutines. `spawn_server` starts `accept_loop`,
 * which gives each accepted socket its own `serve_connection`; that one reads a request, applies
 * the Host rule, gets a reply through `answer` and writes it, until an error, a refusal or the end
 * of keep-alive. Every way out of its loop passes through `close_after_linger`. The coroutines
 * hold `Shared` by shared pointer, so router, limits and pool last as long as the last of them.
 */
#include "lib/http/server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <memory>
#include <optional>

#include "lib/http/host_rule.h"
#include "lib/http/linger.h"
#include "lib/http/listener_impl.h"

namespace http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;
// Makes awaited operations return their error as the first element of a tuple instead of throwing
// it.
constexpr auto no_throw = asio::as_tuple(use_awaitable);

namespace {

// What every connection of one server shares, read-only after the start but for the pool.
struct Shared {
    Shared(Router r, ServerLimits l) : router(std::move(r)), limits(l), pool(l.blocking_workers) {}
    Router router;
    ServerLimits limits;
    asio::thread_pool pool;
    /// The listener's port when it listens on a loopback address and the Host rule applies.
    std::optional<std::uint16_t> loopback_port;
};

Request to_request(bhttp::request<bhttp::string_body>&& message) {
    Request request;
    request.method = std::string(message.method_string());
    const std::string_view target = message.target();
    const auto question = target.find('?');
    // Only the first "?" splits: "/a?b?c" gives path "/a" and query "b?c". Without one, `question`
    // is `npos` and the path is the whole target.
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos)
        request.query = std::string(target.substr(question + 1));
    for (const auto& field : message) {
        std::string name(field.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        request.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    request.body = std::move(message.body());
    return request;
}

bhttp::response<bhttp::string_body> to_message(Response&& response, unsigned version,
                                               bool keep_alive, bool head) {
    bhttp::response<bhttp::string_body> message(static_cast<bhttp::status>(response.status),
                                                version);
    for (auto& [name, value] : response.headers) message.set(name, value);
    message.keep_alive(keep_alive);
    // A 204 or a 1xx answer must not carry a content-length.
    if (response.status != status::no_content && response.status >= 200) {
        // Must come before the body is moved below. For HEAD it announces the length that the GET
        // answer would have, though no body is sent.
        message.content_length(response.body.size());
    }
    if (!head) message.body() = std::move(response.body);
    return message;
}

// The router's answer, the handler run here or on a worker.
awaitable<Response> answer(Shared& shared, const Request& request) {
    auto found = shared.router.find(request);
    if (auto* refused = std::get_if<Response>(&found)) co_return std::move(*refused);
    const auto& route = std::get<Router::Found>(found);
    if (route.work == Work::Inline) co_return Router::run(route, request);
    // Capturing by reference works because this coroutine stays suspended, with `found` in its
    // frame, until the worker is done. It then resumes on its own executor, not on the pool.
    co_return co_await asio::co_spawn(
        shared.pool, [&]() -> awaitable<Response> { co_return Router::run(route, request); },
        use_awaitable);
}

// A request that was read but broke the grammar or a limit, as opposed to a connection that
// closed or timed out.
bool is_malformed(const beast::error_code& ec) {
    // `need_more` serves only to reach the category that Beast's HTTP errors share; its value is
    // not compared.
    static const auto& http_errors = bhttp::make_error_code(bhttp::error::need_more).category();
    // These two belong to the same category but mean that the peer closed, between messages or in
    // the middle of one.
    return ec.category() == http_errors && ec != bhttp::error::end_of_stream &&
           ec != bhttp::error::partial_message;
}

unsigned status_of_read_error(const beast::error_code& ec) {
    // Expects an error that `is_malformed` accepted, so whatever is not a limit is a grammar error
    // and gives 400.
    if (ec == bhttp::error::body_limit) return status::payload_too_large;
    if (ec == bhttp::error::header_limit) return status::header_fields_too_large;
    return status::bad_request;
}

// Answers `status` with an empty body and without keep-alive.
awaitable<void> refuse(beast::tcp_stream& stream, unsigned status, const ServerLimits& limits) {
    auto refusal = to_message(Response::empty(status), 11, false, false);
    stream.expires_after(limits.write_timeout);
    // The result is dropped because the callers leave their loop and close the connection whether
    // or not the write worked.
    co_await bhttp::async_write(stream, refusal, no_throw);
}

awaitable<void> serve_connection(tcp::socket socket, std::shared_ptr<Shared> shared) {
    beast::tcp_stream stream(std::move(socket));
    // Lives across requests: a read may already take in the start of the next pipelined request,
    // which would be lost with a buffer made anew each time.
    beast::flat_buffer buffer;
    const ServerLimits& limits = shared->limits;
    for (;;) {
        // A parser handles a single message, so each round needs a new one, with its limits set
        // before the read.
        bhttp::request_parser<bhttp::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(limits.header_limit));
        parser.body_limit(limits.body_limit);
        // One deadline covers the idle wait for the next request as well as its header and body.
        stream.expires_after(limits.read_timeout);
        auto [read_error, read] = co_await bhttp::async_read(stream, buffer, parser, no_throw);
        if (read_error) {
            // A peer that went or timed out gets nothing; a malformed request its status.
            if (!is_malformed(read_error)) break;
            co_await refuse(stream, status_of_read_error(read_error), limits);
            break;
        }
        auto message = parser.release();
        // Has to run before the target is rewritten below, which drops the authority that an
        // absolute-form target names. No handler has run at this point.
        if (shared->loopback_port) {
            if (const auto refusal = loopback_refusal(host_fields_of(message), message.target(),
                                                      *shared->loopback_port)) {
                co_await refuse(stream, *refusal, limits);
                break;
            }
        }
        // An absolute-form target is routed by its path, as an origin-form one is.
        message.target(origin_form(message.target()));
        // Version and keep-alive are read before `message` is moved from in the conversion.
        const unsigned version = message.version();
        const bool keep_alive = message.keep_alive();
        const Request request = to_request(std::move(message));
        auto reply = to_message(co_await answer(*shared, request), version, keep_alive,
                                request.method == "HEAD");
        // Set once the handler has returned, so its running time does not count against the write.
        stream.expires_after(limits.write_timeout);
        auto [write_error, written] = co_await bhttp::async_write(stream, reply, no_throw);
        if (write_error || !keep_alive) break;
    }
    // A refused request's body may still be on its way: the peer gets to read the answer.
    co_await close_after_linger(stream);
}

// Errors that concern a single connection or a shortage that may clear, after which the listener
// itself can go on accepting.
bool passing_accept_error(const boost::system::error_code& ec) {
    namespace e = asio::error;
    return ec == e::no_descriptors ||
           ec == make_error_code(boost::system::errc::too_many_files_open_in_system) ||
           ec == e::no_buffer_space || ec == e::no_memory || ec == e::connection_aborted ||
           ec == e::connection_reset || ec == e::interrupted || ec == e::try_again ||
           ec == e::would_block || ec == make_error_code(boost::system::errc::protocol_error) ||
           ec == make_error_code(boost::system::errc::operation_not_permitted);
}

awaitable<void> accept_loop(TcpListener listener, std::shared_ptr<Shared> shared,
                            OnStopped on_stopped) {
    // The listener is a parameter held in this coroutine's frame, which keeps the acceptor open
    // for as long as the loop runs.
    tcp::acceptor& acceptor = listener.impl().acceptor;
    asio::steady_timer pause(acceptor.get_executor());
    for (;;) {
        // Each connection runs on its own strand: its socket and its timer never complete at once
        // on two runtime threads.
        tcp::socket socket(asio::make_strand(acceptor.get_executor()));
        auto [ec] = co_await acceptor.async_accept(socket, no_throw);
        // A cancelled or closed acceptor is a deliberate stop, so `on_stopped` is not called.
        if (ec == asio::error::operation_aborted) co_return;
        if (ec && passing_accept_error(ec)) {
            // Without the pause a lasting shortage, such as no free descriptors, would make the
            // loop spin.
            pause.expires_after(shared->limits.accept_retry);
            co_await pause.async_wait(no_throw);
            continue;
        }
        if (ec) {
            if (on_stopped) on_stopped(base::Error(ec.message()).context("accepting a connection"));
            co_return;
        }
        // Taken in a statement of its own because the call below moves `socket` in one argument,
        // and arguments are evaluated in no fixed order.
        auto strand = socket.get_executor();
        asio::co_spawn(strand, serve_connection(std::move(socket), shared), asio::detached);
    }
}

}  // namespace

void spawn_server(TcpListener listener, Router router, ServerLimits limits, OnStopped on_stopped) {
    // Read before `listener` is moved into the accept loop.
    auto executor = listener.impl().acceptor.get_executor();
    auto shared = std::make_shared<Shared>(std::move(router), limits);
    boost::system::error_code ec;
    const auto local = listener.impl().acceptor.local_endpoint(ec);
    if (!ec && limits.loopback_hosts_only && local.address().is_loopback()) {
        // The port comes from the socket, so the rule also works for a listener bound to port 0.
        // It is set before the loop is spawned, so connections can read it without a lock.
        shared->loopback_port = local.port();
    }
    asio::co_spawn(executor,
                   accept_loop(std::move(listener), std::move(shared), std::move(on_stopped)),
                   asio::detached);
}

}  // namespace http
