/*
 * Accepts connections on a listening socket and runs one task for each, which answers its requests
 * in turn. A request passes the path, method and header checks before its body is read; then its
 * session is found or made, and the message goes to `Session::answer`. Answers to requests go out
 * as event streams that end the connection, while plain replies may keep it open. The tasks share
 * one session map without a lock, so they must run on a single thread, and whatever was looked up
 * in the map must be looked up again after a `co_await`.
 */
#include "lib/mcp/endpoint.h"

#include <openssl/rand.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <fmt/format.h>
#include <map>

#include "lib/base/hex.h"
#include "lib/http/host_rule.h"
#include "lib/http/linger.h"
#include "lib/mcp/host_rules.h"

namespace mcp {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;
constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);
using Clock = std::chrono::steady_clock;

namespace {

struct SessionEntry {
    std::shared_ptr<Session> session;
    Clock::time_point last_seen;
};

// Owned jointly by the accept loop and the connection tasks. Erasing a map entry drops only the
// map's hold on the session: an answer in progress keeps its own pointer and can finish.
struct Shared {
    std::shared_ptr<const Server> server;
    EndpointSettings settings;
    std::map<std::string, SessionEntry> sessions;
};

std::string new_session_id() {
    std::array<std::uint8_t, 16> bits{};
    // Without random bytes no session is made: the exception reaches `serve_connection`, which
    // closes the connection.
    if (RAND_bytes(bits.data(), static_cast<int>(bits.size())) != 1) {
        throw std::runtime_error("no random bytes for a session id");
    }
    return base::hex_string(bits);
}

// The live session named `id`; a session idle past the limit is removed first.
std::shared_ptr<Session> find_session(Shared& shared, const std::string& id) {
    const auto now = Clock::now();
    for (auto it = shared.sessions.begin(); it != shared.sessions.end();) {
        // Expiry has no timer of its own; entries are swept here, when a request names a session.
        // The comparison is strict: with a limit of 300000 ms, a session idle for exactly that
        // long survives.
        it = now - it->second.last_seen > shared.settings.idle_limit ? shared.sessions.erase(it)
                                                                     : std::next(it);
    }
    const auto found = shared.sessions.find(id);
    if (found == shared.sessions.end()) return nullptr;
    found->second.last_seen = now;
    return found->second.session;
}

// Whether `target` begins with `prefix`, in time that does not depend on where they differ
// (the path may hold a secret segment).
bool begins_with(std::string_view target, std::string_view prefix) {
    // Only the length may end the comparison early; after that the loop runs over the whole
    // prefix, gathering differing bits instead of stopping at the first mismatch.
    if (target.size() < prefix.size()) return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        differ |= static_cast<unsigned char>(target[i] ^ prefix[i]);
    }
    return differ == 0;
}

// Cuts the query off, then asks that the prefix end at a segment border. With path "/mcp",
// "/mcp?a=1" and "/mcp/x" match, but "/mcpx" leaves "x" and does not.
bool on_endpoint(std::string_view target, std::string_view path) {
    target = target.substr(0, target.find('?'));
    if (!begins_with(target, path)) return false;
    const std::string_view rest = target.substr(path.size());
    return rest.empty() || rest.front() == '/' || path.ends_with('/');
}

// The view points into the message's own fields, so it must not be used after the message is gone.
// An absent field gives none, an empty one an empty view.
std::optional<std::string_view> header(const bhttp::request_header<>& message,
                                       std::string_view name) {
    const auto found = message.find(name);
    if (found == message.end()) return std::nullopt;
    return std::string_view(found->value().data(), found->value().size());
}

bool names(std::optional<std::string_view> value, std::string_view type) {
    return value && value->find(type) != std::string_view::npos;
}

// Accepts 0x21 to 0x7e, that is printable ASCII without the space; empty text fails.
bool visible(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return false;
    }
    return true;
}

// (The body is a view: g++ 12 cannot pass a literal to a coroutine's text parameter.)
awaitable<bool> send_plain(beast::tcp_stream& stream, unsigned status, std::string_view body,
                           unsigned version, bool keep_alive, bool allow = false) {
    bhttp::response<bhttp::string_body> reply(static_cast<bhttp::status>(status), version);
    if (allow) reply.set(bhttp::field::allow, "GET, POST, DELETE");
    if (!body.empty()) reply.set(bhttp::field::content_type, "text/plain; charset=utf-8");
    reply.keep_alive(keep_alive);
    reply.body() = std::string(body);
    // Sets the content length from the body, so it has to come after the body is filled in. On a
    // kept connection the peer needs that length to find the end of the reply.
    reply.prepare_payload();
    auto [error, written] = co_await bhttp::async_write(stream, reply, no_throw);
    co_return !error && keep_alive;
}

