/*
 * Reduces the stock image library to the tile names the map tools use, keeping the library's
 * order, and finds a sheet in that table by its full key.
 */
#include "dravo/dravo-mcp/maps/names.h"

#include <algorithm>

namespace dravo::mcp_tools {

TileNames tile_names_of(std::span<const package::StockImage> library) {
    TileNames names;
    for (const package::StockImage& image : library) {
        if (!image.set.starts_with("tiles_") || image.frame[0] != 32 || image.frame[1] != 32 ||
            image.tiles.empty()) {
            continue;
        }
        TileSheetNames sheet{"stock:" + image.set + "/" + image.name, {}};
        for (const package::StockTile& tile : image.tiles) sheet.tiles.emplace_back(tile.name, tile.frame);
        names.push_back(std::move(sheet));
    }
    return names;
}

const TileNames& stock_tile_names() {
    // A function-local static is built once even when two threads call first.
    static const TileNames names = [] {
        // A library that fails to load leaves the table empty for the rest of the process, since
        // the static is not built again.
        auto library = package::load_stock_images();
        return library ? tile_names_of(*library) : TileNames{};
    }();
    return names;
}

const TileSheetNames* find_sheet(const TileNames& names, std::string_view key) {
    auto it = std::find_if(names.begin(), names.end(),
                           [&](const TileSheetNames& sheet) { return sheet.key == key; });
    // The pointer leads into `names` and holds only while that table is unchanged.
    return it == names.end() ? nullptr : &*it;
}

}  // namespace dravo::mcp_tools
