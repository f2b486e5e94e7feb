/*
 * Turns stored map values into the JSON that summaries and single-map views consist of. Both entry
 * points parse the stored value afresh on each call. map_view cuts the layers into rows with one
 * shared CharacterMap, and only then writes the legend from the characters handed out, so the
 * layers must be cut first. Running out of characters travels up as an empty optional, then a null
 * Json, then an error text.
 */
#include "dravo/dravo-mcp/maps/view.h"

#include <fmt/format.h>

#include <cstdint>
#include <span>

#include "dravo/dravo-studio/doc/data_json.h"
#include "morva/morva-tilemap/read.h"

namespace dravo::mcp_tools {

using mcp::Json;
using morva::tilemap::TileMap;

namespace {

// An unset text becomes null, so the member is still present in the output.
Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

Json size_of(const TileMap& map) { return Json::array({map.width, map.height}); }

/// Hands out legend characters to tile numbers in order of first appearance.
class CharacterMap {
  public:
    /// The character of a tile, or none once the alphabet is used up.
    std::optional<char> character(std::uint32_t tile) {
        // Looking up first keeps one character per tile across layers, and lets known tiles
        // resolve even when the alphabet is used up.
        if (auto found = chars_.find(tile); found != chars_.end()) return found->second;
        // Must precede the indexing below, which would otherwise read past the end of the
        // alphabet.
        if (cursor_ == legend_alphabet.size()) return std::nullopt;
        const char c = legend_alphabet[cursor_++];
        chars_.emplace(tile, c);
        return c;
    }
    // Iterates by tile number, which can differ from the order in which characters were given out.
    const std::map<std::uint32_t, char>& chars() const { return chars_; }

