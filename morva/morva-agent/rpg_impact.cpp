/*
 * Reduces the live and the draft document to the same kind of summary and lets rpg::publish_impact
 * compare the two. rpg_save_summary walks the maps itself and takes the rest from the two helpers
 * above it. Missing data doesn't stop the comparison: an absent table gives an empty list and an
 * absent rpg block gives version 0.
 */
#include "morva/morva-agent/rpg_impact.h"

#include <cmath>

#include "morva/morva-tilemap/query.h"
#include "morva/morva-tilemap/read.h"

namespace morva::agent {

std::optional<std::uint32_t> rpg_save_version(const dravo::studio::StudioDoc& doc) {
    for (const dravo::studio::BlockPin& pin : doc.blocks) {
        if (pin.name != "rpg") continue;
        const dravo::package::DataValue* value = pin.settings.find("save_version");
        const double* number = value ? value->as_number() : nullptr;
        // The negated test also catches NaN, which fails every ordered comparison and so counts as
        // 0.
        if (number == nullptr || !(*number >= 0)) return 0u;
        // Capped before the cast, since converting a double outside the target's range is
        // undefined: 2.9 gives 2 and 5000000000 gives 4294967295.
        return static_cast<std::uint32_t>(std::min(std::trunc(*number), 4294967295.0));
    }
    return std::nullopt;
}

std::vector<std::string> table_row_ids(const dravo::studio::StudioDoc& doc,
                                       const std::string& table) {
    std::vector<std::string> out;
    const auto found = doc.tables.find(table);
    if (found == doc.tables.end()) return out;
    for (const dravo::package::DataValue& row : *found->second) {
        // Only rows that are maps are searched; any other row gets a null id and is skipped.
        const dravo::package::DataValue* id = row.as_map() ? row.find("id") : nullptr;
        if (id && id->as_string()) out.push_back(*id->as_string());
    }
    return out;
}

rpg::SaveShape rpg_save_summary(const dravo::studio::StudioDoc& doc) {
    rpg::SaveShape summary;
    for (const auto& [id, value] : doc.maps) {
        auto read = tilemap::parse_map_file(id, *value);
        if (!read) continue;  // a map that does not parse is not compared
        const tilemap::TileMap& map = read->map;
        rpg::MapShape out;
        out.id = id;
        // Clamped so that a size above INT32_MAX can't turn negative in the narrowing cast.
        out.width = static_cast<std::int32_t>(std::min<std::uint32_t>(map.width, INT32_MAX));
        out.height = static_cast<std::int32_t>(std::min<std::uint32_t>(map.height, INT32_MAX));
        if (out.width >= 1 && out.height >= 1) {
            out.walkable.reserve(static_cast<std::size_t>(out.width) *
                                 static_cast<std::size_t>(out.height));
            // Filled row by row, so tile (x, y) lands at index y * width + x: with width 3, tile
            // (1, 2) is entry 7.
            for (std::int32_t y = 0; y < out.height; ++y) {
                for (std::int32_t x = 0; x < out.width; ++x) {
                    out.walkable.push_back(tilemap::tile_blocked(map, x, y) ? 0 : 1);
                }
            }
        }
        for (const auto& event : map.events) out.events.push_back(event.id);
        summary.maps.push_back(std::move(out));
    }
    summary.heroes = table_row_ids(doc, "heroes");
    summary.items = table_row_ids(doc, "items");
    summary.save_version = rpg_save_version(doc).value_or(0);
    return summary;
}

std::vector<std::string> rpg_save_impact(const dravo::studio::StudioDoc& live,
                                         const dravo::studio::StudioDoc& draft) {
    std::vector<std::string> out;
    for (const rpg::ImpactNote& note :
         rpg::publish_impact(rpg_save_summary(live), rpg_save_summary(draft))) {
        out.push_back(rpg::impact_note_text(note));
    }
    return out;
}

}  // namespace morva::agent