// In an event stream a line that starts with a colon is a comment, which clients ignore; it only
// shows that the connection is alive.
constexpr std::string_view keep_alive_comment = ":\n\n";

std::string event_of(const OrderedJson& message) {
    // An indent of -1 keeps the JSON on one line, and line breaks inside strings are escaped, so a
    // single "data:" line holds the whole message. Invalid UTF-8 is replaced, where the default
    // handler would throw.
    return "event: message\ndata: " +
           message.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) + "\n\n";
}

// No content length is given, since the size is not known yet; the close of the connection marks
// the end of the body. The session id is sent only when one is passed in.
std::string stream_head(const std::optional<std::string>& session_id) {
    std::string head =
        "HTTP/1.1 200 OK\r\ncontent-type: text/event-stream\r\ncache-control: no-cache\r\n"
        "x-accel-buffering: no\r\nconnection: close\r\n";
    if (session_id) head += "mcp-session-id: " + *session_id + "\r\n";
    return head + "\r\n";
}

// Answers one request as an event stream: the head at once, a keep-alive comment while the
// answer is worked out, then the answer; the connection closes after it.
awaitable<void> stream_answer(beast::tcp_stream& stream, Shared& shared,
                              std::shared_ptr<Session> session, Json request,
                              std::optional<std::string> session_id) {
    auto executor = co_await asio::this_coro::executor;
    // `done` and `answer` are on the heap because the answer's task may outlive this coroutine
    // when a write fails and it returns early.
    auto done = std::make_shared<asio::steady_timer>(executor);
    auto answer = std::make_shared<std::optional<OrderedJson>>();
    done->expires_at(asio::steady_timer::time_point::max());
    // The answer is worked out on a task of its own, so that it runs to its end even when the
    // peer goes: a tool that changed the game still finishes its work.
    asio::co_spawn(
        executor,
        [session, request = std::move(request), done, answer]() -> awaitable<void> {
            try {
                *answer = co_await session->answer(request);
            } catch (const std::exception& error) {
                *answer = OrderedJson{{"jsonrpc", "2.0"},
                                      {"id", request.at("id")},
                                      {"error", {{"code", -32603}, {"message", error.what()}}}};
            }
            // Wakes the writer if it is waiting. If it is in the middle of a write, this does
            // nothing, but the writer tests `*answer` before it waits again, so the result is not
            // missed.
            done->cancel();
        },
        asio::detached);
    // Lifts the read deadline set in `serve_request`, which would otherwise cut off an answer that
    // takes longer.
    stream.expires_never();
    // Texts of an awaited call are named first: g++ 12 may destroy a temporary of a co_await
    // expression twice.
    const std::string head = stream_head(session_id);
    auto [head_error, head_written] = co_await asio::async_write(stream, asio::buffer(head), no_throw);
    if (head_error) co_return;
    while (!*answer) {
        // The answer's task cancels `done`; each wake-up looks again.
        done->expires_at(Clock::now() + shared.settings.keep_alive);
        auto [waited] = co_await done->async_wait(no_throw);
        if (*answer) break;
        // No error means that the timer ran out and a comment is due. With a 15000 ms interval, an
        // answer that takes 40 seconds is preceded by two comments, at about 15 and 30 seconds.
        if (!waited) {
            auto [error, n] =
                co_await asio::async_write(stream, asio::buffer(keep_alive_comment), no_throw);
            if (error) co_return;
        }
    }
    const std::string event = event_of(**answer);
    co_await asio::async_write(stream, asio::buffer(event), no_throw);
}

// A session's own stream: nothing but keep-alive comments until the peer or the session goes.
awaitable<void> stream_session(beast::tcp_stream& stream, Shared& shared, std::string id) {
    stream.expires_never();
    const std::string head = stream_head(id);
    auto [head_error, head_written] = co_await asio::async_write(stream, asio::buffer(head), no_throw);
    if (head_error) co_return;
    asio::steady_timer pause(co_await asio::this_coro::executor);
    for (;;) {
        pause.expires_after(shared.settings.keep_alive);
        co_await pause.async_wait(no_throw);
        // A session that was deleted or swept is noticed only at the next tick, so the stream may
        // stay open for up to one `keep_alive` interval after it.
        if (!shared.sessions.contains(id)) co_return;
        auto [error, n] =
            co_await asio::async_write(stream, asio::buffer(keep_alive_comment), no_throw);
        if (error) co_return;
        // The stream keeps the session alive, as its worker would.
        if (auto found = shared.sessions.find(id); found != shared.sessions.end()) {
            // The write above suspends, and the session may have been erased meanwhile, hence the
            // second lookup. The refresh prevents expiry only while `keep_alive` is shorter than
            // `idle_limit`.
            found->second.last_seen = Clock::now();
        }
    }
}

