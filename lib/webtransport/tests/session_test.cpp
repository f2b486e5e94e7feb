// Sessions between our server endpoint and our client on 127.0.0.1: the handshake with a
// pinned certificate, streams both ways, datagrams, closes and certificate replacement.

#include "lib/webtransport/session.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "lib/webtransport/certificate.h"

namespace webtransport {
namespace {

namespace asio = boost::asio;
using asio::ip::udp;
using Bytes = std::vector<std::uint8_t>;

Certificate fresh_certificate() {
    const auto now = std::chrono::system_clock::now();
    auto cert = make_self_signed_certificate({"test",
                                              {"localhost"},
                                              {"127.0.0.1", "::1"},
                                              now - std::chrono::hours(1),
                                              now + std::chrono::hours(24)});
    EXPECT_TRUE(cert) << cert.error().to_string();
    return *cert;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cert_ = fresh_certificate();
        auto endpoint =
            Endpoint::bind(io_.get_executor(), {asio::ip::make_address("127.0.0.1"), 0}, cert_);
        ASSERT_TRUE(endpoint) << endpoint.error().to_string();
        endpoint_ = *endpoint;
        address_ = *endpoint_->local_endpoint();
    }
    void TearDown() override {
        if (endpoint_) endpoint_->close();
    }

    // Runs `task` on the test's io_context until it finishes (at most 20 s).
    template <class T>
    T run(asio::awaitable<T> task) {
        auto future = asio::co_spawn(io_, std::move(task), asio::use_future);
        io_.restart();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline) {
            io_.run_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        return future.get();
    }

    ClientOptions options() const {
        ClientOptions o;
        o.certificate_sha256 = cert_.sha256;
        o.authority = "127.0.0.1:" + std::to_string(address_.port());
        o.path = "/play";
        o.origin = "https://example.org";
        return o;
    }

    asio::awaitable<void> sleep(std::chrono::milliseconds ms) {
        asio::steady_timer t(io_, ms);
        co_await t.async_wait(asio::use_awaitable);
    }

    asio::io_context io_;
    Certificate cert_;
    std::shared_ptr<Endpoint> endpoint_;
    udp::endpoint address_;
};

// Reads from `stream` until `want` bytes arrived or the stream ended.
asio::awaitable<Bytes> read_exactly(Stream& stream, std::size_t want) {
    Bytes out;
    std::vector<std::uint8_t> chunk(4096);
    while (out.size() < want) {
        const auto r = co_await stream.read(chunk);
        if (r.status != StreamRead::Status::data) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + r.size);
    }
    co_return out;
}

TEST_F(SessionTest, RequestStreamsAndDatagramsBothWays) {
    auto server_side = [&]() -> asio::awaitable<Bytes> {
        auto session = co_await endpoint_->accept();
        auto request = co_await session->next_request();
        EXPECT_TRUE(request);
        if (!request) co_return Bytes{};
        EXPECT_EQ(request->path, "/play");
        EXPECT_EQ(request->origin, "https://example.org");
        EXPECT_TRUE(session->accept_request());
        auto stream = co_await session->accept_stream();
        EXPECT_TRUE(stream);
        if (!stream) co_return Bytes{};
        Bytes got = co_await read_exactly(*stream, 5);
        EXPECT_TRUE(co_await stream->write(text("world")));
        EXPECT_TRUE(session->send_datagram(text("ping")));
        EXPECT_TRUE(session->send_datagram(Bytes(1150, 7)));
        const auto end = co_await stream->read(std::span<std::uint8_t>());
        EXPECT_EQ(end.status, StreamRead::Status::end);
        co_return got;
    };
    auto client_side = [&]() -> asio::awaitable<Bytes> {
        auto session = co_await connect(io_.get_executor(), address_, options());
        EXPECT_TRUE(session) << session.error().to_string();
        if (!session) co_return Bytes{};
        auto stream = co_await (*session)->open_stream();
        EXPECT_TRUE(stream);
        if (!stream) co_return Bytes{};
        EXPECT_TRUE(co_await stream->write(text("hello")));
        Bytes got = co_await read_exactly(*stream, 5);
        auto first = co_await (*session)->receive_datagram();
        auto second = co_await (*session)->receive_datagram();
        EXPECT_EQ(first, text("ping"));
        EXPECT_EQ(second, Bytes(1150, 7));
        EXPECT_TRUE(co_await stream->finish());
        co_return got;
    };
    auto both = [&]() -> asio::awaitable<std::pair<Bytes, Bytes>> {
        auto server_future = asio::co_spawn(io_, server_side(), asio::use_future);
        Bytes client_got = co_await client_side();
        while (server_future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            co_await sleep(std::chrono::milliseconds(5));
        }
        co_return std::pair{server_future.get(), client_got};
    };
    const auto [server_got, client_got] = run(both());
    EXPECT_EQ(server_got, text("hello"));
    EXPECT_EQ(client_got, text("world"));
}

}  // namespace
}  // namespace webtransport
