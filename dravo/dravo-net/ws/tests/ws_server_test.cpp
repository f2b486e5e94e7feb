// WebSocket listener scenarios: a real listener on 127.0.0.1 with a Beast client, raw TCP where
// the protocol must be broken, and the events the room would see.

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <functional>
#include <future>
#include <thread>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-net/enqueue.h"
#include "dravo/dravo-net/server.h"
#include "dravo/dravo-net/tests/test_bytes.h"
#include "dravo/dravo-net/ws/ws_close.h"

namespace dravo::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
using testing::Bytes;

WsTimeouts short_timeouts() {
    WsTimeouts t;
    t.tls_handshake = 400ms;
    t.ws_handshake = 400ms;
    t.idle = 600ms;
    t.write = 400ms;
    t.close_flush = 500ms;
    t.close_procedure = 500ms;
    return t;
}

/// A listener on its own runtime thread.
class Server {
  public:
    explicit Server(WsTimeouts timeouts = short_timeouts()) {
        auto started = start_network(io_, BindAddress{}, std::nullopt, timeouts);
        EXPECT_TRUE(started) << started.error().to_string();
        start_ = std::move(*started);
        thread_ = std::thread([this] { io_.run(); });
    }
    ~Server() {
        work_.reset();
        io_.stop();
        thread_.join();
    }

    std::uint16_t port() const { return start_.ws_address.port; }
    asio::io_context& io() { return io_; }

    /// The next event, waiting up to 3 s.
    NetEvent next() {
        auto event = start_.events.take_for(3000ms);
        EXPECT_TRUE(event) << "no event";
        return event ? std::move(*event) : NetEvent{NetEvent::Closed{0}};
    }
    /// True when no event arrives within `wait`.
    bool quiet(std::chrono::milliseconds wait) { return !start_.events.take_for(wait); }

    /// Waits for Connected and takes its handle.
    NetEvent::Connected connected() {
        auto event = next();
        EXPECT_EQ(event.kind.index(), 0u);
        if (event.kind.index() != 0) return {};
        return std::move(std::get<NetEvent::Connected>(event.kind));
    }

  private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    NetworkStart start_;
    std::thread thread_;
};

using Client = websocket::stream<tcp::socket>;

std::unique_ptr<Client> connect(asio::io_context& io, std::uint16_t port,
                                const std::string& origin = "") {
    auto ws = std::make_unique<Client>(io);
    ws->next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    ws->set_option(websocket::stream_base::decorator([origin](websocket::request_type& req) {
        if (!origin.empty()) req.set(beast::http::field::origin, origin);
    }));
    ws->handshake("127.0.0.1", "/any/path?x=1");
    ws->binary(true);
    return ws;
}

void send(Client& ws, const Bytes& bytes) { ws.write(asio::buffer(bytes)); }

Bytes join_bytes() { return *encode_client_message({ClientMessage::Join{56, "ann"}}); }

/// Reads until the server's Close; the close code and reason.
std::pair<int, std::string> read_close(Client& ws) {
    beast::flat_buffer buffer;
    beast::error_code ec;
    while (!ec) ws.read(buffer, ec);
    EXPECT_EQ(ec, websocket::error::closed) << ec.message();
    return {static_cast<int>(ws.reason().code),
            std::string(ws.reason().reason.data(), ws.reason().reason.size())};
}

std::string closed_line(ConnId conn, const std::string& reason) {
    return "connection " + std::to_string(conn) + " closed: " + reason + "\n";
}

