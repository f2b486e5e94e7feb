/*
 * Exercises the connection layer without sockets. register_connection returns the transport's side
 * and posts a Connected event with the room's handle, which the tests take out of the drained
 * events. What they send through the handle is read back from reg.out and reg.close, where a
 * transport would take it. The frame tests instead feed bytes to read_stream_frames and count the
 * events that come out. Everything runs synchronously on one thread, so draining a channel shows
 * the full effect of the calls before it.
 */
#include "dravo/dravo-net/conn.h"

#include <gtest/gtest.h>

#include <chrono>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/enqueue.h"
#include "dravo/dravo-net/framing.h"
#include "dravo/dravo-net/tests/test_bytes.h"

namespace dravo::net {
namespace {

using testing::Bytes;
using testing::cat;
using testing::hex;

// Takes what is queued now and stops at the first empty answer; it does not wait for more.
std::vector<NetEvent> drain(EventReceiver& events) {
    std::vector<NetEvent> out;
    while (auto event = events.try_take()) out.push_back(std::move(*event));
    return out;
}

// Moves the handle out, so it can be taken once per event. An event of another kind makes std::get
// throw.
ConnHandle handle_of(NetEvent& event) {
    return std::move(std::get<NetEvent::Connected>(event.kind).handle);
}

TEST(Connections, IdsComeFromOneCounterFromOne) {
    auto [sink, events] = make_event_channel();
    // The copy shares the counter with the original; a counter of its own would give the second
    // connection id 1 again.
    EventSink copy = sink;
    const auto first =
        register_connection(sink, IpAddress{std::array<std::uint8_t, 4>{127, 0, 0, 1}}, false);
    const auto second = register_connection(copy, std::nullopt, true);
    EXPECT_EQ(first.conn, 1u);
    EXPECT_EQ(second.conn, 2u);
    auto got = drain(events);
    ASSERT_EQ(got.size(), 2u);
    const auto& c = std::get<NetEvent::Connected>(got[1].kind);
    EXPECT_EQ(c.conn, 2u);
    EXPECT_TRUE(c.foreign_origin);
    EXPECT_FALSE(c.peer_ip);
}

TEST(Connections, QueueOverflowAndCloseReasons) {
    auto [sink, events] = make_event_channel();
    auto reg = register_connection(sink, std::nullopt, false);
    auto got = drain(events);
    ConnHandle handle = handle_of(got[0]);

    // Unreliable items count against the same 256.
    for (std::size_t i = 0; i < outbound_capacity - 1; ++i) {
        EXPECT_EQ(offer_unreliable(handle, Bytes{1}), Offer::accepted);
    }
    // The 256th item: 255 unreliable ones and this reliable one fill the queue exactly, and no
    // close is asked yet.
    offer_reliable(handle, Bytes{2});
    EXPECT_EQ(reg.out.size(), outbound_capacity);
    EXPECT_FALSE(reg.close.try_take());
    EXPECT_EQ(offer_unreliable(handle, Bytes{3}), Offer::full);  // dropped without a close
    EXPECT_FALSE(reg.close.try_take());
    offer_reliable(handle, Bytes{4});  // the 257th: dropped, close asked
    EXPECT_EQ(reg.out.size(), outbound_capacity);
    // The room's own reason, asked before the connection acted, wins over the overflow close.
    close_session(handle, "kicked by a moderator");
    close_session(handle, "a later reason");
    const auto reason = reg.close.try_take();
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->reason, "kicked by a moderator");
    // The room's reason replaced the overflow's instead of lining up behind it, so one take
    // empties the slot.
    EXPECT_FALSE(reg.close.try_take());

    // Two room closes: the first stands.
    close_session(handle, "first");
    close_session(handle, "second");
    EXPECT_EQ(reg.close.try_take()->reason, "first");

