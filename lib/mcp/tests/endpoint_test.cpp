/*
 * Runs the MCP endpoint on a real loopback socket and checks what raw HTTP requests get back from
 * it. The fixture gives each test its own listener, server and `io_context`, with the endpoint on
 * a second thread and the test's client on the main one. Requests are built as plain text, so
 * malformed headers, false lengths and unfinished streams can be sent as they are. The two sides
 * meet only through the socket, and a session is carried from one request to the next by its
 * `Mcp-Session-Id` header. `start` must have run before a helper that uses `port_`.
 */
#include "lib/mcp/endpoint.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <thread>

#include "lib/http/tests/raw_client.h"

namespace mcp {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using http::testing::RawClient;

// Opens a listening socket on a port picked by the kernel and writes that port to `port`. The
// descriptor is passed on to the caller still open.
int loopback_listener(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so `sin_port` is 0 and `bind` takes a free port. A fixed number could clash with
    // another process or a test running in parallel.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 16), 0);
    // The chosen port is known only after `bind`, so it is read back from the socket; it comes in
    // network byte order.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Sets up a fresh server, port and thread for each test, so sessions left by one test can't be
// seen by another. Derived fixtures override `SetUp` to call `start` with other settings.
class Endpoint : public ::testing::Test {
  protected:
    // Starts the endpoint with a server that offers no tools in its list but answers a call of
    // whatever name after 250 ms with the text "slow". The delay is what gives a stream time to
    // send keep-alives before its answer.
    void start(EndpointSettings settings) {
        auto server = std::make_shared<Server>();
        server->name = "t";
        server->version = "0";
        server->instructions = "i";
        server->call = [](std::string, Json) -> asio::awaitable<std::optional<CallOutcome>> {
            asio::steady_timer wait(co_await asio::this_coro::executor, 250ms);
            co_await wait.async_wait(asio::use_awaitable);
            co_return CallOutcome(ToolResult::text("slow"));
        };
        // The socket listens before the thread starts. A client may therefore connect at once: its
        // connection waits in the backlog until the endpoint accepts it, and `port_` is already
        // set for the main thread to read.
        const int fd = loopback_listener(port_);
        thread_ = std::thread([this, fd, server, settings] {
            (void)serve_endpoint(io_, fd, server, settings);
        });
    }
    void SetUp() override { start(EndpointSettings{}); }
    void TearDown() override {
        // Stopping comes first, since `join` waits for `serve_endpoint` to return.
        // `io_context::stop` may be called from another thread. Without the join, destroying a
        // running `std::thread` would end the whole test program.
        io_.stop();
        thread_.join();
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

    // A whole request with the usual headers unless `headers` replaces them.
    std::string post(const std::string& path, const std::string& body, std::string headers = "") {
        // Empty means the usual headers, so a test that leaves out one header has to pass the
        // others itself. Passed headers replace the whole set, `Host` included, and must end in
        // CRLF because `Content-Length` is appended straight after them.
        if (headers.empty()) {
            headers = "Host: " + host() +
                      "\r\nAccept: application/json, text/event-stream\r\n"
                      "Content-Type: application/json\r\n";
        }
        return "POST " + path + " HTTP/1.1\r\n" + headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // Opens a new connection for each request, so nothing but the headers ties two requests
    // together.
    http::testing::Answer send(const std::string& text) {
        RawClient client(port_);
        client.send(text);
        return client.read();
    }

    // A new session's id.
    std::string initialize() {
        const auto answer = send(post("/mcp", init_body));
        EXPECT_EQ(answer.status, 200u);
        // An answer without the header gives an empty id instead of an exception from `at`, so the
        // caller can stop with an assertion. Header names are looked up in lower case.
        return answer.headers.count("mcp-session-id") ? answer.headers.at("mcp-session-id") : "";
    }

    const std::string init_body =
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{}}})";
    asio::io_context io_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};

TEST_F(Endpoint, PathsMethodsAndHeaders) {
    struct Case {
        std::string request;
        unsigned status;
        std::string body;
    };
    // A valid `Host` line naming the real port, from which the cases below depart.
    const std::string h = "Host: " + host() + "\r\n";
    const std::string accept = "Accept: application/json, text/event-stream\r\n";
    const std::string json = "Content-Type: application/json\r\n";
    // Most cases spoil one part of a request that would otherwise be served. Some also pin the
    // order of the checks: the GET with the wrong `Accept` names an unknown session yet gets 406,
    // not 404, and the PUT gets 405 although it has no `Accept`. `Host` is refused when given
    // twice in either order, so a good first or last value doesn't rescue the request.
    const std::vector<Case> cases = {
        {post("/", init_body), 404, ""},
        {post("/mcpx", init_body), 404, ""},
        {post("/other", init_body), 404, ""},
        {"PUT /mcp HTTP/1.1\r\n" + h + "Content-Length: 0\r\n\r\n", 405, "Method Not Allowed"},
        {post("/mcp", init_body, accept + json), 400, "Bad Request: missing Host header"},
        {post("/mcp", init_body, "Host: exa\xffmple\r\n" + accept + json), 400,
         "Bad Request: Invalid Host header encoding"},
        {post("/mcp", init_body, "Host: localhost:80x\r\n" + accept + json), 400,
         "Bad Request: Invalid Host header"},
        {post("/mcp", init_body, "Host: example.com\r\n" + accept + json), 403,
         "Forbidden: Host header is not allowed"},
        // A port out of range, two Host fields, and a target that names another host.
        {post("/mcp", init_body, "Host: localhost:99999\r\n" + accept + json), 400,
         "Bad Request: Invalid Host header"},
        {post("/mcp", init_body, "Host: localhost:\r\n" + accept + json), 400,
         "Bad Request: Invalid Host header"},
        {post("/mcp", init_body, h + "Host: example.com\r\n" + accept + json), 400,
         "Bad Request: Invalid Host header"},
        {post("/mcp", init_body, "Host: example.com\r\n" + h + accept + json), 400,
         "Bad Request: Invalid Host header"},
        {post("http://example.com/mcp", init_body), 403, "Forbidden: Host header is not allowed"},
        {post("http://localhost:99999/mcp", init_body), 400, "Bad Request: Invalid Host header"},
        {post("http://localhost/other", init_body), 404, ""},
        {post("/mcp", init_body, h + "Origin: http://evil.example\r\n" + accept + json), 403,
         "Forbidden: Origin header is not allowed"},
        {post("/mcp", init_body, h + "Origin: null\r\n" + accept + json), 403,
         "Forbidden: Origin header is not allowed"},
        {post("/mcp", init_body, h + "Accept: application/json\r\n" + json), 406,
         "Not Acceptable: Client must accept both application/json and text/event-stream"},
        {post("/mcp", init_body, h + accept + "Content-Type: text/plain\r\n"), 415,
         "Unsupported Media Type: Content-Type must be application/json"},
        {post("/mcp", "{nope", h + accept + json), 415,
         "fail to deserialize request body key must be a string at line 1 column 2"},
        {post("/mcp", R"({"jsonrpc":"2.0","id":1})", h + accept + json), 415,
         "fail to deserialize request body missing field `method`"},
        {post("/mcp", init_body, h + accept + json + "MCP-Protocol-Version: 2001-01-01\r\n"), 400,
         "Bad Request: Unsupported MCP-Protocol-Version: 2001-01-01"},
        {"GET /mcp HTTP/1.1\r\n" + h + "Accept: text/event-stream\r\n\r\n", 400,
         "Bad Request: Session ID is required"},
        {"GET /mcp HTTP/1.1\r\n" + h + "Accept: application/json\r\nMcp-Session-Id: x\r\n\r\n", 406,
         "Not Acceptable: Client must accept text/event-stream"},
        {"DELETE /mcp HTTP/1.1\r\n" + h + "Mcp-Session-Id: nosuch\r\n\r\n", 404,
         "Not Found: Session not found"},
        {post("/mcp", R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"), 400,
         "Bad Request: Session ID is required"},
    };
    for (const Case& c : cases) {
        const auto answer = send(c.request);
        EXPECT_EQ(answer.status, c.status) << c.request;
        EXPECT_EQ(answer.body, c.body) << c.request;
        // A 405 must also tell the client which methods the path takes; `at` throws if the header
        // is absent, which fails the test.
        if (c.status == 405) {
            EXPECT_EQ(answer.headers.at("allow"), "GET, POST, DELETE");
        }
    }
    // Loopback names and origins, with and without a port, are served.
    for (const std::string host : {"localhost", "127.0.0.1", "[::1]:9", "LOCALHOST:1"}) {
        // The ports here are not the one listened on, and the origin's host and port differ from
        // those in `Host`. Only the loopback name counts, in either letter case, and the two
        // headers need not agree.
        EXPECT_EQ(send(post("/mcp/", init_body,
                            "Host: " + host + "\r\nOrigin: http://localhost:3000\r\n" + accept + json))
                      .status,
                  200u)
            << host;
    }
    // Paths below `/mcp/` are served, while `/mcpx` above is not: the prefix has to end at a slash
    // or at the end of the path.
    EXPECT_EQ(send(post("/mcp/anything/below", init_body)).status, 200u);
    // An absolute-form target names its own host, whatever the Host field says.
    EXPECT_EQ(
        send(post("http://localhost:1/mcp", init_body, "Host: example.com\r\n" + accept + json))
            .status,
        200u);
}

TEST_F(Endpoint, TheBodyLimitAndTheEventStream) {
    // A body of exactly the limit is read (and is no JSON); one byte more is refused unread.
    const std::string at_limit(4194304, ' ');
    EXPECT_EQ(send(post("/mcp", at_limit)).status, 415u);
    const auto past = send(post("/mcp", at_limit + " "));
    EXPECT_EQ(past.status, 413u);
    EXPECT_EQ(past.body, "Payload Too Large: request body exceeds 4194304 bytes");
    // A client that writes its whole body before it reads writes it all and gets the answer:
    // the endpoint drops what follows the refusal instead of closing on it. Bodies declared
    // past the limit (refused at the head) and sent in part or whole.
    struct Sent {
        // `declared` goes into `Content-Length`, while `sent` is the number of bytes really
        // written.
        std::size_t declared;
        std::size_t sent;
    };
    // The limit is 4 MiB. The first client declares 64 MiB and sends 8, so its body never
    // completes; the second declares and sends 6 MiB.
    for (const Sent s : {Sent{64u << 20, 8u << 20}, Sent{6u << 20, 6u << 20}}) {
        RawClient client(port_);
        std::string text = post("/mcp", "");
        // `post` wrote a length of 0 for the empty body. The 17 characters replaced are exactly
        // "Content-Length: 0", so the CRLFs after it stay.
        text.replace(text.find("Content-Length: 0"), 17,
                     "Content-Length: " + std::to_string(s.declared));
        // The write has to succeed in full. Closing a TCP socket with unread input can reset the
        // connection, which would fail this write or lose the 413 before the client reads it.
        EXPECT_TRUE(client.send(text + std::string(s.sent, ' '))) << s.declared << " " << s.sent;
        const auto refused = client.read();
        EXPECT_EQ(refused.status, 413u) << s.declared << " " << s.sent;
        EXPECT_EQ(refused.body, "Payload Too Large: request body exceeds 4194304 bytes");
        // The connection ends after the refusal and isn't kept for another request.
        EXPECT_TRUE(client.closed());
    }

    const auto answer = send(post("/mcp", init_body));
    EXPECT_EQ(answer.headers.at("content-type"), "text/event-stream");
    EXPECT_EQ(answer.headers.at("cache-control"), "no-cache");
    EXPECT_EQ(answer.headers.at("x-accel-buffering"), "no");
    EXPECT_EQ(answer.headers.at("mcp-session-id").size(), 32u);
    // The answer to a POST is one server-sent event whose data is the JSON object.
    ASSERT_TRUE(answer.body.starts_with("event: message\ndata: {")) << answer.body;
    EXPECT_NE(answer.body.find(R"("protocolVersion":"2025-06-18")"), std::string::npos);
}

// Follows one session from `initialize` to DELETE. A notification has no answer to carry, so it
// gets 202 instead of a stream.
TEST_F(Endpoint, SessionsLiveUntilDeletedAndNotificationsAreAccepted) {
    const std::string id = initialize();
    ASSERT_FALSE(id.empty());
    const std::string headers = "Host: " + host() +
                                "\r\nAccept: application/json, text/event-stream\r\n"
                                "Content-Type: application/json\r\nMcp-Session-Id: " + id + "\r\n";
    EXPECT_EQ(send(post("/mcp", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", headers)).status,
              202u);
    const auto listed = send(post("/mcp", R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})", headers));
    // The list is empty because `start` leaves the server's `tools` at its default.
    EXPECT_NE(listed.body.find(R"("tools":[])"), std::string::npos) << listed.body;
    EXPECT_EQ(send("DELETE /mcp HTTP/1.1\r\nHost: " + host() + "\r\nMcp-Session-Id: " + id + "\r\n\r\n").status,
              200u);
    const auto gone = send(post("/mcp", R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})", headers));
    EXPECT_EQ(gone.status, 404u);
    // A deleted session is answered just as an id that never existed.
    EXPECT_EQ(gone.body, "Not Found: Session not found");
}

// Bodies nested far past the reader's 127 levels, from a client that has a session, are refused
// with the reader's text and place; the endpoint goes on answering.
TEST_F(Endpoint, DeeplyNestedBodiesAreRefusedWithTheReadersText) {
    const std::string id = initialize();
    ASSERT_FALSE(id.empty());
    const std::string headers = "Host: " + host() +
                                "\r\nAccept: application/json, text/event-stream\r\n"
                                "Content-Type: application/json\r\nMcp-Session-Id: " +
                                id + "\r\n";
    // These 200,000 bytes, and the 300,001 of `objects`, stay far below the 4,194,304-byte body
    // limit, so the refusal comes from the reader's depth check and not from the size check.
    const std::string arrays = std::string(100000, '[') + std::string(100000, ']');
    const std::string objects = [] {
        std::string out;
        for (int i = 0; i < 50000; ++i) out += "{\"a\":";
        return out + "1" + std::string(50000, '}');
    }();
    struct Case {
        std::string body;
        std::string refusal;
    };
    // The column is that of the bracket opening level 128. In the first case 84 characters come
    // before the arrays and open 3 objects, so the 125th array bracket is the one: 84 + 125 = 209.
    // In the second, 65 characters open 2 objects and each further level takes 5 characters, so
    // the 126th brace stands at 65 + 125 * 5 + 1 = 691. The third is never closed, but the depth
    // is refused before its end matters.
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"x","arguments":{"v":)" +
             arrays + "}}}",
         "recursion limit exceeded at line 1 column 209"},
        {R"({"jsonrpc":"2.0","id":3,"method":"tools/list","params":{"cursor":)" + objects + "}}",
         "recursion limit exceeded at line 1 column 691"},
        {std::string(100000, '['), "recursion limit exceeded at line 1 column 128"},
    };
    for (const Case& c : cases) {
        const auto answer = send(post("/mcp", c.body, headers));
        EXPECT_EQ(answer.status, 415u);
        EXPECT_EQ(answer.body, "fail to deserialize request body " + c.refusal);
    }
    // The same session must still work after the refusals.
    const auto listed =
        send(post("/mcp", R"({"jsonrpc":"2.0","id":4,"method":"tools/list"})", headers));
    EXPECT_NE(listed.body.find(R"("tools":[])"), std::string::npos) << listed.body;
}

// Shortens the times so that both limits can be seen quickly. The 50 ms keep-alive fits several
// times into the 250 ms tool call, and the 400 ms idle limit lies between that call and the 600 ms
// sleep of the test.
class ShortTimes : public Endpoint {
    void SetUp() override {
        EndpointSettings settings;
        settings.idle_limit = 400ms;
        settings.keep_alive = 50ms;
        start(settings);
    }
};

TEST_F(ShortTimes, IdleSessionsEndAndStreamsKeepAlive) {
    const std::string id = initialize();
    const std::string headers = "Host: " + host() +
                                "\r\nAccept: application/json, text/event-stream\r\n"
                                "Content-Type: application/json\r\nMcp-Session-Id: " + id + "\r\n";
    // A slow call's stream carries keep-alive comments before its answer.
    const auto slow = send(post("/mcp", R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"x"}})",
                                headers));
    // A line starting with a colon is a comment in an event stream, which clients ignore. The
    // first arrives after about 50 ms, well before the tool's answer.
    EXPECT_TRUE(slow.body.starts_with(":\n\n")) << slow.body;
    EXPECT_NE(slow.body.find(R"("text":"slow")"), std::string::npos);
    // The session's own stream: its head, then keep-alive comments.
    RawClient stream(port_);
    stream.send("GET /mcp HTTP/1.1\r\nHost: " + host() +
                "\r\nAccept: text/event-stream\r\nMcp-Session-Id: " + id + "\r\n\r\n");
    std::string seen;
    char chunk[256];
    const int fd = stream.native_handle();
    // This stream has no final answer to wait for, so raw bytes are gathered until the blank line
    // after the head is followed directly by a comment. Searching the whole of `seen` finds the
    // pattern even when it is split between two reads; a closed or failed connection ends the loop
    // through the assertion.
    while (seen.find("\r\n\r\n:\n\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        ASSERT_GT(n, 0);
        seen.append(chunk, static_cast<std::size_t>(n));
    }
    EXPECT_TRUE(seen.starts_with("HTTP/1.1 200 OK\r\ncontent-type: text/event-stream\r\n")) << seen;
    // Left idle past the limit, a session is gone.
    const std::string other = initialize();
    std::this_thread::sleep_for(600ms);
    const std::string other_headers = "Host: " + host() +
                                      "\r\nAccept: application/json, text/event-stream\r\n"
                                      "Content-Type: application/json\r\nMcp-Session-Id: " + other + "\r\n";
    EXPECT_EQ(send(post("/mcp", R"({"jsonrpc":"2.0","id":3,"method":"ping"})", other_headers)).status, 404u);
}

}  // namespace
}  // namespace mcp
