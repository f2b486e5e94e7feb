/*
 * Applies a list of JSON ops to one tile map and gives back a single edit with the finished map,
 * or with none when the map was deleted. apply_map_ops loads the stored map, passes a working copy
 * through run_op for each op, and then checks the doors of all maps that load. Tiles are written
 * by name, and resolving a name may add a tileset reference to the map. For that reason the
 * resolvers return a map together with the tile number, and the caller must go on with that map. A
 * failure at any step returns a text and no edit.
 */
#include "dravo/dravo-mcp/maps/ops.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "dravo/dravo-studio/doc/data_json.h"
#include "lib/base/text.h"
#include "morva/morva-tilemap/edit.h"
#include "morva/morva-tilemap/paint.h"
#include "morva/morva-tilemap/query.h"
#include "morva/morva-tilemap/read.h"

namespace dravo::mcp_tools {

namespace tm = morva::tilemap;
using tm::TileMap;

namespace {

// A failure is a text for the caller of the tool. Resolved pairs a map with a tile number that is
// valid for that map; number 0 is the empty cell.
template <class T>
using Result = std::expected<T, std::string>;
using Resolved = std::pair<TileMap, std::uint32_t>;

constexpr std::string_view default_tileset = "stock:tiles_town/tileset";

std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }
// Only the message of an issue is kept here; apply_map_ops puts the op's position in front of it.
std::unexpected<std::string> fail(const tm::Issue& issue) { return std::unexpected(issue.message); }

const json::Value* member(const json::Value& op, std::string_view key) {
    return json::find_member(op, key);
}

const std::string* text_member(const json::Value& op, std::string_view key) {
    const json::Value* value = member(op, key);
    return value ? value->as_string() : nullptr;
}

// A pointer keeps a missing member apart from false: {"hub": false} clears the flag, while an op
// without "hub" leaves it alone.
const bool* bool_member(const json::Value& op, std::string_view key) {
    const json::Value* value = member(op, key);
    return value ? value->as_bool() : nullptr;
}

/// A JSON integer from 0 to 2^32 − 1.
std::optional<std::uint32_t> whole_u32(const json::Value* value) {
    if (value == nullptr) return std::nullopt;
    const std::uint64_t* n = value->as_uint();
    if (n == nullptr || *n > 0xffffffffu) return std::nullopt;
    return static_cast<std::uint32_t>(*n);
}

// For members an op can't do without: a missing one and one of the wrong type get the same text.
Result<std::uint32_t> whole_member(const json::Value& op, std::string_view key) {
    if (auto n = whole_u32(member(op, key))) return *n;
    return fail(fmt::format("{} is a whole number", key));
}

/// [width, height]; a side past 32 bits comes back as 0, which every size check refuses.
Result<std::pair<std::uint32_t, std::uint32_t>> size_member(const json::Value& op) {
    const json::Value* value = member(op, "size");
    const json::Array* list = value ? value->as_array() : nullptr;
    if (list == nullptr || list->size() != 2 || !(*list)[0].as_uint() || !(*list)[1].as_uint()) {
        return fail("size is [width, height] in tiles");
    }
    auto side = [](const json::Value& v) {
        const std::uint64_t n = *v.as_uint();
        return n > 0xffffffffu ? 0u : static_cast<std::uint32_t>(n);
    };
    return std::make_pair(side((*list)[0]), side((*list)[1]));
}

bool side_fits(std::uint32_t side) { return side >= 1 && side <= tm::max_map_side; }

Result<tm::MapLayer> layer_member(const json::Value& op) {
    const std::string* text = text_member(op, "layer");
    // A layer that is missing or is no text means ground; only an unknown text is refused.
    if (text == nullptr || *text == "ground") return tm::MapLayer{tm::LayerKind::ground, 0};
    if (*text == "overhead") return tm::MapLayer{tm::LayerKind::overhead, 0};
    if (*text == "collision") return tm::MapLayer{tm::LayerKind::collision, 0};
    if (text->starts_with("decor")) {
        // Digits are compared as text and never converted, so a long row of them can't overflow. A
        // plus sign and leading zeros are dropped: "decor+02" is decor layer 2, while "decor" and
        // "decor4" fall through to the refusal.
        std::string_view digits = std::string_view(*text).substr(5);
        if (digits.starts_with('+')) digits.remove_prefix(1);
        const bool all_digits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (all_digits) {
            while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
            if (digits.size() == 1 && digits[0] < '4') {
                return tm::MapLayer{tm::LayerKind::decor, static_cast<std::uint8_t>(digits[0] - '0')};
            }
        }
    }
    return fail(fmt::format("layer {} is ground, decor0 to decor3, overhead or collision", *text));
}

/// The member "tile" for that layer, resolved against the map.
Result<Resolved> tile_member(const TileMap& map, const json::Value& op, tm::MapLayer layer,
                             const TileNames& names) {
    const json::Value* value = member(op, "tile");
    // Without a tile the op clears cells, because 0 is the empty cell and, on the collision layer,
    // passable.
    if (value == nullptr || value->is_null()) return Resolved{map, 0};
    if (const std::string* name = value->as_string()) return resolve_tile_name(map, *name, names);
    if (layer.kind == tm::LayerKind::collision) {
        if (const bool* flag = value->as_bool()) return Resolved{map, *flag ? 1u : 0u};
        // The number goes as it is: the map model refuses all but 0 and 1 when it writes.
        if (const std::uint64_t* n = value->as_uint()) {
            // The cast would turn 4294967296 into 0, a valid value, so larger numbers are refused
            // before it.
            if (*n > 0xffffffffu) return fail(fmt::format("{} is not 0 (passable) or 1 (solid)", *n));
            return Resolved{map, static_cast<std::uint32_t>(*n)};
        }
    }
    return fail("tile is a tile name (or 0/1 on the collision layer)");
}

/// Adds the sheet to the map's references when missing; its position.
Result<Resolved> ensure_sheet(const TileMap& map, std::string_view key, std::uint32_t frame) {
    auto added = tm::add_tileset_ref(map, key);
    if (!added) return fail(added.error());
    // Tile numbers run through the sheets in the order of the references, with 1 added because 0
    // is empty: frame 5 of the first sheet is 6, and of the second sheet 6 + frames_per_tileset.
    // The position is read before the map is moved out below.
    const std::uint32_t tile =
        frame + 1 + tm::frames_per_tileset * static_cast<std::uint32_t>(added->second);
    return Resolved{std::move(added->first), tile};
}

// The pointer leads into the sheet, and null means no such tile, so frame 0 remains an ordinary
// result.
const std::uint32_t* tile_frame(const TileSheetNames& sheet, std::string_view name) {
    for (const auto& [tile, frame] : sheet.tiles) {
        if (tile == name) return &frame;
    }
    return nullptr;
}

// --- The legend of a draw op.

Result<std::uint32_t> legend_tile(TileMap& map, std::string_view name, const TileNames& names) {
    auto resolved = resolve_tile_name(map, name, names);
    if (!resolved) return fail(resolved.error());
    // The caller's map is replaced by the one that holds the sheet, so the next name is resolved
    // against a map that already has it and the numbers given so far stay valid.
    map = std::move(resolved->first);
    return resolved->second;
}

Result<tm::LegendEntry> legend_entry(TileMap& map, const json::Value& value, const TileNames& names) {
    tm::LegendEntry entry;
    // A plain string is short for an entry with a ground tile only.
    if (const std::string* name = value.as_string()) {
        auto tile = legend_tile(map, *name, names);
        if (!tile) return fail(tile.error());
        entry.ground = *tile;
        return entry;
    }
    // A value that is neither a string nor an object gives an entry with nothing set, and no
    // error.
    if (value.as_object() == nullptr) return entry;
    if (const std::string* name = text_member(value, "ground")) {
        auto tile = legend_tile(map, *name, names);
        if (!tile) return fail(tile.error());
        entry.ground = *tile;
    }
    if (const std::string* name = text_member(value, "decor")) {
        auto tile = legend_tile(map, *name, names);
        if (!tile) return fail(tile.error());
        entry.decor = *tile;
        const json::Value* layer = member(value, "decor_layer");
        const std::uint64_t* n = layer ? layer->as_uint() : nullptr;
        // Any layer of 4 or more is refused alike when a row uses it.
        entry.decor_layer = n ? static_cast<std::uint8_t>(std::min<std::uint64_t>(*n, tm::max_decor_layers)) : 0;
    }
    if (const std::string* name = text_member(value, "overhead")) {
        auto tile = legend_tile(map, *name, names);
        if (!tile) return fail(tile.error());
        entry.overhead = *tile;
    }
    if (const bool* solid = bool_member(value, "solid")) entry.solid = *solid;
    if (const std::string* area = text_member(value, "area")) {
        // An area is named by its base tile, and its edge tiles are reached by their distance from
        // it. The inner south-east corner must lie exactly 12 after the base: for base tile 41 it
        // has to be 53. The sum is taken in 64 bits so that it can't wrap round to a match.
        auto base = legend_tile(map, *area, names);
        if (!base) return fail(base.error());
        auto corner = resolve_tile_name(map, fmt::format("{}_in_se", *area), names);
        if (!corner) {
            return fail(fmt::format("{} is not an edge set: it has no {}_in_se tile", *area, *area));
        }
        if (corner->second != std::uint64_t{*base} + 12) {
            return fail(fmt::format("{}'s edge tiles aren't in the stock order", *area));
        }
        map = std::move(corner->first);
        entry.area = *base;
    }
    return entry;
}

/// Whether a text is exactly one character.
bool one_character(std::string_view key) {
    // The text is checked as UTF-8 before it is decoded. A letter of several bytes counts as one
    // character, but a letter followed by a separate combining accent is two and is refused.
    if (key.empty() || !base::is_valid_utf8(key)) return false;
    std::size_t pos = 0;
    (void)base::decode_utf8(key, pos);
    return pos == key.size();
}

Result<tm::Legend> read_legend(TileMap& map, const json::Value& op, const TileNames& names) {
    tm::Legend legend;
    const json::Value* value = member(op, "legend");
    const json::Object* members = value ? value->as_object() : nullptr;
    // A missing legend, or one that is no object, is an empty legend and no error; draw_rows then
    // judges the rows with it.
    if (members == nullptr) return legend;
    std::vector<const json::Member*> sorted;
    for (const json::Member& m : *members) sorted.push_back(&m);
    // Entries are resolved in byte order of their keys, since each may add a sheet: the order of
    // the new references, and with it the tile numbers, does not depend on how the op was written.
    // The stable sort keeps equal keys in their written order, so the last of them wins.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
    for (const json::Member* m : sorted) {
        if (!one_character(m->key)) return fail(fmt::format("legend key \"{}\" is one character", m->key));
        auto entry = legend_entry(map, m->value, names);
        if (!entry) return fail(fmt::format("legend '{}': {}", m->key, entry.error()));
        std::size_t pos = 0;
        legend[base::decode_utf8(m->key, pos)] = *entry;
    }
    return legend;
}

// --- The ops.

Result<std::optional<TileMap>> op_new(std::string_view id, const json::Value& op,
                                      const TileNames& names) {
    const std::string* given_name = text_member(op, "name");
    const std::string* given_tileset = text_member(op, "tileset");
    const std::string name = given_name ? *given_name : std::string(id);
    const std::string_view tileset = given_tileset ? std::string_view(*given_tileset) : default_tileset;
    auto size = size_member(op);
    if (!size) return fail(size.error());
    // This also catches a side that size_member turned into 0 because it did not fit 32 bits.
    if (!side_fits(size->first) || !side_fits(size->second)) {
        return fail(fmt::format("each side is a whole number from 1 to {}", tm::max_map_side));
    }
    // The studio judges the map id when the edit arrives; the blank map is built under a stand-in.
    auto made = tm::new_tile_map(tm::is_map_id(id) ? id : "map", name, size->first, size->second,
                                 tileset, 0);
    if (!made) return fail(made.error());
    TileMap map = std::move(*made);
    map.id = std::string(id);
    if (const std::string* fill = text_member(op, "fill")) {
        // The name is resolved against the new map, which holds the chosen tileset, so a bare name
        // is looked for there first. Only then is the ground filled, on the map that came back
        // with the number.
        auto tile = resolve_tile_name(map, *fill, names);
        if (!tile) return fail(tile.error());
        map = std::move(tile->first);
        std::fill(map.ground.begin(), map.ground.end(), tile->second);
    }
    if (const bool* hub = bool_member(op, "hub")) map.hub = *hub;
    return map;
}

// Changes the map in place and can't fail. A name that is no text or a hub that is no boolean is
// ignored.
void op_set(TileMap& map, const json::Value& op) {
    if (const std::string* name = text_member(op, "name")) map.name = *name;
    if (const bool* hub = bool_member(op, "hub")) map.hub = *hub;
    auto optional_text = [&](std::string_view key, std::optional<std::string>& field) {
        const json::Value* value = member(op, key);
        if (value == nullptr) return;
        const std::string* text = value->as_string();
        // For these fields a missing member means no change, while an empty text, null or a value
        // of another type clears the field: {"music": ""} removes the music.
        if (text != nullptr && !text->empty()) {
            field = *text;
        } else {
            field.reset();
        }
    };
    optional_text("encounters", map.encounters);
    optional_text("music", map.music);
    optional_text("background", map.background);
}

Result<TileMap> op_draw(const TileMap& start, const json::Value& op, const TileNames& names) {
    const json::Value* rows_value = member(op, "rows");
    const json::Array* list = rows_value ? rows_value->as_array() : nullptr;
    if (list == nullptr) return fail("rows is a list of strings");
    std::vector<std::string> rows;
    for (const json::Value& row : *list) {
        const std::string* text = row.as_string();
        if (text == nullptr) return fail("each row is a string");
        rows.push_back(*text);
    }
    // The legend may add sheets, so it works on a copy that already carries them when the rows are
    // drawn; the numbers in the legend mean nothing on `start`.
    TileMap map = start;
    auto legend = read_legend(map, op, names);
    if (!legend) return fail(legend.error());
    // Here a position is optional, and one that is missing or can't be read counts as 0, unlike in
    // rect and fill, which refuse it.
    const std::uint32_t x = whole_u32(member(op, "x")).value_or(0);
    const std::uint32_t y = whole_u32(member(op, "y")).value_or(0);
    auto drawn = tm::draw_rows(map, x, y, rows, *legend);
    if (!drawn) return fail(drawn.error());
    return std::move(*drawn);
}

Result<TileMap> op_rect_or_fill(const TileMap& map, const json::Value& op, bool rect,
                                const TileNames& names) {
    auto layer = layer_member(op);
    if (!layer) return fail(layer.error());
    // The layer comes first because it decides which kinds of "tile" are allowed. Painting below
    // starts from tile->first and not from `map`, since the tile number may belong to a sheet that
    // only the former refers to.
    auto tile = tile_member(map, op, *layer, names);
    if (!tile) return fail(tile.error());
    auto x = whole_member(op, "x");
    if (!x) return fail(x.error());
    auto y = whole_member(op, "y");
    if (!y) return fail(y.error());
    std::expected<TileMap, tm::Issue> done;
    if (rect) {
        auto w = whole_member(op, "w");
        if (!w) return fail(w.error());
        auto h = whole_member(op, "h");
        if (!h) return fail(h.error());
        done = tm::fill_rect(tile->first, *layer, tm::TileRect{*x, *y, *w, *h}, tile->second);
    } else {
        done = tm::flood_fill(tile->first, *layer, *x, *y, tile->second);
    }
    if (!done) return fail(done.error());
    return std::move(*done);
}

Result<TileMap> op_event(const TileMap& map, const json::Value& op) {
    const json::Value* event = member(op, "event");
    if (event == nullptr) return fail("an event op has an \"event\"");
    if (member(*event, "id") == nullptr) return fail("the event has no id");
    package::DataValue added = studio::json_to_data(*event);
    // This points into `added`, so the search for the same id has to be over before `added` is
    // moved into the list.
    const package::DataValue* added_id = added.find("id");
    package::DataValue content = tm::tile_map_to_json(map);
    if (package::DataMap* entries = content.as_map()) {
        for (package::DataEntry& entry : *entries) {
            if (entry.key != "events") continue;
            package::DataList* events = entry.value.as_list();
            if (events == nullptr) break;
            // An event with the same id is replaced where it stands, so the order of the events is
            // kept; a new one goes to the end.
            auto same = std::find_if(events->begin(), events->end(), [&](const package::DataValue& e) {
                const package::DataValue* id = e.as_map() ? e.find("id") : nullptr;
                return id != nullptr && added_id != nullptr && *id == *added_id;
            });
            if (same != events->end()) {
                *same = std::move(added);
            } else {
                events->push_back(std::move(added));
            }
            break;
        }
    }
    // The changed map is read back like a map file, which puts the event through the reader's own
    // checks. Here a warning refuses the op as well, whereas the stored map is loaded in
    // apply_map_ops without regard to its warnings.
    auto read = tm::parse_map_file(map.id, content);
    if (!read) return fail(read.error().front().to_string());
    if (!read->warnings.empty()) return fail(read->warnings.front().message);
    return std::move(read->map);
}

/// One op on the working map.
Result<std::optional<TileMap>> run_op(std::string_view id, const std::optional<TileMap>& working,
                                      const json::Value& op, const TileNames& names,
                                      std::vector<std::string>& warnings) {
    const std::string* name = text_member(op, "op");
    if (name == nullptr) return fail("each op has an \"op\"");
    // These two ops need no working map, so they come before the test for one. A "new" on a map
    // that exists starts over from a blank one and keeps nothing of the old.
    if (*name == "new") return op_new(id, op, names);
    // The empty optional is a success and stands for the deleted map. Later ops of the same list
    // are then refused until a "new" makes one again.
    if (*name == "delete") return std::optional<TileMap>();
    if (!working) return fail(fmt::format("there is no map {}: start with a \"new\" op", id));
    const TileMap& map = *working;
    if (*name == "set") {
        TileMap changed = map;
        op_set(changed, op);
        return changed;
    }
    // Only a placeholder: each branch below either assigns the result or returns.
    Result<TileMap> changed = fail("");
    if (*name == "draw") {
        changed = op_draw(map, op, names);
    } else if (*name == "rect" || *name == "fill") {
        changed = op_rect_or_fill(map, op, *name == "rect", names);
    } else if (*name == "resize") {
        auto size = size_member(op);
        if (!size) return fail(size.error());
        auto resized = tm::resize_map(map, size->first, size->second);
        if (!resized) return fail(resized.error());
        // The notes of a resize do not stop it; they join the warnings of the edit, which are
        // returned only if the whole list succeeds.
        for (const tm::Issue& note : resized->notes) warnings.push_back(note.to_string());
        changed = std::move(resized->map);
    } else if (*name == "event") {
        changed = op_event(map, op);
    } else if (*name == "remove_event") {
        const std::string* event_id = text_member(op, "id");
        if (event_id == nullptr) return fail("remove_event names an id");
        auto removed = tm::remove_event(map, *event_id);
        if (!removed) return fail(removed.error());
        changed = std::move(*removed);
    } else {
        return fail(fmt::format("unknown map op \"{}\"", *name));
    }
    if (!changed) return fail(changed.error());
    return std::optional<TileMap>(std::move(*changed));
}

}  // namespace

