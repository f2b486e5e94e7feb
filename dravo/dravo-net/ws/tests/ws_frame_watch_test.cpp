// The frame-header watch of WebSocket connections: declared lengths in all three forms, masks,
// messages over several frames, control frames between them, bytes that arrive one at a time,
// the frames that break the protocol, held back from the byte that shows it, a server's frames
// at a client's end, and the handshake's answer that comes before them.

#include "dravo/dravo-net/ws/ws_frame_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace dravo::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t limit = 65536;
constexpr std::uint8_t mask_key[4] = {0x11, 0x22, 0x33, 0x44};

// A client frame header (masked) with `opcode`, FIN as given and a declared `length`.
Bytes header(std::uint8_t opcode, std::uint64_t length, bool fin = true) {
    Bytes out = {static_cast<std::uint8_t>((fin ? 0x80 : 0) | opcode)};
    if (length < 126) {
        out.push_back(static_cast<std::uint8_t>(0x80 | length));
    } else if (length <= 0xFFFF) {
        out.push_back(0x80 | 126);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
    } else {
        out.push_back(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(length >> shift));
        }
    }
    out.insert(out.end(), std::begin(mask_key), std::end(mask_key));
    return out;
}

// A Close frame carrying `code` and `reason`, masked as a client sends it.
Bytes close_frame(std::uint16_t code, const std::string& reason) {
    Bytes payload = {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
    payload.insert(payload.end(), reason.begin(), reason.end());
    Bytes out = header(8, payload.size());
    for (std::size_t i = 0; i < payload.size(); ++i) out.push_back(payload[i] ^ mask_key[i % 4]);
    return out;
}

// A whole frame with `length` payload bytes.
Bytes frame(std::uint8_t opcode, std::uint64_t length, bool fin = true) {
    Bytes out = header(opcode, length, fin);
    out.resize(out.size() + length, 0x5A);
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// How many bytes of `stream` pass when they come one at a time; the watch is left as they leave it.
std::size_t passed_bytewise(FrameWatch& watch, const Bytes& stream) {
    std::size_t passed = 0;
    for (const std::uint8_t byte : stream) passed += watch.feed(std::span(&byte, 1));
    return passed;
}

TEST(FrameWatch, DeclaredLengthsPastTheLimitAreSeenAtTheHeader) {
    struct Case {
        std::string name;
        Bytes stream;
        bool oversized;
    };
    const Case cases[] = {
        {"small binary frames", join({frame(2, 10), frame(2, 125), frame(2, 126)}), false},
        {"a frame of exactly the limit", frame(2, limit), false},
        {"a header declaring one byte more", header(2, limit + 1), true},
        {"a header declaring 1 GiB", header(2, 1ull << 30), true},
        {"a header declaring 2^63", header(2, 1ull << 63), true},
        {"a message of two frames at the limit",
         join({frame(2, limit / 2, false), frame(0, limit / 2)}), false},
        {"a message whose second frame passes it",
         join({frame(2, limit / 2, false), header(0, limit / 2 + 1)}), true},
        {"pings between the frames of a message",
         join({frame(2, limit - 10, false), frame(9, 4), header(0, 10)}), false},
        {"a new message starts a new count", join({frame(2, limit), frame(2, limit), frame(2, 5)}),
         false},
        {"control frames never count", join({frame(9, 125), frame(10, 125)}), false},
        {"Close frames a peer may send",
         join({frame(8, 0), close_frame(1000, "bye"), close_frame(1013, "\xc3\xbc"),
               close_frame(3000, ""), close_frame(4999, "x")}),
         false},
    };
    for (const Case& c : cases) {
        FrameWatch whole(limit);
        EXPECT_EQ(whole.feed(c.stream), c.stream.size()) << c.name;
        EXPECT_EQ(whole.oversized(), c.oversized) << c.name;
        EXPECT_FALSE(whole.broken()) << c.name;
        // The same bytes one at a time.
        FrameWatch bytewise(limit);
        for (const std::uint8_t byte : c.stream) bytewise.feed(std::span(&byte, 1));
        EXPECT_EQ(bytewise.oversized(), c.oversized) << c.name << " (byte by byte)";
    }
}

TEST(FrameWatch, PayloadBytesAreNeverReadAsHeaders) {
    // A payload full of bytes that would declare huge frames were they headers.
    Bytes payload = frame(2, 300);
    std::fill(payload.begin() + 8, payload.end(), 0xFF);
    FrameWatch watch(limit);
    watch.feed(payload);
    watch.feed(frame(2, 3));
    EXPECT_FALSE(watch.oversized());
    EXPECT_FALSE(watch.broken());
    // Once over, it stays over, and what follows passes unread.
    watch.feed(header(2, limit + 1));
    EXPECT_TRUE(watch.oversized());
    EXPECT_EQ(watch.feed(header(3, 1)), 6u);
    EXPECT_TRUE(watch.oversized());
    EXPECT_FALSE(watch.broken());
}

// A text message is held back from the header of its first frame, whatever its length and
// text: the bytes before the header's last byte pass, nothing after; it is no breach.
TEST(FrameWatch, TextMessagesAreHeldBackFromTheirFirstHeader) {
    const Bytes good = join({frame(2, 3), frame(9, 2)});
    struct Case {
        std::string name;
        Bytes text;
        std::size_t passes;
    };
    const Case cases[] = {
        {"a text frame", frame(1, 5), 5},
        {"an empty text frame", frame(1, 0), 5},
        {"the first of several text frames", join({frame(1, 3, false), frame(0, 3)}), 5},
        {"a text header declaring too much", header(1, limit + 1), 13},
        {"a text frame of 200 bytes", frame(1, 200), 7},
    };
    for (const Case& c : cases) {
        const Bytes stream = join({good, c.text, good});
        FrameWatch whole(limit);
        EXPECT_EQ(whole.feed(stream), good.size() + c.passes) << c.name;
        EXPECT_TRUE(whole.text()) << c.name;
        EXPECT_FALSE(whole.broken()) << c.name;
        EXPECT_FALSE(whole.oversized()) << c.name;
        EXPECT_EQ(whole.feed(good), 0u) << c.name;
        FrameWatch bytewise(limit);
        EXPECT_EQ(passed_bytewise(bytewise, stream), good.size() + c.passes)
            << c.name << " (byte by byte)";
        EXPECT_TRUE(bytewise.text()) << c.name;
    }
}

// Each frame that breaks the protocol, after a good frame: the bytes up to the one that shows
// the breach pass, the rest of this feed and every later one does not.
TEST(FrameWatch, FramesThatBreakTheProtocolAreHeldBackFromTheByteThatShowsIt) {
    const Bytes good = frame(2, 3);
    auto with = [](Bytes bytes, std::size_t at, std::uint8_t bits) {
        bytes[at] |= bits;
        return bytes;
    };
    Bytes unmasked = frame(2, 3);
    unmasked[1] &= 0x7F;
    unmasked.erase(unmasked.begin() + 2, unmasked.begin() + 6);
    // A 126-form length of 100, a 127-form length of 65,535.
    Bytes long_form_100 = {0x82, 0x80 | 126, 0, 100, 1, 2, 3, 4};
    Bytes long_form_65535 = {0x82, 0x80 | 127, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4};
    struct Case {
        std::string name;
        Bytes bad;
        // Bytes of `bad` that pass: the breach shows at the next one.
        std::size_t passes;
    };
    const Case cases[] = {
        {"an unmasked frame", unmasked, 1},
        {"RSV1 set", with(frame(2, 3), 0, 0x40), 5},
        {"RSV2 set", with(frame(2, 3), 0, 0x20), 5},
        {"RSV3 on a ping", with(frame(9, 3), 0, 0x10), 5},
        {"reserved data opcode 3", frame(3, 3), 5},
        {"reserved control opcode 11", frame(11, 3), 5},
        {"a fragmented ping", frame(9, 3, false), 5},
        {"a ping of 126 bytes", frame(9, 126), 7},
        {"a continuation outside a message", frame(0, 3), 5},
        {"a binary frame inside a message", join({frame(2, 3, false), frame(2, 3)}), 9 + 5},
        {"a text frame inside a message", join({frame(2, 3, false), frame(1, 3)}), 9 + 5},
        {"a 126-form length below 126", long_form_100, 7},
        {"a 127-form length below 65,536", long_form_65535, 13},
        {"a Close of one byte", frame(8, 1), 5},
        {"a Close with code 1005", close_frame(1005, ""), 7},
        {"a Close with code 999", close_frame(999, "x"), 8},
        {"a Close with code 2000", close_frame(2000, ""), 7},
        {"a Close whose reason is not UTF-8", close_frame(1000, "ok\xff"), 10},
    };
    for (const Case& c : cases) {
        const Bytes stream = join({good, c.bad, good});
        FrameWatch whole(limit);
        EXPECT_EQ(whole.feed(stream), good.size() + c.passes) << c.name;
        EXPECT_TRUE(whole.broken()) << c.name;
        EXPECT_EQ(whole.feed(good), 0u) << c.name;
        // The same bytes one at a time.
        FrameWatch bytewise(limit);
        EXPECT_EQ(passed_bytewise(bytewise, stream), good.size() + c.passes)
            << c.name << " (byte by byte)";
    }
}

Bytes text_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The watch at a client's end reads a server's frames, which carry no mask: they pass as they
// are, a masked one breaks the protocol, and a text message is held back like a client's.
TEST(FrameWatch, AServersFramesCarryNoMask) {
    const Bytes good = {0x82, 0x03, 1, 2, 3};
    const Bytes ping = {0x89, 0x00};
    const Bytes close = {0x88, 0x05, 0x03, 0xE8, 'b', 'y', 'e'};
    const Bytes long_form = join({{0x82, 126, 0x01, 0x00}, Bytes(256, 7)});
    struct Case {
        std::string name;
        Bytes bytes;
        std::size_t passes;
        bool broken, text;
    };
    const Case cases[] = {
        {"frames and a Close", join({good, ping, long_form, close}), 5 + 2 + 260 + 7, false, false},
        {"a masked frame", join({good, frame(2, 3)}), 5 + 5, true, false},
        {"a Close whose reason is not UTF-8", join({good, {0x88, 0x03, 0x03, 0xE8, 0xFF}}), 5 + 4,
         true, false},
        {"a text message that is not UTF-8", join({good, {0x81, 0x02, 0xFF, 0xFE}}), 5 + 1, false,
         true},
    };
    for (const Case& c : cases) {
        FrameWatch whole(limit, FrameSender::server);
        EXPECT_EQ(whole.feed(c.bytes), c.passes) << c.name;
        EXPECT_EQ(whole.broken(), c.broken) << c.name;
        EXPECT_EQ(whole.text(), c.text) << c.name;
        FrameWatch bytewise(limit, FrameSender::server);
        EXPECT_EQ(passed_bytewise(bytewise, c.bytes), c.passes) << c.name << " (byte by byte)";
    }
    // A server's frame declared over the limit is seen at its header, as a client's is.
    FrameWatch big(limit, FrameSender::server);
    const Bytes over = {0x82, 127, 0, 0, 0, 0, 0, 1, 0, 1};
    EXPECT_EQ(big.feed(over), over.size());
    EXPECT_TRUE(big.oversized());
}

// A client's watch starts with the handshake's answer: its HTTP head passes unread, and the
// frames right after it are watched, in the same feed or not. An answer that is not 101 is no
// WebSocket: what follows it passes unread, whatever it holds.
TEST(FrameWatch, TheHandshakesAnswerPassesBeforeTheServersFrames) {
    const Bytes head = text_of(
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
    const Bytes good = {0x82, 0x03, 1, 2, 3};
    const Bytes text = {0x81, 0x02, 0xFF, 0xFE};
    const Bytes stream = join({head, good, text, good});
    FrameWatch whole(limit, FrameSender::server, true);
    EXPECT_EQ(whole.feed(stream), head.size() + good.size() + 1);
    EXPECT_TRUE(whole.text());
    FrameWatch bytewise(limit, FrameSender::server, true);
    EXPECT_EQ(passed_bytewise(bytewise, stream), head.size() + good.size() + 1);
    EXPECT_TRUE(bytewise.text());

    const Bytes refusal =
        join({text_of("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"), text});
    FrameWatch not_found(limit, FrameSender::server, true);
    EXPECT_EQ(not_found.feed(refusal), refusal.size());
    EXPECT_FALSE(not_found.broken());
    EXPECT_FALSE(not_found.text());
    FrameWatch not_found_bytewise(limit, FrameSender::server, true);
    EXPECT_EQ(passed_bytewise(not_found_bytewise, refusal), refusal.size());
}

}  // namespace
}  // namespace dravo::net
