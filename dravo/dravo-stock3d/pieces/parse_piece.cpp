/*
 * Parses one collider piece text: a letter, then lengths in whole millimetres, which are stored as
 * metres. The lengths are all converted first, then the letter and their count decide between a
 * box and a hull.
 */
#include "dravo/dravo-stock3d/pieces/parse_piece.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>

#include "dravo/dravo-stock3d/words.h"

namespace dravo::stock3d {

namespace {

// A signed 64-bit whole number: an optional sign, then decimal digits only.
std::optional<std::int64_t> whole_millimetres(std::string_view word) {
    bool negative = false;
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (word.empty()) return std::nullopt;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Read the digits as a negative number so that the least 64-bit value fits.
    std::uint64_t magnitude = 0;
    // The characters are known to be digits, so what can fail here is a value too large for 64
    // unsigned bits.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude);
    if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    constexpr std::uint64_t most = static_cast<std::uint64_t>(INT64_MAX);
    if (negative) {
        if (magnitude > most + 1) return std::nullopt;
        // The least value is returned directly because its magnitude, one above INT64_MAX, has no
        // positive signed form to negate.
        return magnitude == most + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > most) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

float metres(std::int64_t millimetres) { return static_cast<float>(millimetres) / 1000.0f; }

}  // namespace

std::expected<ColliderPiece, std::string> parse_piece(std::string_view text,
                                                      std::string_view model_id) {
    const std::vector<std::string_view> words = split_words(text);
    std::vector<float> lengths;
    // Without the empty case, 0 - 1 would wrap round to a huge size.
    lengths.reserve(words.empty() ? 0 : words.size() - 1);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto mm = whole_millimetres(words[i]);
        if (!mm) {
            // Comes before the letter is looked at, so "x 1.5" is reported for its length, not its
            // letter.
            return std::unexpected(
                fmt::format("model {}: piece {}: lengths are whole millimetres", model_id, text));
        }
        lengths.push_back(metres(*mm));
    }
    const std::string_view letter = words.empty() ? std::string_view() : words[0];
    // The centre comes first, then the half extents: "b 0 0 0 500 500 500" is a one-metre cube
    // about the origin.
    if (letter == "b" && lengths.size() == 6) {
        return BoxPiece{{lengths[0], lengths[1], lengths[2]}, {lengths[3], lengths[4], lengths[5]}};
    }
    // Twelve lengths are four points of three; 13 lengths fail the division by 3, so the loop
    // below never reads past the end.
    if (letter == "h" && lengths.size() >= 12 && lengths.size() % 3 == 0) {
        HullPiece hull;
        hull.points.reserve(lengths.size() / 3);
        for (std::size_t i = 0; i < lengths.size(); i += 3) {
            hull.points.push_back({lengths[i], lengths[i + 1], lengths[i + 2]});
        }
        return hull;
    }
    return std::unexpected(
        fmt::format("model {}: piece {} is neither `b` and 6 lengths nor `h` and 4 or more points",
                    model_id, text));
}

}  // namespace dravo::stock3d