  private:
    std::map<std::uint32_t, char> chars_;
    std::size_t cursor_ = 0;
};

// Cuts a flat row-by-row cell list into strings of `width` characters. `show` returns an optional
// character; a single empty one abandons the whole layer and gives null. An empty array means
// there was nothing to cut, so callers can tell the two apart.
template <class Cell, class Show>
Json cut_rows(std::span<const Cell> cells, std::uint32_t width, Show show) {
    Json rows = Json::array();
    // With a width of 0, `start` would never advance and the loop would not end.
    if (width == 0) return rows;
    for (std::size_t start = 0; start < cells.size(); start += width) {
        std::string row;
        // Keeps a last, incomplete row within the cells: 5 cells at width 3 give rows of 3 and 2
        // characters.
        const std::size_t end = std::min(cells.size(), start + width);
        for (std::size_t i = start; i < end; ++i) {
            auto c = show(cells[i]);
            if (!c) return Json();
            row += *c;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Names a tile as "sheet:name", or "sheet#frame" when the frame has no name. The tile must not be
// 0, because `tile - 1` is unsigned and would wrap; map_view keeps 0 out by drawing it as a space
// before it reaches the CharacterMap.
std::string describe(const TileMap& map, std::uint32_t tile, const TileNames& names) {
    // Tile numbers run on from sheet to sheet, starting at 1: tile 1 is frame 0 of sheet 0, and
    // tile frames_per_tileset + 1 is frame 0 of sheet 1.
    const std::uint32_t set = (tile - 1) / morva::tilemap::frames_per_tileset;
    const std::uint32_t frame = (tile - 1) % morva::tilemap::frames_per_tileset;
    // A tile beyond the listed tilesets gets "?" as its sheet instead of an index past the end.
    const std::string_view ref =
        set < map.tileset_refs.size() ? std::string_view(map.tileset_refs[set]) : std::string_view("?");
    const std::string_view shown = without_stock_prefix(ref);
    // The lookup takes the reference with its prefix, since the names are keyed that way; `shown`
    // is for display only.
    if (const TileSheetNames* sheet = find_sheet(names, ref)) {
        for (const auto& [name, index] : sheet->tiles) {
            // If two names share a frame, the first listed wins.
            if (index == frame) return fmt::format("{}:{}", shown, name);
        }
    }
    return fmt::format("{}#{}", shown, frame);
}

/// The stored "events" member written as JSON (numbers as floats, members in byte order).
Json stored_events(const package::DataValue& value) {
    // A map without the member shows an empty list, not null.
    const package::DataValue* events = value.find("events");
    if (events == nullptr) return Json::array();
    // The last argument turns exceptions off: text that fails to parse would yield a discarded
    // value instead of a throw.
    return Json::parse(studio::data_to_json(*events), nullptr, false);
}

}  // namespace

// The result points into the caller's text and is valid only as long as that text. "stock:stock:a"
// becomes "a"; the 6 is the length of "stock:".
std::string_view without_stock_prefix(std::string_view reference) {
    while (reference.starts_with("stock:")) reference.remove_prefix(6);
    return reference;
}

// Walks the maps in id order, which gives the list its order.
Json map_summaries(const DocMaps& maps) {
    Json list = Json::array();
    for (const auto& [id, value] : maps) {
        auto read = morva::tilemap::parse_map_file(id, *value);
        // A map that fails to load is dropped without a trace here; map_view reports the reason
        // for it.
        if (!read) continue;
        const TileMap& map = read->map;
        list.push_back(Json{{"encounters", optional_text(map.encounters)},
                            {"events", map.events.size()},
                            {"hub", map.hub},
                            {"id", id},
                            {"name", map.name},
                            {"size", size_of(map)}});
    }
    return Json{{"maps", std::move(list)}};
}

// Fails in three ways, each with a text for the caller: unknown id, a map that doesn't load, or
// more distinct tiles than there are characters.
std::expected<Json, std::string> map_view(const DocMaps& maps, std::string_view id,
                                          const TileNames& names) {
    const auto found = maps.find(std::string(id));
    if (found == maps.end()) return std::unexpected(fmt::format("no map {}", id));
    auto read = morva::tilemap::parse_map_file(id, *found->second);
    if (!read) {
        // Passes on only the first error, and relies on a failed read carrying at least one.
        return std::unexpected(
            fmt::format("map {} doesn't load: {}", id, read.error().front().message));
    }
    const TileMap& map = read->map;

    // One instance for all tile layers, so a character means the same tile throughout the view.
    // The order ground, decor, overhead decides who gets the early letters.
    CharacterMap characters;
    auto tile_char = [&](std::uint32_t tile) -> std::optional<char> {
        // Empty cells take no character from the alphabet, and so never appear in the legend.
        if (tile == 0) return ' ';
        return characters.character(tile);
    };
    const std::string too_many =
        fmt::format("map {} has more distinct tiles than get_map can show", id);
    auto layer_rows = [&](std::span<const std::uint32_t> cells) {
        return cut_rows(cells, map.width, tile_char);
    };
    Json ground = layer_rows(map.ground);
    // Null means the characters ran out; a layer without cells is an empty array and passes.
    if (ground.is_null()) return std::unexpected(too_many);
    Json decor = Json::array();
    for (const auto& layer : map.decor) {
        Json rows = layer_rows(layer);
        if (rows.is_null()) return std::unexpected(too_many);
        decor.push_back(std::move(rows));
    }
    Json overhead = layer_rows(map.overhead);
    if (overhead.is_null()) return std::unexpected(too_many);
    // Needs no null check, because this function always returns a character. Only the value 1
    // counts as blocked.
    Json collision = cut_rows(std::span<const std::uint8_t>(map.collision), map.width,
                              [](std::uint8_t cell) { return std::optional<char>(cell == 1 ? '#' : '.'); });

    Json legend = Json::object();
    // Runs after the last tile layer, when the set of used characters is complete.
    for (const auto& [tile, c] : characters.chars()) legend[std::string(1, c)] = describe(map, tile, names);

    // Events come from the stored value rather than the parsed map, so members the parser doesn't
    // model are kept. The tilesets keep their "stock:" prefix, unlike the legend.
    return Json{{"background", optional_text(map.background)},
                {"collision", std::move(collision)},
                {"decor", std::move(decor)},
                {"encounters", optional_text(map.encounters)},
                {"events", stored_events(*found->second)},
                {"ground", std::move(ground)},
                {"hub", map.hub},
                {"id", id},
                {"legend", std::move(legend)},
                {"music", optional_text(map.music)},
                {"name", map.name},
                {"overhead", std::move(overhead)},
                {"rows_note", "row 0 is y = 0; character i of a row is x = i; a space is empty"},
                {"size", size_of(map)},
                {"tilesets", map.tileset_refs}};
}

}  // namespace dravo::mcp_tools
