// Join tickets: the key text and the curve-point check, Ed25519 verification against the
// published vectors, every ticket layout signed by a key made here, the malformed forms, and
// the look bytes with and without `packed_look`.
#include <gtest/gtest.h>

#include "morva/morva-moderation/tests/ticket_writer.h"

namespace morva::moderation {
namespace {

using testing::claims_payload;
using testing::sample_claims;
using testing::ticket_bytes;
using testing::TicketIssuer;

// A text that is not hex records a failure but does not stop the test, since the fatal assertions
// of GoogleTest need a void function. The caller still gets half as many bytes as the text has
// characters.
std::vector<std::uint8_t> from_hex(std::string_view hex) {
    std::vector<std::uint8_t> out(hex.size() / 2);
    if (!base::bytes_from_hex(hex, out)) ADD_FAILURE() << "no hex: " << hex;
    return out;
}

TEST(TicketKey, KeyTexts) {
    // The same key as in the first row of PublishedVectorsVerify, so it is known to name a curve
    // point.
    const std::string key = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    struct Case {
        std::string text;
        bool ok;
    };
    // White space around the digits is accepted and so is upper case. 63 and 65 digits miss the
    // length by one on either side, and the "g1" row has the full 64 characters so that only the
    // bad digit can refuse it.
    const Case cases[] = {
        {key, true},
        {key + "\n", true},
        {"  \t" + upper + " ", true},
        {key.substr(0, 63), false},
        {key + "0", false},
        {key.substr(0, 62) + "g1", false},
        {"", false},
        // 64 digits that name no point (y = 2).
        {"02" + std::string(62, '0'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_ticket_key(c.text).has_value(), c.ok) << c.text;
    }
    // The fatal check guards the dereferences below; both spellings must give the same key bytes.
    ASSERT_TRUE(parse_ticket_key(upper));
    EXPECT_EQ(*parse_ticket_key(upper), *parse_ticket_key(key));
}

TEST(TicketKey, CurvePoints) {
    // 58 zeros between a two-digit start and a four-digit end make 64 digits. The bytes hold y
    // with the lowest first, and the top bit of the last byte, 0x80, is the sign of x.
    const std::string zeros(58, '0');
    struct Case {
        std::string hex;
        bool point;
    };
    // The prime p is 2^255 − 19, so its lowest byte is 0xED. The rows for p and p + 1 would be 0
    // and 1 after reduction, and y = 1 is a point, so they pass only if the range of y goes
    // unchecked. An x of 0 has no negative, which is why its signed forms are refused.
    const Case cases[] = {
        {"01" + zeros + "0000", true},   // y = 1, x = 0: the neutral point
        {"01" + zeros + "0080", false},  // x = 0 with the sign bit
        {"03" + zeros + "0000", true},   // y = 3 and its negative x
        {"03" + zeros + "0080", true},
        {"02" + zeros + "0000", false},  // (y² − 1) / (d·y² + 1) no square
        {"07" + zeros + "0000", false},
        {"ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", true},   // y = p − 1
        {"ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", false},  // its x = 0, signed
        {"edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", false},  // y = p
        {"eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", false},  // y = p + 1
        {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", false},
    };
    for (const Case& c : cases) {
        const auto bytes = from_hex(c.hex);
        // The span below has a fixed length of 32 and does not check it, so a shorter vector must
        // stop the test here.
        ASSERT_EQ(bytes.size(), 32u);
        EXPECT_EQ(is_ed25519_point(std::span<const std::uint8_t, 32>(bytes.data(), 32)), c.point)
            << c.hex;
    }
}

TEST(TicketKey, PublishedVectorsVerify) {
    struct Case {
        const char* key;
        const char* message;
        const char* signature;
    };
    // The messages are 0, 1 and 2 bytes long, so the empty message is covered too.
    const Case cases[] = {
        {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e3970"
         "1cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613"
         "d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
        {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760"
         "984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    };
    for (const Case& c : cases) {
        const auto key = parse_ticket_key(c.key);
        ASSERT_TRUE(key) << c.key;
        const auto message = from_hex(c.message);
        auto signature = from_hex(c.signature);
        EXPECT_TRUE(verify_ed25519(*key, message, signature)) << c.key;
        // One flipped bit in the first half of the signature, with key and message unchanged, must
        // be enough to fail.
        signature[10] ^= 1;
        EXPECT_FALSE(verify_ed25519(*key, message, signature)) << c.key;
    }
}

TEST(Tickets, EveryLayoutDecodes) {
    TicketIssuer issuer;
    // The key is new on each run, so this also shows that a generated key passes the text and
    // curve-point checks.
    ASSERT_TRUE(parse_ticket_key(issuer.key_hex()));
    const TicketClaims full = sample_claims();
    // Each step drops one more trailing field, and the resets below add up: at 14 fields the extra
    // value, the packed look and the user id are all gone.
    for (int fields = 17; fields >= 11; --fields) {
        TicketClaims want = full;
        if (fields < 17) want.extra_value.reset();
        // sample_claims sets no packed_look, so the 16-field layout carries only the tag of an
        // absent value here.
        if (fields < 16) want.packed_look.reset();
        if (fields < 15) want.user_id.reset();
        if (fields < 14) want.look.look_text4.reset();
        if (fields < 13) want.avatar_byte = 0;
        // This replaces the whole look, including the palette and style bytes that the 11-field
        // layout does not carry.
        if (fields < 12) want.look = TicketLook{};
        // The payload does not carry these bytes; they are derived from the look, so they are
        // computed after the resets above.
        want.look.bytes = ticket_look_bytes(want.look.palette_a, want.look.style_b, want.packed_look);
        const auto got = decode_join_ticket(issuer.public_key(),
                                            issuer.ticket(claims_payload(full, fields)));
        ASSERT_TRUE(got) << fields << " fields";
        EXPECT_EQ(*got, want) << fields << " fields";
    }
}

TEST(Tickets, RolesAndTheDefaultLook) {
    TicketIssuer issuer;
    const TicketClaims claims = sample_claims();
    struct Case {
        std::string word;
        int role;  // -1: malformed
    };
    // The role word is matched exactly: "Mod" and the empty word make a correctly signed ticket
    // malformed.
    const Case cases[] = {{"player", 0}, {"mod", 1}, {"owner", 2}, {"Mod", -1}, {"", -1}};
    for (const Case& c : cases) {
        const auto got =
            decode_join_ticket(issuer.public_key(), issuer.ticket(claims_payload(claims, 17, c.word)));
        if (c.role < 0) {
            EXPECT_EQ(got, std::unexpected(TicketError::Malformed)) << c.word;
        } else {
            ASSERT_TRUE(got) << c.word;
            EXPECT_EQ(got->role, c.role);
        }
    }
    const auto old = decode_join_ticket(issuer.public_key(), issuer.ticket(claims_payload(claims, 11)));
    ASSERT_TRUE(old);
    // An 11-field ticket has no look, and its bytes equal those of palette 7 and style 0 in the
    // first row of LookBytes.
    EXPECT_EQ(old->look.bytes, (std::array<std::uint8_t, 9>{0, 0, 0, 0, 2, 7, 2, 15, 7}));
}

TEST(Tickets, MalformedAndUnsignedForms) {
    TicketIssuer issuer;
    TicketIssuer other;
    const auto payload = claims_payload(sample_claims());
    const auto signature = issuer.sign(payload);
    auto appended = ticket_bytes(payload, signature);
    // This byte lies outside the signed payload, after the ticket's two byte strings, and makes
    // the ticket malformed; the bytes of tail lie inside the payload and are accepted.
    appended.push_back(0);
    auto short_sig = signature;
    short_sig.pop_back();
    auto long_sig = signature;
    long_sig.push_back(0);
    auto bad_sig = signature;
    // The length stays 64, so the form is right and the error is NotSigned, unlike the signatures
    // of 63 and 65 bytes.
    bad_sig[0] ^= 0x40;
    auto tail = payload;
    tail.push_back(0xFF);
    tail.push_back(0xFF);
    // A payload cut inside field 11 fits no layout.
    const std::vector<std::uint8_t> cut(payload.begin(), payload.begin() + 60);
    // A text of invalid UTF-8 as the handle.
    TicketClaims bad_text = sample_claims();
    // 0xC3 opens a two-byte character, but "(" cannot continue one.
    bad_text.handle = "\xC3(";
    // An option tag of 2 where field 14 begins: the 13-field layout decodes.
    auto tag2 = claims_payload(sample_claims(), 13);
    // An option tag is 0 or 1, so 2 cannot start a fourteenth field and is left as an ignored
    // trailing byte.
    tag2.push_back(2);

    EXPECT_TRUE(decode_join_ticket(issuer.public_key(), issuer.ticket(tail)))
        << "bytes after the last field are ignored";
    const auto tag_fallback = decode_join_ticket(issuer.public_key(), issuer.ticket(tag2));
    ASSERT_TRUE(tag_fallback);
    // sample_claims sets this text to "boots", but the 13-field layout does not write it, so it
    // must be absent.
    EXPECT_EQ(tag_fallback->look.look_text4, std::nullopt);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> ticket;
        TicketError want;
    };
    // The declared length in its row is 2^32 − 1 with two bytes behind it. Eleven bytes are too
    // many for a varint, as ten already hold 64 bits. The last two rows carry a good signature, so
    // their refusal comes from reading the payload.
    const Case cases[] = {
        {"empty", {}, TicketError::Malformed},
        {"one byte appended", appended, TicketError::Malformed},
        {"63-byte signature", ticket_bytes(payload, short_sig), TicketError::Malformed},
        {"65-byte signature", ticket_bytes(payload, long_sig), TicketError::Malformed},
        {"payload only", std::vector<std::uint8_t>(appended.begin(), appended.begin() + 2),
         TicketError::Malformed},
        {"declared length past the end", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 2}, TicketError::Malformed},
        {"varint of 11 bytes",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, TicketError::Malformed},
        {"signature flipped", ticket_bytes(payload, bad_sig), TicketError::NotSigned},
        {"another key", other.ticket(payload), TicketError::NotSigned},
        {"cut payload", issuer.ticket(cut), TicketError::Malformed},
        {"bad UTF-8", issuer.ticket(claims_payload(bad_text)), TicketError::Malformed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_join_ticket(issuer.public_key(), c.ticket), std::unexpected(c.want))
            << c.what;
    }
}

TEST(Tickets, HugeDeclaredCountsStayWithinTheData) {
    TicketIssuer issuer;
    TicketClaims claims = sample_claims();
    // With 11 fields the friends list comes last, so it can be cut off the end: one byte for the
    // count and one for the friend 9.
    auto payload = claims_payload(claims, 11);
    // Replace the friends list (count 1, one i64) by a count of 2^60 and nothing after it.
    payload.erase(payload.end() - 2, payload.end());
    // Each byte carries seven bits, lowest first, so the final 0x10 is shifted by 56 bits: 16 ×
    // 2^56 = 2^60.
    const std::uint8_t huge[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x10};
    payload.insert(payload.end(), std::begin(huge), std::end(huge));
    // The signature is valid, so the refusal comes from the count; reserving room for that many
    // entries before reading them could not succeed.
    EXPECT_EQ(decode_join_ticket(issuer.public_key(), issuer.ticket(payload)),
              std::unexpected(TicketError::Malformed));
}

TEST(Tickets, LookBytes) {
    using Bytes = std::array<std::uint8_t, 9>;
    using Packed = std::optional<std::array<std::uint8_t, 7>>;
    // In the result, position 3 is the style and position 5 the palette. The last three follow
    // from the palette unless packed replaces them.
    struct Case {
        std::uint8_t a;
        std::uint8_t b;
        Packed packed;
        Bytes want;
    };
    // Style 5 is kept, while 6 and 9 become 0. Palettes 15, 16, 23 and 31 have values of their own
    // at the end; 0, 7, 32 and 200 get 2, 15 and the palette itself. In the full override, packed
    // bytes 0, 1 and 3 go to positions 6, 7 and 8, byte 2 to position 4, and bytes 4, 5 and 6 to
    // positions 0, 2 and 1.
    const Case cases[] = {
        {7, 0, std::nullopt, {0, 0, 0, 0, 2, 7, 2, 15, 7}},
        {0, 5, std::nullopt, {0, 0, 0, 5, 2, 0, 2, 15, 0}},
        {15, 6, std::nullopt, {0, 0, 0, 0, 2, 15, 6, 8, 15}},
        {16, 1, std::nullopt, {0, 0, 0, 1, 2, 16, 8, 15, 29}},
        {23, 1, std::nullopt, {0, 0, 0, 1, 2, 23, 14, 15, 24}},
        {31, 0, std::nullopt, {0, 0, 0, 0, 2, 31, 12, 15, 31}},
        {32, 0, std::nullopt, {0, 0, 0, 0, 2, 32, 2, 15, 32}},
        {200, 9, std::nullopt, {0, 0, 0, 0, 2, 200, 2, 15, 200}},
        // Every override in range.
        {7, 3, std::array<std::uint8_t, 7>{40, 41, 5, 42, 2, 4, 1}, {2, 1, 4, 3, 5, 7, 40, 41, 42}},
        // Ranged overrides out of range keep the derived values; L6, L7, L8 always taken.
        {7, 3, std::array<std::uint8_t, 7>{0, 0, 6, 0, 3, 5, 3}, {0, 0, 0, 3, 2, 7, 0, 0, 0}},
    };
    // The casts make the failure text show numbers, since a uint8_t would be printed as a
    // character.
    for (const Case& c : cases) {
        EXPECT_EQ(ticket_look_bytes(c.a, c.b, c.packed), c.want) << int(c.a) << " " << int(c.b);
    }
}

}  // namespace
}  // namespace morva::moderation