    // Overflow alone stays the reason.
    reg.out.try_take();
    // The take above freed one place: this item fills it, and the next one overflows and asks for
    // the close.
    offer_reliable(handle, Bytes{5});
    offer_reliable(handle, Bytes{6});
    EXPECT_EQ(reg.close.try_take()->reason, "send queue full");
}

TEST(Connections, EnqueueEncodesOnceAndRefusesOversizedMessages) {
    auto [sink, events] = make_event_channel();
    auto reg = register_connection(sink, std::nullopt, false);
    auto got = drain(events);
    ConnHandle handle = handle_of(got[0]);
    // 70,000 characters are past the frame limit of 65,536 bytes, so the message is refused before
    // it reaches the queue.
    const ServerMessage big{ServerMessage::Remote{std::string(70000, 'x'), {}}};
    EXPECT_TRUE(std::holds_alternative<FrameTooLarge>(enqueue_reliable(handle, big).error()));
    EXPECT_TRUE(std::holds_alternative<FrameTooLarge>(enqueue_unreliable(handle, big).error()));
    EXPECT_EQ(reg.out.size(), 0u);
    ASSERT_TRUE(enqueue_reliable(handle, {ServerMessage::VoiceOn{true}}));
    ASSERT_TRUE(enqueue_unreliable(handle, {ServerMessage::VoiceOn{false}}));
    const auto first = reg.out.try_take();
    EXPECT_EQ(first->kind, Delivery::Reliable);
    // The queued bytes are the message alone; the length prefix is not part of them.
    EXPECT_EQ(first->joined(), hex("08 01"));
    EXPECT_EQ(reg.out.try_take()->kind, Delivery::Unreliable);
}

TEST(Connections, SharedHeadIsQueuedByReference) {
    auto [sink, events] = make_event_channel();
    auto reg = register_connection(sink, std::nullopt, false);
    auto got = drain(events);
    ConnHandle handle = handle_of(got[0]);
    // One encoded head can serve many sends, with a tail of its own for each.
    const auto head = std::make_shared<const Bytes>(hex("02 07 00"));
    const Bytes long_tail(200, 9);  // past the room held in place
    EXPECT_EQ(offer_unreliable(handle, head, hex("03 00")), Offer::accepted);
    EXPECT_EQ(offer_unreliable(handle, head, long_tail), Offer::accepted);
    for (const Bytes& tail : {hex("03 00"), long_tail}) {
        const auto item = reg.out.try_take();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->kind, Delivery::Unreliable);
        // Equal pointers, not just equal bytes, show that the head was not copied.
        EXPECT_EQ(item->head.get(), head.get());
        // The head has 3 bytes, so the sizes are 3 + 2 = 5 and 3 + 200 = 203.
        EXPECT_EQ(item->size(), 3 + tail.size());
        EXPECT_EQ(item->joined(), cat(hex("02 07 00"), tail));
    }
}

TEST(Connections, QueueKeepsOrderWhileItGrowsAndWraps) {
    // Taken and offered out of step, so that the ring wraps and then grows while wrapped.
    auto [sender, receiver] = QueueReceiver<int>::make(100);
    int next_in = 0;
    int next_out = 0;
    // Round r offers 5 + 4r items and takes 3 + 2r, so the backlog grows from round to round. Six
    // rounds put in 90 and take out 48, which leaves 42. The peak is 55, in the last round, so the
    // capacity of 100 is not reached and every offer must be accepted.
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 5 + 4 * round; ++i) {
            ASSERT_EQ(sender.offer(next_in++), Offer::accepted);
        }
        for (int i = 0; i < 3 + 2 * round; ++i) EXPECT_EQ(receiver.try_take(), next_out++);
    }
    EXPECT_EQ(receiver.size(), static_cast<std::size_t>(next_in - next_out));
    while (auto item = receiver.try_take()) EXPECT_EQ(*item, next_out++);
    EXPECT_EQ(next_out, next_in);
}

TEST(Connections, EndedConnectionIgnoresSends) {
    auto [sink, events] = make_event_channel();
    // Declared outside the block so that it outlives the registration, which ends with the block.
    ConnHandle handle;
    {
        auto reg = register_connection(sink, std::nullopt, false);
        auto got = drain(events);
        handle = handle_of(got[0]);
    }
    offer_reliable(handle, Bytes{1});
    offer_unreliable(handle, Bytes{1});
    close_session(handle, "x");
    // Getting here is the check: sends and closes on an ended connection must return quietly.
    SUCCEED();
}

TEST(Connections, DroppedHandleFinishesTheQueues) {
    auto [sink, events] = make_event_channel();
    auto reg = register_connection(sink, std::nullopt, false);
    {
        // The events live in this block too, so both the handle and the event it was moved from
        // are gone when it ends.
        auto got = drain(events);
        ConnHandle handle = handle_of(got[0]);
        offer_reliable(handle, Bytes{1});
    }
    EXPECT_FALSE(reg.out.finished());  // what is queued still goes out
    EXPECT_TRUE(reg.out.try_take());
    // The queue is finished once the handle is dropped and the last item is taken; the close slot
    // was empty, so the drop alone finishes it.
    EXPECT_TRUE(reg.out.finished());
    EXPECT_TRUE(reg.close.finished());
}

