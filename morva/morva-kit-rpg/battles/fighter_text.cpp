/*
 * Converts between a fighter reference and its text form "side:slot". Reading is strict about the
 * side and the digits but lenient about a leading plus, leading zeros and very large slots, so a
 * text may come back in a shorter form.
 */
#include "morva/morva-kit-rpg/battles/fighter_text.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace morva::kit_rpg {

namespace {

// Decimal digits with at most a leading "+", fitting 64 unsigned bits.
std::optional<std::uint64_t> read_slot(std::string_view text) {
    // One plus is removed; a second one fails the digit test below.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. With n at 1844674407370955161 a digit 5 passes
        // and gives the largest 64-bit value, while a digit 6 lowers the limit to
        // 1844674407370955160 and is refused.
        if (n > (most - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

}  // namespace

std::expected<rpg::FighterRef, std::string> parse_fighter(std::span<const schema::Value> args,
                                                          std::size_t index) {
    const std::string* given = index < args.size() ? args[index].as_str() : nullptr;
    const std::string text = given ? *given : std::string();
    const auto refused = [&] {
        return std::unexpected(fmt::format("\"{}\" is not a fighter like \"enemy:0\"", text));
    };
    // Splits at the first colon, so "hero:1:2" leaves "1:2" as the slot, which is refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return refused();
    const std::string_view side = std::string_view(text).substr(0, colon);
    const auto slot = read_slot(std::string_view(text).substr(colon + 1));
    if (!slot) return refused();
    rpg::FighterRef ref;
    if (side == "hero") {
        ref.side = rpg::Side::Hero;
    } else if (side == "enemy") {
        ref.side = rpg::Side::Enemy;
    } else {
        return refused();
    }
    // Clamped instead of cut to its low bits: 4294967296 would otherwise turn into slot 0, a
    // fighter that may well exist.
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    ref.slot = static_cast<std::uint32_t>(*slot < most ? *slot : most);
    return ref;
}

std::string fighter_text(rpg::FighterRef ref) {
    return fmt::format("{}:{}", ref.side == rpg::Side::Hero ? "hero" : "enemy", ref.slot);
}

}  // namespace morva::kit_rpg