std::string too_large(const EndpointSettings& settings) {
    return fmt::format("Payload Too Large: request body exceeds {} bytes", settings.body_limit);
}

// One request; false when the connection is done.
awaitable<bool> serve_request(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                              Shared& shared) {
    const EndpointSettings& settings = shared.settings;
    bhttp::request_parser<bhttp::string_body> parser;
    parser.body_limit(settings.body_limit);
    // One deadline covers the header and the body together; it is not renewed between the two
    // reads.
    stream.expires_after(settings.read_timeout);
    auto [head_error, head_read] = co_await bhttp::async_read_header(stream, buffer, parser, no_throw);
    if (head_error) {
        // The peer has gone or was too slow, so there is nobody to answer. Other errors mean bytes
        // that do not parse as a request, which get a reply.
        if (head_error == bhttp::error::end_of_stream || head_error == asio::error::eof ||
            head_error == beast::error::timeout || head_error == asio::error::connection_reset) {
            co_return false;
        }
        // A declared content length above the limit already fails here, before any of the body is
        // taken in.
        if (head_error == bhttp::error::body_limit) {
            const std::string text = too_large(settings);
            // The head may not have been parsed, so its version is not relied on: 11 stands for
            // HTTP/1.1.
            co_await send_plain(stream, 413, text, 11, false);
        } else {
            co_await send_plain(stream, 400, "Bad Request", 11, false);
        }
        co_return false;
    }
    // A reference into `parser`. The header views taken from it below are used until the session
    // lookup, so the parser has to stay in place until then.
    const auto& head = parser.get();
    const unsigned version = head.version();
    const bool keep_alive = head.keep_alive();
    if (!on_endpoint(http::origin_form(head.target()), settings.path)) {
        co_return co_await send_plain(stream, 404, "", version, false);
    }
    const std::string method(head.method_string());
    if (method != "GET" && method != "POST" && method != "DELETE") {
        co_return co_await send_plain(stream, 405, "Method Not Allowed", version, false, true);
    }
    std::optional<HttpRefusal> refusal = check_host(http::host_fields_of(head), head.target());
    if (!refusal) refusal = check_origin(header(head, "origin"));
    const auto protocol = header(head, "mcp-protocol-version");
    if (!refusal && protocol && !is_supported_version(*protocol)) {
        refusal = HttpRefusal{400, fmt::format("Bad Request: Unsupported MCP-Protocol-Version: {}",
                                               *protocol)};
    }
    const auto accept = header(head, "accept");
    const auto session_header = header(head, "mcp-session-id");
    // A POST without a session id is let through at this point, since only the body shows whether
    // it is an `initialize`.
    if (!refusal && method == "POST") {
        if (!names(accept, "application/json") || !names(accept, "text/event-stream")) {
            refusal = HttpRefusal{406, "Not Acceptable: Client must accept both application/json "
                                       "and text/event-stream"};
        } else if (const auto type = header(head, "content-type");
                   !type || !type->starts_with("application/json")) {
            refusal = HttpRefusal{
                415, "Unsupported Media Type: Content-Type must be application/json"};
        }
    }
    if (!refusal && method == "GET" && !names(accept, "text/event-stream")) {
        refusal = HttpRefusal{406, "Not Acceptable: Client must accept text/event-stream"};
    }
    if (!refusal && method != "POST" && (!session_header || !visible(*session_header))) {
        refusal = HttpRefusal{400, "Bad Request: Session ID is required"};
    }
    if (refusal) co_return co_await send_plain(stream, refusal->status, refusal->body, version, false);

    auto [body_error, body_read] = co_await bhttp::async_read(stream, buffer, parser, no_throw);
    // A chunked body declares no length in advance, so its excess shows only while it is being
    // read.
    if (body_error == bhttp::error::body_limit) {
        const std::string text = too_large(settings);
        co_await send_plain(stream, 413, text, version, false);
        co_return false;
    }
    if (body_error) co_return false;

    std::shared_ptr<Session> session;
    std::string session_id;
    if (session_header) {
        session_id = std::string(*session_header);
        session = find_session(shared, session_id);
        // For a POST this also catches an empty or malformed id, which no earlier check refuses:
        // it is simply not in the map.
        if (!session) co_return co_await send_plain(stream, 404, "Not Found: Session not found", version, false);
    }
    if (method == "DELETE") {
        // GET and DELETE cannot get here without a live session, as the header was required above
        // and the lookup succeeded. A stream still open on this id ends at its next tick.
        shared.sessions.erase(session_id);
        co_return co_await send_plain(stream, 200, "", version, keep_alive);
    }
    if (method == "GET") {
        co_await stream_session(stream, shared, session_id);
        co_return false;
    }
    auto read = read_message(parser.get().body());
    if (!read) {
        const std::string text = fmt::format("fail to deserialize request body {}", read.error());
        co_return co_await send_plain(stream, 415, text, version, false);
    }
    Json message = std::move(read->json);
    const MessageKind kind = read->kind;
    // Sent with a live session id, `initialize` runs on that session again; no second session is
    // made and no new id is sent.
    const bool initialize = kind == MessageKind::request && message["method"] == "initialize";
    if (!session && !initialize) {
        co_return co_await send_plain(stream, 400, "Bad Request: Session ID is required", version, false);
    }
    std::optional<std::string> new_id;
    if (!session) {
        new_id = new_session_id();
        session = std::make_shared<Session>(shared.server);
        // Entered before the answer is worked out, because the client learns the id from the
        // stream's head and may use it at once.
        shared.sessions[*new_id] = SessionEntry{session, Clock::now()};
    }
    // Notifications and responses are acknowledged and dropped; they never reach the session.
    if (kind != MessageKind::request) {
        co_return co_await send_plain(stream, 202, "", version, keep_alive);
    }
    co_await stream_answer(stream, shared, std::move(session), std::move(message), new_id);
    // The stream's head announced "connection: close", so no further request is read.
    co_return false;
}

