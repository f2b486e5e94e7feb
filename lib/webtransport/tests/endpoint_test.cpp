// The server endpoint against hostile and half-open peers on 127.0.0.1, counting the handshake
// states it keeps: junk Initials leave none, handshakes that stall time out and go, and past the
// cap new clients get a Retry and are admitted only with its token.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <memory>
#include <vector>

#include "lib/webtransport/certificate.h"
#include "lib/webtransport/connection.h"
#include "lib/webtransport/native.h"
#include "lib/webtransport/session.h"

namespace webtransport {
namespace {

namespace asio = boost::asio;
using asio::ip::udp;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A 1,200-byte datagram that looks like a client's first Initial (long header, version 1,
// fresh random connection ids) and holds nothing but random bytes; `first` makes it another
// long-header packet.
Bytes junk_initial(std::uint8_t first = 0xC0) {
    Bytes packet = {first, 0, 0, 0, 1, 8};
    Bytes ids(17);
    random_bytes(ids.data(), ids.size());
    ids[8] = 8;  // the source id's length
    packet.insert(packet.end(), ids.begin(), ids.end());
    packet.push_back(0);  // no token
    const std::size_t rest = 1200 - packet.size() - 2;
    packet.push_back(static_cast<std::uint8_t>(0x40 | (rest >> 8)));
    packet.push_back(static_cast<std::uint8_t>(rest & 0xFF));
    Bytes body(rest);
    random_bytes(body.data(), body.size());
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

// True for a QUIC version 1 Retry packet.
bool is_retry(const Bytes& packet) { return packet.size() > 5 && (packet[0] & 0xF0) == 0xF0; }

class EndpointTest : public ::testing::Test {
  protected:
    void start(QuicLimits limits) {
        const auto now = std::chrono::system_clock::now();
        auto cert = make_self_signed_certificate({"test",
                                                  {"localhost"},
                                                  {"127.0.0.1"},
                                                  now - std::chrono::hours(1),
                                                  now + std::chrono::hours(24)});
        ASSERT_TRUE(cert);
        cert_ = *cert;
        auto endpoint = Endpoint::bind(io_.get_executor(), {asio::ip::make_address("127.0.0.1"), 0},
                                       cert_, limits);
        ASSERT_TRUE(endpoint) << endpoint.error().to_string();
        endpoint_ = *endpoint;
        server_ = *endpoint_->local_endpoint();
        // As a server does: each session waits for its request, is accepted and kept, or goes
        // when its connection ends first.
        asio::co_spawn(
            io_,
            [this]() -> asio::awaitable<void> {
                while (auto session = co_await endpoint_->accept()) {
                    asio::co_spawn(io_, serve(std::move(session)), asio::detached);
                }
            },
            asio::detached);
    }
    asio::awaitable<void> serve(std::unique_ptr<Session> session) {
        auto request = co_await session->next_request();
        if (request && session->accept_request()) accepted_.push_back(std::move(session));
    }
    void TearDown() override {
        clients_.clear();
        accepted_.clear();
        if (endpoint_) endpoint_->close();
        io_.run_for(50ms);
    }

    // The first Initial of a real client, sent from `peer`, which then never answers: a
    // handshake left half open.
    void send_real_initial(udp::socket& peer) {
        auto sent = std::make_shared<std::vector<Bytes>>();
        auto client = std::make_shared<Connection>(
            io_.get_executor(), Connection::Role::client,
            [sent](const udp::endpoint&, std::span<const std::uint8_t> bytes) {
                sent->emplace_back(bytes.begin(), bytes.end());
            },
            QuicLimits{});
        ClientOptions options;
        options.certificate_sha256 = cert_.sha256;
        ASSERT_TRUE(client->init_client(peer.local_endpoint(), server_, options));
        ASSERT_FALSE(sent->empty());
        peer.send_to(asio::buffer(sent->front()), server_);
        clients_.push_back(std::move(client));
    }

    // Runs the context for `time`, then the datagrams `peer` received meanwhile.
    std::vector<Bytes> run_and_read(udp::socket& peer, std::chrono::milliseconds time) {
        io_.restart();
        io_.run_for(time);
        std::vector<Bytes> got;
        boost::system::error_code ec;
        while (peer.available(ec) > 0) {
            Bytes packet(2048);
            udp::endpoint from;
            packet.resize(peer.receive_from(asio::buffer(packet), from, 0, ec));
            got.push_back(std::move(packet));
        }
        return got;
    }

    asio::io_context io_;
    Certificate cert_;
    std::shared_ptr<Endpoint> endpoint_;
    udp::endpoint server_;
    std::vector<std::unique_ptr<Session>> accepted_;
    std::vector<std::shared_ptr<Connection>> clients_;
};

TEST_F(EndpointTest, JunkInitialsLeaveNoHandshakeState) {
    start(QuicLimits{});
    udp::socket peer(io_, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    // 0-RTT and Handshake packets of connections the endpoint does not know are no first
    // Initial either.
    for (const std::uint8_t first : {0xD0, 0xE0}) {
        peer.send_to(asio::buffer(junk_initial(first)), server_);
    }
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 50; ++i) peer.send_to(asio::buffer(junk_initial()), server_);
        EXPECT_TRUE(run_and_read(peer, 20ms).empty());
        EXPECT_EQ(endpoint_->handshakes(), 0u) << "round " << round;
    }
    // A real client's Initial does start a handshake.
    send_real_initial(peer);
    EXPECT_FALSE(run_and_read(peer, 100ms).empty());
    EXPECT_EQ(endpoint_->handshakes(), 1u);
}

TEST_F(EndpointTest, HalfOpenHandshakesTimeOutAndAreFreed) {
    QuicLimits limits;
    limits.handshake_timeout_ms = 300;
    start(limits);
    udp::socket peer(io_, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    for (int i = 0; i < 3; ++i) send_real_initial(peer);
    run_and_read(peer, 100ms);
    EXPECT_EQ(endpoint_->handshakes(), 3u);
    run_and_read(peer, 700ms);
    EXPECT_EQ(endpoint_->handshakes(), 0u);
}

TEST_F(EndpointTest, PastTheCapNewClientsGetARetryAndComeInWithItsToken) {
    QuicLimits limits;
    limits.max_handshakes = 2;
    start(limits);
    udp::socket peer(io_, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    send_real_initial(peer);
    send_real_initial(peer);
    const auto answers = run_and_read(peer, 100ms);
    EXPECT_FALSE(answers.empty());
    for (const auto& answer : answers) EXPECT_FALSE(is_retry(answer));
    EXPECT_EQ(endpoint_->handshakes(), 2u);

    // The third gets a Retry and no state.
    send_real_initial(peer);
    const auto retried = run_and_read(peer, 100ms);
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_TRUE(is_retry(retried.front()));
    EXPECT_EQ(endpoint_->handshakes(), 2u);

    // A real client answers the Retry with its token and gets its session.
    ClientOptions options;
    options.certificate_sha256 = cert_.sha256;
    options.authority = "127.0.0.1:" + std::to_string(server_.port());
    auto connected =
        asio::co_spawn(io_, connect(io_.get_executor(), server_, options), asio::use_future);
    io_.restart();
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (connected.wait_for(0s) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end) {
        io_.run_for(10ms);
    }
    ASSERT_EQ(connected.wait_for(0s), std::future_status::ready);
    auto session = connected.get();
    EXPECT_TRUE(session) << session.error().to_string();
    EXPECT_EQ(accepted_.size(), 1u);
}

}  // namespace
}  // namespace webtransport
