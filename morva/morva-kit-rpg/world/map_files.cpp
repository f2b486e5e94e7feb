/*
 * Reads a map file through the tilemap reader, with no world needed, and collects the image
 * references it takes to draw it; repeated references are kept.
 */
#include "morva/morva-kit-rpg/world/map_files.h"

#include "morva/morva-tilemap/read.h"

namespace morva::kit_rpg {

std::optional<tilemap::TileMap> parse_kit_map_file(const dravo::package::SectionFile& file) {
    auto read = tilemap::parse_map_file(file.id, file.value);
    if (!read) return std::nullopt;
    return std::move(read->map);
}

std::vector<std::string> map_image_refs(const dravo::package::SectionFile& file) {
    const auto map = parse_kit_map_file(file);
    if (!map) return {};
    std::vector<std::string> out = map->tileset_refs;
    if (map->hub) return out;
    for (const tilemap::MapEventDef& event : map->events) {
        if (event.pages.empty()) continue;
        const tilemap::EventPage* shown = &event.pages.front();
        for (const tilemap::EventPage& page : event.pages) {
            // Each match replaces the one before: if only the first and third of three pages lack
            // conditions, the third is shown.
            if (page.conditions.is_null()) shown = &page;
        }
        if (shown->sprite && !shown->sprite->empty()) out.push_back(*shown->sprite);
    }
    return out;
}

}  // namespace morva::kit_rpg