TEST(WsServer, JoinWelcomeAndPeerClose) {
    Server server;
    asio::io_context client_io;
    ::testing::internal::CaptureStderr();
    auto ws = connect(client_io, server.port());
    auto connected = server.connected();
    EXPECT_EQ(connected.conn, 1u);
    EXPECT_TRUE(connected.peer_ip && is_loopback(*connected.peer_ip));
    EXPECT_FALSE(connected.foreign_origin);

    send(*ws, join_bytes());
    auto message = server.next();
    ASSERT_EQ(message.kind.index(), 1u);
    EXPECT_EQ(
        std::get<ClientMessage::Join>(std::get<NetEvent::Message>(message.kind).msg.kind).name,
        "ann");

    const ServerMessage welcome{ServerMessage::Welcome{1, 5, 30, {}, 10, {}}};
    ASSERT_TRUE(enqueue_reliable(connected.handle, welcome));
    ASSERT_TRUE(enqueue_unreliable(connected.handle, {ServerMessage::VoiceOn{true}}));
    beast::flat_buffer buffer;
    ws->read(buffer);
    EXPECT_TRUE(ws->got_binary());
    const auto data = buffer.cdata();
    const Bytes got(static_cast<const std::uint8_t*>(data.data()),
                    static_cast<const std::uint8_t*>(data.data()) + data.size());
    EXPECT_EQ(got, *encode_server_message(welcome));
    buffer.clear();
    ws->read(buffer);
    EXPECT_EQ(buffer.size(), 2u);

    // A snapshot queued as an update shared with other sessions and this receiver's part
    // arrives as one message holding the whole snapshot.
    const WorldUpdateDto update{9, true, {}, {}, {3, 4}};
    const auto head = std::make_shared<const Bytes>(*encode_snapshot_update(update));
    Bytes receiver;
    ASSERT_TRUE(finish_snapshot(*head, 300, {}, receiver));
    EXPECT_EQ(offer_unreliable(connected.handle, head, receiver), Offer::accepted);
    buffer.clear();
    ws->read(buffer);
    const auto snapshot = buffer.cdata();
    EXPECT_EQ(Bytes(static_cast<const std::uint8_t*>(snapshot.data()),
                    static_cast<const std::uint8_t*>(snapshot.data()) + snapshot.size()),
              *encode_server_message({ServerMessage::Snapshot{update, 300, {}, nullptr}}));

    ws->close(websocket::close_code::normal);
    auto closed = server.next();
    ASSERT_EQ(closed.kind.index(), 2u);
    EXPECT_EQ(std::get<NetEvent::Closed>(closed.kind).conn, 1u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), closed_line(1, "peer closed"));

    // The next connection takes the next id.
    auto again = connect(client_io, server.port());
    EXPECT_EQ(server.connected().conn, 2u);
}

TEST(WsServer, ForeignOriginIsReported) {
    Server server;
    asio::io_context client_io;
    struct Case {
        const char* origin;
        bool foreign;
    };
    for (const Case c : {Case{"", false}, Case{"http://localhost:5173", false},
                         Case{"http://127.0.0.1:8080", false}, Case{"http://[::1]", false},
                         Case{"https://games.example.com", true}, Case{"null", true},
                         Case{"http://127.0.0.1.evil.example", true}}) {
        auto ws = connect(client_io, server.port(), c.origin);
        EXPECT_EQ(server.connected().foreign_origin, c.foreign) << c.origin;
        ws->next_layer().close();
        server.next();  // Closed
    }
}

TEST(WsServer, ProtocolBreachesClose) {
    struct Case {
        const char* what;
        std::function<void(Client&)> act;
        int code;  // 0: no Close frame expected from the server
        const char* reason;
    };
    const Case cases[] = {
        {"text message",
         [](Client& ws) {
             ws.text(true);
             ws.write(asio::buffer(std::string("hi")));
         },
         1002, "protocol error"},
        {"undecodable binary", [](Client& ws) { send(ws, Bytes{7}); }, 1002, "protocol error"},
        {"65,537 bytes", [](Client& ws) { send(ws, Bytes(65537, 0)); }, 1002, "protocol error"},
        {"65,537 bytes in frames",
         [](Client& ws) {
             ws.write_some(false, asio::buffer(Bytes(40000, 0)));
             ws.write_some(true, asio::buffer(Bytes(25537, 0)));
         },
         1002, "protocol error"},
    };
    for (const auto& c : cases) {
        Server server;
        asio::io_context client_io;
        ::testing::internal::CaptureStderr();
        auto ws = connect(client_io, server.port());
        const auto conn = server.connected().conn;
        c.act(*ws);
        const auto [code, reason] = read_close(*ws);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
        EXPECT_EQ(server.next().kind.index(), 2u) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), closed_line(conn, "protocol error"))
            << c.what;
    }
}

TEST(WsServer, MessageOfExactlyTheLimitIsAccepted) {
    Server server;
    asio::io_context client_io;
    auto ws = connect(client_io, server.port());
    server.connected();
    Bytes voice = testing::cat(testing::hex("04 00 FB FF 03"), Bytes(65531, 1));
    ASSERT_EQ(voice.size(), 65536u);
    send(*ws, voice);
    EXPECT_EQ(server.next().kind.index(), 1u);
}