awaitable<void> serve_connection(tcp::socket socket, std::shared_ptr<Shared> shared) {
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    try {
        // The buffer outlives each request: bytes read beyond one request are the start of the
        // next.
        while (co_await serve_request(stream, buffer, *shared)) {
        }
    } catch (const std::exception&) {
        // A connection that fails in any way is closed; the endpoint goes on.
    }
    // A refused request's body may still be on its way (a 413 comes before it is read): the
    // peer gets to read the answer.
    co_await http::close_after_linger(stream);
}

// `acceptor` and `outcome` are references to locals of `serve_endpoint`, which stay valid because
// that function is inside `io.run()` while this loop runs.
awaitable<void> accept_loop(tcp::acceptor& acceptor, std::shared_ptr<Shared> shared,
                            base::Result<void>& outcome) {
    asio::steady_timer pause(acceptor.get_executor());
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(no_throw);
        if (!error) {
            asio::co_spawn(acceptor.get_executor(), serve_connection(std::move(socket), shared),
                           asio::detached);
            continue;
        }
        if (error == asio::error::no_descriptors || error == asio::error::connection_aborted ||
            error == asio::error::no_buffer_space || error == asio::error::no_memory ||
            error == asio::error::interrupted || error == asio::error::try_again) {
            // These errors can pass. A shortage of descriptors would fail again at once, so the
            // pause keeps the loop from spinning and gives open connections time to close.
            pause.expires_after(std::chrono::milliseconds(50));
            co_await pause.async_wait(no_throw);
            continue;
        }
        outcome = base::fail(base::Error(error.message()).context("accepting a connection"));
        co_return;
    }
}

}  // namespace

base::Result<void> serve_endpoint(asio::io_context& io, int listener,
                                  std::shared_ptr<const Server> server, EndpointSettings settings) {
    boost::system::error_code error;
    tcp::acceptor acceptor(io);
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    // The acceptor must be told the address family of a descriptor it did not open. If the query
    // fails, IPv4 is assumed.
    const bool v6 = ::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
                    local.ss_family == AF_INET6;
    acceptor.assign(v6 ? tcp::v6() : tcp::v4(), listener, error);
    if (!error) acceptor.non_blocking(true, error);
    if (error) return base::fail(base::Error(error.message()));
    auto shared = std::make_shared<Shared>(Shared{std::move(server), std::move(settings), {}});
    base::Result<void> outcome;
    asio::co_spawn(io, accept_loop(acceptor, shared, outcome), asio::detached);
    // Returns when no work is left, so after a fatal accept error the connections still open are
    // served to their end before the error is given back.
    io.run();
    return outcome;
}

}  // namespace mcp
