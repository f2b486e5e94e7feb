#pragma once
// The records of a bundle as they sit in the bytes: one flat record holds every part that any
// version carries; a version's encoder and decoder touch only the parts up to their own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/values/value_node.h"

namespace dravo::package {

/// One pinned block: name, major version and the settings' root in the core nodes.
struct BlockPinDto {
    std::string name;
    std::uint16_t version = 0;
    std::uint32_t settings = 0;

    bool operator==(const BlockPinDto&) const = default;
};

/// A name and the root of its document: a component, a block table or a section file.
struct NamedNodeDto {
    std::string name;
    std::uint32_t node = 0;

    bool operator==(const NamedNodeDto&) const = default;
};

/// One scene entity with its components (sorted by name).
struct SceneEntityDto {
    std::string id;
    std::optional<std::string> folder;
    std::vector<NamedNodeDto> components;

    bool operator==(const SceneEntityDto&) const = default;
};

/// One script; side 0 server, 1 client, 2 shared.
struct ScriptDto {
    std::uint8_t side = 0;
    std::string path;
    std::string source;

    bool operator==(const ScriptDto&) const = default;
};

/// One `[[actions]]` row without its slot and press.
struct ActionDto {
    std::string id;
    std::string label;
    std::string icon;
    std::optional<char32_t> key;
    std::uint8_t priority = 0;
    bool hold = false;

    bool operator==(const ActionDto&) const = default;
};

/// One `[[items]]` row without its further keys.
struct ItemDto {
    std::string id;
    std::string name;
    std::string icon;
    /// Time between uses (ms).
    std::optional<std::uint32_t> cooldown;
    std::uint8_t rarity = 0;
    std::string description;

    bool operator==(const ItemDto&) const = default;
};

/// The `[controls]` table.
struct ControlsDto {
    bool quick_use = true;
    std::vector<std::string> quick_use_off;

    bool operator==(const ControlsDto&) const = default;
};

/// One image or sound carried whole.
struct FileDto {
    std::string path;
    std::vector<std::uint8_t> bytes;

    bool operator==(const FileDto&) const = default;
};

/// One tile layer taken out of a map document.
struct PackedLayerDto {
    std::string path;
    std::vector<std::uint32_t> tiles;

    bool operator==(const PackedLayerDto&) const = default;
};

/// One tile map: its document (packed layers set to null) and its packed layers.
struct MapDto {
    std::string id;
    std::uint32_t document = 0;
    std::vector<PackedLayerDto> layers;

    bool operator==(const MapDto&) const = default;
};

/// The role-playing fields of one item.
struct RpgRowDto {
    std::uint8_t kind = 0;
    std::int64_t hp = 0, mp = 0, atk = 0, def = 0, mag = 0, spd = 0;
    std::int64_t heal = 0;
    /// Points of MP the item restores (not the stat above).
    std::int64_t restore_mp = 0;
    bool revive = false;
    std::string skill;
    std::int64_t price = 0;
    bool battle = false;
    bool field = false;
    bool tradeable = false;

    bool operator==(const RpgRowDto&) const = default;
};

/// One data section other than `maps`, with its files (sorted by id).
struct SectionDto {
    std::string folder;
    std::vector<NamedNodeDto> files;

    bool operator==(const SectionDto&) const = default;
};

/// A press declared on one action or item: its position and the root of its map.
struct PressDto {
    std::uint32_t row = 0;
    std::uint32_t node = 0;

    bool operator==(const PressDto&) const = default;
};

/// The core record: alone, without a header, a complete bundle.
struct BundleCoreDto {
    std::string name;
    std::uint32_t engine_api = 0;
    std::uint32_t tick_hz = 0;
    std::uint32_t max_players = 0;
    std::vector<BlockPinDto> blocks;
    bool voice = true;
    std::optional<float> relevance_radius;
    std::vector<SceneEntityDto> entities;
    std::vector<ScriptDto> scripts;
    ValueNodes nodes;

    bool operator==(const BundleCoreDto&) const = default;
};

/// Every part of every version, in byte order; parts past a bundle's version stay empty.
struct BundleRecord {
    BundleCoreDto core;
    // Version 2.
    std::vector<ActionDto> actions;
    // Version 3.
    std::vector<std::uint8_t> action_slots;
    std::vector<ItemDto> items;
    ControlsDto controls;
    std::vector<FileDto> images;
    // Versions 4 and 5.
    std::vector<NamedNodeDto> tables;
    ValueNodes table_nodes;
    // Version 6.
    std::vector<FileDto> sounds;
    // Version 7.
    std::uint8_t view = 0;
    // Version 8.
    std::vector<MapDto> maps;
    ValueNodes map_nodes;
    // Version 9.
    std::vector<RpgRowDto> rpg_rows;
    // Version 10.
    std::vector<SectionDto> sections;
    ValueNodes section_nodes;
    // Version 11.
    std::vector<PressDto> action_presses;
    std::vector<PressDto> item_presses;
    ValueNodes press_nodes;

    bool operator==(const BundleRecord&) const = default;
};

}  // namespace dravo::package
