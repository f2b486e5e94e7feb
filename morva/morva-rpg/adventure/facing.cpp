/*
 * Converts facings between words and numbers by their place in two tables. The order of each table
 * is its numbering, so reordering one would change what stored numbers mean.
 */
#include "morva/morva-rpg/adventure/facing.h"

#include <array>

namespace morva::rpg {
namespace {

constexpr std::array<std::string_view, 4> walking_words{"down", "up", "left", "right"};
constexpr std::array<std::string_view, 4> saved_words{"up", "down", "left", "right"};

}  // namespace

std::optional<std::uint8_t> facing_from_word(std::string_view word) {
    for (std::uint8_t i = 0; i < walking_words.size(); ++i) {
        if (walking_words[i] == word) return i;
    }
    return std::nullopt;
}

std::optional<Facing> saved_facing_from_word(std::string_view word) {
    for (std::uint8_t i = 0; i < saved_words.size(); ++i) {
        if (saved_words[i] == word) return static_cast<Facing>(i);
    }
    return std::nullopt;
}

std::string_view facing_word(Facing facing) {
    const auto i = static_cast<std::size_t>(facing);
    // A value outside the four enumerators reads as "down".
    return i < saved_words.size() ? saved_words[i] : "down";
}

std::optional<Facing> facing_of_walking(std::uint8_t walking) {
    if (walking >= walking_words.size()) return std::nullopt;
    // Walking 0 is "down", found at 1 in the saved table, so the result is Facing::Down; a plain
    // cast would give Up.
    return saved_facing_from_word(walking_words[walking]);
}

}  // namespace morva::rpg