TEST(WsServer, UnmaskedFrameNeverReachesTheRoom) {
    Server server;
    asio::io_context client_io;
    auto ws = connect(client_io, server.port());
    server.connected();
    // A complete Join, but in an unmasked frame.
    const Bytes join = join_bytes();
    Bytes frame = {0x82, static_cast<std::uint8_t>(join.size())};
    frame.insert(frame.end(), join.begin(), join.end());
    asio::write(ws->next_layer(), asio::buffer(frame));
    ws->next_layer().shutdown(tcp::socket::shutdown_send);
    EXPECT_EQ(server.next().kind.index(), 2u);  // Closed, no Message
}

// A client frame: `first` is the FIN, reserved bits and opcode byte; masked with a zero key
// unless `masked` is false.
Bytes raw_frame(std::uint8_t first, const Bytes& payload, bool masked = true) {
    Bytes out = {first, static_cast<std::uint8_t>((masked ? 0x80 : 0) | payload.size())};
    if (masked) out.insert(out.end(), 4, 0);
    return testing::cat(out, payload);
}

// Frames that break the protocol at the frame level end the connection as a read error the
// moment they arrive, without a byte sent back; the message before the breach still arrives.
TEST(WsServer, FrameLevelBreachesEndAtOnceWithoutAClose) {
    const Bytes join = raw_frame(0x82, join_bytes());
    struct Case {
        const char* what;
        Bytes breach;
    };
    const Case cases[] = {
        {"an unmasked frame", raw_frame(0x82, join_bytes(), false)},
        {"RSV1 set", raw_frame(0xC2, join_bytes())},
        {"RSV3 set", raw_frame(0x92, join_bytes())},
        {"a reserved opcode", raw_frame(0x83, Bytes{1})},
        {"a fragmented ping", raw_frame(0x09, Bytes{})},
        {"a continuation outside a message", raw_frame(0x80, Bytes{1})},
        {"a Close with code 1005", raw_frame(0x88, Bytes{0x03, 0xED})},
    };
    for (const Case& c : cases) {
        Server server;
        asio::io_context client_io;
        ::testing::internal::CaptureStderr();
        auto ws = connect(client_io, server.port());
        const auto conn = server.connected().conn;
        asio::write(ws->next_layer(), asio::buffer(testing::cat(join, c.breach)));
        EXPECT_EQ(server.next().kind.index(), 1u) << c.what;  // the Join
        EXPECT_EQ(server.next().kind.index(), 2u) << c.what;
        // The server shut the socket without writing: the client reads the end and nothing else.
        Bytes back;
        beast::error_code ec;
        asio::read(ws->next_layer(), asio::dynamic_buffer(back), ec);
        EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset)
            << c.what << ": " << ec.message();
        EXPECT_TRUE(back.empty()) << c.what << ": " << testing::hex_of(back);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), closed_line(conn, "read error"))
            << c.what;
    }
}

// The frames the server sent, unmasked: opcode and payload each.
std::vector<std::pair<int, Bytes>> server_frames(const Bytes& bytes) {
    std::vector<std::pair<int, Bytes>> frames;
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        std::size_t header = 2;
        std::size_t length = bytes[at + 1] & 0x7F;
        if (length == 126 && at + 4 <= bytes.size()) {
            header = 4;
            length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        }
        if (length > 125 && header == 2) break;  // none of the frames here is that long
        if (at + header + length > bytes.size()) break;
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at + header);
        frames.emplace_back(bytes[at] & 0x0F,
                            Bytes(begin, begin + static_cast<std::ptrdiff_t>(length)));
        at += header + length;
    }
    return frames;
}

