/*
 * Lists what saved adventures would lose if a draft replaced the live version, and words each loss
 * for editors. Every loop runs over the live summary and looks for its counterpart in the draft,
 * which is why the results follow live order.
 */
#include "morva/morva-rpg/adventure/save_issues.h"

#include <fmt/format.h>

#include <algorithm>

namespace morva::rpg {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool walkable_at(const MapSummary& map, std::int32_t x, std::int32_t y) {
    // A tile outside the map counts as solid. This lets the caller ask about live coordinates on a
    // smaller draft map: with live width 4 and draft width 3, the tile at x = 3 is reported as not
    // walkable instead of wrapping into the next row.
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return false;
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width) +
                           static_cast<std::size_t>(x);
    return at < map.walkable.size() && map.walkable[at] != 0;
}

}  // namespace

std::vector<RpgSaveIssue> rpg_save_issues(const RpgSaveSummary& live, const RpgSaveSummary& draft) {
    // No further comparison is made, since the adventures start over anyway.
    if (live.save_version != draft.save_version) return {save_issue::SaveVersionChanged{}};
    std::vector<RpgSaveIssue> out;
    for (const MapSummary& map : live.maps) {
        const auto found = std::find_if(draft.maps.begin(), draft.maps.end(),
                                        [&](const MapSummary& m) { return m.id == map.id; });
        if (found == draft.maps.end()) {
            out.push_back(save_issue::MapGone{map.id});
            continue;
        }
        std::uint64_t blocked = 0;
        for (std::int32_t y = 0; y < map.height; ++y) {
            for (std::int32_t x = 0; x < map.width; ++x) {
                // Only a change from open to solid counts: a live row of 1, 1, 0 against a draft
                // row of 1, 0, 1 adds one. A width or height of 0 or less runs no iteration.
                if (walkable_at(map, x, y) && !walkable_at(*found, x, y)) ++blocked;
            }
        }
        if (blocked > 0) out.push_back(save_issue::TilesBlocked{map.id, blocked});
        for (const std::string& event : map.events) {
            if (!contains(found->events, event)) out.push_back(save_issue::EventGone{map.id, event});
        }
    }
    for (const std::string& hero : live.heroes) {
        if (!contains(draft.heroes, hero)) out.push_back(save_issue::HeroGone{hero});
    }
    for (const std::string& item : live.items) {
        if (!contains(draft.items, item)) out.push_back(save_issue::ItemGone{item});
    }
    return out;
}

std::string rpg_issue_text(const RpgSaveIssue& issue) {
    namespace si = save_issue;
    if (std::holds_alternative<si::SaveVersionChanged>(issue)) {
        return "Every player's adventure starts over (save_version changed).";
    }
    if (const auto* gone = std::get_if<si::MapGone>(&issue)) {
        return fmt::format("Map {} is gone: players saved there go to their inn or the start.",
                           gone->map);
    }
    if (const auto* blocked = std::get_if<si::TilesBlocked>(&issue)) {
        return fmt::format(
            "{} tiles of map {} are now blocked: players saved on them go to their inn or the "
            "start.",
            blocked->count, blocked->map);
    }
    if (const auto* event = std::get_if<si::EventGone>(&issue)) {
        return fmt::format(
            "Event {} on map {} is gone: whether players had opened or used it is forgotten.",
            event->event, event->map);
    }
    if (const auto* hero = std::get_if<si::HeroGone>(&issue)) {
        return fmt::format("Hero {} is gone: they leave every party, and their gear goes to the bag.",
                           hero->hero);
    }
    // ItemGone is the one alternative left after the tests above. A new alternative needs its own
    // branch before this line, because std::get throws std::bad_variant_access when the variant
    // holds something else.
    return fmt::format("Item {} is gone from every bag and every hero.",
                       std::get<si::ItemGone>(issue).item);
}

}  // namespace morva::rpg
