// Byte-level tests of the HTTP/3, QPACK and capsule codecs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/webtransport/capsule.h"
#include "lib/webtransport/frames.h"
#include "lib/webtransport/huffman.h"
#include "lib/webtransport/qpack.h"
#include "lib/webtransport/varint.h"

namespace webtransport {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes hex(std::string_view text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        if (text[i] == ' ') {
            --i;
            continue;
        }
        out.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

TEST(Varint, EncodingsOfEachWidth) {
    struct Case {
        std::uint64_t value;
        std::string_view bytes;
    };
    const Case cases[] = {
        {0, "00"},
        {37, "25"},
        {63, "3f"},
        {64, "4040"},
        {15293, "7bbd"},
        {16383, "7fff"},
        {16384, "80004000"},
        {494878333, "9d7f3e7d"},
        {151288809941952652, "c2197c5eff14e88c"},
        {max_varint, "ffffffffffffffff"},
    };
    for (const auto& c : cases) {
        Bytes out;
        append_varint(out, c.value);
        EXPECT_EQ(out, hex(c.bytes)) << c.value;
        const auto read = read_varint(out);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->value, c.value);
        EXPECT_EQ(read->size, out.size());
        // Every shorter prefix is incomplete, not an error or a wrong value.
        for (std::size_t n = 0; n < out.size(); ++n) {
            EXPECT_FALSE(read_varint(std::span(out).first(n))) << c.value << " cut at " << n;
        }
    }
}

TEST(Frames, WholeSplitAndOversized) {
    Bytes stream;
    append_frame(stream, frame_type::headers, hex("0000d1"));
    append_frame(stream, frame_type::data, hex("aabb"));
    EXPECT_EQ(stream, hex("01030000d1 0002aabb"));

    auto first = read_frame(stream, 100);
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->type, frame_type::headers);
    EXPECT_EQ(Bytes((*first)->value.begin(), (*first)->value.end()), hex("0000d1"));
    EXPECT_EQ((*first)->size, 5u);
    // A frame cut anywhere waits for more bytes.
    for (std::size_t n = 0; n < 5; ++n) {
        auto part = read_frame(std::span(stream).first(n), 100);
        ASSERT_TRUE(part);
        EXPECT_FALSE(*part) << n;
    }
    // A declared length past the limit is refused from the header alone.
    EXPECT_FALSE(read_frame(hex("00 4401"), 1024));
    EXPECT_TRUE(read_frame(hex("00 4400"), 1024));
}

TEST(Settings, RoundTripAndRefusals) {
    const Settings ours = {{setting::qpack_max_table_capacity, 0},
                           {setting::enable_connect_protocol, 1},
                           {setting::h3_datagram, 1},
                           {setting::enable_webtransport, 1}};
    const Bytes bytes = encode_settings(ours);
    EXPECT_EQ(bytes, hex("0100 0801 3301 ab603742 01"));
    auto back = decode_settings(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, ours);
    EXPECT_EQ(find_setting(*back, setting::h3_datagram), 1u);
    EXPECT_FALSE(find_setting(*back, setting::webtransport_max_sessions));

    struct Bad {
        std::string_view bytes;
        std::string_view why;
    };
    const Bad bad[] = {
        {"01", "truncated SETTINGS value"},
        {"40", "truncated SETTINGS identifier"},
        {"0100 0101", "SETTINGS repeats the identifier 0x1"},
        {"0200", "SETTINGS holds the HTTP/2 identifier 0x2"},
        {"0500", "SETTINGS holds the HTTP/2 identifier 0x5"},
    };
    for (const auto& b : bad) {
        auto result = decode_settings(hex(b.bytes));
        ASSERT_FALSE(result) << b.bytes;
        EXPECT_EQ(result.error().message(), b.why);
    }
}

