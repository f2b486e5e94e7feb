// Sessions between our server endpoint and our client on 127.0.0.1: the handshake with a
// pinned certificate, streams both ways, datagrams, closes and certificate replacement.

#include "lib/webtransport/session.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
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

    // Starts `task` on the test's io_context.
    template <class T>
    std::future<T> spawn(asio::awaitable<T> task) {
        return asio::co_spawn(io_, std::move(task), asio::use_future);
    }

    // Runs the io_context until every future is ready (at most 20 s).
    template <class... F>
    void drive(F&... futures) {
        io_.restart();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto ready = [](auto& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        while (!(ready(futures) && ...) && std::chrono::steady_clock::now() < deadline) {
            io_.run_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE((ready(futures) && ...)) << "timed out";
    }

    // Accepts the next session and answers its request.
    asio::awaitable<std::unique_ptr<Session>> accept_session() {
        auto session = co_await endpoint_->accept();
        auto request = co_await session->next_request();
        EXPECT_TRUE(request);
        EXPECT_TRUE(session->accept_request());
        co_return session;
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
    auto server = spawn(server_side());
    auto client = spawn(client_side());
    drive(server, client);
    const Bytes server_got = server.get();
    const Bytes client_got = client.get();
    EXPECT_EQ(server_got, text("hello"));
    EXPECT_EQ(client_got, text("world"));
}

TEST_F(SessionTest, ApplicationCloseReachesThePeerWithCodeAndReason) {
    auto server_side = [&]() -> asio::awaitable<void> {
        auto session = co_await accept_session();
        auto stream = co_await session->accept_stream();
        EXPECT_TRUE(stream);
        session->close(1, "protocol error");
        EXPECT_FALSE(session->send_datagram(text("late")));
        co_return;
    };
    auto client_side = [&]() -> asio::awaitable<std::optional<CloseInfo>> {
        auto session = co_await connect(io_.get_executor(), address_, options());
        if (!session) co_return std::nullopt;
        auto stream = co_await (*session)->open_stream();
        EXPECT_TRUE(co_await stream->write(text("x")));
        std::vector<std::uint8_t> chunk(16);
        const auto read = co_await stream->read(chunk);
        EXPECT_EQ(read.status, StreamRead::Status::error);
        co_await (*session)->wait_closed();
        co_return (*session)->close_info();
    };
    auto server = spawn(server_side());
    auto client = spawn(client_side());
    drive(server, client);
    const auto info = client.get();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->by_peer);
    EXPECT_TRUE(info->application);
    EXPECT_EQ(info->code, 1u);
    EXPECT_EQ(info->reason, "protocol error");
}

TEST_F(SessionTest, DatagramsRefusedWhenThePeerTakesNoneOrTheyDoNotFit) {
    struct Case {
        std::uint64_t client_max_datagram;
        std::size_t size;
        bool sent;
    };
    const Case cases[] = {
        {65535, 1150, true},
        {65535, 1500, false},  // larger than any packet on the path
        {0, 10, false},        // the client announced no datagram support
    };
    for (const auto& c : cases) {
        auto server_side = [&]() -> asio::awaitable<bool> {
            auto session = co_await accept_session();
            auto stream = co_await session->accept_stream();
            const bool sent = session->send_datagram(Bytes(c.size, 1));
            // The stream still works whatever happened to the datagram.
            EXPECT_TRUE(co_await stream->write(text("after")));
            co_await session->wait_closed();
            co_return sent;
        };
        auto client_side = [&]() -> asio::awaitable<Bytes> {
            ClientOptions o = options();
            o.limits.max_datagram_frame_size = c.client_max_datagram;
            auto session = co_await connect(io_.get_executor(), address_, o);
            if (!session) co_return Bytes{};
            auto stream = co_await (*session)->open_stream();
            EXPECT_TRUE(co_await stream->write(text("x")));
            co_return co_await read_exactly(*stream, 5);
        };
        auto server = spawn(server_side());
        auto client = spawn(client_side());
        drive(server, client);
        EXPECT_EQ(server.get(), c.sent) << c.size;
        EXPECT_EQ(client.get(), text("after")) << c.size;
    }
}

TEST_F(SessionTest, PinnedHashAndCertificateReplacement) {
    const Certificate old_cert = cert_;
    const Certificate new_cert = fresh_certificate();
    ASSERT_NE(old_cert.sha256, new_cert.sha256);

    // A session opened under the old certificate.
    auto first_server = spawn(accept_session());
    auto first_client = spawn(connect(io_.get_executor(), address_, options()));
    drive(first_server, first_client);
    auto old_server_session = first_server.get();
    auto old_client_session = first_client.get();
    ASSERT_TRUE(old_client_session);

    ASSERT_TRUE(endpoint_->set_certificate(new_cert));
    EXPECT_EQ(endpoint_->local_endpoint()->port(), address_.port());

    // A client pinned to the old hash no longer gets in; one pinned to the new hash does.
    auto refused = spawn(connect(io_.get_executor(), address_, options()));
    drive(refused);
    EXPECT_FALSE(refused.get());
    ClientOptions renewed = options();
    renewed.certificate_sha256 = new_cert.sha256;
    // A coroutine lambda must outlive its coroutine: keep it named.
    auto accept_answered = [&]() -> asio::awaitable<std::unique_ptr<Session>> {
        // The refused attempt left an incoming connection behind; skip it.
        for (;;) {
            auto session = co_await endpoint_->accept();
            auto request = co_await session->next_request();
            if (!request) continue;
            EXPECT_TRUE(session->accept_request());
            co_return session;
        }
    };
    auto later_server = spawn(accept_answered());
    auto later_client = spawn(connect(io_.get_executor(), address_, renewed));
    drive(later_server, later_client);
    EXPECT_TRUE(later_client.get());

    // The old session still carries data.
    auto old_stream_check = [&]() -> asio::awaitable<Bytes> {
        auto stream = co_await (*old_client_session)->open_stream();
        EXPECT_TRUE(co_await stream->write(text("still here")));
        auto server_stream = co_await old_server_session->accept_stream();
        co_return co_await read_exactly(*server_stream, 10);
    };
    auto old_data = spawn(old_stream_check());
    drive(old_data);
    EXPECT_EQ(old_data.get(), text("still here"));
}

TEST_F(SessionTest, OnlyTheFirstStreamCarriesTheSession) {
    auto server_side = [&]() -> asio::awaitable<Bytes> {
        auto session = co_await accept_session();
        auto stream = co_await session->accept_stream();
        EXPECT_TRUE(stream);
        Bytes got = co_await read_exactly(*stream, 5);
        const Bytes reply = text("fine");
        EXPECT_TRUE(co_await stream->write(reply));
        co_await session->wait_closed();
        co_return got;
    };
    auto client_side = [&]() -> asio::awaitable<std::pair<StreamRead::Status, Bytes>> {
        auto session = co_await connect(io_.get_executor(), address_, options());
        if (!session) co_return std::pair{StreamRead::Status::data, Bytes{}};
        auto first = co_await (*session)->open_stream();
        const Bytes hello = text("first");
        EXPECT_TRUE(co_await first->write(hello));
        auto second = co_await (*session)->open_stream();
        const Bytes extra = text("second");
        EXPECT_TRUE(co_await second->write(extra));
        std::vector<std::uint8_t> chunk(16);
        const auto refused = co_await second->read(chunk);  // reset by the server
        Bytes reply = co_await read_exactly(*first, 4);
        co_return std::pair{refused.status, reply};
    };
    auto server = spawn(server_side());
    auto client = spawn(client_side());
    drive(server, client);
    const auto [second_status, reply] = client.get();
    EXPECT_EQ(second_status, StreamRead::Status::error);
    EXPECT_EQ(reply, text("fine"));
    EXPECT_EQ(server.get(), text("first"));
}

TEST_F(SessionTest, ClientWithoutRequestLeavesTheServerWaiting) {
    auto server_side = [&]() -> asio::awaitable<bool> {
        auto session = co_await endpoint_->accept();
        asio::steady_timer deadline(io_, std::chrono::milliseconds(300));
        using namespace boost::asio::experimental::awaitable_operators;
        auto outcome =
            co_await (session->next_request() || deadline.async_wait(asio::use_awaitable));
        co_return outcome.index() == 1;  // the deadline won
    };
    auto client_side = [&]() -> asio::awaitable<bool> {
        ClientOptions o = options();
        o.send_request = false;
        auto session = co_await connect(io_.get_executor(), address_, o);
        if (!session) co_return false;
        co_await sleep(std::chrono::milliseconds(500));
        co_return true;
    };
    auto server = spawn(server_side());
    auto client = spawn(client_side());
    drive(server, client);
    EXPECT_TRUE(server.get());
    EXPECT_TRUE(client.get());
}

}  // namespace
}  // namespace webtransport
