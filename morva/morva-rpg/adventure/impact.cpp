/*
 * Compares a live game with a draft and turns each loss that saved adventures would feel into a
 * note, and each note into a sentence. The comparison walks the live side only, so maps, events,
 * heroes and items that the draft adds give no note.
 */
#include "morva/morva-rpg/adventure/impact.h"

#include <fmt/format.h>

#include <algorithm>

namespace morva::rpg {
namespace {

std::uint8_t byte_at(const MapShape& m, std::int32_t x, std::int32_t y) {
    // The coordinates are not checked, so the caller must keep them inside the map; an x equal to
    // the width would read the next row. A missing byte counts as solid.
    const std::size_t i = static_cast<std::size_t>(x) +
                          static_cast<std::size_t>(m.width) * static_cast<std::size_t>(y);
    return i < m.walkable.size() ? m.walkable[i] : 0;
}

/// Tiles open on the live map that the draft blocks or no longer has.
std::uint64_t blocked_tiles(const MapShape& live, const MapShape& draft) {
    // With every tile open, a live map of 3 by 2 against a draft of 2 by 1 gives 4: one tile cut
    // from the first row and the whole second row of three.
    std::uint64_t count = 0;
    for (std::int32_t y = 0; y < live.height; ++y) {
        for (std::int32_t x = 0; x < live.width; ++x) {
            const std::uint8_t was = byte_at(live, x, y);
            if (y >= draft.height) {
                // The draft has no such row, and as `was` is 1 for open and 0 for solid, adding it
                // counts the open tiles.
                count += was;
            } else if (was == 1 && (x >= draft.width || byte_at(draft, x, y) == 0)) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

std::vector<std::string> missing_ids(const std::vector<std::string>& old_list,
                                     const std::vector<std::string>& new_list) {
    std::vector<std::string> out;
    for (const std::string& id : old_list) {
        if (std::find(new_list.begin(), new_list.end(), id) == new_list.end()) out.push_back(id);
    }
    return out;
}

std::vector<ImpactNote> publish_impact(const SaveShape& live, const SaveShape& draft) {
    using K = ImpactNote::Kind;
    std::vector<ImpactNote> notes;
    // A new save version makes reconciliation discard the old adventure entirely, so no other
    // difference matters.
    if (live.save_version != draft.save_version) return {ImpactNote{K::SaveVersionChanged}};
    for (const MapShape& map : live.maps) {
        auto found = std::find_if(draft.maps.begin(), draft.maps.end(),
                                  [&](const MapShape& d) { return d.id == map.id; });
        if (found == draft.maps.end()) {
            notes.push_back(ImpactNote{K::MapGone, map.id});
            // A gone map gets this one note; its tiles and events are not listed as well.
            continue;
        }
        if (map.width > 0 && map.height > 0) {
            if (const std::uint64_t n = blocked_tiles(map, *found)) {
                notes.push_back(ImpactNote{K::TilesBlocked, map.id, {}, n});
            }
        }
        for (const std::string& event : missing_ids(map.events, found->events)) {
            notes.push_back(ImpactNote{K::EventGone, map.id, event});
        }
    }
    // The loop keeps the returned temporary list alive until it ends, so moving the ids out of it
    // is allowed and leaves `live` untouched.
    for (std::string& hero : missing_ids(live.heroes, draft.heroes)) {
        notes.push_back(ImpactNote{K::HeroGone, std::move(hero)});
    }
    for (std::string& item : missing_ids(live.items, draft.items)) {
        notes.push_back(ImpactNote{K::ItemGone, std::move(item)});
    }
    return notes;
}

std::string impact_note_text(const ImpactNote& note) {
    using K = ImpactNote::Kind;
    switch (note.kind) {
        case K::SaveVersionChanged:
            return "Every player's adventure starts over (save_version changed).";
        case K::MapGone:
            return fmt::format("Map {} is gone: players saved there go to their inn or the start.",
                               note.id);
        case K::TilesBlocked:
            return fmt::format(
                "{} tiles of map {} are now blocked: players saved on them go to their inn or "
                "the start.",
                note.count, note.id);
        case K::EventGone:
            return fmt::format(
                "Event {} on map {} is gone: whether players had opened or used it is forgotten.",
                note.event, note.id);
        case K::HeroGone:
            return fmt::format(
                "Hero {} is gone: they leave every party, and their gear goes to the bag.",
                note.id);
        case K::ItemGone:
            return fmt::format("Item {} is gone from every bag and every hero.", note.id);
    }
    // Reached only when the kind holds none of the enumerators.
    return {};
}

}  // namespace morva::rpg
