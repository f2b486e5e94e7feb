#pragma once
// The host bot's phrase pools (one per occasion, ranked, each with its lifetime, extra spacing
// and fixed phrases), the SplitMix64 stream it draws from, and the decks that hand out each
// pool's phrases in shuffled order without repeating one across a reshuffle.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace morva::zib {

/// The pools in rank order: a lower rank wins when several lines are due.
enum class Pool : std::uint8_t { Mentioned, Welcome, Win, Finish, Checkpoint, Respawn, Invite };

inline constexpr std::size_t pool_count = 7;

/// A pool's fixed data: how long after its due time a line may still be said, the spacing
/// between two of its lines on top of the general gap (0 for none), and its phrases.
struct PoolInfo {
    std::uint32_t lifetime_secs = 0;
    std::uint32_t spacing_secs = 0;
    std::span<const std::string_view> phrases;
};

const PoolInfo& pool_info(Pool pool);

/// One SplitMix64 output; the state moves on.
std::uint64_t split_mix64(std::uint64_t& state);

/// One pool's shuffle: the phrase indexes in their current order and the next to use.
struct Deck {
    std::vector<std::uint32_t> order;
    std::uint32_t size = 0;
    std::uint32_t next = 0;
    bool operator==(const Deck&) const = default;
};

/// A new order by Fisher and Yates from the last position down; when the deck had an order
/// before, its last phrase never comes first in the new one.
void reshuffle(Deck& deck, std::uint64_t& rng);

/// The next phrase index, reshuffling when the order is used up.
std::uint32_t draw_phrase(Deck& deck, std::uint64_t& rng);

}  // namespace morva::zib
