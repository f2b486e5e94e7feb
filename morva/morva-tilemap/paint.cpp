/*
 * Turns text rows, area masks and fill requests into tile numbers on a copy of a map, so a failure
 * part way leaves the caller's map untouched. Drawing first checks the legend and builds one mask
 * per edge set from the ground as it stands, then writes the cells and updates the masks. Only
 * when the last row is drawn does it hand each mask to the area painter, which picks border tiles
 * from each cell's eight neighbours. The flood fill collects its region first and leaves the
 * writing to `set_cells`.
 */
#include "morva/morva-tilemap/paint.h"

#include <fmt/format.h>

#include "lib/base/text.h"

namespace morva::tilemap {

namespace {

const MapLayer ground_layer{LayerKind::ground, 0};

// The role of an area cell within its edge set, from which neighbours are out of the area.
std::uint32_t edge_role(bool n, bool s, bool w, bool e, bool nw, bool ne, bool sw, bool se) {
    // Pairs of sides are tested before single sides, since `n` alone would otherwise catch the
    // corners. With both n and s out and w and e in, the result is 1: n wins over s.
    if (n && w) return 5;
    if (n && e) return 7;
    if (n) return 1;
    if (s && w) return 9;
    if (s && e) return 11;
    if (s) return 2;
    if (w) return 3;
    if (e) return 4;
    // Diagonals matter only once all four sides are in the area; they give the inner corners. If
    // several are out, the first in the order nw, ne, sw, se decides.
    if (nw) return 6;
    if (ne) return 8;
    if (sw) return 10;
    if (se) return 12;
    return 0;
}

}  // namespace

std::expected<TileMap, Issue> draw_rows(const TileMap& map, std::uint32_t x0, std::uint32_t y0,
                                        std::span<const std::string> rows, const Legend& legend) {
    TileMap copy = map;
    const std::size_t tilesets = map.tileset_refs.size();
    // Keyed by base tile, so legend characters with the same base share one mask.
    std::map<std::uint32_t, std::vector<std::uint8_t>> areas;
    const std::size_t cells = static_cast<std::size_t>(map.width) * map.height;
    for (const auto& [c, entry] : legend) {
        // Every legend entry is checked, even for characters no row uses, so a bad tile number is
        // refused before any cell is written.
        for (const auto& tile : {entry.ground, entry.overhead, entry.decor}) {
            if (!tile) continue;
            if (auto ok = check_tile_number(tilesets, ground_layer, *tile); !ok) {
                return std::unexpected(ok.error());
            }
        }
        if (entry.area) {
            // Summed in 64 bits so that a base near the top cannot wrap: 4294967290 + 12 gives
            // 4294967302, which is refused, and not 6.
            const std::uint64_t last = std::uint64_t{*entry.area} + 12;
            if (last > 0xffffffffu) {
                return std::unexpected(Issue{layer_path(ground_layer),
                                             fmt::format("{} is not a tile", last)});
            }
            if (auto ok = check_tile_number(tilesets, ground_layer, static_cast<std::uint32_t>(last));
                !ok) {
                return std::unexpected(ok.error());
            }
            // The mask starts with the area already on the ground, so new cells join it and shared
            // borders are redone. With base 10, tiles 10 to 22 are in and 23 is out.
            std::vector<std::uint8_t> mask(cells, 0);
            for (std::size_t i = 0; i < cells && i < map.ground.size(); ++i) {
                const std::uint32_t v = map.ground[i];
                mask[i] = v >= *entry.area && v <= last ? 1 : 0;
            }
            areas[*entry.area] = std::move(mask);
        }
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        if (!base::is_valid_utf8(row)) {
            return std::unexpected(Issue{"rows", fmt::format("row {} is not UTF-8 text", r)});
        }
        // Rows and columns are added in 64 bits, so a large start cannot wrap round to a cell on
        // the map.
        const std::uint64_t y = std::uint64_t{y0} + r;
        std::uint64_t column = 0;
        for (std::size_t pos = 0; pos < row.size(); ++column) {
            const char32_t c = base::decode_utf8(row, pos);
            // The loop header still advances `column`, so a space takes up a cell, and trailing
            // spaces may run past the map's edge. Columns count characters, not bytes.
            if (c == U' ') continue;
            const std::uint64_t x = std::uint64_t{x0} + column;
            if (x >= map.width || y >= map.height) {
                return std::unexpected(Issue{"rows", fmt::format("row {} reaches ({}, {}), off the "
                                                                 "{} x {} map",
                                                                 r, x, y, map.width, map.height)});
            }
            auto found = legend.find(c);
            if (found == legend.end()) {
                std::string shown;
                base::append_utf8(shown, c);
                return std::unexpected(
                    Issue{"legend", fmt::format("no legend entry for '{}'", shown)});
            }
            const LegendEntry& entry = found->second;
            const std::size_t index = static_cast<std::size_t>(y) * map.width + x;
            // The result is ignored because the tile number was checked with the legend and the
            // index is on the map. The decor write below is checked, as `decor_layer` has not been
            // looked at before.
            if (entry.ground) (void)set_map_cell(copy, ground_layer, index, *entry.ground);
            if (entry.decor) {
                auto ok = set_map_cell(copy, {LayerKind::decor, entry.decor_layer}, index,
                                       *entry.decor);
                if (!ok) return std::unexpected(ok.error());
            }
            if (entry.overhead) {
                (void)set_map_cell(copy, {LayerKind::overhead, 0}, index, *entry.overhead);
            }
            if (entry.solid) {
                (void)set_map_cell(copy, {LayerKind::collision, 0}, index, *entry.solid ? 1 : 0);
            }
            // A cell that gets ground or an area belongs to at most one area afterwards: it leaves
            // the mask of every other base. Decor, overhead and solid alone change no mask.
            if (!areas.empty() && (entry.ground || entry.area)) {
                for (auto& [base, mask] : areas) {
                    mask[index] = entry.area && *entry.area == base ? 1 : 0;
                }
            }
        }
    }
    // Waits for the finished masks, because a cell's border depends on neighbours that a later row
    // may still change. Bases are painted in ascending order, each on the result of the one
    // before.
    for (const auto& [base, mask] : areas) {
        auto painted = paint_area(copy, ground_layer, mask, base);
        if (!painted) return std::unexpected(painted.error());
        copy = std::move(*painted);
    }
    return copy;
}

std::expected<TileMap, Issue> paint_area(const TileMap& map, MapLayer layer,
                                         std::span<const std::uint8_t> mask, std::uint32_t base) {
    const std::uint32_t w = map.width;
    const std::uint32_t h = map.height;
    // The mask is indexed like the map's cells, row by row, so another size would pair cells with
    // the wrong places.
    if (mask.size() != static_cast<std::size_t>(w) * h) {
        return std::unexpected(Issue{"area", "the area is not the map's size"});
    }
    const std::uint64_t last = std::uint64_t{base} + 12;
    if (last > 0xffffffffu) {
        return std::unexpected(Issue{layer_path(layer), fmt::format("{} is not a tile", last)});
    }
    if (auto ok = check_tile_number(map.tileset_refs.size(), layer, static_cast<std::uint32_t>(last));
        !ok) {
        return std::unexpected(ok.error());
    }
    TileMap copy = map;
    // A neighbour is out when it is on the map and not in the area.
    auto out = [&](std::int64_t x, std::int64_t y) {
        // The coordinates are signed, so the neighbour left of column 0 is -1 and fails this test
        // instead of wrapping.
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        return mask[static_cast<std::size_t>(y) * w + x] != 1;
    };
    for (std::int64_t y = 0; y < h; ++y) {
        for (std::int64_t x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (mask[i] == 0) continue;
            // For a 3 × 3 area inside a larger map with base 10, the top left cell has n and w out
            // and gets 15, the middle cell gets 10 and the bottom right cell gets 21.
            const std::uint32_t k =
                edge_role(out(x, y - 1), out(x, y + 1), out(x - 1, y), out(x + 1, y),
                          out(x - 1, y - 1), out(x + 1, y - 1), out(x - 1, y + 1), out(x + 1, y + 1));
            if (auto ok = set_map_cell(copy, layer, i, base + k); !ok) {
                return std::unexpected(ok.error());
            }
        }
    }
    return copy;
}

std::expected<TileMap, Issue> flood_fill(const TileMap& map, MapLayer layer, std::uint32_t x,
                                         std::uint32_t y, std::uint32_t value) {
    const std::uint32_t w = map.width;
    const std::uint32_t h = map.height;
    if (x >= w || y >= h) {
        return std::unexpected(Issue{layer_path(layer), fmt::format("({}, {}) is off the map", x, y)});
    }
    const std::uint32_t target = map_cell(map, layer, static_cast<std::size_t>(y) * w + x);
    // The map is not written during the walk, so reached cells still hold `target`; without these
    // marks the walk would never end.
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(w) * h, 0);
    std::vector<TileCell> region;
    std::vector<TileCell> stack{{x, y}};
    while (!stack.empty()) {
        const TileCell c = stack.back();
        stack.pop_back();
        const std::size_t i = static_cast<std::size_t>(c.y) * w + c.x;
        // A cell can be pushed by several neighbours before it is popped; the later copies are
        // dropped here, so `region` holds it once.
        if (visited[i] || map_cell(map, layer, i) != target) continue;
        visited[i] = 1;
        region.push_back(c);
        // The edge tests come before the steps, since the coordinates are unsigned and 0 - 1 would
        // wrap.
        if (c.x > 0) stack.push_back({c.x - 1, c.y});
        if (c.y > 0) stack.push_back({c.x, c.y - 1});
        if (c.x + 1 < w) stack.push_back({c.x + 1, c.y});
        if (c.y + 1 < h) stack.push_back({c.x, c.y + 1});
    }
    return set_cells(map, layer, region, value);
}

}  // namespace morva::tilemap
