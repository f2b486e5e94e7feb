#pragma once
// A player's pets as the save keeps them: `pets.collection` (entries joined by ",", each
// "id.kind.level.xp.shiny") and `pets.equipped` (ids joined by ","). An entry that does not read
// is kept as its text and written back, so a save never loses what this build cannot read.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morva::blocks {

/// The largest pet id; a saved entry with a larger id does not read.
inline constexpr std::int64_t most_pet_id = 2147483647;

/// One pet of a player's collection.
struct OwnedPet {
    /// 1 to `most_pet_id`; unique within the owner's collection.
    std::int64_t id = 1;
    /// The `[[pets]]` row id.
    std::string kind;
    /// At least 1.
    std::int64_t level = 1;
    /// At least 0.
    std::int64_t xp = 0;
    bool shiny = false;
    bool operator==(const OwnedPet&) const = default;
};

/// A collection text read: the entries that read, in text order, and the pieces that did not.
struct SavedPetText {
    std::vector<OwnedPet> entries;
    std::vector<std::string> unread;
};

/// Reads a `pets.collection` text.
SavedPetText read_pet_collection(std::string_view text);

/// The entries of a `pets.collection` text that read, in text order.
std::vector<OwnedPet> collection_entries(std::string_view text);

/// Appends one entry's text ("id.kind.level.xp.shiny") to a collection text, after a "," when
/// the text holds some; the room `out` has is used first.
void append_pet_entry(std::string& out, std::int64_t id, std::string_view kind, std::int64_t level,
                      std::int64_t xp, bool shiny);

/// The collection text of the entries, followed by the pieces kept unread (empty ones left out).
std::string pet_collection_text(std::span<const OwnedPet> entries,
                                std::span<const std::string> unread = {});

/// The ids of a `pets.equipped` text that read, in text order.
std::vector<std::int64_t> equipped_ids(std::string_view text);

/// Copies of the entries whose id is in the list, in collection order.
std::vector<OwnedPet> entries_with_ids(std::span<const OwnedPet> entries,
                                       std::span<const std::int64_t> ids);

/// A decimal 64-bit signed integer with an optional leading sign and nothing else; none past
/// the 64-bit range.
std::optional<std::int64_t> read_whole(std::string_view text);

}  // namespace morva::blocks
