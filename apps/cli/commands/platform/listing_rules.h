#pragma once
// The platform's rules for a game's listing: its tags and its description.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// The kind of problem a listing check finds; shown by its variant name.
enum class ListingProblem : std::uint8_t { Length, Characters, Dashes, TooMany, Range };

/// The variant's name ("Length", "TooMany" …).
std::string_view listing_problem_name(ListingProblem problem);

/// Most tags a game keeps.
inline constexpr std::size_t max_listing_tags = 8;
/// Most characters (code points) in a description, counted before trimming.
inline constexpr std::size_t max_description_chars = 2000;

/// Trims and lower-cases each tag, checks its length (2 to 20 bytes) and characters (a-z, 0-9,
/// "-"), drops repeats and allows at most eight; the first failing tag ends the check.
std::expected<std::vector<std::string>, ListingProblem> normalize_listing_tags(
    const std::vector<std::string>& tags);

/// Checks the description's length (at most 2000 characters as given) and trims it.
std::expected<std::string, ListingProblem> normalize_listing_description(std::string_view text);

}  // namespace cli