// A peer that sends a Close and then waits for the server to end the connection, as a client
// should, and peers that send a text message, good text or not, while the room goes on queuing
// messages at a tick's pace: each gets its Close (the peer's own code back, or 1002), then the
// end of the stream, and the room hears of the end at once, all well before the write limit.
TEST(WsServer, APeersCloseOrTextEndsAtOnceForAPeerThatWaitsForTheServer) {
    struct Case {
        const char* what;
        Bytes frame;
        int code;
        const char* reason;
        const char* line;
    };
    const Case cases[] = {
        {"Close 1000", raw_frame(0x88, Bytes{0x03, 0xE8}), 1000, "", "peer closed"},
        {"Close 1001", raw_frame(0x88, testing::cat(Bytes{0x03, 0xE9}, testing::text_bytes("bye"))),
         1001, "", "peer closed"},
        {"good text", raw_frame(0x81, testing::text_bytes("h\xC3\xA9")), 1002, "protocol error",
         "protocol error"},
        {"text that is not UTF-8", raw_frame(0x81, Bytes{'h', 0xC3, 0x28, 0xFF}), 1002,
         "protocol error", "protocol error"},
    };
    WsTimeouts timeouts;
    timeouts.write = 5000ms;
    timeouts.idle = 10000ms;
    for (const Case& c : cases) {
        Server server(timeouts);
        asio::io_context client_io;
        ::testing::internal::CaptureStderr();
        auto ws = connect(client_io, server.port());
        auto connected = server.connected();
        tcp::socket& raw = ws->next_layer();
        asio::write(raw, asio::buffer(c.frame));
        const auto sent = std::chrono::steady_clock::now();
        Bytes back;
        beast::error_code end;
        bool ended = false;
        asio::async_read(raw, asio::dynamic_buffer(back), [&](beast::error_code ec, std::size_t) {
            end = ec;
            ended = true;
        });
        while (!ended && std::chrono::steady_clock::now() - sent < 4000ms) {
            (void)enqueue_unreliable(connected.handle, {ServerMessage::VoiceOn{true}});
            client_io.run_for(20ms);
        }
        const auto took = std::chrono::steady_clock::now() - sent;
        ASSERT_TRUE(ended) << c.what;
        EXPECT_EQ(end, asio::error::eof) << c.what << ": " << end.message();
        EXPECT_LT(took, 3000ms) << c.what;
        const auto frames = server_frames(back);
        ASSERT_FALSE(frames.empty()) << c.what;
        const auto& [opcode, payload] = frames.back();
        ASSERT_EQ(opcode, 8) << c.what << ": " << testing::hex_of(back);
        ASSERT_GE(payload.size(), 2u) << c.what;
        EXPECT_EQ(payload[0] << 8 | payload[1], c.code) << c.what;
        EXPECT_EQ(std::string(payload.begin() + 2, payload.end()), c.reason) << c.what;
        // The room heard of the end by the time the stream ended.
        auto closed = server.next();
        EXPECT_EQ(closed.kind.index(), 2u) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), closed_line(connected.conn, c.line))
            << c.what;
    }
}

TEST(WsServer, IdleTimeoutAndPingsKeepAlive) {
    Server server;
    asio::io_context client_io;
    auto ws = connect(client_io, server.port());
    server.connected();
    // Pings every 150 ms for twice the idle limit keep the connection.
    for (int i = 0; i < 8; ++i) {
        ws->ping({});
        std::this_thread::sleep_for(150ms);
    }
    EXPECT_TRUE(server.quiet(10ms));
    ::testing::internal::CaptureStderr();
    const auto [code, reason] = read_close(*ws);
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(reason, "idle timeout");
    EXPECT_EQ(server.next().kind.index(), 2u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), closed_line(1, "idle timeout"));
}