// Looks in three places in turn: the sheet named before a colon, the sheets the map already refers
// to, then the whole table. Only the first and the last can add a reference to the map.
Result<Resolved> resolve_tile_name(const TileMap& map, std::string_view name, const TileNames& names) {
    if (name.empty() || name == "empty") return Resolved{map, 0};
    // The name is split at its first colon, so "tiles_town/tileset:grass" asks for the tile
    // "grass" in the sheet "stock:tiles_town/tileset". A sheet or tile that is not in the table
    // ends the search, with no fallback to the other places.
    if (const auto colon = name.find(':'); colon != std::string_view::npos) {
        const std::string key = fmt::format("stock:{}", without_stock_prefix(name.substr(0, colon)));
        const std::string_view tile = name.substr(colon + 1);
        const TileSheetNames* sheet = find_sheet(names, key);
        if (sheet == nullptr) return fail(fmt::format("no stock tileset {}", key));
        const std::uint32_t* frame = tile_frame(*sheet, tile);
        if (frame == nullptr) return fail(fmt::format("{} has no tile {}", key, tile));
        return ensure_sheet(map, key, *frame);
    }
    // The first reference that has the name wins, even if other sheets have it too, so a bare name
    // stays usable once its sheet is on the map. References that are not in the table are passed
    // over but still count in the position `p`.
    for (std::size_t p = 0; p < map.tileset_refs.size(); ++p) {
        const TileSheetNames* sheet = find_sheet(names, map.tileset_refs[p]);
        if (sheet == nullptr) continue;
        if (const std::uint32_t* frame = tile_frame(*sheet, name)) {
            return Resolved{map, *frame + 1 + tm::frames_per_tileset * static_cast<std::uint32_t>(p)};
        }
    }
    // The name is on none of the map's sheets, so it must be unique in the table. One match adds
    // that sheet; several are refused, because picking one would add a sheet the caller did not
    // choose.
    std::vector<std::pair<const TileSheetNames*, std::uint32_t>> found;
    for (const TileSheetNames& sheet : names) {
        if (const std::uint32_t* frame = tile_frame(sheet, name)) found.emplace_back(&sheet, *frame);
    }
    if (found.empty()) {
        return fail(fmt::format("no stock tile is named {} (api_reference stock-2d lists them)", name));
    }
    if (found.size() > 1) {
        std::string choices;
        for (const auto& [sheet, frame] : found) {
            if (!choices.empty()) choices += ", ";
            // Leaving out the six characters of "stock:" gives the form that the colon branch
            // above accepts, so a choice can be copied into the next op as it is.
            choices += fmt::format("{}:{}", std::string_view(sheet->key).substr(6), name);
        }
        return fail(fmt::format("{} is in several tilesets; write one of {}", name, choices));
    }
    return ensure_sheet(map, found.front().first->key, found.front().second);
}

