// TLS for the WebSocket listener: the PEM error table, the key forms, the chain served in file
// order, and a certificate installed while connections are open.

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <thread>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/server.h"
#include "dravo/dravo-net/tests/tls_fixture.h"

namespace dravo::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
using namespace testing;

std::string error_of(const TlsPem& pem) {
    auto config = ws_tls_config(pem);
    return config ? "" : config.error().to_string();
}

TEST(WsTls, PemErrorTable) {
    const auto key = ec_key();
    const auto cert = make_cert("leaf", key);
    const auto other = ec_key();
    const std::string garbage_cert =
        "-----BEGIN CERTIFICATE-----\n!!!!\n-----END CERTIFICATE-----\n";
    const std::string garbage_key =
        "-----BEGIN PRIVATE KEY-----\n!!!!\n-----END PRIVATE KEY-----\n";
    struct Case {
        const char* what;
        TlsPem pem;
        std::string starts;  // empty: builds
        bool exact;
    };
    const Case cases[] = {
        {"pkcs8", {cert_pem(cert), key_pem(key)}, "", false},
        {"sec1", {cert_pem(cert), traditional_key_pem(key)}, "", false},
        {"key after other sections", {cert_pem(cert), cert_pem(cert) + key_pem(key)}, "", false},
        {"certificate PEM holds a key",
         {key_pem(key), key_pem(key)},
         "the WebSocket certificate: no certificate in the PEM",
         true},
        {"key PEM holds certificates",
         {cert_pem(cert), cert_pem(cert)},
         "the WebSocket key: no items found",
         true},
        {"empty key", {cert_pem(cert), ""}, "the WebSocket key: no items found", true},
        {"malformed certificate",
         {garbage_cert, key_pem(key)},
         "the WebSocket certificate: ",
         false},
        {"malformed key", {cert_pem(cert), garbage_key}, "the WebSocket key: ", false},
        {"key of another certificate",
         {cert_pem(cert), key_pem(other)},
         "the WebSocket certificate and key: ",
         false},
    };
    for (const auto& c : cases) {
        const std::string error = error_of(c.pem);
        if (c.starts.empty()) {
            EXPECT_EQ(error, "") << c.what;
        } else if (c.exact) {
            EXPECT_EQ(error, c.starts) << c.what;
        } else {
            EXPECT_TRUE(error.starts_with(c.starts) && error.size() > c.starts.size())
                << c.what << ": " << error;
        }
    }
    const auto rsa = rsa_key();
    EXPECT_EQ(error_of({cert_pem(make_cert("rsa", rsa)), traditional_key_pem(rsa)}), "") << "pkcs1";
}

/// A TLS listener on its own runtime thread.
class TlsServer {
  public:
    explicit TlsServer(const TlsPem& pem) {
        WsTimeouts t;
        t.tls_handshake = 300ms;
        auto started = start_network(io_, BindAddress{}, pem, t);
        EXPECT_TRUE(started) << started.error().to_string();
        start_ = std::move(*started);
        thread_ = std::thread([this] { io_.run(); });
    }
    ~TlsServer() {
        work_.reset();
        io_.stop();
        thread_.join();
    }
    std::uint16_t port() const { return start_.ws_address.port; }
    Listeners& listeners() { return start_.listeners; }
    std::optional<NetEvent> next(std::chrono::milliseconds wait = 3000ms) {
        return start_.events.take_for(wait);
    }

  private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    NetworkStart start_;
    std::thread thread_;
};

using TlsClient = websocket::stream<beast::ssl_stream<tcp::socket>>;

std::unique_ptr<TlsClient> connect_tls(asio::io_context& io, asio::ssl::context& ctx,
                                       std::uint16_t port) {
    auto ws = std::make_unique<TlsClient>(io, ctx);
    beast::get_lowest_layer(*ws).connect({asio::ip::make_address("127.0.0.1"), port});
    ws->next_layer().handshake(asio::ssl::stream_base::client);
    ws->handshake("127.0.0.1", "/");
    ws->binary(true);
    return ws;
}

std::vector<std::string> served_chain(TlsClient& ws) {
    std::vector<std::string> names;
    STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ws.next_layer().native_handle());
    for (int i = 0; chain != nullptr && i < sk_X509_num(chain); ++i) {
        names.push_back(common_name(sk_X509_value(chain, i)));
    }
    return names;
}

