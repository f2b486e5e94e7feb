#pragma once
// What publishing a draft over the live game will do to the players' saved adventures: the
// differences reconciliation will repair, one note each, grouped maps, heroes, items.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-rpg/adventure/adventure.h"

namespace morva::rpg {

/// What a package offers to saved adventures.
struct SaveShape {
    std::vector<MapShape> maps;
    std::vector<std::string> heroes;
    std::vector<std::string> items;
    std::uint32_t save_version = 0;
};

/// One consequence of publishing.
struct ImpactNote {
    enum class Kind : std::uint8_t {
        SaveVersionChanged,
        MapGone,
        TilesBlocked,
        EventGone,
        HeroGone,
        ItemGone
    };
    Kind kind = Kind::SaveVersionChanged;
    /// The map, hero or item id; for EventGone and TilesBlocked the map id.
    std::string id;
    /// EventGone: the event id.
    std::string event;
    /// TilesBlocked: how many open tiles will be blocked.
    std::uint64_t count = 0;
    bool operator==(const ImpactNote&) const = default;
};

/// The notes in order; empty when publishing changes nothing for saved adventures.
std::vector<ImpactNote> publish_impact(const SaveShape& live, const SaveShape& draft);

/// The note's sentence for the creator.
std::string impact_note_text(const ImpactNote& note);

/// The ids of `old_list` that `new_list` lacks, in old order (twice when held twice).
std::vector<std::string> missing_ids(const std::vector<std::string>& old_list,
                                     const std::vector<std::string>& new_list);

}  // namespace morva::rpg