Result<MapEdit> apply_map_ops(const DocMaps& maps, std::string_view id,
                              const std::vector<json::Value>& ops, const TileNames& names) {
    std::optional<TileMap> working;
    if (const auto stored = maps.find(std::string(id)); stored != maps.end()) {
        // A stored map that can't be read refuses the whole edit, even one that begins with "new"
        // or "delete".
        auto read = tm::parse_map_file(id, *stored->second);
        if (!read) {
            return fail(fmt::format("map {} doesn't load: {}", id, read.error().front().message));
        }
        working = std::move(read->map);
    }
    if (ops.empty()) return fail("no ops given");
    MapEdit edit;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        auto next = run_op(id, working, ops[i], names, edit.warnings);
        // Ops count from 0. Those before the failed one changed only the local working map, so
        // nothing of them remains.
        if (!next) return fail(fmt::format("op {}: {}", i, next.error()));
        working = std::move(*next);
    }
    std::vector<TileMap> checked;
    // Doors lead from map to map, so the check needs the other maps too. The stored form of the
    // edited map is skipped and its working form added below; after a delete it is missing from
    // the list. Other maps that do not load are left out without a word.
    for (const auto& [other, value] : maps) {
        if (other == id) continue;
        if (auto read = tm::parse_map_file(other, *value)) checked.push_back(std::move(read->map));
    }
    if (working) checked.push_back(*working);
    // What the door check finds is added as warnings and does not refuse the edit, so two maps
    // that lead to each other can be made one after the other.
    for (const tm::Issue& door : tm::check_map_doors(checked, std::nullopt)) {
        edit.warnings.push_back(fmt::format("warning: {}", door.to_string()));
    }
    edit.op.id = std::string(id);
    // An edit whose map is left unset stands for the deletion of that id.
    if (working) edit.op.map = tm::tile_map_to_json(*working);
    return edit;
}

}  // namespace dravo::mcp_tools
