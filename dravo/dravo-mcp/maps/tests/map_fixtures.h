#pragma once
// Small fixtures of the map tool tests: documents' maps from JSON texts and a stock tile-name
// table of two sheets.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-mcp/maps/view.h"
#include "dravo/dravo-package/values/data_text.h"

namespace dravo::mcp_tools::testing {

inline DocMaps doc_maps(const std::vector<std::pair<std::string, std::string>>& files) {
    DocMaps maps;
    for (const auto& [id, text] : files) {
        auto value = package::parse_json_value("test", text);
        EXPECT_TRUE(value) << text;
        maps.emplace(id, value ? *value : package::DataValue());
    }
    return maps;
}

/// The town sheet names grass (frame 0), a water edge set (frames 1 to 13), fence and crate;
/// the dungeon sheet names crate too, and a "lava" set whose corner is out of place.
inline TileNames small_names() {
    TileSheetNames town{"stock:tiles_town/tileset", {{"grass", 0}, {"water", 1}}};
    const char* edges[] = {"n", "s", "w", "e", "nw", "in_nw", "ne", "in_ne", "sw", "in_sw", "se", "in_se"};
    std::uint32_t frame = 2;
    for (const char* edge : edges) town.tiles.emplace_back(std::string("water_") + edge, frame++);
    town.tiles.emplace_back("fence", 14);
    town.tiles.emplace_back("crate", 15);
    TileSheetNames dungeon{"stock:tiles_dungeon/tileset", {{"crate", 3}, {"lava", 4}, {"lava_in_se", 9}, {"floor", 0}}};
    return {town, dungeon};
}

}  // namespace dravo::mcp_tools::testing
