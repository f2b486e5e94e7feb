/*
 * Translates the block's numeric indices into the names sent to the platform and assembles a
 * board's definition from them. The position of a name in its table is its index, so reordering a
 * table changes what existing boards mean.
 */
#include "dravo/dravo-server/leaderboards/board_job.h"

#include <array>

namespace dravo::server {
namespace {

constexpr std::array<std::string_view, 3> k_periods{"all", "daily", "weekly"};
constexpr std::array<std::string_view, 3> k_scopes{"top", "around", "friends"};
constexpr std::array<std::string_view, 2> k_orders{"asc", "desc"};
constexpr std::array<std::string_view, 3> k_keeps{"best", "latest", "sum"};

/// The name of `index`; an index the block never gives reads as the first name.
template <std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, std::uint8_t index) {
    // With the two names of k_orders, index 1 gives "desc" and index 2 falls back to "asc".
    return index < N ? names[index] : names[0];
}

}  // namespace

std::string_view period_name(std::uint8_t period) { return name_of(k_periods, period); }
std::string_view scope_name(std::uint8_t scope) { return name_of(k_scopes, scope); }

platform_api::BoardDefinition board_definition(const morva::blocks::BoardSpec& board) {
    platform_api::BoardDefinition definition;
    definition.id = board.id;
    definition.order = std::string(name_of(k_orders, board.order));
    definition.keep = std::string(name_of(k_keeps, board.keep));
    for (const std::uint8_t period : board.periods) {
        // Keeps the block's order and any duplicates: periods 2, 0 become "weekly", "all".
        definition.periods.emplace_back(period_name(period));
    }
    return definition;
}

}  // namespace dravo::server
