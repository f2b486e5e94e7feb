/*
 * Answers questions about parsed maps by reading their cells and events. Collision cells give the
 * blocked test, the covering rectangles and part of the door test; the tile layers are cut into
 * runs for drawing. The door check walks each event page's commands, gathers the travel targets
 * and holds each against the list of maps, then does the same for the start position. Faults come
 * back as a list of issues, so one bad door does not hide the next.
 */
#include "morva/morva-tilemap/query.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "morva/morva-tilemap/read.h"

namespace morva::tilemap {

namespace {

// An index past the end of the collision list counts as passable, so a short list is never read
// out of bounds.
bool solid_cell(const TileMap& map, std::size_t i) {
    return i < map.collision.size() && map.collision[i] != 0;
}

// A missing, non-numeric or NaN coordinate becomes -1, which `door_fault` reports as off the map.
// Fractions are cut toward zero: 3.9 gives 3 and -0.5 gives 0.
std::int32_t door_coordinate(const DataValue* v) {
    const double* d = v ? v->as_number() : nullptr;
    if (!d || std::isnan(*d)) return -1;
    const double cut = std::trunc(*d);
    // Limits are applied before the cast, because converting a double outside the range of the
    // integer is undefined. Infinities end here too.
    if (cut <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (cut >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(cut);
}

// The fault of a door target, if any.
std::optional<std::string> door_fault(std::span<const TileMap> maps, const DoorTarget& door) {
    auto it = std::find_if(maps.begin(), maps.end(),
                           [&](const TileMap& m) { return m.id == door.map; });
    if (it == maps.end()) return fmt::format("goes to map \"{}\", which doesn't exist", door.map);
    if (door.x < 0 || door.y < 0 || static_cast<std::uint32_t>(door.x) >= it->width ||
        static_cast<std::uint32_t>(door.y) >= it->height) {
        return fmt::format("goes to ({}, {}), off map \"{}\" ({} x {})", door.x, door.y, door.map,
                           it->width, it->height);
    }
    // Needs the bounds tests above: on a map 10 wide, (12, 0) would otherwise read the cell of (2,
    // 1).
    const std::size_t i = static_cast<std::size_t>(door.y) * it->width + door.x;
    if (solid_cell(*it, i)) {
        return fmt::format("goes to ({}, {}) on map \"{}\", a solid tile", door.x, door.y,
                           door.map);
    }
    return std::nullopt;
}

}  // namespace

bool tile_blocked(const TileMap& map, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0) return true;
    if (static_cast<std::uint32_t>(x) >= map.width || static_cast<std::uint32_t>(y) >= map.height)
        return true;
    return solid_cell(map, static_cast<std::size_t>(y) * map.width + x);
}

// Takes the first uncovered solid tile in reading order, widens it to the right as far as it goes,
// then extends that full width downward. With columns 0 to 2 solid in row 0 and 0 to 1 in row 1,
// the result is a 3 × 1 and a 2 × 1 rectangle. The scan order gives the order of the result.
std::vector<SolidRect> solid_rects(const TileMap& map) {
    std::vector<SolidRect> out;
    const std::uint32_t w = map.width;
    const std::uint32_t h = map.height;
    std::vector<bool> used(static_cast<std::size_t>(w) * h, false);
    // Here "free" means solid and not yet covered by a rectangle, not passable.
    auto free = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        return i < used.size() && solid_cell(map, i) && !used[i];
    };
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint32_t x = 0;
        while (x < w) {
            if (!free(x, y)) {
                ++x;
                continue;
            }
            std::uint32_t x1 = x;
            while (x1 < w && free(x1, y)) ++x1;
            std::uint32_t rows = 1;
            // A row is added only if the whole width is free in it; one gap ends the growth, and
            // what is left of that row is covered later by rectangles of its own.
            while (y + rows < h) {
                bool whole = true;
                for (std::uint32_t i = x; i < x1 && whole; ++i) whole = free(i, y + rows);
                if (!whole) break;
                ++rows;
            }
            // The tiles are marked before the scan goes on, which keeps later rectangles from
            // overlapping this one.
            for (std::uint32_t r = 0; r < rows; ++r) {
                for (std::uint32_t i = x; i < x1; ++i) {
                    used[static_cast<std::size_t>(y + r) * w + i] = true;
                }
            }
            out.push_back({x, y, x1 - x, rows});
            x = x1;
        }
    }
    return out;
}