TEST(Connections, EventsKeepTheirOrder) {
    auto [sink, events] = make_event_channel();
    auto reg = register_connection(sink, std::nullopt, false);
    for (std::uint16_t v = 1; v <= 3; ++v) post_message(sink, reg.conn, {ClientMessage::Join{v}});
    report_closed(sink, reg.conn, "peer closed");
    const auto got = drain(events);
    // One Connected, three messages and one Closed, in the order they were posted.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].kind.index(), 0u);
    for (int i = 1; i <= 3; ++i) {
        const auto& m = std::get<NetEvent::Message>(got[i].kind);
        EXPECT_EQ(std::get<ClientMessage::Join>(m.msg.kind).version, i);
    }
    EXPECT_EQ(std::get<NetEvent::Closed>(got[4].kind).conn, reg.conn);
}

TEST(Connections, ClosedChannelDropsEvents) {
    auto [sink, events] = make_event_channel();
    { EventReceiver gone = std::move(events); }
    // With the receiver gone the Connected event has nowhere to go, yet the connection still gets
    // its id and posting stays harmless.
    const auto reg = register_connection(sink, std::nullopt, false);
    EXPECT_EQ(reg.conn, 1u);
    post_message(sink, reg.conn, {ClientMessage::Join{}});
}

TEST(Loopback, Addresses) {
    using V4 = std::array<std::uint8_t, 4>;
    using V6 = std::array<std::uint8_t, 16>;
    EXPECT_TRUE(is_loopback(V4{127, 1, 2, 3}));
    EXPECT_FALSE(is_loopback(V4{10, 0, 0, 1}));
    EXPECT_TRUE(is_loopback(V6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(is_loopback(V6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1}));
    // 2001::1 ends in 1 as ::1 does, so a test of the last byte alone would get it wrong.
    EXPECT_FALSE(is_loopback(V6{0x20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

Bytes framed(const Bytes& message) { return frame_message(message); }

TEST(StreamFrames, TakesOutCompleteFrames) {
    auto [sink, events] = make_event_channel();
    const Bytes join = hex("00 38 02 61 62 00 00");
    const Bytes one = framed(join);
    InboundBuffer buffer;
    // The message has 7 bytes and its frame 11, so the input is 11 + 11 + 5 = 27 bytes: two whole
    // frames, then a prefix with one message byte, which must wait in the buffer.
    const Bytes two_and_half = cat(cat(one, one), Bytes(one.begin(), one.begin() + 5));
    ASSERT_TRUE(read_stream_frames(buffer, two_and_half, 1, sink));
    EXPECT_EQ(drain(events).size(), 2u);
    EXPECT_EQ(buffer.bytes.size(), 5u);
    // The rest arrives one byte at a time; the frame is decoded with its last byte.
    const Bytes rest(one.begin() + 5, one.end());
    // Six bytes are missing; the first five must post nothing and the sixth one event.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        ASSERT_TRUE(read_stream_frames(buffer, Bytes{rest[i]}, 1, sink));
        EXPECT_EQ(drain(events).size(), i + 1 == rest.size() ? 1u : 0u);
    }
    EXPECT_TRUE(buffer.bytes.empty());
}

TEST(StreamFrames, ProtocolErrors) {
    // `posted` is checked for failing input as well, since frames decoded before the error have
    // already been posted.
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        std::size_t posted;
    };
    const Bytes join = hex("00 38 02 61 62 00 00");
    // The prefix is little-endian: 00 00 01 00 is 65,536, the largest length allowed, and 01 00 01
    // 00 is 65,537. The latter is refused from its prefix alone, without waiting for the message.
    // A frame must also be used up exactly by its message, so one extra byte inside it is an
    // error.
    const Case cases[] = {
        {"length 65,536 waits", hex("00 00 01 00"), true, 0},
        {"length 65,537 refused at once", hex("01 00 01 00"), false, 0},
        {"zero-length frame", hex("00 00 00 00"), false, 0},
        {"bad frame after a good one", cat(framed(join), framed(hex("07"))), false, 1},
        {"trailing byte inside a frame", framed(cat(join, Bytes{0})), false, 0},
    };
    for (const auto& c : cases) {
        // A fresh channel and buffer per case, so that bytes left over from one cannot run into
        // the next.
        auto [sink, events] = make_event_channel();
        InboundBuffer buffer;
        EXPECT_EQ(read_stream_frames(buffer, c.bytes, 1, sink), c.ok) << c.what;
        EXPECT_EQ(drain(events).size(), c.posted) << c.what;
    }
}

TEST(StreamFrames, PrefixIsLittleEndian) {
    // 258 is 0x0102, whose two low bytes differ, so a swapped byte order would show: 02 01 00 00.
    // The size is 4 + 258 = 262.
    const Bytes frame = frame_message(Bytes(258, 0));
    EXPECT_EQ(frame.size(), 262u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), hex("02 01 00 00"));
}

}  // namespace
}  // namespace dravo::net
