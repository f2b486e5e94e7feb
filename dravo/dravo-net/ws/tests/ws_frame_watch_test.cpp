// The frame-header watch of served WebSocket connections: declared lengths in all three
// forms, masks, messages over several frames, control frames between them, and bytes that
// arrive one at a time.

#include "dravo/dravo-net/ws/ws_frame_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dravo::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t limit = 65536;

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
    for (std::uint8_t key : {0x11, 0x22, 0x33, 0x44}) out.push_back(key);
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
        {"a text header declaring too much", header(1, limit + 1), true},
        {"a message of two frames at the limit",
         join({frame(2, limit / 2, false), frame(0, limit / 2)}), false},
        {"a message whose second frame passes it",
         join({frame(2, limit / 2, false), header(0, limit / 2 + 1)}), true},
        {"pings between the frames of a message",
         join({frame(2, limit - 10, false), frame(9, 4), header(0, 10)}), false},
        {"a new message starts a new count", join({frame(2, limit), frame(2, limit), frame(2, 5)}),
         false},
        {"control frames never count", join({frame(9, 125), frame(10, 125)}), false},
    };
    for (const Case& c : cases) {
        FrameWatch whole(limit);
        EXPECT_EQ(whole.feed(c.stream), c.oversized) << c.name;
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
    EXPECT_FALSE(watch.feed(payload));
    EXPECT_FALSE(watch.feed(frame(2, 3)));
    // Once over, it stays over.
    EXPECT_TRUE(watch.feed(header(2, limit + 1)));
    EXPECT_TRUE(watch.feed(frame(2, 3)));
}

}  // namespace
}  // namespace dravo::net