TEST(Huffman, KnownStringsBothWays) {
    struct Case {
        std::string_view text;
        std::string_view coded;
    };
    const Case cases[] = {
        {"www.example.com", "f1e3c2e5f23a6ba0ab90f4ff"},
        {"no-cache", "a8eb10649cbf"},
        {"custom-key", "25a849e95ba97d7f"},
        {"custom-value", "25a849e95bb8e8b4bf"},
        {"302", "6402"},
        {"private", "aec3771a4b"},
        {"https://www.example.com", "9d29ad171863c78f0b97c8e9ae82ae43d3"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const Bytes coded = hex(c.coded);
        EXPECT_EQ(huffman_encode(c.text), std::string(coded.begin(), coded.end())) << c.text;
        auto text = huffman_decode(coded, 100);
        ASSERT_TRUE(text) << c.text;
        EXPECT_EQ(*text, c.text);
    }
    // Every byte value survives a round trip.
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string coded = huffman_encode(all);
    auto back = huffman_decode(Bytes(coded.begin(), coded.end()), 1000);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
}

TEST(Huffman, BadPaddingAndLimits) {
    struct Case {
        std::string_view coded;
        std::string_view why;
    };
    const Case cases[] = {
        {"f1e3c2e5f23a6ba0ab90f4fe", "Huffman padding is not all ones"},  // last bit zero
        {"ff", "Huffman padding longer than 7 bits"},                     // 8 bits of EOS prefix
        {"fffffffc", "Huffman data holds end-of-string"},                 // EOS then padding
    };
    for (const auto& c : cases) {
        auto result = huffman_decode(hex(c.coded), 100);
        ASSERT_FALSE(result) << c.coded;
        EXPECT_EQ(result.error().message(), c.why);
    }
    EXPECT_FALSE(huffman_decode(hex("a8eb10649cbf"), 7));  // "no-cache" is 8 bytes
}

TEST(Qpack, DecodesEachRepresentation) {
    struct Case {
        std::string_view name;
        std::string_view bytes;
        FieldList fields;
    };
    const Case cases[] = {
        {"indexed static", "0000 d1", {{":method", "GET"}}},
        {"indexed static past 63", "0000 ff23", {{"x-frame-options", "sameorigin"}}},
        {"name reference, plain value", "0000 5f4b 03 616263", {{"origin", "abc"}}},
        {"name reference, Huffman value",
         "0000 50 8c f1e3c2e5f23a6ba0ab90f4ff",
         {{":authority", "www.example.com"}}},
        {"literal name and value",
         "0000 2702 3a70726f746f636f6c 0c 776562747261 6e73706f7274",
         {{":protocol", "webtransport"}}},
        {"literal with Huffman name", "0000 2f01 25a849e95ba97d7f 01 78", {{"custom-key", "x"}}},
        {"several", "0000 c0 d7", {{":authority", ""}, {":scheme", "https"}}},
    };
    for (const auto& c : cases) {
        auto fields = decode_field_section(hex(c.bytes), 4096);
        ASSERT_TRUE(fields) << c.name << ": " << fields.error().message();
        EXPECT_EQ(*fields, c.fields) << c.name;
    }
}

TEST(Qpack, RefusesDynamicReferencesAndBrokenInput) {
    const std::string_view bad[] = {
        "0100 d1",                           // required insert count 1
        "0000 91",                           // indexed dynamic entry
        "0000 11",                           // indexed post-base
        "0000 41 01 61",                     // name reference into the dynamic table
        "0000 01 01 61",                     // post-base name reference
        "0000 ff64",                         // static index 163, past the table
        "0000 5f0a 05 61",                   // value longer than the section
        "0000 5f",                           // ends inside the index
        "",                                  // no prefix
        "0000 5f0a ffffffffffffffffffff01",  // integer overflow
    };
    for (const auto& b : bad) EXPECT_FALSE(decode_field_section(hex(b), 4096)) << b;
    // The size limit counts 32 bytes per field.
    EXPECT_TRUE(decode_field_section(hex("0000 d1"), 42));  // 7 + 3 + 32
    EXPECT_FALSE(decode_field_section(hex("0000 d1"), 41));
}

TEST(Qpack, EncodeDecodeRoundTrip) {
    const FieldList fields = {{":method", "CONNECT"},
                              {":protocol", "webtransport"},
                              {":scheme", "https"},
                              {":authority", "127.0.0.1:4433"},
                              {":path", "/game"},
                              {"origin", "https://example.org"},
                              {"sec-webtransport-http3-draft02", "1"},
                              {":status", "200"}};
    const Bytes bytes = encode_field_section(fields);
    // Exact static matches take one byte each: :method CONNECT is 15, :scheme https 23.
    EXPECT_EQ(bytes[2], 0xc0 | 15);
    auto back = decode_field_section(bytes, 4096);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, fields);
    EXPECT_EQ(find_field(*back, "origin"), "https://example.org");
    EXPECT_FALSE(find_field(*back, "cookie"));
}

TEST(Capsules, CloseSessionBothWays) {
    Bytes bytes;
    append_session_close(bytes, {0x01020304, "bye"});
    EXPECT_EQ(bytes, hex("6843 07 01020304 627965"));
    auto capsule = read_capsule(bytes, 2048);
    ASSERT_TRUE(capsule && *capsule);
    EXPECT_EQ((*capsule)->type, capsule_type::close_session);
    auto close = decode_session_close((*capsule)->value);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->code, 0x01020304u);
    EXPECT_EQ(close->reason, "bye");

    EXPECT_FALSE(decode_session_close(hex("010203")));       // no room for the code
    EXPECT_FALSE(decode_session_close(hex("00000000 ff")));  // reason not UTF-8
    EXPECT_FALSE(read_capsule(hex("6843 4801"), 2048));      // declares 2049 bytes
    auto partial = read_capsule(hex("6843 07 0102"), 2048);
    ASSERT_TRUE(partial);
    EXPECT_FALSE(*partial);
    // A long reason is cut to 1024 bytes on a character edge.
    Bytes long_close;
    append_session_close(long_close, {0, std::string(1023, 'a') + "\xC3\xA9"});
    auto cut = decode_session_close((*read_capsule(long_close, 4096))->value);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->reason, std::string(1023, 'a'));
}

}  // namespace
}  // namespace webtransport
