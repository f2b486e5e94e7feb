// The server on a real socket of 127.0.0.1: answers, keep-alive, HEAD, blocking routes, the
// limits and malformed requests, the Host rule and the host a request names, and a port that
// is taken.

#include "lib/http/server.h"

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <string>
#include <thread>

#include "lib/http/tests/raw_client.h"

namespace http {
namespace {

using testing::exchange;
using testing::RawClient;
using testing::request_text;

std::uint16_t port_of(const std::string& address) {
    return static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
}

// A server on 127.0.0.1 and a port the system picks, run by two threads until the end.
class ServerTest : public ::testing::Test {
  protected:
    // Port 0 lets the system choose a free port, so the real one must be read from the listener
    // before it is moved into the server. The threads start last, once the server's first work is
    // queued.
    void start(Router router, ServerLimits limits = {}) {
        auto listener = TcpListener::bind(io_, "127.0.0.1", 0);
        ASSERT_TRUE(listener) << listener.error().message();
        auto address = listener->local_address();
        ASSERT_TRUE(address);
        EXPECT_TRUE(address->starts_with("127.0.0.1:")) << *address;
        port_ = port_of(*address);
        spawn_server(std::move(*listener), std::move(router), limits, {});
        for (auto& thread : threads_) thread = std::thread([this] { io_.run(); });
    }
    // The work guard is still held here, so only stop() makes run() return. Both threads must be
    // joined before the members go, as destroying a joinable std::thread ends the process; the
    // check covers a start() that returned before creating them.
    void TearDown() override {
        io_.stop();
        for (auto& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
    }

    // Declared first so that it is destroyed last, after the guard that refers to its executor.
    boost::asio::io_context io_;
    // Keeps run() from returning while the server has nothing to do.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{
        io_.get_executor()};
    std::thread threads_[2];
    std::uint16_t port_ = 0;
};

// Handlers that make the request visible in the answer: "/" returns the query without its "?",
// "/echo" returns the body and reports X-Mark in x-seen, with "-" when the header is absent.
Router sample_router() {
    Router router;
    EXPECT_TRUE(router.add("GET", "/", [](const Request& request, const Params&) {
        return Response::with_body("text/plain", "hello " + request.query);
    }));
    EXPECT_TRUE(router.add("POST", "/echo", [](const Request& request, const Params&) {
        Response answer = Response::with_body("text/plain", request.body);
        answer.headers.emplace_back("x-seen", std::string(request.header("X-Mark").value_or("-")));
        return answer;
    }));
    EXPECT_TRUE(router.add("POST", "/none", [](const Request&, const Params&) {
        return Response::empty(status::no_content);
    }));
    // The one route marked Blocking, so its answer also covers the way through the worker pool and
    // back to the connection.
    EXPECT_TRUE(router.add(
        "GET", "/slow/{*rest}",
        [](const Request&, const Params& params) {
            return Response::with_body("application/octet-stream", std::string(params.get("rest")));
        },
        Work::Blocking));
    return router;
}

// Each row uses a connection of its own. "/slow/a%20b/c" shows the wildcard decoded and spanning a
// slash on the way through the real server.
TEST_F(ServerTest, AnswersRoutesWithTheirStatusesHeadersAndBodies) {
    start(sample_router());
    struct Case {
        std::string method;
        std::string target;
        std::string headers;
        std::string body;
        unsigned status;
        std::string answer_body;
        std::string content_type;
    };
    const Case cases[] = {
        {"GET", "/?x=1", "", "", 200, "hello x=1", "text/plain"},
        {"POST", "/echo", "X-MARK: yes\r\n", "payload", 200, "payload", "text/plain"},
        {"GET", "/slow/a%20b/c", "", "", 200, "a b/c", "application/octet-stream"},
        {"GET", "/missing", "", "", 404, "", ""},
        {"GET", "/echo", "", "", 405, "", ""},
        {"POST", "/none", "", "", 204, "", ""},
    };
    for (const auto& c : cases) {
        const auto answer = exchange(port_, c.method, c.target, c.headers, c.body);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(answer.body, c.answer_body) << c.target;
        // An empty content type means it is not checked; at() would throw for an answer that lacks
        // the header.
        if (!c.content_type.empty()) {
            EXPECT_EQ(answer.headers.at("content-type"), c.content_type);
        }
    }
    EXPECT_EQ(exchange(port_, "POST", "/echo", "X-Mark: 1\r\n", "x").headers.at("x-seen"), "1");
    EXPECT_EQ(exchange(port_, "GET", "/echo").headers.at("allow"), "POST");
}

TEST_F(ServerTest, KeepsTheConnectionAliveAndAnswersHeadWithoutABody) {
    start(sample_router());
    RawClient client(port_);
    // Both requests go out in one write, so bytes of the second may arrive with the first. The
    // server must keep them for its next read and answer in order.
    client.send(
        "GET /?a HTTP/1.1\r\nHost: localhost\r\n\r\nHEAD /?b HTTP/1.1\r\nHost: localhost\r\n\r\n");
    const auto first = client.read();
    EXPECT_EQ(first.body, "hello a");
    // Without `true` the parser would wait for the 7 bytes that Content-Length announces ("hello
    // b"), which a HEAD answer never sends.
    const auto second = client.read(true);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.headers.at("content-length"), "7");
    // request_text asks for "Connection: close", so this third answer must be followed by end of
    // file.
    client.send(request_text("GET", "/?c"));
    EXPECT_EQ(client.read().body, "hello c");
    EXPECT_TRUE(client.closed());
}

// The limits are small enough to cross by little: a 17-byte body against 16, and a 600-byte header
// value against 512.
TEST_F(ServerTest, RefusesMalformedAndOversizedRequestsAndCloses) {
    start(sample_router(), ServerLimits{.body_limit = 16, .header_limit = 512});
    struct Case {
        std::string text;
        unsigned status;
    };
    const Case cases[] = {
        {"NOT HTTP AT ALL\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: zz\r\n\r\n", 400},
        {request_text("POST", "/echo", "", std::string(17, 'a')), 413},
        {"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(600, 'b') + "\r\n\r\n", 431},
    };
    for (const auto& c : cases) {
        RawClient client(port_);
        client.send(c.text);
        EXPECT_EQ(client.read().status, c.status) << c.text.substr(0, 40);
        // Only an orderly end of file counts as closed; a connection reset makes this false.
        EXPECT_TRUE(client.closed());
    }
    // At the limit the body still passes.
    EXPECT_EQ(exchange(port_, "POST", "/echo", "", std::string(16, 'a')).status, 200);
    // A client that writes 8 MiB of a body declared at 64 MiB before it reads writes it all and
    // reads the refusal: the server does not close on what is still being sent.
    RawClient client(port_);
    // TCP resets a connection that is closed with unread input, which could fail this write or
    // discard the answer, so the server has to go on reading for a while. "Host: x" would earn 421
    // on this listener, so the 413 also shows that the size is refused first.
    EXPECT_TRUE(client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(64u << 20) +
                "\r\n\r\n" + std::string(8u << 20, 'a')));
    EXPECT_EQ(client.read().status, 413);
    EXPECT_TRUE(client.closed());
}

TEST_F(ServerTest, OnALoopbackListenerAnswersOnlyLoopbackHostsWithItsPort) {
    start(sample_router());
    const std::string port = std::to_string(port_);
    struct Case {
        std::string host;
        unsigned status;
    };
    const Case cases[] = {
        {"127.0.0.1:" + port, 200},
        {"LocalHost:" + port, 200},
        {"[::1]:" + port, 200},
        {"127.0.0.1", 200},
        {"evil.example:" + port, 421},
        {"evil.example", 421},
        {"127.0.0.1:" + std::to_string(port_ + 1), 421},
        {"127.0.0.1:0" + port, 421},
        {"localhost.:" + port, 421},
        {"127.0.0.2:" + port, 421},
        {"", 421},
    };
    for (const auto& c : cases) {
        RawClient client(port_);
        client.send("GET / HTTP/1.1\r\nHost: " + c.host + "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(client.read().status, c.status) << "Host: " << c.host;
        EXPECT_TRUE(client.closed()) << c.host;
    }
}

// Two Host fields are refused in either order, so a good one cannot hide the other. In the last
// row the target has no path, so it is routed as "/" with the query "q" and answers "hello q".
TEST_F(ServerTest, OnALoopbackListenerARequestNamesOneHostAndAnAbsoluteTargetItsOwn) {
    start(sample_router());
    const std::string port = std::to_string(port_);
    const std::string ours = "Host: 127.0.0.1:" + port + "\r\n";
    struct Case {
        // The request line and Host fields only; the loop adds "Connection: close" and the blank
        // line that ends the header.
        std::string head;
        unsigned status;
        std::string body;
    };
    const Case cases[] = {
        {"GET / HTTP/1.1\r\n" + ours + "Host: evil.example\r\n", 400, ""},
        {"GET / HTTP/1.1\r\nHost: evil.example\r\n" + ours, 400, ""},
        {"GET / HTTP/1.1\r\n" + ours + ours, 400, ""},
        {"GET / HTTP/1.1\r\n", 400, ""},
        {"GET / HTTP/1.1\r\nHost: localhost:99999\r\n", 400, ""},
        {"GET / HTTP/1.1\r\nHost: user@localhost:" + port + "\r\n", 400, ""},
        {"GET http://evil.example/ HTTP/1.1\r\n" + ours, 421, ""},
        {"GET http://evil.example:" + port + "/ HTTP/1.1\r\n" + ours, 421, ""},
        // A loopback target with the Host of another site is this machine's request.
        {"GET http://localhost:" + port + "/?q HTTP/1.1\r\nHost: evil.example\r\n", 200, "hello q"},
        {"GET http://127.0.0.1:" + port + "?q HTTP/1.1\r\n" + ours, 200, "hello q"},
    };
    for (const auto& c : cases) {
        RawClient client(port_);
        client.send(c.head + "Connection: close\r\n\r\n");
        const auto answer = client.read();
        EXPECT_EQ(answer.status, c.status) << c.head;
        EXPECT_EQ(answer.body, c.body) << c.head;
        EXPECT_TRUE(client.closed()) << c.head;
    }
}

// The first listener stays open to the end, which keeps its port taken for the second bind. An
// address that cannot be parsed comes back as an error value as well, not as an exception.
TEST(TcpListener, APortThatIsTakenIsAddressInUse) {
    boost::asio::io_context io;
    auto first = TcpListener::bind(io, "127.0.0.1", 0);
    ASSERT_TRUE(first);
    const auto port = port_of(*first->local_address());
    auto second = TcpListener::bind(io, "127.0.0.1", port);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), std::errc::address_in_use);
    EXPECT_FALSE(TcpListener::bind(io, "not an address", 0));
}

}  // namespace
}  // namespace http
