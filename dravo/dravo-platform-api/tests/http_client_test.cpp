// The HTTP client against a server on 127.0.0.1 that holds its answer: a send whose caller's
// context ends first goes with that context, and the answer that comes later touches nothing.
#include "dravo/dravo-platform-api/http_client.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace dravo::platform_api {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// Takes one request and answers "ok" only once released.
class HeldAnswer {
  public:
    HeldAnswer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        thread_ = std::thread([this] { serve(); });
    }
    ~HeldAnswer() {
        release();
        thread_.join();
    }

    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/held";
    }
    /// Waits until the request has come in whole.
    void wait_for_request() { seen_.get_future().wait(); }
    /// Sends the answer and waits until it is written.
    void release() {
        if (released_) return;
        released_ = true;
        go_.set_value();
        written_.get_future().wait();
    }

  private:
    void serve() {
        tcp::socket socket(io_);
        boost::system::error_code error;
        acceptor_.accept(socket, error);
        std::string request;
        if (!error) asio::read_until(socket, asio::dynamic_buffer(request), "\r\n\r\n", error);
        seen_.set_value();
        go_.get_future().wait();
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
        if (!error) asio::write(socket, asio::buffer(answer), error);
        written_.set_value();
        // The client reads the answer before the socket goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::thread thread_;
    std::promise<void> seen_, go_, written_;
    bool released_ = false;
};

// Sets `gone` when the coroutine frame that holds it is destroyed.
struct FrameMark {
    bool* gone;
    ~FrameMark() { *gone = true; }
};

TEST(HttpClient, ASendGoesWithTheContextThatAwaitsIt) {
    struct Case {
        const char* name;
        bool answer_first;  // the answer comes before the context ends, but is not run
    };
    const Case cases[] = {{"context ends, then the answer comes", false},
                          {"the answer is posted, then the context ends", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldAnswer server;
        std::optional<HttpClient> client = HttpClient::create();
        auto io = std::make_unique<asio::io_context>();
        bool gone = false, answered = false;
        asio::co_spawn(
            *io,
            [&]() -> asio::awaitable<void> {
                FrameMark mark{&gone};
                HttpRequest request;
                request.url = server.url();
                (void)co_await client->send(std::move(request));
                answered = true;
            },
            asio::detached);
        io->poll();
        server.wait_for_request();
        if (c.answer_first) {
            server.release();
            // Long enough for the worker to hand the answer over, which the context never runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        io.reset();
        EXPECT_TRUE(gone) << "the awaiting coroutine outlived its context";
        EXPECT_FALSE(answered);
        server.release();
        // The worker meets the answer (or stops with it open) after the context has gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        client.reset();
    }
}

TEST(HttpClient, ASendResumesOnItsContext) {
    HeldAnswer server;
    const HttpClient client = HttpClient::create();
    asio::io_context io;
    std::optional<HttpOutcome> outcome;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            HttpRequest request;
            request.url = server.url();
            outcome = co_await client.send(std::move(request));
        },
        asio::detached);
    std::thread release([&] {
        server.wait_for_request();
        server.release();
    });
    io.run();
    release.join();
    ASSERT_TRUE(outcome && *outcome);
    EXPECT_EQ((*outcome)->status, 200);
    EXPECT_EQ((*outcome)->body, "ok");
}

}  // namespace
}  // namespace dravo::platform_api