TEST(WsServer, HandshakeTimeoutLeavesNoTrace) {
    Server server;
    asio::io_context client_io;
    ::testing::internal::CaptureStderr();
    tcp::socket raw(client_io);
    raw.connect({asio::ip::make_address("127.0.0.1"), server.port()});
    std::array<char, 16> buffer{};
    beast::error_code ec;
    raw.read_some(asio::buffer(buffer), ec);  // the server drops it after the handshake limit
    EXPECT_TRUE(ec);
    EXPECT_TRUE(server.quiet(100ms));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(WsServer, ServerCloseFlushesThenCloses) {
    Server server;
    asio::io_context client_io;
    ::testing::internal::CaptureStderr();
    auto ws = connect(client_io, server.port());
    auto connected = server.connected();
    const std::string long_reason(200, 'r');
    ASSERT_TRUE(enqueue_reliable(connected.handle, {ServerMessage::Kick{"bye"}}));
    close_session(connected.handle, long_reason);
    beast::flat_buffer buffer;
    ws->read(buffer);
    EXPECT_EQ(buffer.size(), 5u);  // the Kick arrives before the Close
    const auto [code, reason] = read_close(*ws);
    EXPECT_EQ(code, 1000);
    EXPECT_EQ(reason, long_reason.substr(0, 123));
    EXPECT_EQ(server.next().kind.index(), 2u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              closed_line(1, "closed by server: " + long_reason));
}

TEST(WsServer, QueueOverflowClosesWithTheRoomsReasonWhenItAsks) {
    for (const bool kick : {false, true}) {
        Server server;
        asio::io_context client_io;
        auto ws = connect(client_io, server.port());
        auto connected = server.connected();
        // On the server's thread, so the connection cannot take anything in between.
        std::promise<void> queued;
        asio::post(server.io(), [&] {
            for (int i = 0; i < 300; ++i) {
                (void)enqueue_reliable(connected.handle, {ServerMessage::VoiceOn{true}});
            }
            if (kick) close_session(connected.handle, "kicked by a moderator");
            queued.set_value();
        });
        queued.get_future().wait();
        int messages = 0;
        beast::flat_buffer buffer;
        beast::error_code ec;
        while (!ec) {
            ws->read(buffer, ec);
            if (!ec) ++messages;
            buffer.clear();
        }
        EXPECT_EQ(messages, 256);
        EXPECT_EQ(std::string(ws->reason().reason.data(), ws->reason().reason.size()),
                  kick ? "kicked by a moderator" : "send queue full");
    }
}

// A client whose socket takes in at most a few KiB unread, so that large writes stall.
std::unique_ptr<Client> connect_small_reader(asio::io_context& io, std::uint16_t port) {
    auto ws = std::make_unique<Client>(io);
    ws->next_layer().open(tcp::v4());
    ws->next_layer().set_option(asio::socket_base::receive_buffer_size(4096));
    ws->next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    ws->handshake("127.0.0.1", "/");
    return ws;
}

// Queues 16 MiB for a reader that takes none of it: the connection ends with a write time-out
// (standard error captured since `CaptureStderr`).
void expect_write_timeout(Server& server, NetEvent::Connected& connected) {
    const ServerMessage chunk{ServerMessage::BundleChunk{0, Bytes(262144, 1)}};
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(enqueue_reliable(connected.handle, chunk));
    const auto closed = server.next();
    EXPECT_EQ(closed.kind.index(), 2u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              closed_line(connected.conn, "write timeout"));
}

TEST(WsServer, SlowReaderEndsWithWriteTimeout) {
    Server server;
    asio::io_context client_io;
    auto ws = connect_small_reader(client_io, server.port());
    auto connected = server.connected();
    ::testing::internal::CaptureStderr();
    expect_write_timeout(server, connected);
}

// Writes that each finish at once, at a pace, for longer than the write limit (400 ms): the
// limit bounds each write, not the time since the first; a stall after them still ends it.
TEST(WsServer, SteadyWritesOutlastTheWriteLimitAndAStallAfterThemTimesOut) {
    Server server;
    asio::io_context client_io;
    auto ws = connect_small_reader(client_io, server.port());
    auto connected = server.connected();
    ::testing::internal::CaptureStderr();
    beast::flat_buffer buffer;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(enqueue_reliable(connected.handle, {ServerMessage::Kick{"x"}}));
        ws->read(buffer);
        EXPECT_EQ(buffer.size(), 3u);
        buffer.clear();
        // A ping, so that the idle limit does not end it either.
        ws->ping({});
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(server.quiet(10ms));
    expect_write_timeout(server, connected);
}

TEST(WsServer, DroppedHandleStillSendsWhatIsQueued) {
    Server server;
    asio::io_context client_io;
    auto ws = connect(client_io, server.port());
    {
        auto connected = server.connected();
        ASSERT_TRUE(enqueue_reliable(connected.handle, {ServerMessage::Kick{"x"}}));
    }
    beast::flat_buffer buffer;
    ws->read(buffer);
    EXPECT_EQ(buffer.size(), 3u);
    // The connection stays and still posts what arrives.
    send(*ws, join_bytes());
    EXPECT_EQ(server.next().kind.index(), 1u);
}

}  // namespace
}  // namespace dravo::net

namespace dravo::net {
namespace {

TEST(CloseReason, CutsOnACharacterBoundary) {
    EXPECT_EQ(cut_close_reason(std::string(123, 'a')).size(), 123u);
    EXPECT_EQ(cut_close_reason(std::string(200, 'a')).size(), 123u);
    // Bytes 122 to 124 (from 1) are one three-byte character.
    const std::string reason = std::string(121, 'a') + "\xE2\x82\xAC" + std::string(6, 'b');
    ASSERT_EQ(reason.size(), 130u);
    EXPECT_EQ(cut_close_reason(reason), std::string(121, 'a'));
}

}  // namespace
}  // namespace dravo::net
