#pragma once
// The platform's Ed25519 public key: reading its hexadecimal text, checking that its 32 bytes
// name a point of the curve, and verifying signatures made with it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace morva::moderation {

/// A 32-byte Ed25519 public key that decompresses to a point of the curve.
struct TicketKey {
    std::array<std::uint8_t, 32> bytes{};
    bool operator==(const TicketKey&) const = default;
};

/// Whether the 32 bytes are the encoding of a curve point: y below the field prime, (y² − 1) /
/// (d·y² + 1) a square, and no sign bit on x = 0.
bool is_ed25519_point(std::span<const std::uint8_t, 32> bytes);

/// The `--ticket-key` text: white space at either end trimmed, then exactly 64 hexadecimal
/// digits (either case) naming a point; none otherwise.
std::optional<TicketKey> parse_ticket_key(std::string_view text);

/// Whether `signature` (64 bytes) is the key's Ed25519 signature of `message`.
bool verify_ed25519(const TicketKey& key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t> signature);

}  // namespace morva::moderation