TEST(WsTls, ServesTheChainAndRenewsForLaterConnections) {
    const auto ca_key = ec_key();
    const auto ca = make_cert("intermediate", ca_key);
    const auto leaf_key = ec_key();
    const auto leaf = make_cert("leaf", leaf_key, ca, ca_key);
    TlsServer server({cert_pem(leaf) + cert_pem(ca), key_pem(leaf_key)});

    asio::io_context client_io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    ctx.set_verify_mode(asio::ssl::verify_none);
    auto first = connect_tls(client_io, ctx, server.port());
    EXPECT_EQ(served_chain(*first), (std::vector<std::string>{"leaf", "intermediate"}));
    ASSERT_TRUE(server.next());  // Connected

    const auto new_key = rsa_key();
    ASSERT_TRUE(set_ws_certificate(server.listeners(), {cert_pem(make_cert("renewed", new_key)),
                                                        traditional_key_pem(new_key)}));
    // The open connection carries on with its certificate; a new one gets the renewed one.
    first->write(asio::buffer(*encode_client_message({ClientMessage::Join{56}})));
    const auto message = server.next();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind.index(), 1u);
    auto second = connect_tls(client_io, ctx, server.port());
    EXPECT_EQ(served_chain(*second), (std::vector<std::string>{"renewed"}));

    // A refused renewal keeps the certificate in service.
    EXPECT_FALSE(set_ws_certificate(server.listeners(), {"", ""}));
    auto third = connect_tls(client_io, ctx, server.port());
    EXPECT_EQ(served_chain(*third), (std::vector<std::string>{"renewed"}));
}

// A peer that sends a Close over TLS and then waits for the server's end: it gets the answer
// and the end of the stream, and the room hears "peer closed" at once, not at a time-out.
TEST(WsTls, APeersCloseIsAnsweredAndEndedAtOnce) {
    const auto key = ec_key();
    TlsServer server({cert_pem(make_cert("leaf", key)), key_pem(key)});
    asio::io_context client_io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    ctx.set_verify_mode(asio::ssl::verify_none);
    auto ws = connect_tls(client_io, ctx, server.port());
    ASSERT_TRUE(server.next());  // Connected
    ::testing::internal::CaptureStderr();
    // Close 1000, masked with a zero key.
    const std::uint8_t close[] = {0x88, 0x82, 0, 0, 0, 0, 0x03, 0xE8};
    asio::write(ws->next_layer(), asio::buffer(close));
    std::vector<std::uint8_t> back;
    beast::error_code end;
    asio::read(ws->next_layer(), asio::dynamic_buffer(back), end);
    EXPECT_TRUE(end == asio::error::eof || end == asio::ssl::error::stream_truncated)
        << end.message();
    EXPECT_EQ(back, (std::vector<std::uint8_t>{0x88, 0x02, 0x03, 0xE8}));
    const auto closed = server.next();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->kind.index(), 2u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "connection 1 closed: peer closed\n");
}

TEST(WsTls, SilentTcpIsDroppedAfterTheTlsHandshakeLimit) {
    const auto key = ec_key();
    TlsServer server({cert_pem(make_cert("leaf", key)), key_pem(key)});
    asio::io_context client_io;
    tcp::socket raw(client_io);
    raw.connect({asio::ip::make_address("127.0.0.1"), server.port()});
    std::array<char, 16> buffer{};
    beast::error_code ec;
    raw.read_some(asio::buffer(buffer), ec);
    EXPECT_TRUE(ec);
    EXPECT_FALSE(server.next(100ms));
}

TEST(WsTls, PlainListenerRefusesCertificates) {
    asio::io_context io;
    auto started = start_network(io, BindAddress{}, std::nullopt);
    ASSERT_TRUE(started);
    const auto key = ec_key();
    const auto result =
        set_ws_certificate(started->listeners, {cert_pem(make_cert("x", key)), key_pem(key)});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "the WebSocket listener serves plain ws://");
    // A bad PEM pair fails the start.
    EXPECT_EQ(start_network(io, BindAddress{}, TlsPem{"", ""}).error().to_string(),
              "the WebSocket certificate: no certificate in the PEM");
}

}  // namespace
}  // namespace dravo::net
