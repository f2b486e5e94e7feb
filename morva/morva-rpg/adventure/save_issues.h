#pragma once
// What publishing a draft of a role-playing game does to saved adventures: the parts of a game
// that saves depend on (save version, maps with their walkable tiles and events, heroes, items)
// summarised per version, the differences between the live and the draft summary, and the
// sentence editors read for each.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace morva::rpg {

/// One map as saves depend on it.
struct MapSummary {
    std::string id;
    /// One byte a tile, row by row: 1 walkable, 0 solid.
    std::vector<std::uint8_t> walkable;
    std::vector<std::string> events;
    std::int32_t width = 0;   ///< tiles
    std::int32_t height = 0;  ///< tiles
};

/// One game version as saves depend on it.
struct RpgSaveSummary {
    std::vector<MapSummary> maps;
    std::vector<std::string> heroes;
    std::vector<std::string> items;
    std::uint32_t save_version = 0;
};

namespace save_issue {
struct SaveVersionChanged {};
struct MapGone {
    std::string map;
};
struct TilesBlocked {
    std::string map;
    std::uint64_t count = 0;
};
struct EventGone {
    std::string map;
    std::string event;
};
struct HeroGone {
    std::string hero;
};
struct ItemGone {
    std::string item;
};
}  // namespace save_issue

/// One difference that touches saved adventures.
using RpgSaveIssue = std::variant<save_issue::SaveVersionChanged, save_issue::MapGone,
                                  save_issue::TilesBlocked, save_issue::EventGone,
                                  save_issue::HeroGone, save_issue::ItemGone>;

/// The differences, in live order: only SaveVersionChanged when the versions differ; else per
/// live map MapGone, or TilesBlocked (walkable live tiles that are solid or outside in the
/// draft) and EventGone per missing event; then HeroGone and ItemGone. Additions are not told.
std::vector<RpgSaveIssue> rpg_save_issues(const RpgSaveSummary& live, const RpgSaveSummary& draft);

/// The sentence of one difference.
std::string rpg_issue_text(const RpgSaveIssue& issue);

}  // namespace morva::rpg
