#pragma once
// Join tickets: the platform-signed record of who a player is (account, names, age band, role,
// friends, blocked accounts, avatar look) and for which server until when. `decode_join_ticket`
// checks the signature and reads the claims, falling back through the older, shorter layouts.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-moderation/ticket_key.h"

namespace morva::moderation {

/// A ticket's avatar look: the two wire bytes, four optional texts and the nine look bytes
/// derived from them (and from `packed_look` when the ticket has it).
struct TicketLook {
    std::uint8_t palette_a = 7;
    std::uint8_t style_b = 0;
    std::optional<std::string> look_text1;
    std::optional<std::string> look_text2;
    std::optional<std::string> look_text3;
    std::optional<std::string> look_text4;
    std::array<std::uint8_t, 9> bytes{};
    bool operator==(const TicketLook&) const = default;
};

/// The identity a join ticket carries, fields in wire order.
struct TicketClaims {
    std::int64_t account_id = 0;
    std::string handle;
    std::string shown_name;
    /// "adult", "guest" or another word.
    std::string age_band;
    std::string aux_text;
    std::array<std::uint8_t, 32> aux_bytes{};
    std::string server_id;
    /// 0 "player", 1 "mod", 2 "owner".
    std::uint8_t role = 0;
    /// Whole seconds since 1970-01-01 UTC.
    std::int64_t expires = 0;
    std::vector<std::int64_t> blocked;
    std::vector<std::int64_t> friends;
    TicketLook look;
    std::uint8_t avatar_byte = 0;
    std::optional<std::uint64_t> user_id;
    std::optional<std::array<std::uint8_t, 7>> packed_look;
    std::optional<std::int64_t> extra_value;
    bool operator==(const TicketClaims&) const = default;
};

/// Why a ticket was refused: its bytes form no ticket ("malformed ticket"), or the signature
/// does not verify ("ticket not signed by the platform").
enum class TicketError : std::uint8_t { Malformed, NotSigned };

/// The nine look bytes of the two wire bytes, then the overrides of `packed_look`.
std::array<std::uint8_t, 9> ticket_look_bytes(std::uint8_t palette_a, std::uint8_t style_b,
                                              const std::optional<std::array<std::uint8_t, 7>>& packed);

/// The claims of a payload: the first of the layouts from 17 fields down to 11 that decodes
/// (bytes after its last field ignored), with a known role word; none otherwise.
std::optional<TicketClaims> decode_ticket_claims(std::span<const std::uint8_t> payload);

/// The ticket's claims when its signature verifies with the key and its payload decodes.
std::expected<TicketClaims, TicketError> decode_join_ticket(const TicketKey& key,
                                                            std::span<const std::uint8_t> ticket);

}  // namespace morva::moderation
