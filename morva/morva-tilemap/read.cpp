/*
 * Turns JSON data into a tile map, and also builds new maps from scratch. Reading goes on after
 * most faults and gathers them in a `Reader`, so the caller gets a list of problems at once; any
 * problem refuses the map, while warnings travel with an accepted one. The size and the tileset
 * references are read before the layers and events, because they set the number of cells, the
 * largest tile number and the bounds for events. Keys that the reader doesn't know are kept in
 * `extra` at the map, event and page level. A new map is checked against the same limits but stops
 * at its first fault.
 */
#include "morva/morva-tilemap/read.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "lib/base/text.h"

namespace morva::tilemap {

namespace {

using dravo::package::DataEntry;
using dravo::package::DataList;

// The keys the reader reads, at each level; the others are kept as they are.
constexpr std::string_view map_keys[] = {"size",   "name",    "tileset_refs", "tile_px",
                                         "layers", "collision", "hub",        "encounters",
                                         "music",  "background", "events"};
// A key that is read into a field must be in the list for its level, or `other_keys` would keep a
// second copy of it in `extra`.
constexpr std::string_view event_keys[] = {"id", "x", "y", "pages"};
constexpr std::string_view page_keys[] = {"trigger", "sprite",     "prompt",
                                          "solid",   "conditions", "commands"};

// The finite test is needed because infinity equals its own truncation. 3.0 is whole, 3.5 is not.
bool whole(double d) { return std::isfinite(d) && std::trunc(d) == d; }

// Null stands for missing, not a number and not whole alike, so callers cannot tell these apart.
const double* whole_number(const DataValue* v) {
    if (!v) return nullptr;
    const double* d = v->as_number();
    return d && whole(*d) ? d : nullptr;
}

// Compares before casting, since an out-of-range cast from double is undefined. The largest 64-bit
// value rounds up to 2^64 as a double, and the `>=` still sends that to the limit. NaN passes both
// tests, so callers hand in only numbers that went through `whole_number`.
template <typename Int>
Int saturate(double d) {
    if (d <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (d >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

// The entries of a map whose keys are not among `known`, the first of each key.
template <std::size_t N>
DataMap other_keys(const DataMap& entries, const std::string_view (&known)[N]) {
    DataMap out;
    for (const DataEntry& e : entries) {
        if (std::find(std::begin(known), std::end(known), e.key) != std::end(known)) continue;
        // Searching the output itself, instead of a separate set, keeps the entries in the order
        // of the file.
        bool seen = std::any_of(out.begin(), out.end(),
                                [&](const DataEntry& o) { return o.key == e.key; });
        if (!seen) out.push_back(e);
    }
    return out;
}

// The largest allowed value selects the wording: 0 arises for tiles when the map has no tilesets,
// and 1 is what the collision layer passes.
std::string range_text(std::uint64_t largest) {
    if (largest == 0) return "0: the map has no tileset_refs";
    if (largest == 1) return "0 (passable) or 1 (solid)";
    return fmt::format("0 (empty) or a tile from 1 to {}", largest);
}

// Collects what goes wrong while one file is read. Its methods return a usable value even after a
// problem, so the reading can go on; `parse_map_file` looks at `problems` only at the end.
struct Reader {
    std::string file;
    Issues problems;
    Issues warnings;

    void problem(std::string_view field, std::string message) {
        problems.push_back(Issue{fmt::format("{}: {}", file, field), std::move(message)});
    }
    void warning(std::string_view field, std::string message) {
        warnings.push_back(Issue{fmt::format("{}: {}", file, field), std::move(message)});
    }

    // The layer rule: c cells each from 0 to `largest`; c zeros after any problem.
    template <typename Cell>
    std::vector<Cell> layer(std::string_view field, const DataValue* value, std::size_t c,
                            std::uint64_t largest) {
        // Used for a missing or null layer, which is no problem, and after a fault, so that the
        // layer has `c` cells in every case.
        std::vector<Cell> zeros(c, 0);
        if (!value || value->is_null()) return zeros;
        const DataList* list = value->as_list();
        if (!list) {
            problem(field, "a list of tile values");
            return zeros;
        }
        // Tested before any cell is read, as the loop below indexes the list up to `c`.
        if (list->size() != c) {
            problem(field, fmt::format("has {} cells; the map's size needs {}", list->size(), c));
            return zeros;
        }
        std::vector<Cell> cells;
        cells.reserve(c);
        for (std::size_t i = 0; i < c; ++i) {
            const double* d = whole_number(&(*list)[i]);
            // The range is tested on the double, before the cast to `Cell`. The first bad cell
            // ends the layer, so a layer full of bad values adds one problem and not thousands.
            if (!d || *d < 0 || *d > static_cast<double>(largest)) {
                problem(field, fmt::format("cell {} is not {}", i, range_text(largest)));
                return zeros;
            }
            cells.push_back(static_cast<Cell>(*d));
        }
        return cells;
    }

    std::vector<EventPage> pages(const std::string& event_path, const DataValue* value) {
        std::vector<EventPage> out;
        if (!value || value->is_null()) return out;
        const DataList* list = value->as_list();
        if (!list) {
            problem(event_path, "pages is a list");
            return out;
        }
        // A list that is too long is not read at all, which leaves one problem instead of one for
        // each page.
        if (list->size() > max_pages) {
            problem(event_path, fmt::format("at most {} pages", max_pages));
            return out;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string page_path = fmt::format("{}.pages[{}]", event_path, i);
            EventPage page;
            const DataValue& item = (*list)[i];
            // An item that is not a map still adds a page with default values, so positions in
            // `out` match those in the file.
            if (const DataMap* entries = item.as_map()) {
                // A trigger that is not a text leaves the default in place; a text that is not one
                // of the four names is a problem.
                if (const DataValue* t = item.find("trigger"); t && t->as_string()) {
                    const std::string& text = *t->as_string();
                    if (text == "press") page.trigger = PageTrigger::press;
                    else if (text == "touch") page.trigger = PageTrigger::touch;
                    else if (text == "enter") page.trigger = PageTrigger::enter;
                    else if (text == "parallel") page.trigger = PageTrigger::parallel;
                    else
                        problem(page_path,
                                fmt::format("trigger \"{}\" is not press, touch, enter or parallel",
                                            text));
                }
                if (const DataValue* c = item.find("commands"); c && !c->is_null()) {
                    if (const DataList* commands = c->as_list()) {
                        page.commands = dravo::package::copy_data_value_list(*commands);
                    } else {
                        problem(page_path, "commands is a list");
                    }
                }
                // An empty text counts as no sprite, and the same goes for the prompt below.
                if (const DataValue* s = item.find("sprite"); s && s->as_string() &&
                                                              !s->as_string()->empty()) {
                    page.sprite = *s->as_string();
                }
                if (const DataValue* p = item.find("prompt"); p && p->as_string() &&
                                                              !p->as_string()->empty()) {
                    page.prompt = *p->as_string();
                }
                if (const DataValue* s = item.find("solid"); s && s->as_bool()) {
                    page.solid = *s->as_bool();
                }
                // Conditions are copied without being looked into, whatever their type.
                if (const DataValue* c = item.find("conditions")) page.conditions = *c;
                page.extra = other_keys(*entries, page_keys);
            }
            out.push_back(std::move(page));
        }
        return out;
    }
};

// Gives null both for a missing value and for one of another type, so optional texts of the wrong
// type are passed over without a problem.
const std::string* text_or_null(const DataValue* v) { return v ? v->as_string() : nullptr; }

// Reads the size, [width, height] in tiles.
void read_size(Reader& r, const DataValue& value, TileMap& map) {
    const DataValue* size = value.find("size");
    const DataList* sides = size ? size->as_list() : nullptr;
    // On a problem here or below the map keeps the width and height it started with, and the rest
    // of the file is still read against those.
    if (!sides || sides->size() != 2) {
        r.problem("size", "size is [width, height] in tiles");
        return;
    }
    const double* w = whole_number(&(*sides)[0]);
    const double* h = whole_number(&(*sides)[1]);
    // The null test comes first, so a side that is missing its number fails here without being
    // read.
    auto fits = [](const double* d) { return d && *d >= 1 && *d <= max_map_side; };
    if (!fits(w) || !fits(h)) {
        r.problem("size", fmt::format("each side is a whole number from 1 to {}", max_map_side));
        return;
    }
    map.width = static_cast<std::uint32_t>(*w);
    map.height = static_cast<std::uint32_t>(*h);
}

// Reads the tileset references: image paths or stock references.
void read_tileset_refs(Reader& r, const DataValue& value, TileMap& map) {
    const DataValue* refs = value.find("tileset_refs");
    if (!refs || refs->is_null()) return;
    const DataList* list = refs->as_list();
    if (!list) {
        r.problem("tileset_refs", "a list of image paths or stock: references");
        return;
    }
    // There is no return here: the references are still read, so bad ones are reported too and the
    // tile range counts the good ones.
    if (list->size() > max_tilesets) {
        r.problem("tileset_refs", fmt::format("at most {} tilesets", max_tilesets));
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string* ref = (*list)[i].as_string();
        // A refused reference is not added, which lowers the largest tile number; tiles of the
        // later tilesets may then be reported as well.
        if (ref && !ref->empty() && ref->size() <= max_ref_bytes) {
            map.tileset_refs.push_back(*ref);
        } else {
            r.problem(fmt::format("tileset_refs[{}]", i), "an image path or a stock: reference");
        }
    }
}

// Reads the pixel size of a frame, 8 to 256.
void read_tile_px(Reader& r, const DataValue& value, TileMap& map) {
    // A `tile_px` that is missing, not a number or not whole leaves the map's default; a whole
    // number outside the range is reported.
    const double* px = whole_number(value.find("tile_px"));
    if (!px) return;
    if (*px >= 8 && *px <= 256) {
        map.tile_px = static_cast<std::uint32_t>(*px);
    } else {
        r.problem("tile_px", "must be a whole number from 8 to 256");
    }
}

// Reads the ground, overhead and decor layers (frame numbers below `largest`); without layers
// the map is all frame 0.
void read_layers(Reader& r, const DataValue& value, std::size_t cells, std::uint64_t largest,
                 TileMap& map) {
    const DataValue* layers = value.find("layers");
    // Anything but a map counts as no layers: ground and overhead become empty cells, and there
    // are no decor layers.
    if (!layers || !layers->as_map()) {
        map.ground.assign(cells, 0);
        map.overhead.assign(cells, 0);
        return;
    }
    map.ground = r.layer<std::uint32_t>("layers.ground", layers->find("ground"), cells, largest);
    map.overhead =
        r.layer<std::uint32_t>("layers.overhead", layers->find("overhead"), cells, largest);
    const DataValue* decor = layers->find("decor");
    if (!decor || decor->is_null()) return;
    const DataList* list = decor->as_list();
    if (!list) {
        r.problem("layers.decor", "a list of layers");
    } else if (list->size() > max_decor_layers) {
        r.problem("layers.decor", fmt::format("at most {} decor layers", max_decor_layers));
    } else {
        // A null in the list becomes a layer of zeros, so the layers after it keep their
        // positions.
        for (std::size_t i = 0; i < list->size(); ++i) {
            map.decor.push_back(r.layer<std::uint32_t>(fmt::format("layers.decor[{}]", i),
                                                       &(*list)[i], cells, largest));
        }
    }
}

// Reads one event: an id (a text or a whole number) not used before, whole tile numbers x and
// y on the map (an event off the map is kept aside with a warning), its pages and other keys.
void read_event(Reader& r, const DataValue& item, std::size_t i, TileMap& map) {
    const DataMap* fields = item.as_map();
    // An item that is not a map has no id either, so it ends at the id problem below; from there
    // on `fields` is not null.
    const DataValue* id_value = fields ? item.find("id") : nullptr;
    std::optional<std::string> event_id;
    if (id_value) {
        if (const std::string* t = id_value->as_string()) {
            event_id = *t;
        } else if (const double* d = whole_number(id_value); d && *d >= 0) {
            // A number becomes its decimal text, so the ids 7 and "7" are the same id. A number
            // too large for 64 bits takes the largest value.
            event_id = fmt::format("{}", saturate<std::uint64_t>(*d));
        }
    }
    if (!event_id) {
        r.problem(fmt::format("events[{}].id", i), "every event has an id");
        return;
    }
    const std::string path = fmt::format("events[{}]", *event_id);
    if (event_id->empty() || event_id->size() > max_event_id_bytes) {
        r.problem(path, fmt::format("an event id is 1 to {} bytes", max_event_id_bytes));
        return;
    }
    // Compares with the events already placed on the map; the first event with an id stays, and
    // the later one is the problem.
    if (std::any_of(map.events.begin(), map.events.end(),
                    [&](const MapEventDef& e) { return e.id == *event_id; })) {
        r.problem(path, "two events have this id");
        return;
    }
    const double* x = whole_number(item.find("x"));
    const double* y = whole_number(item.find("y"));
    if (!x || !y) {
        r.problem(path, "x and y are whole tile numbers");
        return;
    }
    MapEventDef event;
    event.id = *event_id;
    // Far coordinates are held at the limits of the integer, so 1e12 becomes 2147483647 and counts
    // as off the map.
    event.x = saturate<std::int32_t>(*x);
    event.y = saturate<std::int32_t>(*y);
    if (event.x < 0 || event.y < 0 || static_cast<std::uint32_t>(event.x) >= map.width ||
        static_cast<std::uint32_t>(event.y) >= map.height) {
        r.warning(path,
                  fmt::format("({}, {}) is off the map; the event is left out", event.x, event.y));
        // The item is kept whole and unread: its pages are not checked, and the event does not
        // make the map fail.
        map.off_map_events.push_back(item);
        return;
    }
    event.pages = r.pages(path, item.find("pages"));
    event.extra = other_keys(*fields, event_keys);
    map.events.push_back(std::move(event));
}

// Reads the events, at most `max_events`.
void read_events(Reader& r, const DataValue& value, TileMap& map) {
    const DataValue* events = value.find("events");
    if (!events || events->is_null()) return;
    const DataList* list = events->as_list();
    if (!list) {
        r.problem("events", "a list of events");
    } else if (list->size() > max_events) {
        r.problem("events", fmt::format("at most {} events on a map", max_events));
    } else {
        // The position `i` serves only to name an event without an id; other messages use the id.
        for (std::size_t i = 0; i < list->size(); ++i) read_event(r, (*list)[i], i, map);
    }
}

}  // namespace

std::string map_file_path(std::string_view id) { return fmt::format("maps/{}.json", id); }

// The id becomes a file name in `map_file_path`; since neither a slash nor a dot is allowed, it
// adds no folder and no extension. The length is counted in bytes, which equal characters here.
bool is_map_id(std::string_view id) {
    if (id.empty() || id.size() > 32) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The order of the steps matters: the size gives the cell count for the layers and the bounds for
// the events, and the references give the largest tile. Moving either below its users would check
// them against default values.
std::expected<ReadMap, Issues> parse_map_file(std::string_view id, const DataValue& value) {
    Reader r{map_file_path(id), {}, {}};
    const DataMap* entries = value.as_map();
    if (!entries) {
        r.problem("", "a map file is a JSON object");
        return std::unexpected(std::move(r.problems));
    }
    TileMap map;
    map.id = std::string(id);
    read_size(r, value, map);
    const std::size_t cells = static_cast<std::size_t>(map.width) * map.height;
    // The name, cut at a character boundary.
    const std::string* name = text_or_null(value.find("name"));
    // Without a text for the name the id is used. A name that is too long is cut, not refused.
    map.name = std::string(base::cut_at_byte_limit(name ? *name : map.id, max_name_bytes));
    read_tileset_refs(r, value, map);
    // Each tileset adds `frames_per_tileset` numbers after the 0 for empty. With no tilesets the
    // largest is 0, so only empty cells are accepted.
    const std::uint64_t largest = std::uint64_t{frames_per_tileset} * map.tileset_refs.size();
    read_tile_px(r, value, map);
    read_layers(r, value, cells, largest, map);
    // Without a collision list every tile is passable; with one, each cell must be 0 or 1.
    map.collision = r.layer<std::uint8_t>("collision", value.find("collision"), cells, 1);
    // The flags and texts kept for the RPG kit.
    if (const DataValue* hub = value.find("hub"); hub && hub->as_bool()) map.hub = *hub->as_bool();
    if (const std::string* t = text_or_null(value.find("encounters"))) map.encounters = *t;
    if (const std::string* t = text_or_null(value.find("music"))) map.music = *t;
    if (const std::string* t = text_or_null(value.find("background"))) map.background = *t;
    read_events(r, value, map);
    map.extra = other_keys(*entries, map_keys);

    // When the map is refused the problems alone are returned, and the warnings are dropped with
    // it.
    if (!r.problems.empty()) return std::unexpected(std::move(r.problems));
    return ReadMap{std::move(map), std::move(r.warnings)};
}

// Returns at the first fault, as there is room for one `Issue`. Unlike the reader, it refuses a
// name that is too long instead of cutting it. Only the ground takes the fill; the map starts with
// no decor layers written here and every tile passable.
std::expected<TileMap, Issue> new_tile_map(std::string_view id, std::string_view name,
                                           std::uint32_t width, std::uint32_t height,
                                           std::string_view tileset_ref, std::uint32_t fill) {
    if (!is_map_id(id)) {
        return std::unexpected(
            Issue{"maps", fmt::format("\"{}\" is not a map id: [a-z0-9_-]{{1,32}}", id)});
    }
    const std::string file = map_file_path(id);
    if (width < 1 || width > max_map_side || height < 1 || height > max_map_side) {
        return std::unexpected(Issue{file + ": size", fmt::format("each side is a whole number "
                                                                  "from 1 to {}",
                                                                  max_map_side)});
    }
    if (name.size() > max_name_bytes) {
        return std::unexpected(
            Issue{file + ": name", fmt::format("a name is at most {} bytes", max_name_bytes)});
    }
    if (tileset_ref.size() > max_ref_bytes) {
        return std::unexpected(
            Issue{file + ": tileset_refs[0]", "an image path or a stock: reference"});
    }
    TileMap map;
    map.id = std::string(id);
    map.name = std::string(name);
    map.width = width;
    map.height = height;
    if (!tileset_ref.empty()) {
        map.tileset_refs.emplace_back(tileset_ref);
    } else {
        // Without a tileset only 0 is a valid tile, so the caller's fill is dropped instead of
        // refused.
        fill = 0;
    }
    const std::uint64_t largest = std::uint64_t{frames_per_tileset} * map.tileset_refs.size();
    // `fill` may equal `largest`, because tiles count from 1 and the last frame of the last
    // tileset has that number.
    if (fill > largest) {
        return std::unexpected(Issue{file + ": layers.ground",
                                     fmt::format("{} is not {}", fill, range_text(largest))});
    }
    const std::size_t cells = static_cast<std::size_t>(width) * height;
    map.ground.assign(cells, fill);
    map.overhead.assign(cells, 0);
    map.collision.assign(cells, 0);
    return map;
}

}  // namespace morva::tilemap
