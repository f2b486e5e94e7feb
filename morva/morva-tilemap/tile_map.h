#pragma once
// A tile map (`maps/<id>.json`): width × height square tiles in layers of cells, row by row
// from the top-left. A tile value 0 is empty; v ≥ 1 is frame (v − 1) mod 4096 of tileset
// (v − 1) div 4096, in `tileset_refs` order. Collision cells are 0 passable, 1 solid.
// The reader keeps what it does not read (unknown keys of the file, its events and pages, and
// events off the map), so that writing a map back loses nothing of the file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"

namespace morva::tilemap {

using dravo::package::DataMap;
using dravo::package::DataValue;

inline constexpr std::uint32_t max_map_side = 128;
inline constexpr std::uint32_t frames_per_tileset = 4096;
inline constexpr std::size_t max_tilesets = 16;
inline constexpr std::size_t max_decor_layers = 4;
inline constexpr std::size_t max_events = 128;
inline constexpr std::size_t max_pages = 16;
inline constexpr std::size_t max_event_id_bytes = 32;
inline constexpr std::size_t max_name_bytes = 128;
inline constexpr std::size_t max_ref_bytes = 128;
inline constexpr std::uint32_t default_tile_px = 32;

/// When a page of an event runs, in this order.
enum class PageTrigger : std::uint8_t { press, touch, enter, parallel };

/// One page of an event; what it means belongs to the RPG kit.
struct EventPage {
    PageTrigger trigger = PageTrigger::press;
    /// Never empty when present.
    std::optional<std::string> sprite;
    std::optional<std::string> prompt;
    bool solid = false;
    /// As the file gives it; null when absent.
    DataValue conditions;
    std::vector<DataValue> commands;
    /// The page object's other keys, as the file gives them.
    DataMap extra;
    bool operator==(const EventPage&) const = default;
};

/// One event standing on a tile.
struct MapEventDef {
    std::string id;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::vector<EventPage> pages;
    /// The event object's other keys, as the file gives them.
    DataMap extra;
    bool operator==(const MapEventDef&) const = default;
};

/// One map.
struct TileMap {
    std::string id;
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t tile_px = default_tile_px;
    std::vector<std::string> tileset_refs;
    std::vector<std::uint32_t> ground;
    std::vector<std::vector<std::uint32_t>> decor;
    std::vector<std::uint32_t> overhead;
    std::vector<std::uint8_t> collision;
    std::vector<MapEventDef> events;
    bool hub = false;
    std::optional<std::string> encounters;
    std::optional<std::string> music;
    std::optional<std::string> background;
    /// The file's other top-level keys, as given.
    DataMap extra;
    /// Events the file places off the map: left out of play (the reader warns), written back.
    std::vector<DataValue> off_map_events;
    bool operator==(const TileMap&) const = default;
};

}  // namespace morva::tilemap
