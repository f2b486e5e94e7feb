/*
 * Edits tile maps by value and writes them back to JSON. The tools share one path: `fill_rect`
 * lists its cells and hands them to `set_cells`, which checks the value once, copies the map and
 * writes through `set_map_cell`. An error midway drops the copy, so the caller's map stays
 * untouched. Layers are flat arrays in row order, so a cell's index depends on the map's width,
 * and a resize has to rebuild every layer along with the size.
 */
#include "morva/morva-tilemap/edit.h"

#include <algorithm>

#include <fmt/format.h>

namespace morva::tilemap {

namespace {

using dravo::package::DataEntry;
using dravo::package::DataList;

// The cells of a tile layer; null for the collision layer and a decor layer not there.
template <typename Map>
auto tile_layer(Map& map, MapLayer layer) -> decltype(&map.ground) {
    // `Map` is deduced as const or not, so this one switch serves both the reader and the writer.
    // The pointer goes into the map itself and mustn't be kept across a change to the list of
    // decor layers.
    switch (layer.kind) {
        case LayerKind::ground: return &map.ground;
        case LayerKind::overhead: return &map.overhead;
        case LayerKind::decor:
            return layer.decor < map.decor.size() ? &map.decor[layer.decor] : nullptr;
        case LayerKind::collision: return nullptr;
    }
    return nullptr;
}

// Cells are written as doubles, which hold every 32-bit whole number exactly, so no tile number is
// rounded.
template <typename Cell>
DataValue cells_json(const std::vector<Cell>& cells) {
    DataList out;
    out.reserve(cells.size());
    for (Cell c : cells) out.emplace_back(static_cast<double>(c));
    return DataValue(std::move(out));
}

const char* trigger_name(PageTrigger t) {
    switch (t) {
        case PageTrigger::press: return "press";
        case PageTrigger::touch: return "touch";
        case PageTrigger::enter: return "enter";
        case PageTrigger::parallel: return "parallel";
    }
    // Reached if the value is none of the enumerators, which a cast could produce; the switch
    // itself covers each named one.
    return "press";
}

// Adds the entries at the end in their own order, without looking for keys that are already there.
void append(dravo::package::DataMap& to, const dravo::package::DataMap& extra) {
    for (const DataEntry& e : extra) to.push_back(e);
}

}  // namespace

std::string layer_path(MapLayer layer) {
    switch (layer.kind) {
        case LayerKind::ground: return "layers.ground";
        case LayerKind::decor: return fmt::format("layers.decor[{}]", layer.decor);
        case LayerKind::overhead: return "layers.overhead";
        case LayerKind::collision: return "collision";
    }
    return "layers.ground";
}

std::uint32_t map_cell(const TileMap& map, MapLayer layer, std::size_t index) {
    if (layer.kind == LayerKind::collision) {
        // Any nonzero collision byte reads as 1. An index past the stored cells reads 0 here, as
        // it does for the tile layers below.
        return index < map.collision.size() && map.collision[index] != 0 ? 1 : 0;
    }
    const auto* cells = tile_layer(map, layer);
    return cells && index < cells->size() ? (*cells)[index] : 0;
}

// Doesn't check the value: callers run `check_tile_number` first, as `set_cells` does. An index
// past the layer's end is ignored and still reported as success.
std::expected<void, Issue> set_map_cell(TileMap& map, MapLayer layer, std::size_t index,
                                        std::uint32_t value) {
    // Widened before multiplying, so the product isn't computed in a narrower type. It is the size
    // given to new decor layers.
    const std::size_t cells = static_cast<std::size_t>(map.width) * map.height;
    if (layer.kind == LayerKind::collision) {
        // The cast keeps the low eight bits, so 256 would be stored as 0; hence the value has to
        // be checked beforehand.
        if (index < map.collision.size()) map.collision[index] = static_cast<std::uint8_t>(value);
        return {};
    }
    if (layer.kind == LayerKind::decor) {
        // The limit is tested before the loop, so a refused index adds no layers.
        if (layer.decor >= max_decor_layers) {
            return std::unexpected(
                Issue{layer_path(layer), fmt::format("at most {} decor layers", max_decor_layers)});
        }
        while (map.decor.size() <= layer.decor) map.decor.emplace_back(cells, 0);
    }
    // Fetched after the growth above, since adding a layer can move the others in memory and would
    // leave an earlier pointer dangling.
    auto* target = tile_layer(map, layer);
    if (target && index < target->size()) (*target)[index] = value;
    return {};
}

std::expected<void, Issue> check_tile_number(std::size_t tilesets, MapLayer layer,
                                             std::uint32_t value) {
    if (layer.kind == LayerKind::collision) {
        if (value <= 1) return {};
        return std::unexpected(
            Issue{layer_path(layer), fmt::format("{} is not 0 (passable) or 1 (solid)", value)});
    }
    // Tile numbers run on across the tilesets, with 0 for empty, so two tilesets allow values up
    // to twice `frames_per_tileset`. The product is 64 bits wide and can't wrap to a small limit.
    const std::uint64_t largest = std::uint64_t{frames_per_tileset} * tilesets;
    if (value <= largest) return {};
    // Without tilesets the limit is 0, so any nonzero value lands here. It gets its own text
    // because "a tile from 1 to 0" would make no sense.
    if (tilesets == 0) {
        return std::unexpected(
            Issue{layer_path(layer), fmt::format("{} is not 0: the map has no tileset_refs", value)});
    }
    return std::unexpected(Issue{
        layer_path(layer), fmt::format("{} is not 0 (empty) or a tile from 1 to {}", value, largest)});
}

std::expected<TileMap, Issue> set_cells(const TileMap& map, MapLayer layer,
                                        std::span<const TileCell> cells, std::uint32_t value) {
    // One value goes into all the cells, so it is checked once, before the cost of copying the
    // map. It is checked even when the list of cells is empty.
    if (auto ok = check_tile_number(map.tileset_refs.size(), layer, value); !ok) {
        return std::unexpected(ok.error());
    }
    TileMap copy = map;
    for (const TileCell& c : cells) {
        // Each coordinate is tested on its own, as the index alone wouldn't show the mistake: on a
        // map 10 wide, (12, 0) gives index 12, which is the cell (2, 1).
        if (c.x >= map.width || c.y >= map.height) {
            return std::unexpected(Issue{layer_path(layer),
                                         fmt::format("({}, {}) is off the {} x {} map", c.x, c.y,
                                                     map.width, map.height)});
        }
        // Row order: on a map 10 wide, (3, 2) is 2 * 10 + 3 = 23.
        const std::size_t index = static_cast<std::size_t>(c.y) * map.width + c.x;
        if (auto ok = set_map_cell(copy, layer, index, value); !ok) {
            return std::unexpected(ok.error());
        }
    }
    return copy;
}

std::expected<TileMap, Issue> fill_rect(const TileMap& map, MapLayer layer, TileRect rect,
                                        std::uint32_t value) {
    // The edges are summed in 64 bits. In 32 bits, x = 4294967295 with w = 2 would wrap to 1 and
    // pass as inside the map.
    const std::uint64_t right = std::uint64_t{rect.x} + rect.w;
    const std::uint64_t bottom = std::uint64_t{rect.y} + rect.h;
    // An empty rectangle is refused too, with the same text as one that reaches over the edge.
    // Right and bottom are exclusive, so they may equal the map's size.
    if (rect.w == 0 || rect.h == 0 || right > map.width || bottom > map.height) {
        return std::unexpected(Issue{
            layer_path(layer), fmt::format("the rectangle at ({}, {}) of {} x {} is off the {} x {} "
                                           "map",
                                           rect.x, rect.y, rect.w, rect.h, map.width, map.height)});
    }
    std::vector<TileCell> cells;
    cells.reserve(static_cast<std::size_t>(rect.w) * rect.h);
    for (std::uint32_t y = rect.y; y < bottom; ++y) {
        for (std::uint32_t x = rect.x; x < right; ++x) cells.push_back({x, y});
    }
    return set_cells(map, layer, cells, value);
}

std::expected<TileMap, Issue> remove_event(const TileMap& map, std::string_view id) {
    TileMap copy = map;
    // Ids are compared exactly, and the number erased tells an unknown id from a successful
    // removal.
    const auto gone = std::erase_if(copy.events, [&](const MapEventDef& e) { return e.id == id; });
    if (gone == 0) {
        return std::unexpected(Issue{fmt::format("events[{}]", id), "no event has this id"});
    }
    return copy;
}

std::expected<std::pair<TileMap, std::size_t>, Issue> add_tileset_ref(const TileMap& map,
                                                                     std::string_view reference) {
    // The search comes before the limit, so a reference the map already has is found even when the
    // list is full.
    auto it = std::find(map.tileset_refs.begin(), map.tileset_refs.end(), reference);
    if (it != map.tileset_refs.end()) {
        return std::make_pair(map, static_cast<std::size_t>(it - map.tileset_refs.begin()));
    }
    if (map.tileset_refs.size() >= max_tilesets) {
        return std::unexpected(Issue{"tileset_refs", fmt::format("at most {} tilesets; {} doesn't fit",
                                                                 max_tilesets, reference)});
    }
    TileMap copy = map;
    copy.tileset_refs.emplace_back(reference);
    // The old size is the position of the appended reference: with two references before, the new
    // one is at 2. Appending leaves the earlier positions as they were.
    return std::make_pair(std::move(copy), map.tileset_refs.size());
}

std::expected<Resized, Issue> resize_map(const TileMap& map, std::uint32_t width,
                                         std::uint32_t height) {
    if (width < 1 || width > max_map_side || height < 1 || height > max_map_side) {
        return std::unexpected(
            Issue{"size", fmt::format("each side is a whole number from 1 to {}", max_map_side)});
    }
    Resized out{map, {}};
    TileMap& m = out.map;
    // Reads the old size from the input map, which stays unchanged while the copy's layers are
    // replaced one by one. The cell type is named explicitly because it can't be deduced through
    // the conversion from vector to span.
    auto grow = [&](auto& cells) {
        using Cell = typename std::decay_t<decltype(cells)>::value_type;
        cells = resized_layer<Cell>(cells, map.width, map.height, width, height);
    };
    grow(m.ground);
    grow(m.overhead);
    for (auto& layer : m.decor) grow(layer);
    // Collision is resized like the tile layers, so new cells start at 0, which is passable.
    grow(m.collision);
    m.width = width;
    m.height = height;
    // Coordinates are signed, so negatives are ruled out before the cast to unsigned. The
    // predicate runs once per event and so leaves one note for each removed: shrinking to 3 x 3
    // drops an event at (3, 1). Entries in `off_map_events` aren't looked at, even if the map
    // grows.
    std::erase_if(m.events, [&](const MapEventDef& e) {
        const bool stays = e.x >= 0 && e.y >= 0 && static_cast<std::uint32_t>(e.x) < width &&
                           static_cast<std::uint32_t>(e.y) < height;
        if (!stays) {
            out.notes.push_back({fmt::format("events[{}]", e.id),
                                 fmt::format("({}, {}) is off the {} x {} map; it was removed", e.x,
                                             e.y, width, height)});
        }
        return !stays;
    });
    return out;
}

DataValue tile_map_to_json(const TileMap& map) {
    dravo::package::DataMap out;
    out.push_back({"name", DataValue(map.name)});
    out.push_back({"size", DataValue(DataList{DataValue(map.width), DataValue(map.height)})});
    // Written when it differs from the default, so a file that relies on the default doesn't gain
    // the key.
    if (map.tile_px != default_tile_px) out.push_back({"tile_px", DataValue(map.tile_px)});
    DataList refs;
    for (const std::string& r : map.tileset_refs) refs.emplace_back(r);
    out.push_back({"tileset_refs", DataValue(std::move(refs))});
    out.push_back({"hub", DataValue(map.hub)});
    DataList decor;
    for (const auto& layer : map.decor) decor.push_back(cells_json(layer));
    out.push_back({"layers", DataValue(dravo::package::DataMap{
                                 {"ground", cells_json(map.ground)},
                                 {"decor", DataValue(std::move(decor))},
                                 {"overhead", cells_json(map.overhead)}})});
    out.push_back({"collision", cells_json(map.collision)});
    DataList events;
    for (const MapEventDef& e : map.events) {
        DataList pages;
        for (const EventPage& p : e.pages) {
            dravo::package::DataMap page;
            page.push_back({"trigger", DataValue(trigger_name(p.trigger))});
            if (p.sprite) page.push_back({"sprite", DataValue(*p.sprite)});
            if (p.prompt) page.push_back({"prompt", DataValue(*p.prompt)});
            page.push_back({"solid", DataValue(p.solid)});
            // Null stands for no conditions, and the key is then left out instead of being written
            // as null.
            if (!p.conditions.is_null()) page.push_back({"conditions", p.conditions});
            page.push_back({"commands", DataValue(dravo::package::copy_data_value_list(p.commands))});
            // What the page holds beyond the known keys goes last, after those written above;
            // events and the map itself are treated the same way.
            append(page, p.extra);
            pages.emplace_back(std::move(page));
        }
        dravo::package::DataMap event;
        event.push_back({"id", DataValue(e.id)});
        event.push_back({"x", DataValue(e.x)});
        event.push_back({"y", DataValue(e.y)});
        event.push_back({"pages", DataValue(std::move(pages))});
        append(event, e.extra);
        events.emplace_back(std::move(event));
    }
    // Events kept apart from the placed ones rejoin the same list as raw values, after them, so
    // saving doesn't lose them.
    for (const DataValue& e : map.off_map_events) events.push_back(e);
    out.push_back({"events", DataValue(std::move(events))});
    if (map.encounters) out.push_back({"encounters", DataValue(*map.encounters)});
    if (map.music) out.push_back({"music", DataValue(*map.music)});
    if (map.background) out.push_back({"background", DataValue(*map.background)});
    append(out, map.extra);
    return DataValue(std::move(out));
}

}  // namespace morva::tilemap
