/*
 * Builds a fresh adventure and fits a saved one to the current game, dropping or replacing what
 * that game no longer has. The order of the repairs matters: the bag is cleaned before the gear of
 * departed heroes goes into it, and the inn is checked before the position, which may fall back to
 * it. A differing save_version skips the repairs and starts over.
 */
#include "morva/morva-rpg/adventure/adventure.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace morva::rpg {
namespace {

// The result points into `start.maps`, so it must not outlive that vector or a change to it; null
// means that the game has no such map.
const MapShape* shape_of(const AdventureStart& start, std::string_view id) {
    for (const MapShape& m : start.maps) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

/// Collects notes; an item gone is noted once however often it is found.
struct Notes {
    std::vector<ReconcileNote> list;

    void add(ReconcileNote::Kind kind, std::string id = {}, std::string event = {}) {
        list.push_back(ReconcileNote{kind, std::move(id), std::move(event)});
    }
    void item_gone(const std::string& id) {
        // The search covers the whole list, so an item missing from the bag and from two heroes'
        // gear still gives one note.
        const bool noted = std::any_of(list.begin(), list.end(), [&](const ReconcileNote& n) {
            return n.kind == ReconcileNote::Kind::ItemGone && n.id == id;
        });
        if (!noted) add(ReconcileNote::Kind::ItemGone, id);
    }
};

void add_to_bag(AdventureSave& save, const std::string& item) {
    for (auto& [id, count] : save.bag) {
        if (id == item) {
            // A count already at the largest value stays there, because one more would overflow.
            if (count < std::numeric_limits<std::int64_t>::max()) ++count;
            return;
        }
    }
    save.bag.emplace_back(item, 1);
}

}  // namespace

bool shape_walkable(const MapShape& shape, Tile tile) {
    // The bounds must be checked before the index is formed: in a map 5 wide, tile (5, 0) would
    // otherwise give index 5, which is tile (0, 1), and a negative coordinate would turn into a
    // huge unsigned number.
    if (tile.x < 0 || tile.y < 0 || tile.x >= shape.width || tile.y >= shape.height) return false;
    const std::size_t index =
        static_cast<std::size_t>(tile.x) +
        static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(tile.y);
    // A byte list shorter than width times height makes the tiles without a byte solid.
    return index < shape.walkable.size() && shape.walkable[index] != 0;
}

std::string reconcile_note_text(const ReconcileNote& note) {
    using K = ReconcileNote::Kind;
    switch (note.kind) {
        case K::NewAdventure:
            return "save_version changed: a new adventure";
        case K::MapGone:
            return fmt::format("map \"{}\" is gone: back to the inn or start", note.id);
        case K::TileBlocked:
            return "the saved tile is blocked: back to the inn or start";
        case K::InnGone:
            return "the inn's tile is gone: no inn";
        case K::HeroGone:
            return fmt::format("hero \"{}\" is gone from the party", note.id);
        case K::ItemGone:
            return fmt::format("item \"{}\" is gone from the bag", note.id);
        case K::EventGone:
            return fmt::format("event \"{}\" on \"{}\" is gone", note.event, note.id);
        case K::StartParty:
            return "no hero was left: the start party";
    }
    return {};
}

AdventureSave new_adventure(const RpgDatabase& db, const AdventureStart& start) {
    // The bag, coins, flags, variables, self switches and inn keep their empty defaults.
    AdventureSave save;
    save.save_version = start.save_version;
    save.map = start.start_map;
    save.tile = start.start_tile;
    save.facing = start.start_facing;
    for (const std::string& hero : start.start_party) {
        // A start party never holds more than the largest party limit; failures are skipped.
        (void)check_recruit(save.party, hero, db, 4);
    }
    return save;
}

std::pair<AdventureSave, std::vector<ReconcileNote>> reconcile_adventure(
    AdventureSave saved, const RpgDatabase& db, const AdventureStart& start) {
    using K = ReconcileNote::Kind;
    Notes notes;
    if (saved.save_version != start.save_version) {
        notes.add(K::NewAdventure);
        return {new_adventure(db, start), std::move(notes.list)};
    }
    // Bag.
    std::erase_if(saved.bag, [&](const auto& entry) {
        if (item_row(db, entry.first)) return false;
        notes.item_gone(entry.first);
        return true;
    });
    // Heroes gone, their gear set aside.
    std::vector<std::string> set_aside;
    // The gear is copied out here because the member is gone once the erase ends.
    std::erase_if(saved.party, [&](const PartyMember& m) {
        if (hero_row(db, m.id)) return false;
        notes.add(K::HeroGone, m.id);
        for (const std::string* gear : {&m.weapon, &m.armor, &m.accessory}) {
            if (!gear->empty()) set_aside.push_back(*gear);
        }
        return true;
    });
    for (const std::string& item : set_aside) {
        // A departed hero's sword raises a bag count of 2 to 3, but gear that the game itself has
        // lost leaves only a note.
        if (item_row(db, item)) {
            add_to_bag(saved, item);
        } else {
            notes.item_gone(item);
        }
    }
    // Members that stay.
    for (PartyMember& m : saved.party) {
        for (std::string* gear : {&m.weapon, &m.armor, &m.accessory}) {
            if (!gear->empty() && !item_row(db, *gear)) {
                notes.item_gone(*gear);
                gear->clear();
            }
        }
        // Computed after missing gear is cleared, so the limits belong to the member as it will be
        // kept. With a maximum of 40, a saved hp of 50 becomes 40 and -3 becomes 0, without a
        // note.
        const HeroStats stats = hero_stats(m, db);
        m.hp = std::clamp<std::int64_t>(m.hp, 0, stats.max_hp);
        m.mp = std::clamp<std::int64_t>(m.mp, 0, stats.max_mp);
    }
    if (saved.party.empty()) {
        saved.party = new_adventure(db, start).party;
        notes.add(K::StartParty);
    }
    // Self switches.
    for (auto& [map, events] : saved.self_switches) {
        const MapShape* shape = shape_of(start, map);
        std::erase_if(events, [&](const std::string& event) {
            // When the map itself is gone `shape` is null, so each of its events is dropped with
            // its own note.
            const bool kept = shape && std::find(shape->events.begin(), shape->events.end(),
                                                 event) != shape->events.end();
            if (!kept) notes.add(K::EventGone, map, event);
            return !kept;
        });
    }
    // Keeps the rule that a map without switched events has no entry.
    std::erase_if(saved.self_switches, [](const auto& entry) { return entry.second.empty(); });
    // Inn.
    if (saved.inn) {
        const MapShape* shape = shape_of(start, saved.inn->map);
        if (!shape || !shape_walkable(*shape, saved.inn->tile)) {
            saved.inn.reset();
            notes.add(K::InnGone);
        }
    }
    // Position.
    const MapShape* here = shape_of(start, saved.map);
    if (!here || !shape_walkable(*here, saved.tile)) {
        // The note has to take the saved map id before the lines below overwrite it.
        notes.add(here ? K::TileBlocked : K::MapGone, here ? std::string() : saved.map);
        // An inn still present here has passed the check above, so its tile is known to be open.
        if (saved.inn) {
            saved.map = saved.inn->map;
            saved.tile = saved.inn->tile;
        } else {
            saved.map = start.start_map;
            saved.tile = start.start_tile;
        }
    }
    return {std::move(saved), std::move(notes.list)};
}

}  // namespace morva::rpg