void layer_draws(std::uint32_t width, std::uint32_t height, std::span<const std::uint32_t> cells,
                 DrawLayer layer, std::uint8_t decor, std::pair<float, float> origin,
                 std::vector<TileDraw>& out) {
    if (width == 0) return;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        // Stops at the first row that is not complete: 10 cells at width 4 draw two rows, and the
        // last two cells are left out.
        if (row + width > cells.size()) return;
        std::uint32_t x = 0;
        while (x < width) {
            const std::uint32_t v = cells[row + x];
            std::uint32_t x1 = x + 1;
            while (x1 < width && cells[row + x1] == v) ++x1;
            // A run of 0 is empty and draws nothing, but `x` still moves past it.
            if (v != 0) {
                const std::uint32_t run = x1 - x;
                TileDraw d;
                // Tile numbers start at 1 and run through the tilesets in order, hence the -1:
                // tile 1 is frame 0 of tileset 0, and `frames_per_tileset` + 1 is frame 0 of
                // tileset 1.
                d.tileset = (v - 1) / frames_per_tileset;
                d.frame = (v - 1) % frames_per_tileset;
                d.run = run;
                // Half the run is added to reach the centre: tiles 2, 3 and 4 start at 2 with a
                // run of 3, so x is 3.5 from the origin.
                d.x = static_cast<float>(x) + origin.first + static_cast<float>(run) / 2.0f;
                d.y = static_cast<float>(y) + origin.second + 0.5f;
                d.layer = layer;
                d.decor = decor;
                out.push_back(d);
            }
            x = x1;
        }
    }
}

std::vector<TileDraw> map_draws(const TileMap& map, std::pair<float, float> origin) {
    std::vector<TileDraw> out;
    layer_draws(map.width, map.height, map.ground, DrawLayer::ground, 0, origin, out);
    for (std::size_t i = 0; i < map.decor.size(); ++i) {
        layer_draws(map.width, map.height, map.decor[i], DrawLayer::decor,
                    static_cast<std::uint8_t>(i), origin, out);
    }
    layer_draws(map.width, map.height, map.overhead, DrawLayer::overhead, 0, origin, out);
    return out;
}

std::vector<std::pair<float, float>> map_origins(std::size_t count) {
    std::vector<std::pair<float, float>> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.emplace_back(192.0f * static_cast<float>(i), 0.0f);
    return out;
}

// Visits every nested list and map, so a travel command inside another command's branches is found
// too. A command's own target comes before those nested in it, and the recursion goes as deep as
// the data does.
void collect_doors(const DataValue& value, std::vector<DoorTarget>& out) {
    if (const auto* list = value.as_list()) {
        for (const DataValue& item : *list) collect_doors(item, out);
        return;
    }
    const auto* entries = value.as_map();
    if (!entries) return;
    const DataValue* cmd = value.find("cmd");
    const DataValue* map = value.find("map");
    // Without a text for `map` there is no door to check, and the entry is only searched for
    // nested commands.
    if (cmd && cmd->as_string() && *cmd->as_string() == "travel" && map && map->as_string()) {
        out.push_back({*map->as_string(), door_coordinate(value.find("x")),
                       door_coordinate(value.find("y"))});
    }
    for (const auto& entry : *entries) collect_doors(entry.value, out);
}

dravo::package::Issues check_map_doors(std::span<const TileMap> maps,
                                       const std::optional<MapStart>& start) {
    dravo::package::Issues out;
    for (const TileMap& map : maps) {
        for (const MapEventDef& event : map.events) {
            for (std::size_t i = 0; i < event.pages.size(); ++i) {
                // Gathered afresh for each page, so every fault can name the page it came from.
                std::vector<DoorTarget> doors;
                for (const DataValue& command : event.pages[i].commands) {
                    collect_doors(command, doors);
                }
                for (const DoorTarget& door : doors) {
                    if (auto fault = door_fault(maps, door)) {
                        out.push_back({fmt::format("{}: events[{}].pages[{}]",
                                                   map_file_path(map.id), event.id, i),
                                       "its door " + *fault});
                    }
                }
            }
        }
    }
    if (start) {
        if (auto fault = door_fault(maps, DoorTarget{start->map, start->x, start->y})) {
            out.push_back({"blocks.rpg.settings.start_map", "the start " + *fault});
        }
    }
    return out;
}

}  // namespace morva::tilemap
