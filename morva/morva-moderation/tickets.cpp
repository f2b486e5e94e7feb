/*
 * Turns a signed join ticket into claims. decode_join_ticket splits the ticket into payload and
 * signature, verifies the signature, and only then has decode_ticket_claims try the payload
 * against each known layout, newest first. The look bytes are worked out last, from the fields
 * that were decoded. Expiry and server id are handed back as read and are not compared with
 * anything here.
 */
#include "morva/morva-moderation/tickets.h"

#include "lib/binser/reader.h"

namespace morva::moderation {

namespace {

// Fields of the longest layout; the older layouts end after field 16 down to 11.
constexpr int newest_layout = 17;
// A layout is named by its field count. The whole first look group, five reads, counts as field
// 12.
constexpr int oldest_layout = 11;

constexpr std::array<std::uint8_t, 32> low_palette_l6 = {2, 8, 9, 10, 14, 1, 12, 2, 1, 3, 2,
                                                         5, 14, 4, 0, 6, 8, 4, 0, 9, 2, 6,
                                                         1, 14, 0, 2, 7, 4, 8, 5, 9, 12};
// Covers values 16 to 23 only, so it is indexed with the value minus 16.
constexpr std::array<std::uint8_t, 8> mid_palette_l8 = {29, 27, 26, 25, 24, 24, 24, 24};

// An absent text and a failed read both give nullopt; the check of r.ok() at the end of
// decode_layout tells them apart.
std::optional<std::string> optional_text(binser::Reader& r) {
    if (!r.option_tag() || !r.ok()) return std::nullopt;
    return r.string();
}

std::vector<std::int64_t> i64_list(binser::Reader& r) {
    return binser::read_list<std::int64_t>(r, [](binser::Reader& inner) { return inner.i64(); });
}

template <std::size_t N>
std::array<std::uint8_t, N> raw_bytes(binser::Reader& r) {
    std::array<std::uint8_t, N> out{};
    const auto taken = r.take(N);
    // After a failed take the view may not hold N bytes, so the array is left zeroed.
    if (r.ok()) std::copy(taken.begin(), taken.end(), out.begin());
    return out;
}

std::optional<std::uint8_t> role_byte(std::string_view word) {
    if (word == "player") return 0;
    if (word == "mod") return 1;
    if (word == "owner") return 2;
    return std::nullopt;
}

// The payload read as the layout of that many fields; none on any fault.
std::optional<TicketClaims> decode_layout(std::span<const std::uint8_t> payload, int fields) {
    // Reads are not checked one by one: a fault shows in r.ok(), which is tested once after the
    // last field. The order of the reads is the wire format and must not change.
    binser::Reader r(payload);
    TicketClaims c;
    c.account_id = r.i64();
    c.handle = r.string();
    c.shown_name = r.string();
    c.age_band = r.string();
    c.aux_text = r.string();
    c.aux_bytes = raw_bytes<32>(r);
    c.server_id = r.string();
    const std::string role = r.string();
    c.expires = r.i64();
    c.blocked = i64_list(r);
    c.friends = i64_list(r);
    if (fields >= 12) {
        c.look.palette_a = r.u8();
        c.look.style_b = r.u8();
        c.look.look_text1 = optional_text(r);
        c.look.look_text2 = optional_text(r);
        c.look.look_text3 = optional_text(r);
    }
    if (fields >= 13) c.avatar_byte = r.u8();
    if (fields >= 14) c.look.look_text4 = optional_text(r);
    // The second r.ok() keeps a tag that could not be read from counting as present.
    if (fields >= 15 && r.option_tag() && r.ok()) c.user_id = r.u64();
    if (fields >= 16 && r.option_tag() && r.ok()) c.packed_look = raw_bytes<7>(r);
    if (fields >= 17 && r.option_tag() && r.ok()) c.extra_value = r.i64();
    if (!r.ok()) return std::nullopt;
    // An unknown role word rejects the layout instead of falling back to a default role.
    const auto byte = role_byte(role);
    if (!byte) return std::nullopt;
    c.role = *byte;
    return c;
}

}  // namespace

// Builds nine look bytes from two values, then lets the packed bytes override some. With a = 18, b
// = 3 and nothing packed, the result is {0, 0, 0, 3, 2, 18, 0, 15, 26}: 0 comes from index 18 of
// the low table and 26 from index 2 of the mid table.
std::array<std::uint8_t, 9> ticket_look_bytes(
    std::uint8_t a, std::uint8_t b, const std::optional<std::array<std::uint8_t, 7>>& packed) {
    std::array<std::uint8_t, 9> l{};
    l[4] = 2;
    l[5] = a;
    l[3] = b <= 5 ? b : 0;
    if (a <= 31) {
        l[6] = low_palette_l6[a];
        l[7] = a == 15 ? 8 : 15;
    } else {
        l[6] = 2;
        l[7] = 15;
    }
    l[8] = a >= 16 && a <= 23 ? mid_palette_l8[a - 16] : a;
    // Three packed bytes are copied as they are; the other four count only within their limits,
    // otherwise the value set above stays. Packed {5, 6, 9, 7, 1, 2, 3} leaves l[4] at 2, since 9
    // is not below 6, and l[1] at 0. Positions 3 and 5 are never overridden.
    if (packed) {
        const auto& p = *packed;
        l[6] = p[0];
        l[7] = p[1];
        l[8] = p[3];
        if (p[2] < 6) l[4] = p[2];
        if (p[4] < 3) l[0] = p[4];
        if (p[5] < 5) l[2] = p[5];
        if (p[6] < 3) l[1] = p[6];
    }
    return l;
}

std::optional<TicketClaims> decode_ticket_claims(std::span<const std::uint8_t> payload) {
    // Newest first matters: decode_layout does not look past its last field, so trying the
    // shortest layout first would accept a longer payload and drop its later fields.
    for (int fields = newest_layout; fields >= oldest_layout; --fields) {
        auto claims = decode_layout(payload, fields);
        if (!claims) continue;
        claims->look.bytes =
            ticket_look_bytes(claims->look.palette_a, claims->look.style_b, claims->packed_look);
        return claims;
    }
    return std::nullopt;
}

std::expected<TicketClaims, TicketError> decode_join_ticket(const TicketKey& key,
                                                            std::span<const std::uint8_t> ticket) {
    binser::Reader r(ticket);
    const auto payload = r.bytes_view();
    const auto signature = r.bytes_view();
    // Bytes after the signature make the ticket malformed, so nothing unsigned can trail behind
    // it.
    if (!r.ok() || !r.rest().empty() || signature.size() != 64) {
        return std::unexpected(TicketError::Malformed);
    }
    // The signature covers the payload bytes exactly as received, and no claim is parsed before it
    // holds.
    if (!verify_ed25519(key, payload, signature)) return std::unexpected(TicketError::NotSigned);
    auto claims = decode_ticket_claims(payload);
    if (!claims) return std::unexpected(TicketError::Malformed);
    return std::move(*claims);
}

}  // namespace morva::moderation
