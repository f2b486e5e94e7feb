// The WebTransport listener against our own client on 127.0.0.1: registration, framing in both
// directions, datagrams and their fallback, every way a session ends, and renewal in place.

#include "dravo/dravo-net/webtransport/server_wt.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <future>

#include "dravo/dravo-net/tests/run_io.h"
#include "dravo/dravo-net/tests/test_bytes.h"
#include "lib/base/hex.h"
#include "lib/webtransport/session.h"

namespace dravo::net {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using testing::Bytes;
using testing::hex;
using webtransport::Session;
using webtransport::StreamRead;

// Runs the real listener and a real client inside one io_context on the test's own thread, then
// compares what each side saw. Coroutines are spawned as futures and move on only while a helper
// runs the context, so whatever a test does between two such calls happens as one step for the
// server. A test calls start first, because the client options, the address and the event queue
// all come from it. The room's side is seen through the queued events, the client's side through
// the frames, datagrams and close gathered by watch, and the reported reason through captured
// stderr.
const Bytes join_ab = hex("00 38 02 61 62 00 00");  // Join, version 56, name "ab"

// Puts the message length in front as 4 little-endian bytes. The 7-byte join_ab becomes 07 00 00
// 00 and then the message, 11 bytes in all; an empty message becomes four zero bytes.
Bytes framed(const Bytes& message) {
    Bytes out = {static_cast<std::uint8_t>(message.size()),
                 static_cast<std::uint8_t>(message.size() >> 8),
                 static_cast<std::uint8_t>(message.size() >> 16),
                 static_cast<std::uint8_t>(message.size() >> 24)};
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Two whole join frames and the first 5 bytes of `third`.
Bytes two_and_a_half(const Bytes& third) {
    // The cut falls one byte into the third message: 4 length bytes and 1 of 7 message bytes. The
    // server then knows the length but still lacks 6 bytes.
    return cat({framed(join_ab), framed(join_ab), Bytes(third.begin(), third.begin() + 5)});
}

// What the client saw: frames read from the stream, whether it ended, the close.
struct ClientView {
    // May hold more than the number asked for, since watch keeps every whole frame of its last
    // read.
    std::vector<Bytes> frames;
    std::vector<Bytes> datagrams;
    // True only for an orderly end of the stream; a read error leaves it false.
    bool stream_ended = false;
    std::optional<webtransport::CloseInfo> close;
};

// Holds the context, the event channel and the started listener for one test. Members are
// destroyed in reverse order, so io_, declared first, outlives the endpoint that was bound on its
// executor.
class WtServerTest : public ::testing::Test {
  protected:
    void start(WtLimits limits, std::string_view bind = "127.0.0.1") {
        auto channel = make_event_channel();
        sink_ = std::move(channel.first);
        events_ = std::move(channel.second);
        // Port 0 lets the system pick a free port; the real one comes back in start_.address. The
        // sink is passed as a copy, so the fixture can still hand it to a second listener.
        auto started = start_webtransport(
            io_.get_executor(), {asio::ip::make_address(std::string(bind)), 0}, 13, sink_, limits);
        ASSERT_TRUE(started) << started.error().to_string();
        start_ = std::move(*started);
    }
    void TearDown() override {
        // The endpoint is empty when start was not called or failed.
        if (start_.endpoint) start_.endpoint->close();
    }

    // Pins the hash of the certificate made by start, so it is only useful after it. Tests change
    // the returned copy to provoke a particular behaviour.
    webtransport::ClientOptions options() const {
        webtransport::ClientOptions o;
        o.certificate_sha256 = start_.hash;
        o.origin = "https://example.org";
        return o;
    }

    template <class T>
    std::future<T> spawn(asio::awaitable<T> task) {
        // The future becomes ready only while io_ runs, and no other thread runs it. A plain get()
        // would therefore block for good, so results are fetched through await.
        return asio::co_spawn(io_, std::move(task), asio::use_future);
    }

    // Runs the io_context until `done` holds or 20 s passed.
    template <class F>
    void run_until(F done) {
        testing::run_io_until(io_, done);
    }
    template <class T>
    T await(std::future<T>& future) {
        return testing::run_io_for_result(io_, future);
    }
    void run_for(std::chrono::milliseconds time) {
        // A context that was stopped or ran out of work returns from run_for at once until it is
        // restarted.
        io_.restart();
        io_.run_for(time);
    }

    // Takes only what is queued already and does not run the context, so call run_for first to
    // give late events a chance.
    std::vector<NetEvent> drain() {
        std::vector<NetEvent> out;
        while (auto event = events_.try_take()) out.push_back(std::move(*event));
        return out;
    }
    // Waits for the next event.
    NetEvent next_event() {
        std::optional<NetEvent> got;
        run_until([&] {
            // The guard keeps a repeated check from taking a second event and losing the first.
            if (!got) got = events_.try_take();
            return got.has_value();
        });
        return std::move(*got);
    }

    // The options are taken by value so that they live in the coroutine frame, as the caller's
    // temporary is gone before the task runs. A failed connect is recorded with EXPECT and
    // returned as null, because the ASSERT macros use a plain return, which a coroutine does not
    // allow; callers assert on the pointer.
    asio::awaitable<std::unique_ptr<Session>> connect_client(webtransport::ClientOptions o) {
        auto session = co_await webtransport::connect(io_.get_executor(), start_.address, o);
        EXPECT_TRUE(session) << session.error().to_string();
        if (!session) co_return nullptr;
        co_return std::move(*session);
    }

    // Reads frames until `count` arrived or the stream ends, then waits for the close.
    static asio::awaitable<ClientView> watch(Session& session, webtransport::Stream& stream,
                                             std::size_t count, bool wait_close) {
        // The session and stream are held by reference, so both must outlive the spawned task.
        ClientView view;
        Bytes pending;
        Bytes chunk(70000);
        while (view.frames.size() < count) {
            const auto read = co_await stream.read(chunk);
            if (read.status != StreamRead::Status::data) {
                view.stream_ended = read.status == StreamRead::Status::end;
                break;
            }
            pending.insert(pending.end(), chunk.begin(), chunk.begin() + read.size);
            // One read can bring several frames or a piece of one. With a length of 10 and 7 bytes
            // pending, 7 is less than 14 and the piece waits for the next read. This loop does not
            // look at count, so it also takes extra frames that came along.
            while (pending.size() >= 4) {
                const std::size_t len =
                    pending[0] | pending[1] << 8 | pending[2] << 16 | pending[3] << 24;
                if (pending.size() < 4 + len) break;
                view.frames.emplace_back(pending.begin() + 4, pending.begin() + 4 + len);
                pending.erase(pending.begin(), pending.begin() + 4 + len);
            }
        }
        if (wait_close) {
            // The loop above stops at the last wanted frame without knowing what follows, so one
            // more read finds out whether the stream then ends in an orderly way.
            if (view.frames.size() == count && !view.stream_ended) {
                const auto end = co_await stream.read(chunk);
                view.stream_ended = end.status == StreamRead::Status::end;
            }
            co_await session.wait_closed();
            // Read after the wait because a session that is still open has no close info.
            view.close = session.close_info();
        }
        co_return view;
    }

    // A client session with its stream open, and the room's handle of it.
    struct Opened {
        std::unique_ptr<Session> client;
        webtransport::Stream stream;
        ConnHandle handle;
    };
    // Connects, opens the stream and takes the Connected event, so the next event a test sees is a
    // later one. The server registers a connection only after accepting its stream, which is why
    // the event is awaited last. If the connect fails, the client is null and the rest stays
    // empty.
    Opened open_session(webtransport::ClientOptions o) {
        Opened out;
        auto client_future = spawn(connect_client(o));
        out.client = await(client_future);
        if (!out.client) return out;
        // The lambda needs a name: its coroutine reaches the captures through the closure object,
        // and a temporary one would be destroyed before the task runs.
        auto opened = [&]() -> asio::awaitable<webtransport::Stream> {
            auto stream = co_await out.client->open_stream();
            EXPECT_TRUE(stream);
            co_return std::move(*stream);
        };
        auto stream_future = spawn(opened());
        out.stream = await(stream_future);
        NetEvent connected = next_event();
        out.handle = std::move(std::get<NetEvent::Connected>(connected.kind).handle);
        return out;
    }

    asio::io_context io_;
    EventSink sink_;
    EventReceiver events_;
    WtStart start_;
};

// Shortens the deadlines that tests wait out. Idle stays at 3 s so that pauses within a test do
// not end the session; tests about idleness lower it further.
WtLimits short_limits() {
    WtLimits limits;
    limits.handshake = 400ms;
    limits.stream_open = 400ms;
    limits.idle = 3000ms;
    return limits;
}

// Follows one connection through its whole life: registration, split input, queued output on both
// paths and a close asked for by the room.
TEST_F(WtServerTest, FramesBothWaysDatagramsAndTheCloseProcedure) {
    start(short_limits());
    auto client_future = spawn(connect_client(options()));
    auto client = await(client_future);
    ASSERT_TRUE(client);
    auto opened = [&]() -> asio::awaitable<webtransport::Stream> {
        auto stream = co_await client->open_stream();
        EXPECT_TRUE(stream);
        // Two whole frames and half of a third in one write.
        const Bytes third = framed(join_ab);
        const Bytes first_write = two_and_a_half(third);
        EXPECT_TRUE(co_await stream->write(first_write));
        co_return std::move(*stream);
    };
    auto stream_future = spawn(opened());
    auto stream = await(stream_future);

    NetEvent connected = next_event();
    ASSERT_TRUE(std::holds_alternative<NetEvent::Connected>(connected.kind));
    auto& c = std::get<NetEvent::Connected>(connected.kind);
    EXPECT_TRUE(c.foreign_origin);
    ASSERT_TRUE(c.peer_ip);
    EXPECT_TRUE(is_loopback(*c.peer_ip));
    // Only the handle is moved out; c still refers into connected, and its id is needed to the end
    // of the test.
    ConnHandle handle = std::move(c.handle);
    for (int i = 0; i < 2; ++i) {
        NetEvent message = next_event();
        ASSERT_TRUE(std::holds_alternative<NetEvent::Message>(message.kind));
        EXPECT_EQ(std::get<NetEvent::Message>(message.kind).conn, c.conn);
    }
    run_for(100ms);
    EXPECT_TRUE(drain().empty());  // the half frame waits
    auto rest = [&]() -> asio::awaitable<bool> {
        const Bytes third = framed(join_ab);
        // Resumes at byte 5, where the first write stopped, so the 6 missing bytes complete the
        // third join.
        co_return co_await stream.write(Bytes(third.begin() + 5, third.end()));
    };
    auto rest_future = spawn(rest());
    EXPECT_TRUE(await(rest_future));
    EXPECT_TRUE(std::holds_alternative<NetEvent::Message>(next_event().kind));

    // A datagram at the size edge, one past it on the stream (each a shared head and a tail of
    // its own), then a close with three queued.
    const Bytes ten(10, 0x5a);
    {
        // Only the queue holds the head from here: the stream must keep it until it is sent.
        const auto head = std::make_shared<const Bytes>(1100, 1);
        // 1100 + 50 = 1150 bytes must still go as a datagram, while the next message of 1151 bytes
        // must fall back to a stream frame.
        offer_unreliable(handle, head, Bytes(50, 3));
        offer_unreliable(handle, head, Bytes(51, 2));
    }
    offer_reliable(handle, ten);
    offer_reliable(handle, Bytes{1});
    offer_reliable(handle, Bytes{2});
    // The context has not run since the first offer, so the session task finds the close and all
    // five messages together. It looks at the close queue first, which leaves the sending to the
    // close procedure.
    close_session(handle, "bye now");
    ::testing::internal::CaptureStderr();
    auto watching = [&]() -> asio::awaitable<ClientView> {
        // Four frames are expected: the 1151-byte message that did not fit a datagram and the
        // three reliable ones.
        ClientView view = co_await watch(*client, stream, 4, true);
        while (auto datagram = co_await client->receive_datagram())
            view.datagrams.push_back(*datagram);
        co_return view;
    };
    auto view_future = spawn(watching());
    ClientView view = await(view_future);
    // Awaited before the capture ends, so the session has got as far as reporting its end.
    NetEvent closed = next_event();
    const std::string err = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(view.frames.size(), 4u);
    Bytes past_edge(1100, 1);
    past_edge.insert(past_edge.end(), 51, 2);
    EXPECT_EQ(view.frames[0], past_edge);
    EXPECT_EQ(view.frames[1], ten);
    EXPECT_EQ(view.frames[2], Bytes{1});
    EXPECT_EQ(view.frames[3], Bytes{2});
    EXPECT_TRUE(view.stream_ended);
    ASSERT_EQ(view.datagrams.size(), 1u);
    Bytes at_edge(1100, 1);
    at_edge.insert(at_edge.end(), 50, 3);
    EXPECT_EQ(view.datagrams[0], at_edge);
    ASSERT_TRUE(view.close);
    EXPECT_TRUE(view.close->application);
    EXPECT_EQ(view.close->code, 0u);
    EXPECT_EQ(view.close->reason, "bye now");
    ASSERT_TRUE(std::holds_alternative<NetEvent::Closed>(closed.kind));
    // The prefix "closed by server: " belongs to the reported reason alone; the peer is sent just
    // "bye now".
    EXPECT_EQ(err, fmt::format("connection {} closed: closed by server: bye now\n", c.conn));
}

TEST_F(WtServerTest, ReliableMessageGoesOnTheStreamWithItsLength) {
    start(short_limits());
    auto [client, stream, handle] = open_session(options());
    ASSERT_TRUE(client);
    offer_reliable(handle, hex("00 01 02 03 04 05 06 07 08 09"));
    // Reads raw bytes instead of using watch, so the length prefix itself is compared. The 14
    // bytes are 4 of length and 10 of message, and 0A 00 00 00 is 10 in little-endian order.
    auto raw = [&]() -> asio::awaitable<Bytes> {
        Bytes got;
        Bytes chunk(64);
        while (got.size() < 14) {
            const auto read = co_await stream.read(chunk);
            if (read.status != StreamRead::Status::data) break;
            got.insert(got.end(), chunk.begin(), chunk.begin() + read.size);
        }
        co_return got;
    };
    auto raw_future = spawn(raw());
    EXPECT_EQ(await(raw_future), hex("0A000000 00 01 02 03 04 05 06 07 08 09"));
}

// Runs every case against one listener, each with a new client, and checks both what the client is
// told and what is reported.
TEST_F(WtServerTest, EveryEndingWithItsCloseAndReason) {
    struct Case {
        std::string name;
        Bytes client_sends;
        bool client_finishes;
        bool client_closes;
        bool expect_close;  // the server closes with a code and reason
        std::uint64_t code;
        std::string close_reason;
        std::string reported;
    };
    // In the first row the length bytes 01 00 01 00 read as 65537, and the frame is refused
    // although no body follows. When the client ends things itself the server sends no close of
    // its own, so those rows check only the reported reason.
    const Case cases[] = {
        {"frame over the limit", hex("01 00 01 00"), false, false, true, 1, "protocol error",
         "protocol error"},
        {"frame that does not decode", framed(hex("FF")), false, false, true, 1, "protocol error",
         "protocol error"},
        {"zero-length frame", framed({}), false, false, true, 1, "protocol error",
         "protocol error"},
        {"client finishes its stream", {}, true, false, false, 0, "", "peer closed"},
        {"client closes the connection", {}, false, true, false, 0, "", "read error"},
        {"silence", {}, false, false, true, 0, "idle timeout", "idle timeout"},
    };
    WtLimits limits = short_limits();
    // Long enough for the other cases to end for their own reason first, short enough for the
    // silent one to run out soon.
    limits.idle = 500ms;
    start(limits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client_future = spawn(connect_client(options()));
        auto client = await(client_future);
        ASSERT_TRUE(client);
        auto act = [&]() -> asio::awaitable<ClientView> {
            auto stream = co_await client->open_stream();
            const Bytes join = framed(join_ab);
            // A valid join goes first, so each case yields a message event between Connected and
            // Closed.
            EXPECT_TRUE(co_await stream->write(join));
            if (!c.client_sends.empty()) {
                EXPECT_TRUE(co_await stream->write(c.client_sends));
            }
            if (c.client_finishes) co_await stream->finish();
            if (c.client_closes) client->close(7, "client gone");
            if (!c.expect_close) co_return ClientView{};
            // Nothing is offered to this connection, so the one frame asked for does not come and
            // watch ends with the stream.
            co_return co_await watch(*client, *stream, 1, true);
        };
        ::testing::internal::CaptureStderr();
        auto view_future = spawn(act());
        ClientView view = await(view_future);
        std::vector<NetEvent> got;
        run_until([&] {
            // Events are gathered over several passes. Closed is the last one a session reports,
            // so checking the newest event is enough.
            for (auto& e : drain()) got.push_back(std::move(e));
            return !got.empty() && std::holds_alternative<NetEvent::Closed>(got.back().kind);
        });
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_GE(got.size(), 3u);  // Connected, the join, Closed
        // The id differs from case to case, so it is taken from the case's own Connected event.
        const ConnId conn = std::get<NetEvent::Connected>(got.front().kind).conn;
        EXPECT_EQ(err, fmt::format("connection {} closed: {}\n", conn, c.reported));
        if (c.expect_close) {
            ASSERT_TRUE(view.close);
            // Seen from the client, the peer is the server, so this proves which side closed.
            EXPECT_TRUE(view.close->by_peer);
            EXPECT_EQ(view.close->code, c.code);
            EXPECT_EQ(view.close->reason, c.close_reason);
        }
    }
}

// Only reads from the client push the idle deadline back. Steady sending by the server must not
// keep a silent client alive.
TEST_F(WtServerTest, SilentClientIsClosedForIdlenessWhileTheServerSends) {
    WtLimits limits = short_limits();
    limits.idle = 600ms;
    start(limits);
    auto [client, stream, handle] = open_session(options());
    ASSERT_TRUE(client);
    // At most 200 messages are offered below, so a count of 1000 is out of reach and watch runs
    // until the server closes.
    auto view_future = spawn(watch(*client, stream, 1000, true));
    std::optional<NetEvent> closed;
    // Up to 200 rounds of 20 ms give about 4 s, well past the 600 ms idle limit, and the loop
    // stops as soon as Closed arrives.
    for (int i = 0; i < 200 && !closed; ++i) {
        offer_reliable(handle, Bytes{1, 2, 3});
        run_for(20ms);
        for (auto& e : drain()) {
            if (std::holds_alternative<NetEvent::Closed>(e.kind)) closed = std::move(e);
        }
    }
    ClientView view = await(view_future);
    ASSERT_TRUE(closed);
    // Shows that messages really went out while the idle time was running.
    EXPECT_FALSE(view.frames.empty());
    ASSERT_TRUE(view.close);
    EXPECT_EQ(view.close->code, 0u);
    EXPECT_EQ(view.close->reason, "idle timeout");
}

// A connection is registered only after both its session request and its stream have arrived. One
// that stops before that must be dropped at its deadline without the room getting any event.
TEST_F(WtServerTest, HandshakesThatStopEarlyLeaveNoTrace) {
    start(short_limits());
    struct Case {
        std::string name;
        bool send_request;
        bool expect_close_reason;
    };
    const Case cases[] = {
        {"no session request", false, false},
        {"no stream opened", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = options();
        o.send_request = c.send_request;
        auto client_future = spawn(connect_client(o));
        auto client = await(client_future);
        ASSERT_TRUE(client);
        auto closed = [&]() -> asio::awaitable<std::optional<webtransport::CloseInfo>> {
            co_await client->wait_closed();
            co_return client->close_info();
        };
        auto close_future = spawn(closed());
        const auto info = await(close_future);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->code, 0u);
        // Without a request the session task simply returns and gives no reason, so only the code
        // is compared in that case.
        if (c.expect_close_reason) {
            EXPECT_EQ(info->reason, "no stream opened");
        }
        // Gives a wrongly sent event time to arrive before the queue is checked.
        run_for(50ms);
        EXPECT_TRUE(drain().empty());
    }
}

TEST_F(WtServerTest, StalledHandshakeDoesNotHoldUpOthers) {
    WtLimits limits = short_limits();
    // Raised so that the stalled client is still within its handshake time when the second one has
    // been served.
    limits.handshake = 3000ms;
    start(limits);
    auto stalled_options = options();
    stalled_options.send_request = false;
    auto stalled_future = spawn(connect_client(stalled_options));
    auto stalled = await(stalled_future);
    ASSERT_TRUE(stalled);
    auto [client, stream, handle] = open_session(options());
    ASSERT_TRUE(client);
    EXPECT_FALSE(stalled->close_info());  // served while the stalled one still waits
}

TEST_F(WtServerTest, SlowReaderEndsWithWriteTimeout) {
    WtLimits limits = short_limits();
    limits.write = 300ms;
    start(limits);
    auto o = options();
    o.limits.max_stream_data = 1000;  // the client's window, never opened further: it never reads
    auto [client, stream, handle] = open_session(o);
    ASSERT_TRUE(client);
    ::testing::internal::CaptureStderr();
    // With its length the frame is 20004 bytes, but the client's window admits 1000. The write
    // stays pending until the 300 ms timer wins, which counts as a failed send.
    offer_reliable(handle, Bytes(20000, 3));
    auto closed = [&]() -> asio::awaitable<std::optional<webtransport::CloseInfo>> {
        co_await client->wait_closed();
        co_return client->close_info();
    };
    auto close_future = spawn(closed());
    const auto info = await(close_future);
    // Connected was taken by open_session and the client sends no message, so the next event must
    // be the end.
    NetEvent last = next_event();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code, 0u);
    EXPECT_EQ(info->reason, "send timed out");
    EXPECT_TRUE(std::holds_alternative<NetEvent::Closed>(last.kind));
    // Searches for the tail of the line because open_session does not hand out the connection id
    // that starts it.
    EXPECT_NE(err.find("closed: write timeout\n"), std::string::npos) << err;
}

// Both an overflowing queue and the room ask for a close before the session task runs again; the
// room's reason must win, and the messages that fitted must still arrive.
TEST_F(WtServerTest, TheRoomsReasonOvertakesAnOverflowClose) {
    start(short_limits());
    auto [client, stream, handle] = open_session(options());
    ASSERT_TRUE(client);
    // The bound is inclusive, so this offers one message more than the queue holds. The context
    // does not run meanwhile, so nothing is taken out in between.
    for (std::size_t i = 0; i <= outbound_capacity; ++i) offer_reliable(handle, Bytes{9});
    close_session(handle, "kicked by a moderator");
    ::testing::internal::CaptureStderr();
    auto view_future = spawn(watch(*client, stream, outbound_capacity, true));
    ClientView view = await(view_future);
    NetEvent last = next_event();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The message beyond the capacity is dropped, and the close procedure sends all the others.
    EXPECT_EQ(view.frames.size(), outbound_capacity);
    ASSERT_TRUE(view.close);
    EXPECT_EQ(view.close->reason, "kicked by a moderator");
    EXPECT_TRUE(std::holds_alternative<NetEvent::Closed>(last.kind));
    EXPECT_NE(err.find("closed: closed by server: kicked by a moderator\n"), std::string::npos)
        << err;
}

// Dropping the handle is not a request to close. The session sends what is queued, stops looking
// at the finished queues and keeps reading until the peer leaves or the idle limit passes.
TEST_F(WtServerTest, DroppedHandleFlushesThenServesUntilTheConnectionEnds) {
    WtLimits limits = short_limits();
    limits.idle = 600ms;
    start(limits);
    auto [client, stream, handle] = open_session(options());
    ASSERT_TRUE(client);
    offer_reliable(handle, Bytes{1});
    offer_reliable(handle, Bytes{2});
    { ConnHandle dropped = std::move(handle); }  // the room forgets the connection
    auto view_future = spawn(watch(*client, stream, 2, true));
    ClientView view = await(view_future);
    ASSERT_EQ(view.frames.size(), 2u);
    EXPECT_EQ(view.frames[1], Bytes{2});
    ASSERT_TRUE(view.close);
    // A close requested by the room would carry its own reason; this one shows the session lasted
    // until its idle deadline.
    EXPECT_EQ(view.close->reason, "idle timeout");
}

TEST_F(WtServerTest, DatagramsRefusedByThePeerGoOnTheStream) {
    start(short_limits());
    auto o = options();
    // A size of 0 announces that the client takes no datagrams. The 2-byte message is far below
    // the size limit, so the refusal alone sends it to the stream.
    o.limits.max_datagram_frame_size = 0;
    auto [client, stream, handle] = open_session(o);
    ASSERT_TRUE(client);
    offer_unreliable(handle, Bytes{7, 7});
    offer_reliable(handle, Bytes{8});
    // The session stays open here, so waiting for a close would only wait for the idle limit.
    auto view_future = spawn(watch(*client, stream, 2, false));
    ClientView view = await(view_future);
    ASSERT_EQ(view.frames.size(), 2u);
    // Sharing the stream also keeps the order of the offers: the unreliable message comes before
    // the reliable one.
    EXPECT_EQ(view.frames[0], (Bytes{7, 7}));
    EXPECT_EQ(view.frames[1], Bytes{8});
}

// Renewal must change what new handshakes see while the port and the sessions already open stay as
// they are.
TEST_F(WtServerTest, RenewalServesNewConnectionsAndKeepsOpenOnes) {
    start(short_limits());
    auto [old_client, old_stream, old_handle] = open_session(options());
    ASSERT_TRUE(old_client);

    auto renewed = renew_wt_certificate(start_.endpoint, 13);
    ASSERT_TRUE(renewed) << renewed.error().to_string();
    // The 32-byte hash takes two hexadecimal characters for each byte.
    EXPECT_EQ(renewed->size(), 64u);
    EXPECT_NE(*renewed, base::hex_string(start_.hash));
    EXPECT_EQ(start_.endpoint->local_endpoint()->port(), start_.address.port());

    // The old pin no longer opens a session; the new one does.
    auto refused = spawn(webtransport::connect(io_.get_executor(), start_.address, options()));
    EXPECT_FALSE(await(refused));
    // The options still pin start_.hash, which renewal does not update, so the new hash is written
    // over it. Byte i comes from characters 2i and 2i + 1 of the text: byte 1 from characters 2
    // and 3.
    auto o = options();
    for (std::size_t i = 0; i < 32; ++i) {
        o.certificate_sha256[i] =
            static_cast<std::uint8_t>(std::stoi(renewed->substr(2 * i, 2), nullptr, 16));
    }
    auto new_future = spawn(connect_client(o));
    EXPECT_TRUE(await(new_future));

    // The session opened under the old certificate must still deliver after the swap.
    offer_reliable(old_handle, Bytes{4, 2});
    auto view_future = spawn(watch(*old_client, old_stream, 1, false));
    ClientView view = await(view_future);
    ASSERT_EQ(view.frames.size(), 1u);
    EXPECT_EQ(view.frames[0], (Bytes{4, 2}));
}

// Binds the exact address the first listener got, port included, while that listener still holds
// it.
TEST_F(WtServerTest, AnAddressInUseFailsTheStart) {
    start(short_limits());
    auto again = start_webtransport(io_.get_executor(), start_.address, 13, sink_, short_limits());
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message(), "binding the WebTransport listener");
    // The context text becomes the message and the bind error moves down to its cause. The cause
    // is matched by its beginning only, because the port differs from run to run.
    ASSERT_EQ(again.error().causes().size(), 1u);
    EXPECT_EQ(again.error().causes()[0].rfind("binding UDP 127.0.0.1:", 0), 0u);
}

TEST_F(WtServerTest, BindsIpv6Loopback) {
    start(short_limits(), "::1");
    EXPECT_TRUE(start_.address.address().is_v6());
    // Port 0 was asked for, so any other value shows that the bound address is reported, not the
    // requested one.
    EXPECT_NE(start_.address.port(), 0);
    auto client_future = spawn(connect_client(options()));
    EXPECT_TRUE(await(client_future));
}

}  // namespace
}  // namespace dravo::net
